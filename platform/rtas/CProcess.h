// The base of every process, one insert of a plug-in on a track: the host
// controls, the channel counts and sample rate of its effect type, and the
// chunk calls the host saves and restores the plug-in's settings with.
//
// Threads: controls are added on the host's set-up thread (EffectInit),
// before the first audio call; the control values themselves may be read
// and written from any thread. The chunk calls come from the host's
// non-audio threads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtas/CPluginControl.h"
#include "platform/rtas/PlugInTypes.h"
#include "platform/rtas/SFicPlugInChunk.h"

class CEffectType;
class PlugInHost;

class CProcess {
 public:
  CProcess();
  virtual ~CProcess();
  CProcess(const CProcess&) = delete;
  CProcess& operator=(const CProcess&) = delete;

  // Host controls, numbered from 1 in the order they are added. Takes
  // ownership; answers the new control's index, or 0 for null.
  int32_t AddControl(CPluginControl* control);
  int32_t GetNumControls() const { return int32_t(mControls.size()); }
  // Null for an index out of range.
  CPluginControl* GetControl(int32_t index) const;

  // The process's own change of a control (its editor, a restored chunk):
  // the host shows the new control value; the algorithm is not told again.
  // kPlugInErr_BadArgument, and nothing changed, for an index out of range.
  ComponentResult SetControlValue(int32_t index, double value);
  // The editor holds a control (a drag) and lets it go again; the host
  // records no automation of its own for a touched control meanwhile.
  ComponentResult TouchControl(int32_t index);
  ComponentResult ReleaseControl(int32_t index);
  bool IsControlTouched(int32_t index) const;

  // The effect type's and the host's set-up, fixed before EffectInit.
  int32_t GetSampleRate() const { return mSampleRate; }  // whole hertz
  int32_t GetNumInputs() const { return mNumInputs; }    // main input channels
  int32_t GetNumOutputs() const { return mNumOutputs; }
  int32_t GetNumSidechainInputs() const { return mNumSidechainInputs; }
  OSType GetPlugInID() const { return mPlugInID; }
  OSType GetTypeID() const { return mTypeID; }
  // Longest block the host hands the audio call, in frames.
  int32_t GetMaxFramesPerBlock() const { return mMaxFrames; }

  // The host's shortcut to a control from a click in the plug-in window:
  // the index of the control there, 0 for none.
  virtual ComponentResult ChooseControl(Point point, int32_t* controlIndex);

  // Chunks, numbered from 1 by GetIndexedChunkID. The defaults offer none.
  virtual ComponentResult GetNumChunks(int32_t* numChunks);
  virtual ComponentResult GetIndexedChunkID(int32_t index, OSType* chunkID);
  virtual ComponentResult GetChunkSize(OSType chunkID, int32_t* size);
  // The chunk holds GetChunkSize bytes with the header filled in; the process
  // sets fSize and writes fData.
  virtual ComponentResult GetChunk(OSType chunkID, SFicPlugInChunk* chunk);
  // fSize is at least 56 and no larger than the bytes the host handed over.
  virtual ComponentResult SetChunk(OSType chunkID, SFicPlugInChunk* chunk);
  virtual ComponentResult CompareActiveChunk(SFicPlugInChunk* chunk, bool* isEqual);

 private:
  friend class PlugInHost;
  void Bind(const CEffectType& type, int32_t sampleRate, int32_t maxFrames);

  std::vector<std::unique_ptr<CPluginControl>> mControls;
  int32_t mSampleRate = 0;
  int32_t mNumInputs = 0;
  int32_t mNumOutputs = 0;
  int32_t mNumSidechainInputs = 0;
  int32_t mMaxFrames = 0;
  OSType mPlugInID = 0;
  OSType mTypeID = 0;
};
