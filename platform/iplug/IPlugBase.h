// The plug-in base: configuration, parameters, presets, state, channels and
// buffers, the editor it owns, and the hooks a plug-in overrides.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "../wdl/WDL_Mutex.h"
#include "ByteChunk.h"
#include "IParam.h"
#include "IPlugInstanceInfo.h"
#include "IPreset.h"

class IGraphics;

// The host interface a binding base speaks; passed to IPlugBase by the
// binding base itself. 0 is the one value that makes a plug-in label single
// channels instead of buses.
enum EAPI {
  kAPIVST2 = 0,
  kAPIVST3 = 1,
  kAPIAU = 2,
  kAPIRTAS = 3,
  kAPIAAX = 4,
  kAPIHeadless = 100,  // IPlugHeadless: tests and builds without a host
};

// A plug-in derives from a binding base (IPlugVST3, IPlugRTAS or
// IPlugHeadless, see IPlugBinding.h), which derives from this class and
// implements the calls towards the host.
//
// Threads and the mutex: one recursive mutex serialises processing, parameter
// changes, Reset and state save and restore. Every operation below that
// changes plug-in state takes it itself (it is recursive, so calling them with
// it held is fine); the bindings also hold it around each processing call.
// Parameter values (IParam) and editor control values (IControl) are atomics
// that the drawing thread and a host's lock-free calls read without it.
class IPlugBase {
 public:
  // Largest number of frames the framework's own channel buffers hold, however
  // large a block size a host announces; longer blocks run in pieces.
  static constexpr int kMaxBufferFrames = 16384;
  // Buffer size until a binding sets the host's block size.
  static constexpr int kDefaultBlockSize = 1024;
  static constexpr double kDefaultSampleRate = 44100.0;

  // nParams parameters of no kind yet, nPresets empty preset slots, the
  // channel records of the channel configurations channelIOStr ("1-1 2-1 ..."
  // pairs of input and output counts, sidechain channels counted as inputs).
  // vendorVersion: 0xMMMMmmbb (major, minor, bug-fix). uniqueID, mfrID:
  // four-character codes, the first character in the most significant byte.
  IPlugBase(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr, int nPresets,
            const char* effectName, const char* productName, const char* mfrName,
            int vendorVersion, int uniqueID, int mfrID, int latency, bool plugDoesMidi,
            bool plugDoesChunks, bool plugIsInst, int nSideChainChans, EAPI plugAPI);

  // ---- The first four virtual operations: a plug-in overrides these. ----

  // Deletes the editor with its controls, the parameters and the presets.
  virtual ~IPlugBase();
  // Processing set-up changed (sample rate): re-initialise the DSP.
  virtual void Reset() {}
  // Parameter paramIdx has a new value. Called with the mutex held.
  virtual void OnParamChange(int paramIdx) { (void)paramIdx; }
  // One block: inputs[0 .. NInChannels() - 1] and outputs[0 .. NOutChannels()
  // - 1], each valid for nFrames samples; unconnected inputs read silence,
  // unconnected outputs go to a scratch buffer. Audio thread, mutex held.
  // The base copies each input to the output of the same number and clears
  // the other outputs.
  virtual void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames);
  // The same for a block whose host buffers are all single precision: a
  // plug-in that overrides it reads and writes the host's floats itself and
  // spares the conversion through buffers of the framework's. The base
  // converts the inputs to doubles, calls ProcessDoubleReplacing and
  // converts the outputs back (any length: in pieces of the framework's
  // buffers).
  virtual void ProcessSingleReplacing(float** inputs, float** outputs, int nFrames);

  // ---- Further hooks ----

  // Called by UnserializeParams just before it stores the value of paramIdx
  // from a block, with the earlier parameters of the block already stored.
  // storedValue is what the block holds (0.0 for a value cut short; it may
  // be out of range or NaN). A plug-in whose ranges depend on another
  // parameter puts the ranges the block was written under in force here, so
  // that the value is not clamped to the wrong ones. Mutex held.
  virtual void OnRestoreParam(int paramIdx, double storedValue) {
    (void)paramIdx;
    (void)storedValue;
  }
  // The binding has learnt which host loaded the plug-in (GetHostName()).
  virtual void OnHostIdentified() {}
  // The host switched processing on or off.
  virtual void OnActivate(bool active) { (void)active; }

  // ---- Towards the host: each binding base implements these. ----

  // The user starts editing parameter idx (mouse down).
  virtual void BeginInformHostOfParamChange(int idx) = 0;
  // Parameter idx has a new normalised value from the editor.
  virtual void InformHostOfParamChange(int idx, double normalizedValue) = 0;
  // The user ends editing parameter idx (mouse up).
  virtual void EndInformHostOfParamChange(int idx) = 0;
  // A right-button press on the control of parameter paramIdx at (x, y),
  // editor pixels: a binding whose host offers a menu for the parameter
  // opens it and answers true; false lets the editor handle the press.
  virtual bool PopupHostContextMenuForParam(int paramIdx, int x, int y) {
    (void)paramIdx;
    (void)x;
    (void)y;
    return false;
  }
  // The editor's timer ticked (IGraphics::Tick), on the thread that runs
  // the editor's window: the host's UI thread wherever the host drives the
  // window. A binding tells the host here what it learnt on the audio
  // thread, from which hosts must not be called.
  virtual void OnEditorTick() {}

  // ---- State: the bindings call these. ----

  // The plug-in's state: its parameter block (a plug-in with a chunk of its
  // own overrides both).
  virtual bool SerializeState(ByteChunk* pChunk) { return SerializeParams(pChunk); }
  virtual int UnserializeState(const ByteChunk* pChunk, int startPos) {
    return UnserializeParams(pChunk, startPos);
  }
  // Appends every parameter's plain value, in index order, as 8-byte
  // little-endian doubles. False when the buffer could not grow (stops
  // there) or pChunk is null.
  bool SerializeParams(ByteChunk* pChunk);
  // Reads a block at startPos: each value in index order is stored clamped
  // to the parameter's range in force (OnRestoreParam first); a value cut
  // short reads as 0.0 and ends the reading, the parameters behind it keep
  // their values; a value that is not a number is not stored. Then
  // OnParamChange for every parameter in index order. Returns the position
  // behind the block, or -1 when the data ended before the last value (a
  // negative startPos reads nothing and is returned as it is).
  int UnserializeParams(const ByteChunk* pChunk, int startPos);
  // True when every parameter's value and the value stored at its place in
  // the block at pData + startPos, each rounded to single precision, differ
  // by less than 0.00001. A block that does not hold a value for every
  // parameter within dataSize bytes is not equal.
  bool CompareState(const unsigned char* pData, int dataSize, int startPos);

  // ---- Parameters ----

  int NParams() const { return mNParams; }
  // Null outside 0 .. NParams() - 1. (Out of line: inlined, the null branch
  // makes the compiler warn at every caller that indexes with a variable.)
  IParam* GetParam(int idx);
  const IParam* GetParam(int idx) const;
  // A control edit: under the mutex, stores the normalised value (clamped to
  // 0..1), tells the host, then calls OnParamChange. A bad index or a NaN
  // value is ignored. Called on the drawing thread.
  void SetParameterFromGUI(int idx, double normalizedValue);

  // ---- Presets ----

  int NPresets() const { return static_cast<int>(mPresets.size()); }
  // Gives each of the first nPresets empty slots the name ("Empty" for null)
  // and the current state. Construction.
  void MakeDefaultPreset(const char* name, int nPresets);
  // Applies the state of preset idx (values, OnParamChange for every
  // parameter), makes it the current preset and redraws the parameter
  // controls. False, changing nothing, for an index without a preset.
  bool RestorePreset(int idx);
  // "" outside the preset list.
  const char* GetPresetName(int idx) const;
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx.load(); }

  // ---- Identity ----

  const char* GetEffectName() const { return mEffectName.c_str(); }
  const char* GetProductName() const { return mProductName.c_str(); }
  const char* GetMfrName() const { return mMfrName.c_str(); }
  int GetEffectVersion() const { return mVersion; }
  // "major.minor.bugfix" of the version, e.g. "1.4.1" for 0x00010401.
  void GetEffectVersionStr(char* buf, int bufSize) const;
  int GetUniqueID() const { return mUniqueID; }
  int GetMfrID() const { return mMfrID; }
  int GetLatency() const { return mLatency; }
  bool DoesMIDI() const { return mDoesMIDI; }
  bool DoesStateChunks() const { return mStateChunks; }
  bool IsInst() const { return mIsInst; }
  EAPI GetAPI() const { return mAPI; }
  // The host, as the binding learnt it (empty until then).
  void SetHost(const char* name, int version);
  const char* GetHostName() const { return mHostName.c_str(); }
  int GetHostVersion() const { return mHostVersion; }

  // ---- Channels ----

  // The channel configurations as (inputs, outputs) pairs.
  int NChannelIO() const { return static_cast<int>(mChannelIO.size()); }
  // False, leaving *pNIn and *pNOut untouched, outside the list.
  bool GetChannelIO(int idx, int* pNIn, int* pNOut) const;
  // True when (nIn, nOut) is one of the configurations; a negative count
  // matches any.
  bool LegalIO(int nIn, int nOut) const;
  // The largest input and output counts of the configurations: the number
  // of channels ProcessDoubleReplacing always receives.
  int NInChannels() const { return static_cast<int>(mInChannels.size()); }
  int NOutChannels() const { return static_cast<int>(mOutChannels.size()); }
  int NSideChainChans() const { return mNSideChainChans; }
  bool HasSideChain() const { return mNSideChainChans > 0; }

  // Labels the host shows. Buses: indices 0 .. kMaxBuses - 1; channels:
  // 0 .. NInChannels() - 1 / NOutChannels() - 1. Out-of-range indices are
  // ignored; getters answer null for a label never set.
  static constexpr int kMaxBuses = 16;
  void SetInputBusLabel(int bus, const char* label);
  void SetOutputBusLabel(int bus, const char* label);
  const char* GetInputBusLabel(int bus) const;
  const char* GetOutputBusLabel(int bus) const;
  void SetInputLabel(int channel, const char* label);
  void SetOutputLabel(int channel, const char* label);
  const char* GetInputLabel(int channel) const;
  const char* GetOutputLabel(int channel) const;

  // ---- Processing set-up ----

  double GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
  // Hz. Refuses (false, keeping the rate) anything but a finite rate in
  // 1 .. 10^7 Hz: plug-ins turn it into integers and filter designs.
  bool SetSampleRate(double sampleRate);
  // The host's largest block, as it announced it.
  int GetBlockSize() const { return mBlockSize.load(std::memory_order_relaxed); }
  // Sizes the framework's channel buffers for blockSize frames (at most
  // kMaxBufferFrames). Values below 1 are ignored. Not the audio thread: it
  // allocates (outside the mutex; the swap happens under it).
  void SetBlockSize(int blockSize);

  // ---- Channel buffers: what the binding does for each host block ----
  //
  // 1. Set which channels the host feeds (connections persist until changed).
  // 2. Attach this block's host buffers (double or float per channel); an
  //    attachment lasts for one ProcessBuffers or PassThroughBuffers call.
  // 3. ProcessBuffers (plug-in) or PassThroughBuffers (bypass).
  //
  // ProcessBuffers hands the plug-in NInChannels() inputs and NOutChannels()
  // outputs: a connected channel as the host's own buffer, an unconnected
  // input (or one attached null) as silence, an unconnected output as a
  // scratch buffer nobody reads. A block whose attached buffers are all
  // float goes to ProcessSingleReplacing; any other (double, or double and
  // float mixed) to ProcessDoubleReplacing, a float channel then converted
  // through a buffer of ours. A block longer than the buffers
  // (GetBlockSize(), at most kMaxBufferFrames) runs as consecutive pieces of
  // at most that length, so nothing is ever written past a buffer. The
  // buffers are allocated by SetBlockSize and left untouched until a block
  // needs them, so that a host's large block costs memory only where it is
  // used.

  void SetInputChannelConnections(int idx, int n, bool connected);
  void SetOutputChannelConnections(int idx, int n, bool connected);
  bool IsInChannelConnected(int channel) const;
  bool IsOutChannelConnected(int channel) const;
  // Channels idx .. idx + n - 1 take ppData[0 .. n - 1] (null ppData or
  // entries: no buffer). Channels outside the plug-in's are ignored.
  void AttachInputBuffers(int idx, int n, double** ppData);
  void AttachInputBuffers(int idx, int n, float** ppData);
  void AttachOutputBuffers(int idx, int n, double** ppData);
  void AttachOutputBuffers(int idx, int n, float** ppData);
  // Runs the plug-in over nFrames (0 runs it on an empty block; a negative
  // count runs nothing). Takes the mutex.
  void ProcessBuffers(int nFrames);
  // Bypass: each connected output takes the input of the same number, or
  // silence when that input is not connected. Takes the mutex.
  void PassThroughBuffers(int nFrames);
  // Clears the framework's channel buffers.
  void ZeroScratchBuffers();

  // ---- Editor ----

  // Under the mutex: hands every parameter's normalised value to its
  // controls, lets the editor prepare drawing and keeps it; the plug-in owns
  // it from then on (a previous editor is deleted).
  void AttachGraphics(IGraphics* pGraphics);
  // The editor, or null. Any thread.
  IGraphics* GetGUI() const { return mGraphics.load(std::memory_order_acquire); }
  // Hands every parameter's value to its controls.
  void RedrawParamControls();

  // ---- The mutex, for the bindings ----

  WDL_Mutex* GetMutex() { return &mMutex; }
  void Lock() { mMutex.Enter(); }
  void Unlock() { mMutex.Leave(); }

 protected:
  // The plug-in's recursive mutex; plug-ins hold it with WDL_MutexLock.
  WDL_Mutex mMutex;

 private:
  struct Label {
    std::string mText;
    bool mSet = false;
    const char* Get() const { return mSet ? mText.c_str() : nullptr; }
    void Set(const char* text) {
      mText = text ? text : "";
      mSet = true;
    }
  };
  struct Channel {
    bool mConnected = false;
    // This block's host buffer: double or float precision, at most one.
    double* mD = nullptr;
    float* mF = nullptr;
    Label mLabel;
  };

  template <class T>
  static void AttachBuffers(std::vector<Channel>& channels, int idx, int n, T** ppData);
  static void SetConnections(std::vector<Channel>& channels, int idx, int n, bool connected);
  static bool IsConnected(const std::vector<Channel>& channels, int channel);
  static void SetLabel(std::vector<Channel>& channels, int channel, const char* label);
  static const char* GetLabel(const std::vector<Channel>& channels, int channel);
  static void SetBusLabel(std::vector<Label>& labels, int bus, const char* label);
  static const char* GetBusLabel(const std::vector<Label>& labels, int bus);
  void ParseChannelIO(const char* channelIOStr);
  // Channel buffers of ours: inputs first, then outputs, mBufferFrames each.
  template <class T>
  static T* ChannelBuffer(const std::unique_ptr<T[]>& buffers, int channel, int frames) {
    return buffers.get() + static_cast<size_t>(channel) * static_cast<size_t>(frames);
  }
  double* InBuffer(int channel) { return ChannelBuffer(mBuffers, channel, mBufferFrames); }
  double* OutBuffer(int channel) { return InBuffer(NInChannels() + channel); }
  float* FloatInBuffer(int channel) { return ChannelBuffer(mFloatBuffers, channel, mBufferFrames); }
  float* FloatOutBuffer(int channel) { return FloatInBuffer(NInChannels() + channel); }
  // Whether every buffer attached for this block is a float one (and one is).
  bool SinglePrecisionBlock() const;
  void ProcessPiece(int offset, int nFrames);
  void ProcessSinglePiece(int offset, int nFrames);
  int NBufferChannels() const { return NInChannels() + NOutChannels(); }
  void ForgetAttachedBuffers();
  // Silence into every connected output's attached host buffer.
  void SilenceAttachedOutputs(int nFrames);
  static void SilenceOutput(const Channel& out, int nFrames);

  std::unique_ptr<IParam[]> mParams;
  int mNParams;
  std::vector<IPreset> mPresets;
  std::atomic<int> mCurrentPresetIdx{0};

  std::string mEffectName;
  std::string mProductName;
  std::string mMfrName;
  int mVersion;
  int mUniqueID;
  int mMfrID;
  int mLatency;
  bool mDoesMIDI;
  bool mStateChunks;
  bool mIsInst;
  int mNSideChainChans;
  EAPI mAPI;
  std::string mHostName;
  int mHostVersion = 0;

  std::vector<std::pair<int, int>> mChannelIO;
  std::vector<Channel> mInChannels;
  std::vector<Channel> mOutChannels;
  std::vector<Label> mInputBusLabels;
  std::vector<Label> mOutputBusLabels;

  std::atomic<double> mSampleRate{kDefaultSampleRate};
  std::atomic<int> mBlockSize{kDefaultBlockSize};
  // One buffer per input channel (silence or converted input), then one per
  // output channel (scratch or output before conversion), mBufferFrames
  // each, in each precision; their contents are undefined until written.
  std::unique_ptr<double[]> mBuffers;
  std::unique_ptr<float[]> mFloatBuffers;
  int mBufferFrames = 0;
  // The pointers the plug-in receives, rebuilt for every piece.
  std::vector<double*> mInPtrs;
  std::vector<double*> mOutPtrs;
  std::vector<float*> mFloatInPtrs;
  std::vector<float*> mFloatOutPtrs;

  std::atomic<IGraphics*> mGraphics{nullptr};
};
