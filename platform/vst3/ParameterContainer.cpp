/*
 * Owns the parameters in a vector, in the order they were added, with a map from identifier to the
 * same raw pointer for lookups. Both are filled together in addParameter and cleared together in
 * removeAll.
 */
#include "ParameterContainer.h"

namespace Steinberg {
namespace Vst {

Parameter* ParameterContainer::addParameter(std::unique_ptr<Parameter> parameter)
{
  if (!parameter)
    return nullptr;
  const ParamID id = parameter->getInfo().id;
  // Checked before the unique_ptr is moved from, so a refused parameter is destroyed when the
  // argument goes out of scope.
  if (id > kMaxParamId || mById.count(id) != 0)
    return nullptr;
  Parameter* raw = parameter.get();
  mParams.push_back(std::move(parameter));
  mById.emplace(id, raw);
  return raw;
}

Parameter* ParameterContainer::addParameter(const ParameterInfo& info)
{
  return addParameter(std::make_unique<Parameter>(info));
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const
{
  return (index >= 0 && index < count()) ? mParams[static_cast<size_t>(index)].get() : nullptr;
}

Parameter* ParameterContainer::getParameter(ParamID id) const
{
  const auto it = mById.find(id);
  return it == mById.end() ? nullptr : it->second;
}

void ParameterContainer::removeAll()
{
  mById.clear();
  mParams.clear();
}

}  // namespace Vst
}  // namespace Steinberg
