// The host's parameter changes for one processing call: a fixed number of
// queues with a fixed number of points each, allocated up front so that
// filling them between blocks allocates nothing. Owned by the host (the
// reference count is informational; the plug-in may not keep them past the
// call).
#pragma once

#include <vector>

#include "vst3/ivstparameterchanges.h"

namespace kt {
namespace vst3host {

class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue {
public:
  static constexpr Steinberg::int32 kMaxPoints = 64;

  ParamValueQueue() { mPoints.reserve(kMaxPoints); }
  void reset(Steinberg::Vst::ParamID id);

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(mPoints.size()); }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32* sampleOffset,
                                         Steinberg::Vst::ParamValue* value) override;
  // Keeps points ordered by offset; a point at an existing offset replaces
  // its value. kResultFalse when full.
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32* index) override;

private:
  struct Point {
    Steinberg::int32 offset;
    Steinberg::Vst::ParamValue value;
  };
  Steinberg::Vst::ParamID mId = Steinberg::Vst::kNoParamId;
  std::vector<Point> mPoints;
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges {
public:
  static constexpr Steinberg::int32 kMaxQueues = 256;

  ParameterChanges() : mQueues(kMaxQueues) {}
  // Empties every queue; call before each block.
  void clear() { mUsed = 0; }
  // The queue of id, or null when the container is full.
  ParamValueQueue* queueFor(Steinberg::Vst::ParamID id);

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  Steinberg::int32 PLUGIN_API getParameterCount() override { return mUsed; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID* id,
                                                                Steinberg::int32* index) override;

private:
  std::vector<ParamValueQueue> mQueues;
  Steinberg::int32 mUsed = 0;
};

}  // namespace vst3host
}  // namespace kt
