// The context the host passes to initialize: IHostApplication with the
// host's name. Reference counted; plug-ins keep it between initialize and
// terminate.
#pragma once

#include <string>

#include "vst3/RefCount.h"
#include "vst3/ivsthostapplication.h"

namespace kt {
namespace vst3host {

class HostApplication : public Steinberg::Vst::IHostApplication {
public:
  explicit HostApplication(std::string name = "KalvexTrimodyne vst3host") : mName(std::move(name)) {}
  virtual ~HostApplication() = default;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return mRef.add(); }
  Steinberg::uint32 PLUGIN_API release() override;

  Steinberg::tresult PLUGIN_API getName(Steinberg::TChar* name) override;
  // The offline host makes no objects for plug-ins: kResultFalse.
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

private:
  Steinberg::RefCount mRef;
  std::string mName;
};

}  // namespace vst3host
}  // namespace kt
