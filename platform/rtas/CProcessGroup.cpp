#include "platform/rtas/CProcessGroup.h"

namespace {
// The module's loading thread creates and deletes the group; every host call
// that reaches it comes after.
CProcessGroup* gActiveGroup = nullptr;
}  // namespace

CProcessGroup* CProcessGroup::GetActiveGroup() { return gActiveGroup; }

CProcessGroup::CProcessGroup() { gActiveGroup = this; }

CProcessGroup::~CProcessGroup() {
  if (gActiveGroup == this) gActiveGroup = nullptr;
}
