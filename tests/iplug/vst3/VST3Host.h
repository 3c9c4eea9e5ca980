// What a VST3 host does to a plug-in object, in-process: initialise it with
// a host context, set up processing, activate buses, and run processing
// calls with host buffers of either sample size and parameter changes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "HostApplication.h"
#include "ParameterChanges.h"
#include "tests/fixtures/vst3/HostBlock.h"
#include "vst3/MemoryStream.h"
#include "vst3/SingleComponentEffect.h"

namespace vst3test {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The host side of one plug-in object: takes the object's creation
// reference and releases it at the end, checking that it was the last.
template <class Plug>
class Host {
 public:
  explicit Host(Plug* plug) : mPlug(plug), mContext(new kt::vst3host::HostApplication("Test Host")) {}
  ~Host() {
    mPlug->terminate();
    EXPECT_EQ(mPlug->release(), 0u) << "the plug-in object outlived its last reference";
    mContext->release();
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Plug* operator->() const { return mPlug; }
  Plug* get() const { return mPlug; }
  FUnknown* context() const { return mContext; }

  tresult Initialize() { return mPlug->initialize(mContext); }
  tresult Setup(int32 sampleSize, int32 maxBlock = 512, double rate = 48000.0) {
    ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
    return mPlug->setupProcessing(&setup);
  }
  void ActivateBuses(bool sideChain) {
    mPlug->activateBus(kAudio, kInput, 0, 1);
    mPlug->activateBus(kAudio, kOutput, 0, 1);
    mPlug->activateBus(kAudio, kInput, 1, sideChain ? 1 : 0);
  }
  // One processing call with these changes (null: none).
  template <class T>
  tresult Process(HostBlock<T>& block, kt::vst3host::ParameterChanges* changes = nullptr,
                  bool withSideChain = true) {
    ProcessData& data = block.Data(withSideChain);
    data.inputParameterChanges = changes;
    return mPlug->process(&data);
  }
  std::vector<uint8> GetState() {
    auto* stream = new MemoryStream;
    EXPECT_EQ(static_cast<IEditController*>(mPlug)->getState(stream), kResultOk);
    std::vector<uint8> bytes = stream->bytes();
    stream->release();
    return bytes;
  }
  tresult SetState(const std::vector<uint8>& bytes, std::vector<uint8>* rest = nullptr, int64 start = 0) {
    auto* stream = new MemoryStream(bytes);
    stream->seek(start, IBStream::kIBSeekSet, nullptr);
    const tresult result = static_cast<IEditController*>(mPlug)->setState(stream);
    if (rest) rest->assign(bytes.begin() + stream->position(), bytes.end());
    stream->release();
    return result;
  }

 private:
  Plug* mPlug;
  kt::vst3host::HostApplication* mContext;
};

// A queue with the given points for one parameter.
inline void AddPoints(kt::vst3host::ParameterChanges& changes, ParamID id,
                      const std::vector<std::pair<int32, double>>& points) {
  kt::vst3host::ParamValueQueue* queue = changes.queueFor(id);
  ASSERT_NE(queue, nullptr);
  for (const auto& point : points) {
    int32 index = 0;
    ASSERT_EQ(queue->addPoint(point.first, point.second, &index), kResultOk);
  }
}

}  // namespace vst3test
