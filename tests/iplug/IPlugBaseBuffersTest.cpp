#include <gtest/gtest.h>

#include <vector>

#include "iplug/IPlugHeadless.h"

namespace {

// Four inputs (two main, two sidechain), two outputs, as the product. Each
// output is its main input plus 10 times its sidechain input, so a test sees
// at once which input each slot carried. It then scribbles into its inputs,
// which the framework must not let leak into the next block's silence.
class RoutingPlug : public IPlugHeadless {
 public:
  RoutingPlug()
      : IPlugHeadless(IPlugInstanceInfo(), 0, "1-1 2-1 3-1 2-2 3-2 4-2", 0, "r", "", "m", 1, 1, 1,
                      0, false, false, false, 2) {}

  void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override {
    mCalls.push_back(nFrames);
    mLastInputs.assign(inputs, inputs + 4);
    mLastOutputs.assign(outputs, outputs + 2);
    for (int i = 0; i < nFrames; ++i) {
      const double l = inputs[0][i] + 10.0 * inputs[2][i];
      const double r = inputs[1][i] + 10.0 * inputs[3][i];
      outputs[0][i] = l;
      outputs[1][i] = r;
    }
    for (int c = 0; c < 4; ++c) {
      if (!IsInChannelConnected(c)) {
        for (int i = 0; i < nFrames; ++i) inputs[c][i] = 1000.0;
      }
    }
  }

  std::vector<int> mCalls;
  std::vector<double*> mLastInputs;
  std::vector<double*> mLastOutputs;
};

template <class T>
struct Block {
  explicit Block(int nFrames, int nChannels, T start) : data(static_cast<size_t>(nChannels)) {
    for (int c = 0; c < nChannels; ++c) {
      for (int i = 0; i < nFrames; ++i) data[static_cast<size_t>(c)].push_back(static_cast<T>(start + c + 0.001 * i));
      ptrs.push_back(data[static_cast<size_t>(c)].data());
    }
  }
  std::vector<std::vector<T>> data;
  std::vector<T*> ptrs;
};

// Connects and attaches as many channels as the blocks have, from channel 0.
template <class In, class Out>
void Wire(IPlugBase& plug, Block<In>& in, Block<Out>& out) {
  const int nIn = static_cast<int>(in.ptrs.size());
  const int nOut = static_cast<int>(out.ptrs.size());
  plug.SetInputChannelConnections(0, nIn, true);
  plug.SetOutputChannelConnections(0, nOut, true);
  plug.AttachInputBuffers(0, nIn, in.ptrs.data());
  plug.AttachOutputBuffers(0, nOut, out.ptrs.data());
}

TEST(IPlugBaseBuffers, DoubleHostBuffersPassStraightThrough) {
  RoutingPlug plug;
  const int n = 32;
  Block<double> in(n, 4, 1.0), out(n, 2, -5.0);
  Wire(plug, in, out);
  plug.ProcessBuffers(n);
  ASSERT_EQ(plug.mCalls, std::vector<int>({n}));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(plug.mLastInputs[static_cast<size_t>(c)], in.ptrs[static_cast<size_t>(c)]);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(plug.mLastOutputs[static_cast<size_t>(c)], out.ptrs[static_cast<size_t>(c)]);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(out.data[0][static_cast<size_t>(i)], in.data[0][static_cast<size_t>(i)] + 10.0 * in.data[2][static_cast<size_t>(i)]);
  }
}

TEST(IPlugBaseBuffers, FloatHostsAreConvertedAndUnconnectedInputsAreSilent) {
  RoutingPlug plug;
  const int n = 48;
  Block<float> in(n, 2, 0.25f), out(n, 2, 9.0f);
  for (int block = 0; block < 2; ++block) {  // the second block after the plug-in scribbled
    Wire(plug, in, out);  // main inputs only: the sidechain is not connected
    plug.ProcessBuffers(n);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(out.data[static_cast<size_t>(c)][static_cast<size_t>(i)], in.data[static_cast<size_t>(c)][static_cast<size_t>(i)])
            << "block " << block << " channel " << c << " frame " << i;
      }
    }
  }
}

TEST(IPlugBaseBuffers, UnconnectedOutputsGoToScratchAndAttachmentsLastOneCall) {
  RoutingPlug plug;
  const int n = 16;
  Block<float> in(n, 1, 0.5f), out(n, 2, 7.0f);
  plug.SetInputChannelConnections(0, 1, true);
  plug.SetOutputChannelConnections(0, 1, true);  // mono insert: output 1 unconnected
  plug.AttachInputBuffers(0, 1, in.ptrs.data());
  plug.AttachOutputBuffers(0, 2, out.ptrs.data());
  const std::vector<float> before = out.data[1];
  plug.ProcessBuffers(n);
  EXPECT_EQ(out.data[0][3], in.data[0][3]);
  EXPECT_EQ(out.data[1], before) << "an unconnected output's host buffer is left alone";

  // Next call without attaching anything: connected channels have no buffer
  // now, so the plug-in reads silence and nothing reaches the old buffers.
  out.data[0].assign(static_cast<size_t>(n), 3.0f);
  plug.ProcessBuffers(n);
  EXPECT_EQ(out.data[0][0], 3.0f);
  EXPECT_EQ(plug.mLastInputs[0][0], 0.0);
}

TEST(IPlugBaseBuffers, LongBlocksRunInPiecesWithTheSameResult) {
  RoutingPlug plug;
  plug.SetBlockSize(64);
  const int n = 200;
  Block<float> in(n, 4, 0.125f), out(n, 2, 0.0f);
  Wire(plug, in, out);
  plug.ProcessBuffers(n);
  EXPECT_EQ(plug.mCalls, std::vector<int>({64, 64, 64, 8}));
  for (int i = 0; i < n; ++i) {
    const size_t f = static_cast<size_t>(i);
    EXPECT_EQ(out.data[0][f], static_cast<float>(static_cast<double>(in.data[0][f]) + 10.0 * in.data[2][f])) << i;
    EXPECT_EQ(out.data[1][f], static_cast<float>(static_cast<double>(in.data[1][f]) + 10.0 * in.data[3][f])) << i;
  }
  EXPECT_EQ(plug.GetBlockSize(), 64);
}

TEST(IPlugBaseBuffers, BlockSizesAreBoundedAndZeroFramesStillRun) {
  RoutingPlug plug;
  plug.SetBlockSize(0);
  plug.SetBlockSize(-5);
  EXPECT_EQ(plug.GetBlockSize(), IPlugBase::kDefaultBlockSize);

  // A host announcing a huge block gets buffers of kMaxBufferFrames; longer
  // blocks run in pieces of that.
  plug.SetBlockSize(1 << 30);
  EXPECT_EQ(plug.GetBlockSize(), 1 << 30);
  const int n = IPlugBase::kMaxBufferFrames + 100;
  Block<float> in(n, 2, 0.0f), out(n, 2, 0.0f);
  Wire(plug, in, out);
  plug.ProcessBuffers(n);
  EXPECT_EQ(plug.mCalls, std::vector<int>({IPlugBase::kMaxBufferFrames, 100}));
  EXPECT_EQ(out.data[1][static_cast<size_t>(n - 1)], in.data[1][static_cast<size_t>(n - 1)]);

  plug.mCalls.clear();
  plug.ProcessBuffers(0);
  plug.ProcessBuffers(-1);
  EXPECT_EQ(plug.mCalls, std::vector<int>({0}));
}

TEST(IPlugBaseBuffers, NullHostBuffersReadSilenceAndWriteScratch) {
  RoutingPlug plug;
  plug.SetInputChannelConnections(0, 4, true);
  plug.SetOutputChannelConnections(0, 2, true);
  plug.AttachInputBuffers(0, 4, static_cast<double**>(nullptr));
  plug.AttachOutputBuffers(0, 2, static_cast<float**>(nullptr));
  plug.ProcessBuffers(8);
  ASSERT_EQ(plug.mCalls.size(), 1u);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(plug.mLastInputs[static_cast<size_t>(c)][7], 0.0);
  // Index ranges past the plug-in's channels are ignored.
  Block<double> in(8, 8, 1.0);
  plug.AttachInputBuffers(2, 8, in.ptrs.data());
  plug.AttachInputBuffers(-2, 3, in.ptrs.data());
  plug.SetInputChannelConnections(3, 1 << 30, true);
  plug.ProcessBuffers(8);
  EXPECT_EQ(plug.mLastInputs[0], in.ptrs[2]) << "channel 0 takes entry 2 of a range starting at -2";
  EXPECT_EQ(plug.mLastInputs[2], in.ptrs[0]);
}

// The same routing for a plug-in that takes float blocks itself.
class FloatRoutingPlug : public RoutingPlug {
 public:
  void ProcessSingleReplacing(float** inputs, float** outputs, int nFrames) override {
    mFloatCalls.push_back(nFrames);
    mLastFloatInputs.assign(inputs, inputs + 4);
    mLastFloatOutputs.assign(outputs, outputs + 2);
    for (int i = 0; i < nFrames; ++i) {
      outputs[0][i] = inputs[0][i] + 10.0f * inputs[2][i];
      outputs[1][i] = inputs[1][i] + 10.0f * inputs[3][i];
    }
    for (int c = 0; c < 4; ++c) {
      if (!IsInChannelConnected(c)) {
        for (int i = 0; i < nFrames; ++i) inputs[c][i] = 1000.0f;
      }
    }
  }
  std::vector<int> mFloatCalls;
  std::vector<float*> mLastFloatInputs;
  std::vector<float*> mLastFloatOutputs;
};

TEST(IPlugBaseBuffers, AllFloatBlocksReachTheFloatHookWithTheHostsBuffers) {
  FloatRoutingPlug plug;
  plug.SetBlockSize(64);
  const int n = 150;
  Block<float> in(n, 2, 0.25f), out(n, 2, 9.0f);
  for (int block = 0; block < 2; ++block) {  // the second block after the plug-in scribbled
    plug.mFloatCalls.clear();
    Wire(plug, in, out);  // main inputs only: the sidechain is not connected
    plug.ProcessBuffers(n);
    ASSERT_EQ(plug.mFloatCalls, std::vector<int>({64, 64, 22})) << "pieces of the buffers' length";
    EXPECT_TRUE(plug.mCalls.empty());
    // The last piece: the host's own buffers at its first frame.
    EXPECT_EQ(plug.mLastFloatInputs[1], in.ptrs[1] + 128);
    EXPECT_EQ(plug.mLastFloatOutputs[0], out.ptrs[0] + 128);
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(out.data[static_cast<size_t>(c)], in.data[static_cast<size_t>(c)]) << "block " << block << " channel " << c;
    }
  }
  // A mono insert: output 1 goes to a scratch buffer, its host buffer is left alone.
  Block<float> mono(n, 1, 0.5f);
  const std::vector<float> before = out.data[1];
  plug.SetInputChannelConnections(1, 1, false);
  plug.SetOutputChannelConnections(1, 1, false);
  plug.AttachInputBuffers(0, 1, mono.ptrs.data());
  plug.AttachOutputBuffers(0, 2, out.ptrs.data());
  plug.ProcessBuffers(n);
  EXPECT_EQ(out.data[0], mono.data[0]);
  EXPECT_EQ(out.data[1], before);
  EXPECT_NE(plug.mLastFloatOutputs[1], out.ptrs[1] + 128);
}

TEST(IPlugBaseBuffers, BlocksWithADoubleBufferTakeTheDoubleHook) {
  FloatRoutingPlug plug;
  const int n = 16;
  Block<float> in(n, 2, 0.25f);
  Block<double> out(n, 2, 9.0);
  Wire(plug, in, out);
  plug.ProcessBuffers(n);
  EXPECT_TRUE(plug.mFloatCalls.empty());
  EXPECT_EQ(plug.mCalls, std::vector<int>({n}));
  EXPECT_EQ(out.data[0][5], static_cast<double>(in.data[0][5]));
}

TEST(IPlugBaseBuffers, TheBaseFloatHookConvertsAnyLengthInPieces) {
  // Called directly with a block longer than the framework's buffers.
  RoutingPlug plug;
  plug.SetBlockSize(64);
  const int n = 150;
  Block<float> in(n, 4, 0.125f), out(n, 2, 0.0f);
  plug.SetInputChannelConnections(0, 4, true);
  plug.ProcessSingleReplacing(in.ptrs.data(), out.ptrs.data(), n);
  EXPECT_EQ(plug.mCalls, std::vector<int>({64, 64, 22}));
  for (int i = 0; i < n; ++i) {
    const size_t f = static_cast<size_t>(i);
    EXPECT_EQ(out.data[1][f], static_cast<float>(static_cast<double>(in.data[1][f]) + 10.0 * in.data[3][f])) << i;
  }
}

TEST(IPlugBaseBuffers, PassThroughCopiesInputsWithoutThePlugIn) {
  RoutingPlug plug;
  const int n = 20;
  // Float: stereo in, stereo out.
  Block<float> fin(n, 2, 0.5f), fout(n, 2, 9.0f);
  Wire(plug, fin, fout);
  plug.PassThroughBuffers(n);
  EXPECT_EQ(fout.data, fin.data);

  // Double: mono in, stereo out: the output without an input is cleared.
  Block<double> din(n, 1, 0.5), dout(n, 2, 9.0);
  plug.SetInputChannelConnections(1, 3, false);
  plug.AttachInputBuffers(0, 1, din.ptrs.data());
  plug.AttachOutputBuffers(0, 2, dout.ptrs.data());
  plug.PassThroughBuffers(n);
  EXPECT_EQ(dout.data[0], din.data[0]);
  EXPECT_EQ(dout.data[1], std::vector<double>(static_cast<size_t>(n), 0.0));
  EXPECT_TRUE(plug.mCalls.empty());
}

}  // namespace
