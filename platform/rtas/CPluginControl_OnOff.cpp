/*
 * A two-position control that starts at 0 or 1 and writes its value as the text "on" or "off".
 */
#include "platform/rtas/CPluginControl_OnOff.h"

#include <cstdio>

CPluginControl_OnOff::CPluginControl_OnOff(OSType id, const char* names, bool defaultOn,
                                           bool automatable)
    : CPluginControl(id, names, automatable) {
  // 1.0 stands for on and 0.0 for off, matching the maximum and minimum the header reports.
  SetDefaultValue(defaultOn ? 1.0 : 0.0);
}

void CPluginControl_OnOff::GetValueString(double value, char* text, int32_t size) const {
  if (!text || size <= 0) return;
  // Any discrete value other than 0 reads as "on". A short buffer truncates the text: a size of 2
  // gives "o".
  std::snprintf(text, size_t(size), "%s", ConvertValueToDiscrete(value) != 0 ? "on" : "off");
}
