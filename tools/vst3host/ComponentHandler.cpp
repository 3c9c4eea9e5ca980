/*
 * Records what a plug-in's controller reports to the host. performEdit and restartComponent each
 * append one entry to a list under a single mutex, and edits() and restarts() copy the lists out
 * under the same lock, so callers get a snapshot while other threads keep adding. beginEdit and
 * endEdit record nothing. queryInterface gives out FUnknown and IComponentHandler, and the count
 * behind addRef and release lives in mRef.
 */
#include "ComponentHandler.h"

namespace kt {
namespace vst3host {

using namespace Steinberg;

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, Vst::IComponentHandler::iid)) {
    // The reference is added before the pointer is handed out, so the caller owns one reference to
    // release.
    addRef();
    *obj = static_cast<Vst::IComponentHandler*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API ComponentHandler::release()
{
  return releaseObject(this, mRef);
}

tresult PLUGIN_API ComponentHandler::beginEdit(Vst::ParamID)
{
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
  // Only the id and the value are kept; which thread made the edit is not recorded.
  std::lock_guard<std::mutex> guard(mLock);
  mEdits.push_back({id, value});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(Vst::ParamID)
{
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
  std::lock_guard<std::mutex> guard(mLock);
  // The calling thread's id is kept, so a caller can check which thread asked for the restart.
  mRestarts.push_back({flags, std::this_thread::get_id()});
  return kResultOk;
}

std::vector<ComponentHandler::Edit> ComponentHandler::edits() const
{
  std::lock_guard<std::mutex> guard(mLock);
  // Returns a copy made under the lock, so later appends never change what the caller holds.
  return mEdits;
}

std::vector<ComponentHandler::Restart> ComponentHandler::restarts() const
{
  std::lock_guard<std::mutex> guard(mLock);
  return mRestarts;
}

}  // namespace vst3host
}  // namespace kt
