// The host's component handler: records the edits and the restart requests
// the controller reports, with the thread each came from, so a caller can
// inspect them. Calls may come from any thread of the plug-in's.
#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "vst3/RefCount.h"
#include "vst3/ivsteditcontroller.h"

namespace kt {
namespace vst3host {

class ComponentHandler : public Steinberg::Vst::IComponentHandler {
public:
  struct Edit {
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value;
  };
  struct Restart {
    Steinberg::int32 flags;  // RestartFlags
    std::thread::id thread;
  };
  virtual ~ComponentHandler() = default;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return mRef.add(); }
  Steinberg::uint32 PLUGIN_API release() override;

  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

  std::vector<Edit> edits() const;
  std::vector<Restart> restarts() const;

private:
  Steinberg::RefCount mRef;
  mutable std::mutex mLock;
  std::vector<Edit> mEdits;
  std::vector<Restart> mRestarts;
};

}  // namespace vst3host
}  // namespace kt
