/*
 * Builds a control whose discrete value picks an entry of a copied list of texts, and writes the
 * picked entry as the control's text.
 */
#include "platform/rtas/CPluginControl_List.h"

#include <cstdio>

CPluginControl_List::CPluginControl_List(OSType id, const char* names,
                                         const std::vector<std::string>& list,
                                         int32_t defaultIndex, bool automatable)
    : CPluginControl(id, names, automatable), mList(list) {
  // The default is given as a list position and is turned into a control value before it is
  // stored.
  SetDefaultValue(ConvertDiscreteToValue(defaultIndex));
}

void CPluginControl_List::GetValueString(double value, char* text, int32_t size) const {
  if (!text || size <= 0) return;
  const int32_t index = ConvertValueToDiscrete(value);
  // An empty list writes an empty text and never indexes the vector. snprintf cuts the entry to
  // fit the buffer and always ends it with a zero.
  std::snprintf(text, size_t(size), "%s", mList.empty() ? "" : mList[size_t(index)].c_str());
}
