// The VST3 binding base: a plug-in derived from it is one VST3 single-
// component effect (component, audio processor, edit controller and unit
// information in one reference-counted object). The factory creates it with
// one reference; the last release deletes it.
//
// What the host sees:
//  - buses: main input ("main input" label, channels = largest input count
//    of the channel configurations less the sidechain channels), output
//    (largest output count), sidechain (auxiliary, not default-active, at
//    most 2 channels) when the plug-in has one;
//  - parameters: "Preset" (id 'prst', when the plug-in has presets),
//    "Bypass" (id 'bpas'), then the plug-in's parameters with their index
//    as identifier; host values are the plug-in's own normalised values
//    (shaped), the plain values its own plain values;
//  - state: the plug-in's state block, then the bypass flag as a
//    little-endian 32-bit integer, one stream that the component's and the
//    edit controller's getState both write and setState both read, so that
//    hosts which keep only one of them, or both, lose nothing. After a
//    restore the host's component handler hears restartComponent(
//    kParamValuesChanged), so that hosts that keep a copy of the values read
//    them anew;
//  - one unit ("Root Unit") and the factory presets as a program list that
//    getProgramListInfo describes while getProgramListCount answers 0;
//  - createView("editor"): a view of the editor's size.
//
// Threads: process, getState and setState hold the plug-in mutex for their
// whole work (parameter changes from the host reach OnParamChange on the
// audio thread, inside process); setupProcessing holds none itself (Reset
// takes it); setParamNormalized holds it for its store only (parameter
// writers are serialised), the other parameter value calls take no lock.
// Processing runs with flush-to-zero and denormals-are-zero
// (IFlushDenormals), the host's mode restored on return. The host is never
// called from the audio thread: what it must learn there (a preset chosen
// through "Preset") it hears on the editor's next timer tick.
#pragma once

#include <atomic>
#include <vector>

#include "iplug/IPlugBase.h"
#include "vst3/ProcessBuffers.h"
#include "vst3/SingleComponentEffect.h"

class IPlugVST3View;

class IPlugVST3 : public IPlugBase, public Steinberg::Vst::SingleComponentEffect {
 public:
  // Identifiers of the two parameters the wrapper adds to the plug-in's.
  static constexpr Steinberg::Vst::ParamID kPresetParam = 0x70727374;  // 'prst'
  static constexpr Steinberg::Vst::ParamID kBypassParam = 0x62706173;  // 'bpas'
  // The editor view's window type on this platform.
#if defined(_WIN32)
  static constexpr const char* kPlatformType = "HWND";
#else
  static constexpr const char* kPlatformType = "X11EmbedWindowID";
#endif

  // IPlugBase's arguments without the host API (kAPIVST3).
  IPlugVST3(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr, int nPresets,
            const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
            int uniqueID, int mfrID, int latency, bool plugDoesMidi, bool plugDoesChunks,
            bool plugIsInst, int nSideChainChans);
  ~IPlugVST3() override;

  // ---- Towards the host: the component handler's edit calls ----
  void BeginInformHostOfParamChange(int idx) override;
  void InformHostOfParamChange(int idx, double normalizedValue) override;
  void EndInformHostOfParamChange(int idx) override;
  // Tells the host of parameter values that the audio thread changed.
  void OnEditorTick() override;

  // ---- IPluginBase ----
  // kResultOk the first time, kResultFalse when already initialised (then
  // nothing is built again); either way the host-identified hook runs and
  // preset 0 is restored.
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;

  // ---- IComponent, IAudioProcessor ----
  // Every plug-in channel becomes disconnected. kResultFalse when the first
  // input and output arrangements are not a channel configuration, or (for
  // a plug-in with a sidechain) when there are not exactly two input
  // arrangements; main buses whose channel count differs from the request
  // are replaced ("Input", "Output"), the sidechain bus likewise ("Sidechain
  // Input").
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                   Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  // 32- and 64-bit samples.
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  // kResultFalse for another sample size, kInvalidArgument for a null set-up,
  // a largest block below 1 or a sample rate outside 1 Hz .. 10 MHz, each
  // changing nothing. Otherwise clears the bypass flag, takes the sample
  // rate and block size, calls Reset() and keeps the set-up.
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup* setup) override;
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  // Parameter changes (the last point of each queue), then the audio:
  // ProcessDoubleReplacing, or the inputs copied through while bypassed.
  // Outputs the host does not hand in (the bus off, no buffers) go to the
  // framework's scratch buffers; a call of 0 frames only applies the
  // parameter changes. kInvalidArgument for a null data and (after the
  // parameter changes) for audio the set-up did not announce: a negative
  // frame or bus count, another sample size.
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData* data) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;

  // ---- State: the component's and the edit controller's alike ----
  // The state stream; kResultFalse when the parameters cannot be written.
  Steinberg::tresult getProcessorState(Steinberg::IBStream* state) override;
  Steinberg::tresult getControllerState(Steinberg::IBStream* state) override;
  // Restores the parameters from the stream (bytes it does not deliver keep
  // their values), then the bypass flag: kResultFalse, the parameters
  // restored, when the bypass word is missing. Then restartComponent(
  // kParamValuesChanged) on the calling thread, out of the mutex.
  Steinberg::tresult setProcessorState(Steinberg::IBStream* state) override;
  Steinberg::tresult setControllerState(Steinberg::IBStream* state) override;
  // kResultOk: the component is this object, whose setState has put the
  // stream in force already; nothing is read or restored again.
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;

  // ---- IEditController ----
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue valueNormalized,
                                                      Steinberg::TChar* string) override;
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::TChar* string,
                                                      Steinberg::Vst::ParamValue* valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue plainValue) override;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                   Steinberg::Vst::ParamValue value) override;
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

  // ---- IUnitInfo ----
  Steinberg::int32 PLUGIN_API getProgramListCount() override;
  Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32 listIndex,
                                                   Steinberg::Vst::ProgramListInfo* info) override;
  Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                               Steinberg::TChar* name) override;

  // ---- For tests and the editor view ----
  bool IsBypassed() const { return mBypass.load(std::memory_order_relaxed); }
  // The views createView made that still exist (UI thread).
  int NViews() const { return static_cast<int>(mViews.size()); }
  void RemoveView(IPlugVST3View* pView);

 private:
  // Records the host application's name, when the context offers one.
  void IdentifyHost(Steinberg::FUnknown* context);
  // The plug-in parameter of a host identifier, or null.
  IParam* PlugParam(Steinberg::Vst::ParamID id);
  void AddBuses();
  void AddParameters();
  void ApplyParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  void ApplyParameterChange(Steinberg::Vst::ParamID id, double value);
  // The restore of setState under the mutex; *pRestored: the parameters
  // took the stream's values.
  Steinberg::tresult RestoreState(Steinberg::IBStream* state, bool* pRestored);
  // Which plug-in channels this call's host buffers feed.
  void ConnectChannels();
  template <class T>
  void AttachAndRun(int nFrames);

  // Plug-in channels fed by the main input (0 when it has no main bus), the
  // sidechain bus's index among the inputs (-1: none).
  int mMainInputChannels = 0;
  Steinberg::int32 mSideChainBus = -1;
  std::atomic<bool> mBypass{false};
  // The audio thread changed parameter values the host has not heard of.
  std::atomic<bool> mParamValuesUntold{false};
  bool mSideChainWasActive = false;
  Steinberg::Vst::ProcessContext mProcessContext{};
  Steinberg::Vst::ProcessBuffers mHostBuffers;
  std::vector<IPlugVST3View*> mViews;
};
