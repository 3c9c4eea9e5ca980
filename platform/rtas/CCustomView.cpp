/*
 * Keeps view creators in one process-wide list of name and creator pairs, in registration order.
 * The static methods search it linearly by name, and since a repeated name replaces its entry,
 * each name appears at most once.
 */
#include "platform/rtas/CCustomView.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A function-local static is built on first use, so registrations made during static
// initialisation elsewhere find it ready.
std::vector<std::pair<std::string, CCustomView::ViewProc>>& Registry() {
  static std::vector<std::pair<std::string, CCustomView::ViewProc>> registry;
  return registry;
}

}  // namespace

CCustomView::CCustomView() = default;
CCustomView::~CCustomView() = default;

void CCustomView::AddNewViewProc(const char* name, ViewProc creator) {
  if (!name || !creator) return;
  for (auto& entry : Registry()) {
    if (entry.first == name) {
      // Replacing in place keeps the entry's index, so GetViewProcName's order does not shift.
      entry.second = creator;
      return;
    }
  }
  Registry().emplace_back(name, creator);
}

CCustomView::ViewProc CCustomView::FindViewProc(const char* name) {
  if (!name) return nullptr;
  for (const auto& entry : Registry()) {
    if (entry.first == name) return entry.second;
  }
  return nullptr;
}

int32_t CCustomView::GetNumViewProcs() { return int32_t(Registry().size()); }

const char* CCustomView::GetViewProcName(int32_t index) {
  if (index < 0 || index >= GetNumViewProcs()) return nullptr;
  // The pointer points into the list: registering a new name or RemoveAllViewProcs may invalidate
  // it.
  return Registry()[size_t(index)].first.c_str();
}

void CCustomView::RemoveAllViewProcs() { Registry().clear(); }
