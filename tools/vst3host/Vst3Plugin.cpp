/*
 * Creates and drives one plug-in instance through its VST3 interfaces. create makes the component
 * from the module's factory, initialises it with a HostApplication and obtains IAudioProcessor. It
 * then obtains the edit controller through connect: either the component itself, or a second
 * factory object that is initialised and joined to the component through connection points. The
 * processing lifecycle runs setupProcessing, start and stop, and state moves in and out as bytes
 * through MemoryStream. Every interface pointer held is a counted reference that the destructor
 * gives back in reverse order, and the Initialized flags limit terminate to what initialize
 * accepted, so a create that fails halfway is undone when the returned unique_ptr is destroyed.
 */
#include "Vst3Plugin.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "vst3/MemoryStream.h"
#include "vst3/vst3strings.h"

namespace kt {
namespace vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {
// Caps on what the plug-in reports, so an absurd count cannot make the host loop or allocate
// without bound.
constexpr int32 kMaxBuses = 64;
constexpr int32 kMaxChannels = 32;
constexpr int32 kMaxParameters = 100000;

// Answers the object's interface T with the reference that queryInterface added, or null for a
// null object, a refusal or a null answer.
template <typename T>
T* query(FUnknown* object)
{
  void* obj = nullptr;
  if (!object || object->queryInterface(T::iid, &obj) != kResultOk || !obj)
    return nullptr;
  return static_cast<T*>(obj);
}

std::string lower(std::string s)
{
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

std::unique_ptr<Vst3Plugin> Vst3Plugin::create(const Vst3Module& module, const ClassDescription& cls,
                                               std::string* error)
{
  std::unique_ptr<Vst3Plugin> p(new Vst3Plugin);
  // Host and handler are made first, so the destructor can release them on every failure path
  // below.
  p->mHost = new HostApplication;
  p->mHandler = new ComponentHandler;
  void* obj = nullptr;
  const tresult created = module.factory()->createInstance(cls.cid, IComponent::iid, &obj);
  if (created != kResultOk || !obj) {
    fail(error, "createInstance(" + cls.cidText + ", IComponent) answered " + std::to_string(created));
    return nullptr;
  }
  p->mComponent = static_cast<IComponent*>(obj);
  const tresult init = p->mComponent->initialize(p->mHost);
  if (init != kResultOk) {
    fail(error, "IComponent::initialize answered " + std::to_string(init));
    return nullptr;
  }
  // Set only after initialize succeeded, so the destructor terminates only an initialised
  // component.
  p->mComponentInitialized = true;
  p->mProcessor = query<IAudioProcessor>(p->mComponent);
  if (!p->mProcessor) {
    fail(error, "the component serves no IAudioProcessor");
    return nullptr;
  }
  if (!p->connect(module, error))
    return nullptr;
  return p;
}

// Finds the edit controller, hands it the handler and the component state.
bool Vst3Plugin::connect(const Vst3Module& module, std::string* error)
{
  mController = query<IEditController>(mComponent);
  // A component that also serves IEditController is a single-component plug-in: its controller is
  // the same object, and it is neither initialised again nor connected to itself.
  mSingle = mController != nullptr;
  if (!mController) {
    TUID cid = {};
    if (mComponent->getControllerClassId(cid) != kResultOk)
      return fail(error, "no edit controller (neither on the component nor as a class)");
    void* obj = nullptr;
    if (module.factory()->createInstance(cid, IEditController::iid, &obj) != kResultOk || !obj)
      return fail(error, "cannot create the edit controller class");
    mController = static_cast<IEditController*>(obj);
    // Only a separately created controller is initialised here; mControllerInitialized records
    // this so that terminate is called on it.
    if (mController->initialize(mHost) != kResultOk)
      return fail(error, "IEditController::initialize failed");
    mControllerInitialized = true;
    // Never connect a single-component object to itself.
    mComponentPoint = query<IConnectionPoint>(mComponent);
    mControllerPoint = query<IConnectionPoint>(mController);
    // Each side is given the other so that messages flow both ways; if either side lacks
    // IConnectionPoint, the two stay unconnected and connect goes on.
    if (mComponentPoint && mControllerPoint) {
      mComponentPoint->connect(mControllerPoint);
      mControllerPoint->connect(mComponentPoint);
    }
  }
  if (mController->setComponentHandler(mHandler) != kResultOk)
    return fail(error, "setComponentHandler refused");
  // The controller receives the component's current state; a failing getState is not an error
  // here, and the controller is simply given no state.
  std::vector<uint8> state;
  if (getComponentState(&state, nullptr)) {
    auto* stream = new MemoryStream(state);
    mController->setComponentState(stream);
    stream->release();
  }
  return true;
}

// Stops processing first, then undoes the connection, the controller and the component in reverse
// order of creation; host and handler are released last, after every object that was given them
// has been terminated.
Vst3Plugin::~Vst3Plugin()
{
  stop();
  if (mComponentPoint && mControllerPoint) {
    mComponentPoint->disconnect(mControllerPoint);
    mControllerPoint->disconnect(mComponentPoint);
  }
  if (mComponentPoint)
    mComponentPoint->release();
  if (mControllerPoint)
    mControllerPoint->release();
  if (mController) {
    // The handler is detached before terminate, so the controller holds no reference to it while
    // it is torn down.
    mController->setComponentHandler(nullptr);
    if (mControllerInitialized)
      mController->terminate();
    mController->release();
  }
  if (mProcessor)
    mProcessor->release();
  if (mComponent) {
    if (mComponentInitialized)
      mComponent->terminate();
    mComponent->release();
  }
  if (mHandler)
    mHandler->release();
  if (mHost)
    mHost->release();
}

std::vector<BusDescription> Vst3Plugin::audioBuses(BusDirection dir) const
{
  std::vector<BusDescription> buses;
  // A negative bus count gives no iterations, and more than 64 buses are cut to 64.
  const int32 count = std::min(mComponent->getBusCount(kAudio, dir), kMaxBuses);
  for (int32 i = 0; i < count; ++i) {
    BusInfo info{};
    BusDescription d;
    // A bus whose getBusInfo fails still gets a default entry, so each vector index stays equal to
    // its bus index.
    if (mComponent->getBusInfo(kAudio, dir, i, &info) == kResultOk) {
      d.name = toUtf8(info.name, 128);
      d.channels = std::clamp(info.channelCount, 0, kMaxChannels);
      d.type = info.busType;
      d.flags = info.flags;
    }
    buses.push_back(d);
  }
  return buses;
}

std::vector<ParamDescription> Vst3Plugin::parameters() const
{
  std::vector<ParamDescription> params;
  // Parameters whose info is refused are skipped, so, unlike with buses, the result index is not
  // the parameter index.
  const int32 count = std::min(mController->getParameterCount(), kMaxParameters);
  for (int32 i = 0; i < count; ++i) {
    ParameterInfo info{};
    if (mController->getParameterInfo(i, &info) != kResultOk)
      continue;
    ParamDescription d;
    d.id = info.id;
    d.title = toUtf8(info.title, 128);
    d.units = toUtf8(info.units, 128);
    d.stepCount = info.stepCount;
    d.defaultNormalized = info.defaultNormalizedValue;
    d.flags = info.flags;
    params.push_back(d);
  }
  return params;
}

bool Vst3Plugin::findParameter(const std::string& name, ParamDescription* out) const
{
  const std::vector<ParamDescription> params = parameters();
  auto pick = [&](auto matches) {
    const auto it = std::find_if(params.begin(), params.end(), matches);
    if (it != params.end())
      *out = *it;
    return it != params.end();
  };
  // An exact title wins over a case-insensitive one, and both win over the "#" form, so a
  // parameter titled "#5" is found by its title before the text is read as an id.
  if (pick([&](const ParamDescription& p) { return p.title == name; }) ||
      pick([&](const ParamDescription& p) { return lower(p.title) == lower(name); }))
    return true;
  if (name.size() < 2 || name[0] != '#')
    return false;
  char* end = nullptr;
  // Base 0 accepts decimal, 0x hex or leading-0 octal, so "#0x10" finds id 16. Trailing text such
  // as "#12a" leaves end on 'a' and answers false.
  const unsigned long id = std::strtoul(name.c_str() + 1, &end, 0);
  return *end == 0 && pick([&](const ParamDescription& p) { return p.id == id; });
}

bool Vst3Plugin::setupProcessing(double sampleRate, int32 maxBlock, int32 sampleSize, int32 processMode,
                                 std::string* error)
{
  // Checked first so that an unsupported sample size gives a clear message instead of whatever
  // setupProcessing answers.
  if (mProcessor->canProcessSampleSize(sampleSize) != kResultTrue)
    return fail(error, std::string("the plug-in cannot process ") + (sampleSize == kSample64 ? "64" : "32") +
                           "-bit samples");
  // Aggregate order of ProcessSetup: mode, sample size, maximum block, rate.
  ProcessSetup setup{processMode, sampleSize, maxBlock, sampleRate};
  const tresult r = mProcessor->setupProcessing(&setup);
  if (r != kResultOk)
    return fail(error, "setupProcessing answered " + std::to_string(r));
  return true;
}

bool Vst3Plugin::start(std::string* error)
{
  const tresult active = mComponent->setActive(1);
  if (active != kResultOk && active != kNotImplemented)
    return fail(error, "setActive(1) answered " + std::to_string(active));
  // Set as soon as activation is accepted and before setProcessing, so if setProcessing then
  // fails, stop still deactivates the component.
  mActive = true;
  const tresult processing = mProcessor->setProcessing(1);
  if (processing != kResultOk && processing != kNotImplemented)
    return fail(error, "setProcessing(1) answered " + std::to_string(processing));
  return true;
}

void Vst3Plugin::stop()
{
  // A second stop, or the destructor after an explicit stop, does nothing.
  if (!mActive)
    return;
  // Processing is switched off before deactivation, the reverse of start; the answers are ignored.
  mProcessor->setProcessing(0);
  mComponent->setActive(0);
  mActive = false;
}

namespace {
// Shared by both getState calls: call is a captureless lambda that casts target back to its
// interface. bytes is replaced only on success, so a failure leaves the caller's buffer as it was.
bool saveFrom(tresult (*call)(void*, IBStream*), void* target, std::vector<uint8>* bytes, std::string* error,
              const char* what)
{
  auto* stream = new MemoryStream;
  const tresult r = call(target, stream);
  if (r == kResultOk)
    *bytes = stream->bytes();
  stream->release();
  return r == kResultOk ? true : fail(error, std::string(what) + " answered " + std::to_string(r));
}
}  // namespace

bool Vst3Plugin::getComponentState(std::vector<uint8>* bytes, std::string* error) const
{
  return saveFrom([](void* c, IBStream* s) { return static_cast<IComponent*>(c)->getState(s); }, mComponent, bytes,
                  error, "IComponent::getState");
}

bool Vst3Plugin::getControllerState(std::vector<uint8>* bytes, std::string* error) const
{
  return saveFrom([](void* c, IBStream* s) { return static_cast<IEditController*>(c)->getState(s); }, mController,
                  bytes, error, "IEditController::getState");
}

bool Vst3Plugin::setComponentState(const std::vector<uint8>& bytes, std::string* error)
{
  auto* stream = new MemoryStream(bytes);
  const tresult r = mComponent->setState(stream);
  if (r == kResultOk) {
    // The component's setState has read the stream, so the stream is rewound and the controller
    // reads the same bytes from the start. The controller's answer is not checked and does not
    // change the result.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    mController->setComponentState(stream);
  }
  stream->release();
  return r == kResultOk ? true : fail(error, "IComponent::setState answered " + std::to_string(r));
}

bool Vst3Plugin::setControllerState(const std::vector<uint8>& bytes, std::string* error)
{
  auto* stream = new MemoryStream(bytes);
  const tresult r = mController->setState(stream);
  stream->release();
  return r == kResultOk ? true : fail(error, "IEditController::setState answered " + std::to_string(r));
}

}  // namespace vst3host
}  // namespace kt
