// Renders audio through a plug-in offline, block by block, as a host's
// processing thread would: buses arranged and activated, parameter changes
// delivered in the block they fall in (at their offset), a process context
// per block, the plug-in's output parameter changes collected.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ParameterChanges.h"
#include "Vst3Plugin.h"
#include "tools/wav/WavFile.h"

namespace kt {
namespace vst3host {

struct ScheduledChange {
  Steinberg::Vst::ParamID id = 0;
  double normalized = 0;
  long frame = 0;  // frames from the start; changes at 0 also reach the controller first
};

struct RenderOptions {
  Steinberg::int32 blockSize = 512;
  // What setupProcessing promises; 0: the block size. A smaller value than
  // blockSize makes the host hand more frames than promised (a test of the
  // plug-in's robustness).
  Steinberg::int32 maxBlock = 0;
  Steinberg::int32 sampleSize = Steinberg::Vst::kSample32;
  Steinberg::int32 processMode = Steinberg::Vst::kOffline;
  std::vector<ScheduledChange> changes;
};

struct RenderResult {
  WavFile output;
  // With 64-bit processing, the output exactly as the plug-in wrote it:
  // frames in order, channels interleaved. Empty with 32-bit processing.
  std::vector<double> output64;
  // Last value per parameter the plug-in reported in outputParameterChanges.
  std::map<Steinberg::Vst::ParamID, double> outputParams;
  long blocks = 0;
  // Channels the plug-in ended up with on its main input, sidechain and
  // main output.
  Steinberg::int32 mainInputChannels = 0;
  Steinberg::int32 sidechainChannels = 0;
  Steinberg::int32 outputChannels = 0;
};

// input: mono or stereo; sidechain optional (null), shorter ones are padded
// with silence. The plug-in must be set up by nothing else: render does
// setupProcessing, bus set-up, start and stop itself.
bool render(Vst3Plugin& plugin, const WavFile& input, const WavFile* sidechain, const RenderOptions& options,
            RenderResult* result, std::string* error);

}  // namespace vst3host
}  // namespace kt
