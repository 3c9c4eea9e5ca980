// One plug-in instance driven as a host drives it: created through the
// factory as IComponent, initialised with the host context, its audio
// processor and edit controller found (the same object for single-component
// plug-ins, a second object connected to the first otherwise), set up,
// activated, processed, its state saved and restored, and torn down in the
// reverse order. Every answer is checked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ComponentHandler.h"
#include "HostApplication.h"
#include "Vst3Module.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ivsteditcontroller.h"
#include "vst3/ivsthostapplication.h"

namespace kt {
namespace vst3host {

struct BusDescription {
  std::string name;
  Steinberg::int32 channels = 0;
  Steinberg::Vst::BusType type = Steinberg::Vst::kMain;
  Steinberg::uint32 flags = 0;
};

struct ParamDescription {
  Steinberg::Vst::ParamID id = 0;
  std::string title;
  std::string units;
  Steinberg::int32 stepCount = 0;
  double defaultNormalized = 0;
  Steinberg::int32 flags = 0;
};

class Vst3Plugin {
public:
  // The module must outlive the instance.
  static std::unique_ptr<Vst3Plugin> create(const Vst3Module& module, const ClassDescription& cls,
                                            std::string* error);
  ~Vst3Plugin();

  Steinberg::Vst::IComponent* component() const { return mComponent; }
  Steinberg::Vst::IAudioProcessor* processor() const { return mProcessor; }
  Steinberg::Vst::IEditController* controller() const { return mController; }
  bool isSingleComponent() const { return mSingle; }
  ComponentHandler* handler() const { return mHandler; }

  // Audio buses as the component reports them (at most 64 per direction;
  // channel counts capped at 32).
  std::vector<BusDescription> audioBuses(Steinberg::Vst::BusDirection dir) const;
  std::vector<ParamDescription> parameters() const;
  // By exact title, then case-insensitive title, then "#<id>"; false if none.
  bool findParameter(const std::string& name, ParamDescription* out) const;

  // Host-side processing lifecycle.
  bool setupProcessing(double sampleRate, Steinberg::int32 maxBlock, Steinberg::int32 sampleSize,
                       Steinberg::int32 processMode, std::string* error);
  bool start(std::string* error);  // setActive(1), setProcessing(1)
  void stop();                     // setProcessing(0), setActive(0)
  bool isRunning() const { return mActive; }

  // State as raw bytes. setComponentState also hands the bytes to the
  // controller (setComponentState), as hosts do.
  bool getComponentState(std::vector<Steinberg::uint8>* bytes, std::string* error) const;
  bool setComponentState(const std::vector<Steinberg::uint8>& bytes, std::string* error);
  bool getControllerState(std::vector<Steinberg::uint8>* bytes, std::string* error) const;
  bool setControllerState(const std::vector<Steinberg::uint8>& bytes, std::string* error);

private:
  Vst3Plugin() = default;
  bool connect(const Vst3Module& module, std::string* error);

  HostApplication* mHost = nullptr;
  ComponentHandler* mHandler = nullptr;
  Steinberg::Vst::IComponent* mComponent = nullptr;
  Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
  Steinberg::Vst::IEditController* mController = nullptr;
  // Two-object plug-ins talk through these; null for single-component ones.
  Steinberg::Vst::IConnectionPoint* mComponentPoint = nullptr;
  Steinberg::Vst::IConnectionPoint* mControllerPoint = nullptr;
  bool mComponentInitialized = false;
  bool mSingle = false;
  bool mControllerInitialized = false;
  bool mActive = false;
};

}  // namespace vst3host
}  // namespace kt
