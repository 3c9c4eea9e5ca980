// The framework's Pro Tools process without its audio call: one insert of
// the plug-in. Owns the plug-in object (made by MakePlug), adds the host
// controls, passes automation and the sidechain state on, and keeps the
// plug-in's one chunk: a 56-byte chunk header, then the plug-in's state
// (IPlugBase::SerializeState), under the plug-in code as chunk identifier.
//
// Host controls: 1 is the master bypass ('bypa'); 2 + i stands for
// parameter i (identifier ' ld ' + i): a list for the on/off and enumeration
// kinds, a discrete control for integers, a linear control in plain units
// for doubles.
//
// Joins CEffectProcessRTAS in a diamond (IPlugProcessRTAS), so it derives
// from CEffectProcess virtually.
#pragma once

#include <cstdint>

#include "platform/rtas/CEffectProcess.h"
#include "platform/rtas/PlugInTypes.h"

class CPluginControl;
class IParam;
class IPlugCustomUI;
class IPlugRTAS;

class IPlugProcess : public virtual CEffectProcess {
 public:
  static constexpr OSType kBypassControlID = 0x62797061;  // 'bypa'
  static constexpr OSType kParamControlIDBase = 0x206C6420;  // ' ld '
  static constexpr int32_t kBypassControl = 1;

  // uniqueID: the plug-in code, also the chunk identifier. Makes the plug-in
  // object through MakePlug.
  explicit IPlugProcess(OSType uniqueID);
  // Deletes the custom editor interface (closing the editor's window), then
  // the plug-in object (and with it its editor).
  ~IPlugProcess() override;

  IPlugRTAS* GetPlug() const { return mPlug; }
  OSType GetUniqueID() const { return mUniqueID; }
  // The module's loader handle, as it was when the process was made.
  void* GetModuleHandle() const { return mModuleHandle; }

  // Adds the controls, sets the channels, the sample rate and the block
  // size, and resets the plug-in. Nothing without a plug-in object.
  void EffectInit() override;
  // Automation of a parameter's control reaches IPlugRTAS::SetParameter; the
  // master bypass and indices without a control are ignored.
  void UpdateControlValueInAlgorithm(int32_t controlIndex) override;
  void ConnectSidechain() override;
  void DisconnectSidechain() override;
  // The control of the parameter whose editor control was clicked last; 0
  // when none.
  ComponentResult ChooseControl(Point point, int32_t* controlIndex) override;

  // The one chunk, numbered 1. Anything else answers kPlugInErr_BadChunk and
  // changes nothing.
  ComponentResult GetNumChunks(int32_t* numChunks) override;
  ComponentResult GetIndexedChunkID(int32_t index, OSType* chunkID) override;
  ComponentResult GetChunkSize(OSType chunkID, int32_t* size) override;
  ComponentResult GetChunk(OSType chunkID, SFicPlugInChunk* chunk) override;
  // Restores the state from the chunk's data (size field minus 56 bytes; a
  // short block restores what it holds), then shows the restored values on
  // the host controls. A size field below 56 restores nothing.
  ComponentResult SetChunk(OSType chunkID, SFicPlugInChunk* chunk) override;
  ComponentResult CompareActiveChunk(SFicPlugInChunk* chunk, bool* isEqual) override;

  // The host shows the plug-in's window (its native window) or hides it
  // (null): the custom editor interface, made on the first call, opens the
  // editor inside it or closes it. Host's user-interface thread.
  void SetViewPort(void* pHostWindow);
  IPlugCustomUI* GetCustomUI() const { return mCustomUI; }

  // A parameter's plain value from its host control, and back. A double
  // parameter whose range in force differs from its control's maps by
  // position: plain = min + (v - cmin) / (cmax - cmin) x (max - min), and
  // the inverse. Caller holds the plug-in's mutex (the range may change).
  static double PlainValueOfControl(const IParam& param, const CPluginControl& control);
  static double ControlValueOfPlain(const IParam& param, const CPluginControl& control,
                                    double plain);

 protected:
  // The plug-in's channels for this insert: the type's main inputs, then
  // the sidechain channel while the host feeds it, and the type's outputs;
  // every other channel is disconnected. Caller holds the plug-in's mutex.
  void SetChannelConnections();

  IPlugRTAS* mPlug = nullptr;

 private:
  void AddParamControl(int paramIdx);

  OSType mUniqueID;
  void* mModuleHandle;
  IPlugCustomUI* mCustomUI = nullptr;
};
