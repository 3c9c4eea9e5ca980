// editorshot: renders the plug-in's editor after a few seconds of a test
// signal into a PNG, as a host would show it: blocks of audio through the
// plug-in and an editor repaint every 1/30 s of audio.
//
//   editorshot OUT.png [--seconds S] [--model vca|fet|opto] [--threshold dB]
//              [--ratio R] [--input dB] [--output dB]
//
// The test signal: a 110 Hz tone on the left and 165 Hz on the right whose
// level swells and falls twice a second, peaking near full scale, so the
// meters, the peak-hold lines and the gain reduction all show.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "iplug/graphics/IGraphics.h"
#include "lice/lice.h"
#include "plugin/KalvexTrimodyne.h"
#include "plugin/MakePlug.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kPi = 3.14159265358979323846;

int Usage() {
  std::fprintf(stderr,
               "usage: editorshot OUT.png [--seconds S] [--model vca|fet|opto] [--threshold dB]\n"
               "                  [--ratio R] [--input dB] [--output dB]\n");
  return 2;
}

bool ParseNumber(const char* text, double* pValue) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end || !std::isfinite(v)) return false;
  *pValue = v;
  return true;
}

// Sets a parameter as the editor would, through the framework.
void Set(IPlugBase& plug, int idx, double plain) {
  const IParam* pParam = plug.GetParam(idx);
  plug.SetParameterFromGUI(idx, pParam->GetNormalized(plain));
  if (IGraphics* pGraphics = plug.GetGUI()) pGraphics->SetParameterFromPlug(idx, plain, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage();
  const char* outPath = argv[1];
  double seconds = 3.0;
  double model = kModelVCA, threshold = -24.0, ratio = 4.0, input = 0.0, output = 0.0;
  for (int i = 2; i < argc; ++i) {
    const std::string opt = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    bool ok = true;
    if (opt == "--model") {
      model = !std::strcmp(value, "vca") ? kModelVCA : !std::strcmp(value, "fet") ? kModelFET
              : !std::strcmp(value, "opto") ? kModelOpto : -1;
      ok = model >= 0;
    } else if (opt == "--seconds") {
      ok = ParseNumber(value, &seconds) && seconds >= 0.0 && seconds <= 600.0;
    } else if (opt == "--threshold") {
      ok = ParseNumber(value, &threshold);
    } else if (opt == "--ratio") {
      ok = ParseNumber(value, &ratio);
    } else if (opt == "--input") {
      ok = ParseNumber(value, &input);
    } else if (opt == "--output") {
      ok = ParseNumber(value, &output);
    } else {
      ok = false;
    }
    if (!ok) return Usage();
  }

  std::unique_ptr<IPlugBinding> plug(MakePlug());
  plug->SetSampleRate(kRate);
  plug->SetBlockSize(kBlock);
  plug->Reset();
  plug->RestorePreset(0);
  plug->SetInputChannelConnections(0, 2, true);
  plug->SetOutputChannelConnections(0, 2, true);
  Set(*plug, kModelType, model);
  Set(*plug, kThreshold, threshold);
  Set(*plug, kRatio, ratio);
  Set(*plug, kInputGain, input);
  Set(*plug, kOutputGain, output);
  IGraphics* pGraphics = plug->GetGUI();
  if (!pGraphics) {
    std::fprintf(stderr, "editorshot: the plug-in has no editor\n");
    return 1;
  }

  std::vector<double> l(kBlock), r(kBlock);
  double* ins[2] = {l.data(), r.data()};
  double* outs[2] = {l.data(), r.data()};
  const long total = static_cast<long>(seconds * kRate);
  const double framePeriod = kRate / pGraphics->FPS();
  double nextFrame = 0.0;
  for (long pos = 0; pos < total; pos += kBlock) {
    const int n = static_cast<int>(std::min<long>(kBlock, total - pos));
    for (int i = 0; i < n; ++i) {
      const double t = (pos + i) / kRate;
      const double swell = 0.05 + 0.9 * std::pow(std::sin(2 * kPi * 1.0 * t), 2);
      l[static_cast<size_t>(i)] = swell * std::sin(2 * kPi * 110.0 * t);
      r[static_cast<size_t>(i)] = 0.7 * swell * std::sin(2 * kPi * 165.0 * t);
    }
    plug->AttachInputBuffers(0, 2, ins);
    plug->AttachOutputBuffers(0, 2, outs);
    plug->ProcessBuffers(n);
    for (; nextFrame <= pos + n; nextFrame += framePeriod) pGraphics->Tick();
  }
  pGraphics->Tick();

  if (!LICE_WritePNG(outPath, pGraphics->GetSurface(), false)) {
    std::fprintf(stderr, "editorshot: cannot write %s\n", outPath);
    return 1;
  }
  std::printf("%s: %dx%d, %.2f s of signal\n", outPath, pGraphics->Width(), pGraphics->Height(), seconds);
  return 0;
}
