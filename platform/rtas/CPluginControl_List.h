// A host control that picks one entry of a list of texts; its discrete value
// is the entry's position, from 0.
#pragma once

#include <string>
#include <vector>

#include "platform/rtas/CPluginControl.h"

class CPluginControl_List : public CPluginControl {
 public:
  // A default outside the list is clamped to it. An empty list gives a
  // control with the one position 0 and no text.
  CPluginControl_List(OSType id, const char* names, const std::vector<std::string>& list,
                      int32_t defaultIndex, bool automatable);

  const std::vector<std::string>& GetList() const { return mList; }

  EControlKind GetKind() const override { return eControlKind_List; }
  int32_t GetNumSteps() const override { return mList.empty() ? 1 : int32_t(mList.size()); }
  double GetMinimum() const override { return 0.0; }
  double GetMaximum() const override { return double(GetNumSteps() - 1); }
  void GetValueString(double value, char* text, int32_t size) const override;

 private:
  std::vector<std::string> mList;
};
