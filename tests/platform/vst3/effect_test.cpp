// The single-component effect base in-process: the split of the two state
// calls, and the editor view plumbing.
#include <gtest/gtest.h>

#include "vst3/CPluginView.h"
#include "vst3/MemoryStream.h"
#include "vst3/SingleComponentEffect.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

class StateSplit : public SingleComponentEffect {
public:
  tresult PLUGIN_API process(ProcessData*) override { return kResultOk; }
  tresult getProcessorState(IBStream* s) override
  {
    char b = 'P';
    return s->write(&b, 1, nullptr);
  }
  tresult getControllerState(IBStream* s) override
  {
    char b = 'C';
    return s->write(&b, 1, nullptr);
  }
};

TEST(SingleComponentEffect, ComponentAndControllerStatesAreSeparateCalls)
{
  // The two interface pointers are plain casts of one object, so they add no references; the
  // release at the end expects the count to fall from the single reference taken by new to zero.
  auto* effect = new StateSplit;
  IComponent* component = effect;
  IEditController* controller = effect;
  auto* a = new MemoryStream;
  auto* b = new MemoryStream;
  // The component's getState reaches getProcessorState and the controller's getState reaches
  // getControllerState, so stream a ends up holding 'P' and stream b holds 'C'.
  ASSERT_EQ(component->getState(a), kResultOk);
  ASSERT_EQ(controller->getState(b), kResultOk);
  EXPECT_EQ(a->bytes(), std::vector<uint8>{'P'});
  EXPECT_EQ(b->bytes(), std::vector<uint8>{'C'});
  // The base answers what it does not implement.
  EXPECT_EQ(component->setState(a), kNotImplemented);
  EXPECT_EQ(controller->setState(b), kNotImplemented);
  EXPECT_EQ(controller->setComponentState(a), kNotImplemented);
  // The streams are released before the effect, and the last release checks that nothing else
  // still holds the effect.
  a->release();
  b->release();
  EXPECT_EQ(component->release(), 0u);
}

TEST(SingleComponentEffect, BaseDefaultsForAHost)
{
  auto* effect = new StateSplit;
  IAudioProcessor* processor = effect;
  // Only 32-bit samples are accepted, so the setup below, which asks for 64-bit, is refused with
  // kResultFalse rather than an error code.
  EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
  ProcessSetup setup{kRealtime, kSample64, 512, 44100};
  EXPECT_EQ(processor->setupProcessing(&setup), kResultFalse);
  EXPECT_EQ(processor->setProcessing(1), kNotImplemented);
  IEditController2* c2 = effect;
  EXPECT_EQ(c2->setKnobMode(kLinearMode), kResultOk);
  // Knob modes outside the known set give kInvalidArgument; a known mode is simply accepted.
  EXPECT_EQ(c2->setKnobMode(7), kInvalidArgument);
  EXPECT_EQ(c2->openHelp(1), kResultFalse);
  IComponent* component = effect;
  RoutingInfo r{};
  // The same struct is passed as both the input and the output routing, since the base does not
  // read either.
  EXPECT_EQ(component->getRoutingInfo(&r, &r), kNotImplemented);
  EXPECT_EQ(component->setIoMode(kAdvanced), kNotImplemented);
  component->release();
}

// Accepts only the X11 embed window type; the null check comes first because building a
// std::string from a null pointer is undefined.
class X11View : public CPluginView {
public:
  tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override
  {
    return type && std::string(type) == kPlatformTypeX11EmbedWindowID ? kResultTrue : kResultFalse;
  }
};

TEST(CPluginView, AttachAndBothTeardownOrders)
{
  auto* view = new X11View;
  void* window = reinterpret_cast<void*>(0x1234);
  // An attach is refused for the wrong platform type, a null type or a null window; only a valid
  // pair succeeds, and a second attach is refused while the view is still attached.
  EXPECT_EQ(view->attached(window, kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(view->attached(window, nullptr), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
  ASSERT_EQ(view->attached(window, kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(view->attached(window, kPlatformTypeX11EmbedWindowID), kResultFalse);  // already attached
  EXPECT_EQ(view->systemWindow(), window);

  // Ardour: removed, then setFrame(null). Carla: the reverse.
  auto* frame = reinterpret_cast<IPlugFrame*>(0x10);  // never called by the base
  EXPECT_EQ(view->setFrame(frame), kResultOk);
  // Both teardown orders must leave the view detached and return kResultOk, so either call alone
  // is enough to detach.
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(view->setFrame(nullptr), kResultOk);
  EXPECT_FALSE(view->isAttached());
  ASSERT_EQ(view->attached(window, kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(view->setFrame(nullptr), kResultOk);
  EXPECT_EQ(view->removed(), kResultOk);

  ViewRect r{0, 0, 300, 200};
  // onSize stores the rectangle and getSize returns it: 300 - 0 gives a width of 300.
  EXPECT_EQ(view->onSize(&r), kResultOk);
  ViewRect got{};
  EXPECT_EQ(view->getSize(&got), kResultOk);
  EXPECT_EQ(got.getWidth(), 300);
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
  // A release count of zero shows that neither attaching nor setting a frame left an extra
  // reference on the view.
  EXPECT_EQ(view->release(), 0u);
}

}  // namespace
