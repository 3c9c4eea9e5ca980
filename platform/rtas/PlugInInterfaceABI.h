// The host's calls into a module's plug-in group and processes: a table of C
// functions that the module's _PI_GetRoutineDescriptor answers. The plug-in
// library implements it over CEffectGroup and CEffectProcessRTAS; the host
// simulator calls it. No C++ object and no exception crosses it.
//
// Numbering: effect types from 0 in the host's order; controls from 1, as the
// processes number them; chunks from 1.
//
// Every call answers kNoErr or a platform error number. An unknown index, a
// null where a pointer is needed or a size out of range answers
// kPlugInErr_BadArgument (chunk calls: kPlugInErr_BadChunk) and changes
// nothing; a CDAEError thrown inside answers its number, any other exception
// kPlugInErr_Unexpected.
//
// Threads: RenderAudio on the host's audio thread; everything else on the
// host's other threads. A process's calls do not overlap each other except
// RenderAudio with the control and sidechain calls. Processes are destroyed
// before the module's group closes.
#pragma once

#include <cstdint>

#include "platform/rtas/PlugInTypes.h"

extern "C" {

typedef struct PI_Process PI_Process;

typedef struct PI_GroupInfo {
  const char* manufacturerNames;  // valid while the group exists
  OSType manufacturerID;
  const char* plugInNames;
  int32_t version;
  int32_t numGestalts;
  const int32_t* gestalts;
  int32_t numEffectTypes;
} PI_GroupInfo;

typedef struct PI_EffectTypeInfo {
  OSType typeID;
  OSType plugInID;
  const char* typeNames;
  int32_t category;
  int32_t sampleRateSupport;
  int32_t inputStemFormat;
  int32_t outputStemFormat;
  int32_t sidechainStemFormat;
  int32_t numInputs;  // channels of each stem
  int32_t numOutputs;
  int32_t numSidechainInputs;
  int32_t numGestalts;
  const int32_t* gestalts;
  int32_t hasProcessCreator;
} PI_EffectTypeInfo;

typedef struct PI_ControlInfo {
  OSType id;
  const char* names;  // valid while the process exists
  int32_t kind;       // EControlKind
  int32_t automatable;
  int32_t isMasterBypass;
  int32_t numSteps;  // 0 for a continuous control
  double minimum;    // the plug-in's side: positions or plain units
  double maximum;
  double step;          // a continuous control's increment, else 1
  double defaultValue;  // normalised control value
} PI_ControlInfo;

typedef struct PI_PlugInInterface {
  int32_t version;
  int32_t structSize;

  // The group: -7003 (kPlugInErr_NoGroup) while the module has none, or its
  // group is not initialised.
  ComponentResult (*GetGroupInfo)(PI_GroupInfo* info);
  ComponentResult (*GetEffectTypeInfo)(int32_t typeIndex, PI_EffectTypeInfo* info);
  int32_t (*GetNumViewProcs)(void);
  const char* (*GetViewProcName)(int32_t index);  // null out of range

  // Insert: calls the type's process creator and binds the new process to the
  // type, a sample rate in whole hertz and the longest block the host will
  // hand RenderAudio (1 to kPI_MaxFramesPerBlock frames).
  ComponentResult (*CreateProcess)(int32_t typeIndex, int32_t sampleRate, int32_t maxFrames,
                                   PI_Process** process);
  // The process's EffectInit; a second call does nothing.
  ComponentResult (*EffectInit)(PI_Process* process);
  void (*DestroyProcess)(PI_Process* process);

  ComponentResult (*GetNumControls)(PI_Process* process, int32_t* count);
  ComponentResult (*GetControlInfo)(PI_Process* process, int32_t control, PI_ControlInfo* info);
  ComponentResult (*GetControlValue)(PI_Process* process, int32_t control, double* value);
  // Host automation: stores the normalised value (clamped) and calls the
  // process's UpdateControlValueInAlgorithm.
  ComponentResult (*SetControlValue)(PI_Process* process, int32_t control, double value);
  // The control's own conversions between a normalised value and the
  // plug-in's side (a position or a plain value).
  ComponentResult (*ConvertToControlValue)(PI_Process* process, int32_t control, double plain,
                                           double* value);
  ComponentResult (*ConvertFromControlValue)(PI_Process* process, int32_t control, double value,
                                             double* plain);
  // The control's text for a normalised value, zero-terminated, cut to size.
  ComponentResult (*GetControlText)(PI_Process* process, int32_t control, double value,
                                    char* text, int32_t size);
  ComponentResult (*IsControlTouched)(PI_Process* process, int32_t control, int32_t* touched);
  // The process's answer (CEffectProcessRTAS::IsControlAutomatable).
  ComponentResult (*IsControlAutomatable)(PI_Process* process, int32_t control,
                                          int32_t* automatable);
  ComponentResult (*ChooseControl)(PI_Process* process, int16_t v, int16_t h, int32_t* control);
  ComponentResult (*GetDelaySamples)(PI_Process* process, int32_t* samples);
  ComponentResult (*IsBypassed)(PI_Process* process, int32_t* bypassed);

  // Records the state and calls ConnectSidechain or DisconnectSidechain.
  ComponentResult (*ConnectSidechain)(PI_Process* process, int32_t connected);
  // The audio call. The host's main inputs, its sidechain buffer and its
  // outputs, each channel numFrames samples; numFrames above the process's
  // maxFrames renders maxFrames, below 1 renders nothing. Missing or null
  // inputs read silence, the sidechain reads silence while disconnected or
  // null, missing or null outputs are not written.
  ComponentResult (*RenderAudio)(PI_Process* process, const float* const* inputs,
                                 int32_t numInputs, const float* sidechain,
                                 float* const* outputs, int32_t numOutputs, int32_t numFrames);

  ComponentResult (*GetNumChunks)(PI_Process* process, int32_t* count);
  ComponentResult (*GetIndexedChunkID)(PI_Process* process, int32_t index, OSType* chunkID);
  ComponentResult (*GetChunkSize)(PI_Process* process, OSType chunkID, int32_t* size);
  // Fills the header (SFicPlugInChunk.h), lets the process write it and copies
  // the chunk to `buffer`, which must hold GetChunkSize bytes; `chunkSize`
  // receives the size the chunk's size field ends with.
  ComponentResult (*GetChunk)(PI_Process* process, OSType chunkID, void* buffer,
                              int32_t bufferSize, int32_t* chunkSize);
  // `chunk` is `size` bytes of a chunk record as the host stored it. Shorter
  // than the header, or a size field below 56: kPlugInErr_BadChunk. A size
  // field above `size` is taken as `size`.
  ComponentResult (*SetChunk)(PI_Process* process, OSType chunkID, const void* chunk,
                              int32_t size);
  ComponentResult (*CompareActiveChunk)(PI_Process* process, const void* chunk, int32_t size,
                                        int32_t* isEqual);
} PI_PlugInInterface;

// The module's export: the interface table of that version, null for a
// version the library does not know.
typedef const PI_PlugInInterface* (*PI_GetRoutineDescriptorProc)(int32_t interfaceVersion);
const PI_PlugInInterface* _PI_GetRoutineDescriptor(int32_t interfaceVersion);

}  // extern "C"

constexpr int32_t kPI_InterfaceVersion = 1;
constexpr int32_t kPI_MaxFramesPerBlock = 65536;
