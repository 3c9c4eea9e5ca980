/*
 * Serves one block's parameter changes to the plug-in. ParameterChanges holds 256 queues built
 * once and counts the ones in use. clear only resets that count, and queueFor hands out the next
 * slot after resetting it. Each queue keeps its points ordered by offset in storage reserved for
 * 64 points.
 */
#include "ParameterChanges.h"

#include <cstddef>

namespace kt {
namespace vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

void ParamValueQueue::reset(ParamID id)
{
  // The reused queue takes the new id; clear keeps the vector's capacity, so refilling allocates
  // nothing.
  mId = id;
  mPoints.clear();
}

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // No reference is added, since addRef and release always answer 1.
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IParamValueQueue::iid)) {
    *obj = static_cast<IParamValueQueue*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32* sampleOffset, ParamValue* value)
{
  if (!sampleOffset || !value || index < 0 || index >= getPointCount())
    return kInvalidArgument;
  *sampleOffset = mPoints[static_cast<std::size_t>(index)].offset;
  *value = mPoints[static_cast<std::size_t>(index)].value;
  return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32* index)
{
  // Stops at the first point at or after the offset. With points at 0 and 100, adding 50 inserts
  // at index 1 and adding 100 replaces that point's value.
  std::size_t at = 0;
  while (at < mPoints.size() && mPoints[at].offset < sampleOffset)
    ++at;
  if (at < mPoints.size() && mPoints[at].offset == sampleOffset) {
    mPoints[at].value = value;
  } else {
    // Only a new offset counts against the limit, so a full queue still takes replacements.
    if (mPoints.size() >= static_cast<std::size_t>(kMaxPoints))
      return kResultFalse;
    mPoints.insert(mPoints.begin() + static_cast<std::ptrdiff_t>(at), Point{sampleOffset, value});
  }
  if (index)
    *index = static_cast<int32>(at);
  return kResultOk;
}

ParamValueQueue* ParameterChanges::queueFor(ParamID id)
{
  // A linear search over used queues, so each id gets one queue per block.
  for (int32 i = 0; i < mUsed; ++i)
    if (mQueues[static_cast<std::size_t>(i)].getParameterId() == id)
      return &mQueues[static_cast<std::size_t>(i)];
  if (mUsed >= kMaxQueues)
    return nullptr;
  ParamValueQueue& q = mQueues[static_cast<std::size_t>(mUsed++)];
  q.reset(id);
  return &q;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IParameterChanges::iid)) {
    *obj = static_cast<IParameterChanges*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
  return (index >= 0 && index < mUsed) ? &mQueues[static_cast<std::size_t>(index)] : nullptr;
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID* id, int32* index)
{
  if (!id)
    return nullptr;
  ParamValueQueue* q = queueFor(*id);
  // Queues sit in a vector sized once, so the pointer difference is the queue's index.
  if (q && index)
    *index = static_cast<int32>(q - mQueues.data());
  return q;
}

}  // namespace vst3host
}  // namespace kt
