#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "iplug/IPlugHeadless.h"

// This program's array allocations, so that a test can make the framework's
// non-throwing buffer allocation fail. Every array form is replaced, so that
// each allocation and its release stay a matching pair.
namespace {
std::atomic<bool> gFailNothrowArrays{false};

void* Allocate(std::size_t n) { return std::malloc(n ? n : 1); }
}  // namespace

void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return gFailNothrowArrays ? nullptr : Allocate(n);
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class CountingPlug : public IPlugHeadless {
 public:
  CountingPlug() : IPlugHeadless(IPlugInstanceInfo(), 0, "2-2", 0, "c", "", "m", 1, 1, 1, 0, false, false, false, 0) {}
  void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override {
    ++mCalls;
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < nFrames; ++i) outputs[c][i] = inputs[c][i];
    }
  }
  int mCalls = 0;
};

// An instance whose channel buffers could not be allocated must neither stall
// the host's audio thread nor leave stale samples in its outputs; once a
// later block size allocates them, it processes again.
TEST(IPlugBaseNoBuffers, ProcessingWithoutChannelBuffersGivesSilenceAndReturns) {
  gFailNothrowArrays = true;
  CountingPlug plug;
  gFailNothrowArrays = false;

  constexpr int kFrames = 3000;
  std::vector<double> inL(kFrames, 0.5), inR(kFrames, -0.5);
  std::vector<double> outL(kFrames, 7.0);
  std::vector<float> outR(kFrames, 7.0f);
  double* ins[2] = {inL.data(), inR.data()};
  double* outsD[1] = {outL.data()};
  float* outsF[1] = {outR.data()};
  auto wire = [&] {
    plug.SetInputChannelConnections(0, 2, true);
    plug.SetOutputChannelConnections(0, 2, true);
    plug.AttachInputBuffers(0, 2, ins);
    plug.AttachOutputBuffers(0, 1, outsD);
    plug.AttachOutputBuffers(1, 1, outsF);
  };

  wire();
  plug.ProcessBuffers(kFrames);
  EXPECT_EQ(plug.mCalls, 0);
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_EQ(outL[static_cast<size_t>(i)], 0.0) << i;
    ASSERT_EQ(outR[static_cast<size_t>(i)], 0.0f) << i;
  }

  plug.SetBlockSize(512);
  wire();
  plug.ProcessBuffers(kFrames);
  EXPECT_GT(plug.mCalls, 0);
  EXPECT_EQ(outL.back(), 0.5);
  EXPECT_EQ(outR.back(), -0.5f);
}

}  // namespace
