/*
 * Implements IPlugBase's channel set-up, processing, state, presets, labels and editor hand-over.
 * The constructor parses the channel configuration string into channel records and sizes the
 * framework buffers and per-piece pointer arrays to match. For each host block a binding sets
 * connections and attaches host buffers. ProcessBuffers then picks single or double precision,
 * cuts the block into pieces no longer than mBufferFrames and builds the pointer arrays the
 * plug-in's process hook reads. It forgets the attachments afterwards. Parameter state travels as
 * one double per parameter; presets keep such chunks, and the mutex serialises all of these paths.
 */
#include "IPlugBase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "iplug/graphics/IGraphics.h"

namespace {

// A channel count beyond this in a configuration string is taken as garbage.
constexpr long kMaxChannelsPerConfig = 64;

// End of the channel range idx .. idx + n - 1 within count channels,
// computed wide so that no idx and n from a host can overflow it.
int RangeEnd(int idx, int n, int count) {
  // Example: idx 2, n 5, count 4 gives min(7, 4) = 4, so channels 2 and 3. The sum is taken in
  // long long, so idx near INT_MAX plus n cannot wrap. A negative n yields an end at or below idx,
  // and callers' loops then run nothing.
  return static_cast<int>(std::min<long long>(static_cast<long long>(idx) + n, count));
}

// Same type: a byte move, which tolerates overlapping ranges and is skipped when both point at the
// same samples (in-place buffers). Different types: converted sample by sample, e.g. float to
// double. Callers pass nFrames of zero or more.
template <class Src, class Dst>
void CopySamples(const Src* pSrc, Dst* pDst, int nFrames) {
  if constexpr (std::is_same_v<Src, Dst>) {
    if (pSrc != pDst) std::memmove(pDst, pSrc, sizeof(Dst) * static_cast<size_t>(nFrames));
  } else {
    for (int i = 0; i < nFrames; ++i) pDst[i] = static_cast<Dst>(pSrc[i]);
  }
}

}  // namespace

IPlugBase::IPlugBase(IPlugInstanceInfo /*instanceInfo*/, int nParams, const char* channelIOStr,
                     int nPresets, const char* effectName, const char* productName,
                     const char* mfrName, int vendorVersion, int uniqueID, int mfrID, int latency,
                     bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst, int nSideChainChans,
                     EAPI plugAPI)
    : mParams(new IParam[static_cast<size_t>(std::max(nParams, 0))]),
      mNParams(std::max(nParams, 0)),
      mPresets(static_cast<size_t>(std::max(nPresets, 0))),
      mEffectName(effectName ? effectName : ""),
      mProductName(productName ? productName : ""),
      mMfrName(mfrName ? mfrName : ""),
      mVersion(vendorVersion),
      mUniqueID(uniqueID),
      mMfrID(mfrID),
      mLatency(latency),
      mDoesMIDI(plugDoesMidi),
      mStateChunks(plugDoesChunks),
      mIsInst(plugIsInst),
      mNSideChainChans(std::max(nSideChainChans, 0)),
      mAPI(plugAPI) {
  // Must run before the resizes below and SetBlockSize, which size everything from the channel
  // counts it produces.
  ParseChannelIO(channelIOStr);
  // The pointer arrays are sized once here, so processing fills them without allocating.
  mInPtrs.resize(mInChannels.size(), nullptr);
  mOutPtrs.resize(mOutChannels.size(), nullptr);
  mFloatInPtrs.resize(mInChannels.size(), nullptr);
  mFloatOutPtrs.resize(mOutChannels.size(), nullptr);
  // mBufferFrames starts at 0, so this always allocates kDefaultBlockSize frames per buffer
  // channel (unless allocation fails).
  SetBlockSize(kDefaultBlockSize);
}

// The atomic is cleared before the delete, so a later GetGUI answers null rather than the freed
// editor.
IPlugBase::~IPlugBase() { delete mGraphics.exchange(nullptr); }

void IPlugBase::ParseChannelIO(const char* channelIOStr) {
  // "nIn-nOut" pairs separated by blanks; parsing stops at the first pair
  // that does not read cleanly.
  int maxIn = 0;
  int maxOut = 0;
  const char* p = channelIOStr ? channelIOStr : "";
  // Examples: "1-1 2-2" yields (1,1) and (2,2) and two channels each way. "1-1 x" keeps (1,1) and
  // stops at x. "1-2-3" stops with nothing from that pair because '-' follows the 2. The digit
  // checks rule out signs, so counts are never negative.
  while (true) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) break;
    char* end = nullptr;
    const long nIn = std::strtol(p, &end, 10);
    if (*end != '-' || !std::isdigit(static_cast<unsigned char>(end[1]))) break;
    p = end + 1;
    const long nOut = std::strtol(p, &end, 10);
    p = end;
    // strtol saturates huge numbers, which still exceed the limit here, so the int casts below
    // cannot overflow.
    if (nIn > kMaxChannelsPerConfig || nOut > kMaxChannelsPerConfig) break;
    if (*p && !std::isspace(static_cast<unsigned char>(*p))) break;
    mChannelIO.emplace_back(static_cast<int>(nIn), static_cast<int>(nOut));
    maxIn = std::max(maxIn, static_cast<int>(nIn));
    maxOut = std::max(maxOut, static_cast<int>(nOut));
  }
  // The channel records count the largest input and output counts of all accepted pairs; a null or
  // unreadable string leaves none.
  mInChannels.resize(static_cast<size_t>(maxIn));
  mOutChannels.resize(static_cast<size_t>(maxOut));
}

// Example with 1 input and 2 outputs: output 0 takes input 0, output 1 is zeroed. An output
// sharing its input's buffer is left as it is by CopySamples.
void IPlugBase::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) {
  if (nFrames <= 0) return;
  for (int i = 0; i < NOutChannels(); ++i) {
    if (i < NInChannels()) {
      CopySamples(inputs[i], outputs[i], nFrames);
    } else {
      std::fill(outputs[i], outputs[i] + nFrames, 0.0);
    }
  }
}

// Example: 3000 frames with 1024-frame buffers runs pieces of 1024, 1024 and 952. Each piece
// converts the inputs into the double input buffers, runs ProcessDoubleReplacing into the double
// output buffers, then converts those back at the same offset. With no buffers (mBufferFrames 0)
// no piece runs.
void IPlugBase::ProcessSingleReplacing(float** inputs, float** outputs, int nFrames) {
  // Inputs are all read before any output is written, piece by piece, so
  // outputs may share the inputs' buffers.
  for (int offset = 0; offset < nFrames && mBufferFrames > 0;) {
    const int n = std::min(nFrames - offset, mBufferFrames);
    for (int i = 0; i < NInChannels(); ++i) {
      CopySamples(inputs[i] + offset, InBuffer(i), n);
      mInPtrs[static_cast<size_t>(i)] = InBuffer(i);
    }
    for (int i = 0; i < NOutChannels(); ++i) mOutPtrs[static_cast<size_t>(i)] = OutBuffer(i);
    ProcessDoubleReplacing(mInPtrs.data(), mOutPtrs.data(), n);
    for (int i = 0; i < NOutChannels(); ++i) CopySamples(OutBuffer(i), outputs[i] + offset, n);
    offset += n;
  }
}

// ---- State ----

bool IPlugBase::SerializeParams(ByteChunk* pChunk) {
  if (!pChunk) return false;
  WDL_MutexLock lock(&mMutex);
  for (int i = 0; i < mNParams; ++i) {
    const double v = mParams[i].Value();
    // Put answering zero or less means the chunk could not grow; the values already appended stay
    // in it.
    if (pChunk->Put(&v) <= 0) return false;
  }
  return true;
}

int IPlugBase::UnserializeParams(const ByteChunk* pChunk, int startPos) {
  WDL_MutexLock lock(&mMutex);
  int pos = startPos;
  // pos turning negative ends the loop after that parameter. Example: 3 parameters, 2 values
  // present: parameters 0 and 1 take their values, parameter 2 takes 0.0 (clamped by Set), and -1
  // is returned. A null chunk fails at the first value the same way.
  for (int i = 0; i < mNParams && pos >= 0; ++i) {
    double v = 0.0;
    pos = pChunk ? pChunk->Get(&v, pos) : -1;
    if (pos < 0) v = 0.0;
    OnRestoreParam(i, v);
    // Set clamps to the range in force and refuses NaN, so no saved state
    // can leave a parameter outside its range or without a number.
    mParams[i].Set(v);
  }
  // Notified only after every value is stored, so each OnParamChange sees the whole restored set,
  // never a mix of old and new values.
  for (int i = 0; i < mNParams; ++i) OnParamChange(i);
  return pos;
}

bool IPlugBase::CompareState(const unsigned char* pData, int dataSize, int startPos) {
  if (startPos < 0) return false;
  // Computed wide before any read: 3 parameters at startPos 4 need 4 + 24 = 28 bytes, so a
  // dataSize of 27 answers false without touching pData.
  const long long end = static_cast<long long>(startPos) + 8LL * mNParams;
  if (end > dataSize || (mNParams > 0 && !pData)) return false;
  WDL_MutexLock lock(&mMutex);
  for (int i = 0; i < mNParams; ++i) {
    const double stored = ByteChunk::LoadLittleEndian<double>(pData + startPos + 8 * i);
    const float diff = static_cast<float>(mParams[i].Value()) - static_cast<float>(stored);
    // Written as a negated less-than so that a NaN difference counts as unequal.
    if (!(std::fabs(diff) < 0.00001)) return false;
  }
  return true;
}

// ---- Parameters ----

IParam* IPlugBase::GetParam(int idx) { return idx >= 0 && idx < mNParams ? &mParams[idx] : nullptr; }

const IParam* IPlugBase::GetParam(int idx) const {
  return idx >= 0 && idx < mNParams ? &mParams[idx] : nullptr;
}

void IPlugBase::SetParameterFromGUI(int idx, double normalizedValue) {
  IParam* pParam = GetParam(idx);
  // NaN is checked first because min/max below would pass a NaN through rather than clamp it.
  if (!pParam || std::isnan(normalizedValue)) return;
  // Example: 1.7 becomes 1.0 and -0.2 becomes 0.0 before the parameter and the host see it.
  const double n = std::min(std::max(normalizedValue, 0.0), 1.0);
  WDL_MutexLock lock(&mMutex);
  pParam->SetNormalized(n);
  InformHostOfParamChange(idx, n);
  OnParamChange(idx);
}

// ---- Presets ----

void IPlugBase::MakeDefaultPreset(const char* name, int nPresets) {
  // Each round takes the first slot not yet initialised. Example: 4 slots with 1 used and nPresets
  // 5 fills 3 slots and returns. Every slot filled in one call holds the same snapshot of the
  // current state.
  for (int made = 0; made < nPresets; ++made) {
    auto empty = std::find_if(mPresets.begin(), mPresets.end(),
                              [](const IPreset& preset) { return !preset.mInitialized; });
    if (empty == mPresets.end()) return;
    empty->mInitialized = true;
    empty->mName = name ? name : "Empty";
    empty->mChunk.Clear();
    SerializeState(&empty->mChunk);
  }
}

bool IPlugBase::RestorePreset(int idx) {
  // Checked before the lock, so a refused index changes neither the current index nor any value.
  if (idx < 0 || idx >= NPresets() || !mPresets[static_cast<size_t>(idx)].mInitialized) return false;
  WDL_MutexLock lock(&mMutex);
  mCurrentPresetIdx.store(idx);
  UnserializeState(&mPresets[static_cast<size_t>(idx)].mChunk, 0);
  RedrawParamControls();
  return true;
}

const char* IPlugBase::GetPresetName(int idx) const {
  if (idx < 0 || idx >= NPresets()) return "";
  return mPresets[static_cast<size_t>(idx)].mName.c_str();
}

// ---- Identity ----

void IPlugBase::GetEffectVersionStr(char* buf, int bufSize) const {
  if (!buf || bufSize <= 0) return;
  // Major takes 16 bits, minor and bug-fix 8 each: 0x00010401 gives "1.4.1". snprintf truncates to
  // bufSize and keeps the terminator.
  std::snprintf(buf, static_cast<size_t>(bufSize), "%d.%d.%d", (mVersion >> 16) & 0xFFFF,
                (mVersion >> 8) & 0xFF, mVersion & 0xFF);
}

void IPlugBase::SetHost(const char* name, int version) {
  mHostName = name ? name : "";
  mHostVersion = version;
}

// ---- Channels ----

bool IPlugBase::GetChannelIO(int idx, int* pNIn, int* pNOut) const {
  if (idx < 0 || idx >= NChannelIO()) return false;
  if (pNIn) *pNIn = mChannelIO[static_cast<size_t>(idx)].first;
  if (pNOut) *pNOut = mChannelIO[static_cast<size_t>(idx)].second;
  return true;
}

bool IPlugBase::LegalIO(int nIn, int nOut) const {
  // Example with configurations (1,1) and (2,2): (2, -1) is legal, (1, 2) is not, and (-1, -1) is
  // legal whenever any configuration exists.
  return std::any_of(mChannelIO.begin(), mChannelIO.end(), [=](const std::pair<int, int>& io) {
    return (nIn < 0 || nIn == io.first) && (nOut < 0 || nOut == io.second);
  });
}

void IPlugBase::SetInputBusLabel(int bus, const char* label) { SetBusLabel(mInputBusLabels, bus, label); }

void IPlugBase::SetOutputBusLabel(int bus, const char* label) { SetBusLabel(mOutputBusLabels, bus, label); }

const char* IPlugBase::GetInputBusLabel(int bus) const { return GetBusLabel(mInputBusLabels, bus); }

const char* IPlugBase::GetOutputBusLabel(int bus) const { return GetBusLabel(mOutputBusLabels, bus); }

void IPlugBase::SetBusLabel(std::vector<Label>& labels, int bus, const char* label) {
  if (bus < 0 || bus >= kMaxBuses) return;
  // Grows to bus + 1; labels in between stay unset and their getters answer null. kMaxBuses caps
  // the growth.
  if (bus >= static_cast<int>(labels.size())) labels.resize(static_cast<size_t>(bus) + 1);
  labels[static_cast<size_t>(bus)].Set(label);
}

const char* IPlugBase::GetBusLabel(const std::vector<Label>& labels, int bus) {
  if (bus < 0 || bus >= static_cast<int>(labels.size())) return nullptr;
  return labels[static_cast<size_t>(bus)].Get();
}

void IPlugBase::SetInputLabel(int channel, const char* label) { SetLabel(mInChannels, channel, label); }

void IPlugBase::SetOutputLabel(int channel, const char* label) { SetLabel(mOutChannels, channel, label); }

const char* IPlugBase::GetInputLabel(int channel) const { return GetLabel(mInChannels, channel); }

const char* IPlugBase::GetOutputLabel(int channel) const { return GetLabel(mOutChannels, channel); }

void IPlugBase::SetLabel(std::vector<Channel>& channels, int channel, const char* label) {
  // Never grows: the channel records are fixed by the configuration string.
  if (channel >= 0 && channel < static_cast<int>(channels.size())) {
    channels[static_cast<size_t>(channel)].mLabel.Set(label);
  }
}

const char* IPlugBase::GetLabel(const std::vector<Channel>& channels, int channel) {
  if (channel < 0 || channel >= static_cast<int>(channels.size())) return nullptr;
  return channels[static_cast<size_t>(channel)].mLabel.Get();
}

// ---- Processing set-up ----

bool IPlugBase::SetSampleRate(double sampleRate) {
  // Written negated so that NaN, which fails every comparison, is refused too.
  if (!(std::isfinite(sampleRate) && sampleRate >= 1.0 && sampleRate <= 1e7)) return false;
  mSampleRate.store(sampleRate, std::memory_order_relaxed);
  return true;
}

void IPlugBase::SetBlockSize(int blockSize) {
  if (blockSize < 1) return;
  // Example: blockSize 20000 records 20000 as the block size but buffers of 16384 frames.
  const int frames = std::min(blockSize, kMaxBufferFrames);
  // Declared outside the locked scope below so that, after the swap, the old arrays they then hold
  // are destroyed only when the function returns.
  std::unique_ptr<double[]> buffers;
  std::unique_ptr<float[]> floatBuffers;
  if (frames != mBufferFrames) {
    // Not initialised: every piece writes what it reads of them first, and
    // pages nobody writes cost no memory.
    const size_t n = static_cast<size_t>(NBufferChannels()) * static_cast<size_t>(frames);
    // nothrow: a failed allocation yields null instead of an exception and is handled just below.
    buffers.reset(new (std::nothrow) double[n]);
    floatBuffers.reset(new (std::nothrow) float[n]);
    if (!buffers || !floatBuffers) {
      // Keep the buffers we have: longer blocks then simply run in more pieces.
      mBlockSize.store(blockSize, std::memory_order_relaxed);
      return;
    }
  }
  {
    WDL_MutexLock lock(&mMutex);
    mBlockSize.store(blockSize, std::memory_order_relaxed);
    if (frames != mBufferFrames) {
      // Both arrays and mBufferFrames change together under the mutex, so a processing call never
      // sees buffers of one size with a frame count of another.
      mBuffers.swap(buffers);
      mFloatBuffers.swap(floatBuffers);
      mBufferFrames = frames;
    }
  }
  // The old buffers are freed here, outside the lock.
}

// ---- Channel buffers ----

void IPlugBase::SetInputChannelConnections(int idx, int n, bool connected) {
  SetConnections(mInChannels, idx, n, connected);
}

void IPlugBase::SetOutputChannelConnections(int idx, int n, bool connected) {
  SetConnections(mOutChannels, idx, n, connected);
}

bool IPlugBase::IsInChannelConnected(int channel) const { return IsConnected(mInChannels, channel); }

bool IPlugBase::IsOutChannelConnected(int channel) const { return IsConnected(mOutChannels, channel); }

void IPlugBase::AttachInputBuffers(int idx, int n, double** ppData) { AttachBuffers(mInChannels, idx, n, ppData); }

void IPlugBase::AttachInputBuffers(int idx, int n, float** ppData) { AttachBuffers(mInChannels, idx, n, ppData); }

void IPlugBase::AttachOutputBuffers(int idx, int n, double** ppData) { AttachBuffers(mOutChannels, idx, n, ppData); }

void IPlugBase::AttachOutputBuffers(int idx, int n, float** ppData) { AttachBuffers(mOutChannels, idx, n, ppData); }

void IPlugBase::SetConnections(std::vector<Channel>& channels, int idx, int n, bool connected) {
  const int end = RangeEnd(idx, n, static_cast<int>(channels.size()));
  // Starting at max(idx, 0): idx -2 with n 4 sets channels 0 and 1 only.
  for (int i = std::max(idx, 0); i < end; ++i) channels[static_cast<size_t>(i)].mConnected = connected;
}

bool IPlugBase::IsConnected(const std::vector<Channel>& channels, int channel) {
  return channel >= 0 && channel < static_cast<int>(channels.size()) &&
         channels[static_cast<size_t>(channel)].mConnected;
}

template <class T>
void IPlugBase::AttachBuffers(std::vector<Channel>& channels, int idx, int n, T** ppData) {
  const int end = RangeEnd(idx, n, static_cast<int>(channels.size()));
  for (int i = std::max(idx, 0); i < end; ++i) {
    Channel& channel = channels[static_cast<size_t>(i)];
    // ppData is indexed relative to idx, so idx -1 with n 3 gives channel 0 ppData[1].
    T* pData = ppData ? ppData[i - idx] : nullptr;
    if constexpr (std::is_same_v<T, double>) {
      // Attaching one precision clears the other, keeping at most one buffer per channel.
      channel.mD = pData;
      channel.mF = nullptr;
    } else {
      channel.mF = pData;
      channel.mD = nullptr;
    }
  }
}

void IPlugBase::ProcessBuffers(int nFrames) {
  WDL_MutexLock lock(&mMutex);
  if (mBufferFrames <= 0) {
    // No channel buffers (they could not be allocated): the plug-in cannot
    // be fed in pieces, and the host hears silence rather than a stall.
    SilenceAttachedOutputs(nFrames);
  } else if (nFrames >= 0) {
    // Decided once for the whole block, so every piece of it takes the same path.
    const bool single = SinglePrecisionBlock();
    // do-while: a block of 0 frames still reaches the plug-in once.
    int offset = 0;
    do {
      // Example: 0 frames gives one piece of 0; 2500 frames with 1024-frame buffers gives 1024,
      // 1024, 452.
      const int n = std::min(nFrames - offset, mBufferFrames);
      if (single) {
        ProcessSinglePiece(offset, n);
      } else {
        ProcessPiece(offset, n);
      }
      offset += n;
    } while (offset < nFrames);
  }
  // Runs on every path, including a negative count, so attachments never outlive this call.
  ForgetAttachedBuffers();
}

bool IPlugBase::SinglePrecisionBlock() const {
  bool anyFloat = false;
  for (const std::vector<Channel>* channels : {&mInChannels, &mOutChannels}) {
    for (const Channel& channel : *channels) {
      if (!channel.mConnected) continue;
      // Only connected channels count: one connected double buffer sends the whole block down the
      // double path.
      if (channel.mD) return false;
      anyFloat = anyFloat || channel.mF;
    }
  }
  // With no buffer attached at all this is false, and the double path feeds silence and scratch
  // outputs.
  return anyFloat;
}

void IPlugBase::ProcessSinglePiece(int offset, int nFrames) {
  for (int i = 0; i < NInChannels(); ++i) {
    const Channel& channel = mInChannels[static_cast<size_t>(i)];
    // Unconnected inputs and connected ones attached null both read zeroed framework floats.
    float* pData = channel.mConnected ? channel.mF : nullptr;
    if (!pData) {
      // Filled afresh for every piece, as in ProcessPiece.
      pData = FloatInBuffer(i);
      std::fill(pData, pData + nFrames, 0.0f);
    } else {
      pData += offset;
    }
    mFloatInPtrs[static_cast<size_t>(i)] = pData;
  }
  for (int i = 0; i < NOutChannels(); ++i) {
    const Channel& channel = mOutChannels[static_cast<size_t>(i)];
    const bool direct = channel.mConnected && channel.mF;
    // No copy-back follows: on this path every attached output is float and is written in place;
    // the rest go to scratch.
    mFloatOutPtrs[static_cast<size_t>(i)] = direct ? channel.mF + offset : FloatOutBuffer(i);
  }
  ProcessSingleReplacing(mFloatInPtrs.data(), mFloatOutPtrs.data(), nFrames);
}

void IPlugBase::ProcessPiece(int offset, int nFrames) {
  for (int i = 0; i < NInChannels(); ++i) {
    const Channel& channel = mInChannels[static_cast<size_t>(i)];
    // Three input cases: a double host buffer is used in place, a float one is converted into our
    // buffer, and anything else reads zeros.
    if (channel.mConnected && channel.mD) {
      mInPtrs[static_cast<size_t>(i)] = channel.mD + offset;
      continue;
    }
    // Filled afresh for every piece: whatever the plug-in wrote into an input
    // last time, an unconnected one reads silence.
    double* pBuffer = InBuffer(i);
    if (channel.mConnected && channel.mF) {
      CopySamples(channel.mF + offset, pBuffer, nFrames);
    } else {
      std::fill(pBuffer, pBuffer + nFrames, 0.0);
    }
    mInPtrs[static_cast<size_t>(i)] = pBuffer;
  }
  for (int i = 0; i < NOutChannels(); ++i) {
    const Channel& channel = mOutChannels[static_cast<size_t>(i)];
    const bool direct = channel.mConnected && channel.mD;
    mOutPtrs[static_cast<size_t>(i)] = direct ? channel.mD + offset : OutBuffer(i);
  }
  ProcessDoubleReplacing(mInPtrs.data(), mOutPtrs.data(), nFrames);
  for (int i = 0; i < NOutChannels(); ++i) {
    const Channel& channel = mOutChannels[static_cast<size_t>(i)];
    // Float-attached outputs were written into our double buffer above and are converted into the
    // host's floats here.
    if (channel.mConnected && !channel.mD && channel.mF) {
      CopySamples(OutBuffer(i), channel.mF + offset, nFrames);
    }
  }
}

void IPlugBase::PassThroughBuffers(int nFrames) {
  WDL_MutexLock lock(&mMutex);
  // nFrames of zero or less copies nothing, yet the attachments are still forgotten below.
  for (int i = 0; nFrames > 0 && i < NOutChannels(); ++i) {
    const Channel& out = mOutChannels[static_cast<size_t>(i)];
    if (!out.mConnected || (!out.mD && !out.mF)) continue;
    // Output i pairs with input i; an output with no connected input of that number gets silence.
    const Channel* pIn = IsInChannelConnected(i) ? &mInChannels[static_cast<size_t>(i)] : nullptr;
    // Every precision pair goes through CopySamples, which converts across types and leaves an
    // in-place same-type buffer untouched.
    if (pIn && pIn->mD) {
      if (out.mD) CopySamples(pIn->mD, out.mD, nFrames);
      else CopySamples(pIn->mD, out.mF, nFrames);
    } else if (pIn && pIn->mF) {
      if (out.mD) CopySamples(pIn->mF, out.mD, nFrames);
      else CopySamples(pIn->mF, out.mF, nFrames);
    } else {
      SilenceOutput(out, nFrames);
    }
  }
  ForgetAttachedBuffers();
}

void IPlugBase::SilenceAttachedOutputs(int nFrames) {
  for (const Channel& out : mOutChannels) {
    if (out.mConnected && nFrames > 0) SilenceOutput(out, nFrames);
  }
}

void IPlugBase::SilenceOutput(const Channel& out, int nFrames) {
  // A double buffer is preferred; AttachBuffers leaves at most one of the two set.
  if (out.mD) std::fill(out.mD, out.mD + nFrames, 0.0);
  else if (out.mF) std::fill(out.mF, out.mF + nFrames, 0.0f);
}

void IPlugBase::ForgetAttachedBuffers() {
  // Host buffers are valid for one call only; a stale pointer must never be
  // used by a later block that forgot to attach one.
  for (Channel& channel : mInChannels) {
    channel.mD = nullptr;
    channel.mF = nullptr;
  }
  for (Channel& channel : mOutChannels) {
    channel.mD = nullptr;
    channel.mF = nullptr;
  }
}

void IPlugBase::ZeroScratchBuffers() {
  WDL_MutexLock lock(&mMutex);
  // mBufferFrames is read under the same lock that SetBlockSize swaps under, so n matches the
  // arrays being cleared.
  const size_t n = static_cast<size_t>(NBufferChannels()) * static_cast<size_t>(mBufferFrames);
  if (mBuffers) std::fill(mBuffers.get(), mBuffers.get() + n, 0.0);
  if (mFloatBuffers) std::fill(mFloatBuffers.get(), mFloatBuffers.get() + n, 0.0f);
}

// ---- Editor ----

void IPlugBase::AttachGraphics(IGraphics* pGraphics) {
  if (!pGraphics) return;
  WDL_MutexLock lock(&mMutex);
  // Controls get their values before the pointer is published below, so any thread that obtains
  // the editor through GetGUI finds them set.
  for (int i = 0; i < mNParams; ++i) pGraphics->SetParameterFromPlug(i, mParams[i].GetNormalized(), true);
  pGraphics->PrepDraw();
  // acq_rel pairs with GetGUI's acquire load. Re-attaching the editor already held does not delete
  // it.
  IGraphics* pOld = mGraphics.exchange(pGraphics, std::memory_order_acq_rel);
  if (pOld != pGraphics) delete pOld;
}

void IPlugBase::RedrawParamControls() {
  // No lock of its own; RestorePreset calls this with the mutex held. Without an editor there is
  // nothing to update.
  IGraphics* pGraphics = GetGUI();
  if (!pGraphics) return;
  for (int i = 0; i < mNParams; ++i) pGraphics->SetParameterFromPlug(i, mParams[i].Value(), false);
}
