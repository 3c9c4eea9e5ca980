/*
 * Implements the single object that hosts use as component, audio processor, edit controller and
 * unit list. Audio buses sit in two BusLists chosen by busList, parameters in a
 * ParameterContainer, and units in a vector; every IComponent, IEditController and IUnitInfo query
 * reads from these. initialize only records and references the host context. terminate empties all
 * containers and releases both host references, so a later initialize starts from nothing. The
 * protected edit helpers forward to whatever component handler the host last set.
 */
#include "SingleComponentEffect.h"

#include <cmath>

#include "vst3strings.h"

namespace Steinberg {
namespace Vst {

SingleComponentEffect::~SingleComponentEffect()
{
  // terminate is idempotent, so running it here after the host already terminated does nothing
  // more; if the host never terminated, it still drops the context and handler references.
  terminate();
}

tresult PLUGIN_API SingleComponentEffect::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  // FUnknown and IPluginBase are reached through several bases, so a direct cast would be
  // ambiguous; going through IComponent gives every FUnknown and IPluginBase query the same
  // pointer.
  IComponent* component = this;
  if (iidEqual(iid, FUnknown::iid))
    *obj = static_cast<FUnknown*>(component);
  else if (iidEqual(iid, IPluginBase::iid))
    *obj = static_cast<IPluginBase*>(component);
  else if (iidEqual(iid, IComponent::iid))
    *obj = component;
  else if (iidEqual(iid, IAudioProcessor::iid))
    *obj = static_cast<IAudioProcessor*>(this);
  else if (iidEqual(iid, IEditController::iid))
    *obj = static_cast<IEditController*>(this);
  else if (iidEqual(iid, IEditController2::iid))
    *obj = static_cast<IEditController2*>(this);
  else if (iidEqual(iid, IUnitInfo::iid))
    *obj = static_cast<IUnitInfo*>(this);
  if (!*obj)
    return kNoInterface;
  // A successful query hands the caller a reference of its own, as FUnknown requires; on failure
  // *obj stays null and no count changes.
  addRef();
  return kResultOk;
}

uint32 PLUGIN_API SingleComponentEffect::release()
{
  return releaseObject(this, mRef);
}

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
  if (mInitialized)
    return kResultFalse;
  mInitialized = true;
  mHostContext = context;
  // This reference is balanced by the release in terminate.
  if (mHostContext)
    mHostContext->addRef();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
  // Clearing here means a terminate → initialize cycle leaves the subclass to add its buses,
  // parameters and units again, with no duplicates.
  mAudioInputs.clear();
  mAudioOutputs.clear();
  mParameters.removeAll();
  mUnits.clear();
  if (mComponentHandler) {
    mComponentHandler->release();
    mComponentHandler = nullptr;
  }
  if (mHostContext) {
    mHostContext->release();
    mHostContext = nullptr;
  }
  mInitialized = false;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID)
{
  // The controller is this object: hosts find it through queryInterface.
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode)
{
  return kNotImplemented;
}

BusList* SingleComponentEffect::busList(MediaType type, BusDirection dir)
{
  // Only audio buses exist, so any other media type yields null: getBusCount answers 0, while
  // getBusInfo and activateBus answer kInvalidArgument.
  if (type != kAudio)
    return nullptr;
  if (dir == kInput)
    return &mAudioInputs;
  if (dir == kOutput)
    return &mAudioOutputs;
  return nullptr;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
  const BusList* list = busList(type, dir);
  return list ? list->count() : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus)
{
  const BusList* list = busList(type, dir);
  return list ? list->getInfo(index, bus) : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo*, RoutingInfo*)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
  BusList* list = busList(type, dir);
  AudioBus* bus = list ? list->at(index) : nullptr;
  // A missing list or no bus at that index answers kInvalidArgument.
  if (!bus)
    return kInvalidArgument;
  // Any nonzero TBool counts as true.
  bus->setActive(state != 0);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setActive(TBool)
{
  // Hosts also deactivate what they never activated (scanners do): fine.
  return kResultOk;
}

tresult SingleComponentEffect::setProcessorState(IBStream*)
{
  return kNotImplemented;
}

tresult SingleComponentEffect::getProcessorState(IBStream*)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts)
{
  // A count of zero allows a null array; a negative count, or a null array with a positive count,
  // is malformed.
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
    return kInvalidArgument;
  // The count check comes before any array element is read, so the loops below never index past
  // the host's arrays or the bus lists.
  if (numIns != mAudioInputs.count() || numOuts != mAudioOutputs.count())
    return kResultFalse;
  // Example: with one stereo input, a host offering a mono arrangement gives channel count 1
  // against 2, so the answer is kResultFalse.
  for (int32 i = 0; i < numIns; ++i)
    if (SpeakerArr::getChannelCount(inputs[i]) != mAudioInputs.at(i)->channelCount())
      return kResultFalse;
  for (int32 i = 0; i < numOuts; ++i)
    if (SpeakerArr::getChannelCount(outputs[i]) != mAudioOutputs.at(i)->channelCount())
      return kResultFalse;
  // Arrangements are stored only after every bus passed its check, so a refusal leaves all buses
  // unchanged.
  for (int32 i = 0; i < numIns; ++i)
    mAudioInputs.at(i)->setArrangement(inputs[i]);
  for (int32 i = 0; i < numOuts; ++i)
    mAudioOutputs.at(i)->setArrangement(outputs[i]);
  return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr)
{
  const BusList* list = busList(kAudio, dir);
  const AudioBus* bus = list ? list->at(index) : nullptr;
  // Both a bad bus and a null out-pointer are argument errors.
  if (!bus || !arr)
    return kInvalidArgument;
  *arr = bus->arrangement();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
  // Only 32-bit float processing is offered; a request for kSample64 is refused.
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup* setup)
{
  if (!setup)
    return kInvalidArgument;
  // The sample size is checked first, so a 64-bit set-up answers kResultFalse even when its other
  // fields are invalid.
  if (canProcessSampleSize(setup->symbolicSampleSize) != kResultTrue)
    return kResultFalse;
  // isfinite is needed because NaN <= 0 is false and would otherwise pass; infinity is rejected
  // the same way.
  if (setup->maxSamplesPerBlock < 1 || !std::isfinite(setup->sampleRate) || setup->sampleRate <= 0)
    return kInvalidArgument;
  // The copy is what processSetup() hands to subclasses; a refused set-up keeps the previous one.
  mProcessSetup = *setup;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setComponentState(IBStream*)
{
  return kNotImplemented;
}

tresult SingleComponentEffect::setControllerState(IBStream*)
{
  return kNotImplemented;
}

tresult SingleComponentEffect::getControllerState(IBStream*)
{
  return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getParameterCount()
{
  return mParameters.count();
}

tresult PLUGIN_API SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo* info)
{
  const Parameter* p = mParameters.getParameterByIndex(paramIndex);
  // An index out of range gives a null parameter and kInvalidArgument.
  if (!p || !info)
    return kInvalidArgument;
  *info = p->getInfo();
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                                TChar* string)
{
  if (!string)
    return kInvalidArgument;
  const Parameter* p = mParameters.getParameter(id);
  // A null buffer is an argument error, but an unknown identifier answers kResultFalse.
  if (!p)
    return kResultFalse;
  p->toString(valueNormalized, string);
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getParamValueByString(ParamID id, TChar* string,
                                                                ParamValue* valueNormalized)
{
  if (!string || !valueNormalized)
    return kInvalidArgument;
  const Parameter* p = mParameters.getParameter(id);
  if (!p)
    return kResultFalse;
  // The parameter's own parser decides; a text it cannot match answers kResultFalse.
  return p->fromString(string, valueNormalized) ? kResultOk : kResultFalse;
}

ParamValue PLUGIN_API SingleComponentEffect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
  const Parameter* p = mParameters.getParameter(id);
  // With no parameter, the value passes through unchanged; plainParamToNormalized below does the
  // same.
  return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API SingleComponentEffect::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
  const Parameter* p = mParameters.getParameter(id);
  return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue PLUGIN_API SingleComponentEffect::getParamNormalized(ParamID id)
{
  const Parameter* p = mParameters.getParameter(id);
  // An unknown identifier reads as 0, so a host cannot tell it apart from a parameter at its
  // minimum.
  return p ? p->getNormalized() : 0;
}

tresult PLUGIN_API SingleComponentEffect::setParamNormalized(ParamID id, ParamValue value)
{
  Parameter* p = mParameters.getParameter(id);
  if (!p)
    return kResultFalse;
  // The parameter refuses the value (NaN, per the header), and that refusal is reported as an
  // argument error.
  return p->setNormalized(value) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::setComponentHandler(IComponentHandler* handler)
{
  // Setting the same handler again leaves its reference count untouched.
  if (handler == mComponentHandler)
    return kResultOk;
  // The new handler is referenced before the old one is released; passing null just drops the
  // current handler.
  if (handler)
    handler->addRef();
  if (mComponentHandler)
    mComponentHandler->release();
  mComponentHandler = handler;
  return kResultOk;
}

IPlugView* PLUGIN_API SingleComponentEffect::createView(FIDString)
{
  return nullptr;
}

tresult PLUGIN_API SingleComponentEffect::setKnobMode(KnobMode mode)
{
  // The editor's knobs keep their own mouse handling: a valid mode is
  // accepted and not kept.
  return (mode < kCircularMode || mode > kLinearMode) ? kInvalidArgument : kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::openHelp(TBool)
{
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::openAboutBox(TBool)
{
  return kResultFalse;
}

void SingleComponentEffect::addUnit(const char* name, UnitID id, UnitID parent, ProgramListID programList)
{
  // Value-initialisation zeroes every field that is not set below.
  UnitInfo info{};
  info.id = id;
  info.parentUnitId = parent;
  toString128(info.name, name);
  info.programListId = programList;
  // Units are kept in the order added, with no check for duplicate identifiers or for a parent
  // that exists.
  mUnits.push_back(info);
}

int32 PLUGIN_API SingleComponentEffect::getUnitCount()
{
  return static_cast<int32>(mUnits.size());
}

tresult PLUGIN_API SingleComponentEffect::getUnitInfo(int32 unitIndex, UnitInfo* info)
{
  // Rejects a null out-pointer, negative indices, and indices at or past the unit count.
  if (!info || unitIndex < 0 || unitIndex >= getUnitCount())
    return kInvalidArgument;
  *info = mUnits[static_cast<size_t>(unitIndex)];
  return kResultOk;
}

int32 PLUGIN_API SingleComponentEffect::getProgramListCount()
{
  return 0;
}

tresult PLUGIN_API SingleComponentEffect::getProgramListInfo(int32, ProgramListInfo*)
{
  return kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::getProgramName(ProgramListID, int32, TChar*)
{
  return kInvalidArgument;
}

tresult PLUGIN_API SingleComponentEffect::getProgramInfo(ProgramListID, int32, CString, TChar*)
{
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::hasProgramPitchNames(ProgramListID, int32)
{
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getProgramPitchName(ProgramListID, int32, int16, TChar*)
{
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::selectUnit(UnitID unitId)
{
  // Any identifier is kept, even one that does not match any added unit.
  mSelectedUnit = unitId;
  return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID*)
{
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::setUnitProgramData(int32, int32, IBStream*)
{
  return kNotImplemented;
}

AudioBus& SingleComponentEffect::addAudioInput(const std::u16string& name, SpeakerArrangement arr, BusType type,
                                               uint32 flags)
{
  // The bus is answered as the list holds it, so a subclass can adjust it after adding.
  return mAudioInputs.add(AudioBus(name, type, flags, arr));
}

AudioBus& SingleComponentEffect::addAudioOutput(const std::u16string& name, SpeakerArrangement arr, BusType type,
                                                uint32 flags)
{
  return mAudioOutputs.add(AudioBus(name, type, flags, arr));
}

tresult SingleComponentEffect::beginEdit(ParamID id)
{
  // With no handler set, edits have nowhere to go and answer kResultFalse; this applies to all
  // four helpers.
  return mComponentHandler ? mComponentHandler->beginEdit(id) : kResultFalse;
}

tresult SingleComponentEffect::performEdit(ParamID id, ParamValue valueNormalized)
{
  return mComponentHandler ? mComponentHandler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult SingleComponentEffect::endEdit(ParamID id)
{
  return mComponentHandler ? mComponentHandler->endEdit(id) : kResultFalse;
}

tresult SingleComponentEffect::restartComponent(int32 flags)
{
  return mComponentHandler ? mComponentHandler->restartComponent(flags) : kResultFalse;
}

}  // namespace Vst
}  // namespace Steinberg
