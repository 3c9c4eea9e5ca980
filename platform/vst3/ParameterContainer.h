// The parameters of an edit controller in the order the host lists them,
// found by index or by identifier. Filled at initialize and emptied at
// terminate on the UI thread; lookups allocate nothing, so the audio thread
// may use them in between.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "Parameter.h"

namespace Steinberg {
namespace Vst {

class ParameterContainer {
public:
  // Takes ownership; null (and the parameter dropped) for a null parameter,
  // an identifier above kMaxParamId or one already in use.
  Parameter* addParameter(std::unique_ptr<Parameter> parameter);
  Parameter* addParameter(const ParameterInfo& info);

  int32 count() const { return static_cast<int32>(mParams.size()); }
  // Null for an index outside the list or an unknown identifier.
  Parameter* getParameterByIndex(int32 index) const;
  Parameter* getParameter(ParamID id) const;
  void removeAll();

private:
  std::vector<std::unique_ptr<Parameter>> mParams;
  std::unordered_map<ParamID, Parameter*> mById;
};

}  // namespace Vst
}  // namespace Steinberg
