// The module's plug-in group: created once per module by the module's entry
// (NewPlugIn), initialised, and deleted when the module closes. The group
// that exists is the one the host's calls reach.
#pragma once

class CProcessGroup {
 public:
  // The hook the framework implements: answers a new group of the module's
  // own class, or null when none could be made.
  static CProcessGroup* CreateProcessGroup();

  // The group the host's calls reach: the one constructed last and not yet
  // deleted; null when none.
  static CProcessGroup* GetActiveGroup();

  CProcessGroup();
  virtual ~CProcessGroup();
  CProcessGroup(const CProcessGroup&) = delete;
  CProcessGroup& operator=(const CProcessGroup&) = delete;

  // Binds the host and creates what the group offers. Throws CDAEError on a
  // platform error.
  virtual void Initialize() = 0;
};
