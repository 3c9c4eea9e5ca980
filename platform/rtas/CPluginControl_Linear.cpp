/*
 * Builds a continuous control whose plain range runs from the minimum to the maximum, and formats
 * a control value as text in those plain units. A maximum below the minimum collapses the range to
 * one point: minimum 10 and maximum 5 give a range of 10 to 10.
 */
#include "platform/rtas/CPluginControl_Linear.h"

CPluginControl_Linear::CPluginControl_Linear(OSType id, const char* names, double minimum,
                                             double maximum, double step, double defaultValue,
                                             bool automatable, const PrefixDictionary& prefixes)
    : CPluginControl(id, names, automatable),
      mMinimum(minimum),
      mMaximum(maximum < minimum ? minimum : maximum),
      mStep(step),
      mPrefixes(prefixes) {
  // The default arrives in plain units and is converted to a control value before it is stored.
  SetDefaultValue(ConvertContinuousToValue(defaultValue));
}

// A null buffer or a size of 0 or less writes nothing. Otherwise the value goes back to plain
// units first, so the text shows the setting in the units the range was given in.
void CPluginControl_Linear::GetValueString(double value, char* text, int32_t size) const {
  if (!text || size <= 0) return;
  FormatWithPrefix(mPrefixes, ConvertValueToContinuous(value), text, size_t(size));
}
