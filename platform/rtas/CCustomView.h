// A plug-in window view the host can create by name. The framework registers
// its view types while the group initialises; the host creates a view when
// it opens the plug-in's window. Registration and lookup run on the host's
// loading and user-interface threads, never at once.
#pragma once

#include <cstdint>

class CCustomView {
 public:
  using ViewProc = CCustomView* (*)();

  CCustomView();
  virtual ~CCustomView();
  CCustomView(const CCustomView&) = delete;
  CCustomView& operator=(const CCustomView&) = delete;

  // Registers a creator under a name; a second registration of a name
  // replaces the first. Null names or creators are ignored.
  static void AddNewViewProc(const char* name, ViewProc creator);
  // Null when no creator has that name.
  static ViewProc FindViewProc(const char* name);
  static int32_t GetNumViewProcs();
  // 0-based; null out of range.
  static const char* GetViewProcName(int32_t index);
  static void RemoveAllViewProcs();
};
