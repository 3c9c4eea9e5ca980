// A VST3 effect whose component, audio processor, edit controller and unit
// information are one reference-counted object, as hosts expect of a
// single-component plug-in: they find the controller by asking the
// component for IEditController.
//
// What a subclass adds: its buses and parameters in initialize (after this
// base's initialize answered kResultOk), process, and whatever of the
// virtual methods it needs to change. Host rules built in here:
// - A second initialize answers kResultFalse and changes nothing, so a
//   host that initialises the component and then the controller (the same
//   object) does not build anything twice. terminate is idempotent and
//   empties buses, parameters and units, so terminate -> initialize cycles
//   rebuild from scratch.
// - setComponentHandler answers kResultOk; no IConnectionPoint is served.
// - IComponent and IEditController each have their own state calls
//   (getProcessorState/setProcessorState and
//   getControllerState/setControllerState), both kNotImplemented here.
// - Null pointers and indices out of range answer kInvalidArgument.
// Thread use: everything on the host's UI thread except process and
// setProcessing (audio thread) and the parameter value calls (any thread).
// Overrides must not let an exception escape: every method is called
// across the module boundary.
#pragma once

#include <string>
#include <vector>

#include "BusList.h"
#include "ParameterContainer.h"
#include "RefCount.h"
#include "ivstaudioprocessor.h"
#include "ivstcomponent.h"
#include "ivsteditcontroller.h"
#include "ivstunits.h"

namespace Steinberg {
namespace Vst {

namespace detail {
// IComponent and IEditController both declare getState and setState with
// one signature; one class overriding them would give both interfaces the
// same function. These two layers route each to its own name.
class ComponentStateCalls : public IComponent {
public:
  tresult PLUGIN_API setState(IBStream* state) final { return setProcessorState(state); }
  tresult PLUGIN_API getState(IBStream* state) final { return getProcessorState(state); }
  virtual tresult setProcessorState(IBStream* state) = 0;
  virtual tresult getProcessorState(IBStream* state) = 0;
};
class ControllerStateCalls : public IEditController {
public:
  tresult PLUGIN_API setState(IBStream* state) final { return setControllerState(state); }
  tresult PLUGIN_API getState(IBStream* state) final { return getControllerState(state); }
  virtual tresult setControllerState(IBStream* state) = 0;
  virtual tresult getControllerState(IBStream* state) = 0;
};
}  // namespace detail

class SingleComponentEffect : public detail::ComponentStateCalls,
                              public IAudioProcessor,
                              public detail::ControllerStateCalls,
                              public IEditController2,
                              public IUnitInfo {
public:
  SingleComponentEffect() = default;
  SingleComponentEffect(const SingleComponentEffect&) = delete;
  SingleComponentEffect& operator=(const SingleComponentEffect&) = delete;
  virtual ~SingleComponentEffect();

  // FUnknown: serves FUnknown, IPluginBase, IComponent, IAudioProcessor,
  // IEditController, IEditController2 and IUnitInfo.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override { return mRef.add(); }
  uint32 PLUGIN_API release() override;

  // IPluginBase
  tresult PLUGIN_API initialize(FUnknown* context) override;
  tresult PLUGIN_API terminate() override;

  // IComponent
  tresult PLUGIN_API getControllerClassId(TUID classId) override;
  tresult PLUGIN_API setIoMode(IoMode mode) override;
  int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override;
  tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) override;
  tresult PLUGIN_API getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) override;
  tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
  tresult PLUGIN_API setActive(TBool state) override;
  tresult setProcessorState(IBStream* state) override;
  tresult getProcessorState(IBStream* state) override;

  // IAudioProcessor. setBusArrangements accepts exactly one arrangement per
  // bus with the bus's channel count (kResultFalse otherwise) and keeps the
  // host's spelling of it. setupProcessing refuses a sample size
  // canProcessSampleSize does not accept (kResultFalse), a block size below
  // 1 or a sample rate that is not a positive finite number
  // (kInvalidArgument); otherwise it keeps the set-up.
  tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts) override;
  tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) override;
  tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 PLUGIN_API getLatencySamples() override { return 0; }
  tresult PLUGIN_API setupProcessing(ProcessSetup* setup) override;
  tresult PLUGIN_API setProcessing(TBool state) override;
  uint32 PLUGIN_API getTailSamples() override { return kNoTail; }

  // IEditController
  tresult PLUGIN_API setComponentState(IBStream* state) override;
  tresult setControllerState(IBStream* state) override;
  tresult getControllerState(IBStream* state) override;
  int32 PLUGIN_API getParameterCount() override;
  tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo* info) override;
  tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, TChar* string) override;
  tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue* valueNormalized) override;
  // Unknown identifiers give the value back unchanged.
  ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  // 0 for an unknown identifier.
  ParamValue PLUGIN_API getParamNormalized(ParamID id) override;
  // kResultFalse for an unknown identifier, kInvalidArgument for NaN.
  tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override;
  tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override;
  IPlugView* PLUGIN_API createView(FIDString name) override;

  // IEditController2
  tresult PLUGIN_API setKnobMode(KnobMode mode) override;
  tresult PLUGIN_API openHelp(TBool onlyCheck) override;
  tresult PLUGIN_API openAboutBox(TBool onlyCheck) override;

  // IUnitInfo, over the units a subclass adds; no program lists.
  int32 PLUGIN_API getUnitCount() override;
  tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo* info) override;
  int32 PLUGIN_API getProgramListCount() override;
  tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo* info) override;
  tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, TChar* name) override;
  tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                    TChar* attributeValue) override;
  tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
  tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                         TChar* name) override;
  UnitID PLUGIN_API getSelectedUnit() override { return mSelectedUnit; }
  tresult PLUGIN_API selectUnit(UnitID unitId) override;
  tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                  UnitID* unitId) override;
  tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

  // For tests and hosts' diagnostics only.
  uint32 refCount() const { return mRef.get(); }

protected:
  AudioBus& addAudioInput(const std::u16string& name, SpeakerArrangement arr, BusType type = kMain,
                          uint32 flags = BusInfo::kDefaultActive);
  AudioBus& addAudioOutput(const std::u16string& name, SpeakerArrangement arr, BusType type = kMain,
                           uint32 flags = BusInfo::kDefaultActive);
  BusList& audioInputs() { return mAudioInputs; }
  BusList& audioOutputs() { return mAudioOutputs; }
  const BusList& audioInputs() const { return mAudioInputs; }
  const BusList& audioOutputs() const { return mAudioOutputs; }
  ParameterContainer& parameters() { return mParameters; }

  // A unit for the host's list; the defaults make the root unit.
  void addUnit(const char* name, UnitID id = kRootUnitId, UnitID parent = kNoParentUnitId,
               ProgramListID programList = kNoProgramListId);

  const ProcessSetup& processSetup() const { return mProcessSetup; }

  // Edits and restart requests (RestartFlags) reported to the host's
  // component handler; kResultFalse while the host has given none.
  tresult beginEdit(ParamID id);
  tresult performEdit(ParamID id, ParamValue valueNormalized);
  tresult endEdit(ParamID id);
  tresult restartComponent(int32 flags);

private:
  BusList* busList(MediaType type, BusDirection dir);

  RefCount mRef;
  bool mInitialized = false;
  FUnknown* mHostContext = nullptr;
  IComponentHandler* mComponentHandler = nullptr;
  BusList mAudioInputs{kInput};
  BusList mAudioOutputs{kOutput};
  ParameterContainer mParameters;
  std::vector<UnitInfo> mUnits;
  UnitID mSelectedUnit = kRootUnitId;
  ProcessSetup mProcessSetup{};
};

}  // namespace Vst
}  // namespace Steinberg
