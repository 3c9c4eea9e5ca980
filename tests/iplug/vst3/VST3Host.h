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
#include "vst3/MemoryStream.h"
#include "vst3/SingleComponentEffect.h"

namespace vst3test {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Stereo main input and output, stereo sidechain, as host buffers of T.
template <class T>
struct HostBlock {
  explicit HostBlock(int frames) : nFrames(frames) {
    for (auto* set : {&in, &sc, &out}) set->assign(2, std::vector<T>(static_cast<size_t>(frames), T(0)));
  }
  // Fills the main input with a deterministic signal, channels different,
  // starting at frame `start` of the whole signal.
  void FillMain(long start) {
    for (int i = 0; i < nFrames; ++i) {
      const double t = static_cast<double>(start + i);
      in[0][static_cast<size_t>(i)] = static_cast<T>(0.5 * std::sin(0.01 * t) + 0.1);
      in[1][static_cast<size_t>(i)] = static_cast<T>(0.3 * std::cos(0.023 * t));
    }
  }
  void FillSideChain(T left, T right) {
    std::fill(sc[0].begin(), sc[0].end(), left);
    std::fill(sc[1].begin(), sc[1].end(), right);
  }
  // The process data over these buffers; `withSideChain` hands the sidechain
  // bus's buffers too.
  ProcessData& Data(bool withSideChain = true) {
    for (int c = 0; c < 2; ++c) {
      inPtr[c] = in[static_cast<size_t>(c)].data();
      scPtr[c] = sc[static_cast<size_t>(c)].data();
      outPtr[c] = out[static_cast<size_t>(c)].data();
    }
    Set(buses[0], inPtr);
    Set(buses[1], scPtr);
    Set(outBus, outPtr);
    data = ProcessData{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = sizeof(T) == 8 ? kSample64 : kSample32;
    data.numSamples = nFrames;
    data.numInputs = withSideChain ? 2 : 1;
    data.numOutputs = 1;
    data.inputs = buses;
    data.outputs = &outBus;
    return data;
  }

  int nFrames;
  std::vector<std::vector<T>> in, sc, out;
  T* inPtr[2] = {};
  T* scPtr[2] = {};
  T* outPtr[2] = {};
  AudioBusBuffers buses[2] = {};
  AudioBusBuffers outBus = {};
  ProcessData data{};

 private:
  static void Set(AudioBusBuffers& bus, T** ptrs) {
    bus.numChannels = 2;
    bus.silenceFlags = 0;
    if constexpr (sizeof(T) == 8) {
      bus.channelBuffers64 = reinterpret_cast<Sample64**>(ptrs);
    } else {
      bus.channelBuffers32 = reinterpret_cast<Sample32**>(ptrs);
    }
  }
};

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
