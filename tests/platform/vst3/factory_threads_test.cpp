// Hosts scan from several threads: concurrent first calls must share one
// factory, and a last release racing a new acquire must never hand out a
// dying factory (ThreadSanitizer and AddressSanitizer check the races).
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "vst3/CPluginFactory.h"

namespace {

using namespace Steinberg;

std::atomic<int> gMade{0};

CPluginFactory* make()
{
  ++gMade;
  return new CPluginFactory(PFactoryInfo{});
}

TEST(CPluginFactoryThreads, ConcurrentFirstCallsShareOneFactory)
{
  gMade = 0;
  constexpr int kThreads = 8;
  std::vector<IPluginFactory*> got(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go)
        ;
      got[static_cast<size_t>(t)] = CPluginFactory::acquireModuleFactory(&make);
    });
  go = true;
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(gMade, 1);
  for (IPluginFactory* f : got)
    EXPECT_EQ(f, got[0]);
  for (IPluginFactory* f : got)
    f->release();
  EXPECT_EQ(gPluginFactory, nullptr);
}

TEST(CPluginFactoryThreads, AcquireRacingTheLastRelease)
{
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < kRounds; ++i) {
        IPluginFactory* f = CPluginFactory::acquireModuleFactory(&make);
        ASSERT_NE(f, nullptr);
        // Use it while another thread may be dropping its last reference.
        PFactoryInfo info;
        EXPECT_EQ(f->getFactoryInfo(&info), kResultOk);
        f->release();
      }
    });
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(gPluginFactory, nullptr);
}

}  // namespace
