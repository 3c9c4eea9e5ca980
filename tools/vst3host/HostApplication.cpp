/*
 * Answers a plug-in's host-context calls. queryInterface gives out FUnknown or IHostApplication
 * with an added reference, getName writes the stored name, and createInstance refuses every
 * request.
 */
#include "HostApplication.h"

#include "vst3/vst3strings.h"

namespace kt {
namespace vst3host {

using namespace Steinberg;

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, Vst::IHostApplication::iid)) {
    addRef();
    *obj = static_cast<Vst::IHostApplication*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API HostApplication::release()
{
  return releaseObject(this, mRef);
}

tresult PLUGIN_API HostApplication::getName(TChar* name)
{
  if (!name)
    return kInvalidArgument;
  // The name is converted by toString128 into the caller's buffer.
  toString128(name, mName.c_str());
  return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj)
{
  // obj is cleared so a caller that ignores kResultFalse still finds null.
  if (obj)
    *obj = nullptr;
  return kResultFalse;
}

}  // namespace vst3host
}  // namespace kt
