// Hosts scan from several threads: the first GetPluginFactory calls of
// several threads at once make one factory, and instances made at once
// are all whole (run under ThreadSanitizer, label "threads").
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bindings/vst3/VST3Entry.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ivsteditcontroller.h"

namespace {

using namespace Steinberg;

// Eight threads start together, and each gets the module's factory, reads class 0, creates a
// component, initializes it and reads the parameter count through its edit controller before
// terminating and releasing it. Each thread writes only its own slot of `got` and `params`, and
// the main thread reads them only after every join. The factory pointers must all match and every
// count must be 13.
TEST(VST3EntryThreads, ConcurrentFirstCallsShareOneFactoryAndCreateInstances) {
  constexpr int kThreads = 8;
  std::vector<IPluginFactory*> got(kThreads, nullptr);
  std::vector<int32> params(kThreads, 0);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread spins until all eight have arrived, so the first GetPluginFactory calls
      // overlap.
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      got[static_cast<size_t>(t)] = GetPluginFactory();
      PClassInfo info{};
      // An early return leaves that thread's count at 0, which fails the check below.
      if (got[static_cast<size_t>(t)]->getClassInfo(0, &info) != kResultOk) return;
      void* obj = nullptr;
      if (got[static_cast<size_t>(t)]->createInstance(info.cid, Vst::IComponent::iid.data, &obj) != kResultOk) return;
      auto* component = static_cast<Vst::IComponent*>(obj);
      void* ctrl = nullptr;
      if (component->initialize(nullptr) == kResultOk &&
          component->queryInterface(Vst::IEditController::iid.data, &ctrl) == kResultOk) {
        params[static_cast<size_t>(t)] = static_cast<Vst::IEditController*>(ctrl)->getParameterCount();
        static_cast<Vst::IEditController*>(ctrl)->release();
      }
      component->terminate();
      component->release();
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(got[static_cast<size_t>(t)], got[0]) << t;
    EXPECT_EQ(params[static_cast<size_t>(t)], 13) << t;
  }
  uint32 left = 0;
  // Each thread holds one reference, so the eighth release leaves 0 when all eight shared one
  // factory that nothing else held.
  for (IPluginFactory* f : got) left = f->release();
  EXPECT_EQ(left, 0u);
}

}  // namespace
