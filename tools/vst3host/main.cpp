// vst3host: an offline VST3 host. See usage() for the command line.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EditorHost.h"
#include "OfflineRenderer.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"
#include "FileBytes.h"
#include "lice/lice_png.h"
#include "tools/files/FileNames.h"
#include "tools/wav/WavFile.h"
#include "vst3/vst3strings.h"

using namespace kt::vst3host;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Prints the command line to stderr. It is called when argument parsing fails, when render lacks
// --in or --out (or has --out-f64 without --double), and for an unknown command.
void usage()
{
  std::fputs(
      "usage:\n"
      "  vst3host info BUNDLE [--class N]\n"
      "      factory, classes, buses and parameters of the first audio class (or class N)\n"
      "  vst3host render BUNDLE --in IN.wav --out OUT.wav [options]\n"
      "  vst3host state BUNDLE [options]            (state and parameters only, no audio)\n"
      "  vst3host editor BUNDLE [--ms N] [--shot OUT.png] [options]\n"
      "      the editor in a window of the desktop ($DISPLAY on Linux), run by the host's\n"
      "      loop for N ms\n"
      "      (default 10000), a screenshot of it, then the parameters' values\n"
      "options:\n"
      "  --sidechain SC.wav        feed the plug-in's auxiliary input bus\n"
      "  --block N                 frames per process call (default 512)\n"
      "  --max-block N             maxSamplesPerBlock promised in setupProcessing (default: --block)\n"
      "  --double                  process 64-bit samples (default 32-bit)\n"
      "  --out-f64 FILE            render with --double: also the output exactly as the plug-in\n"
      "                            wrote it, frames of interleaved little-endian doubles\n"
      "  --realtime                processMode realtime (default offline)\n"
      "  --param NAME=VALUE[@F]    set a parameter by title (or #id) to a plain value, at frame F\n"
      "  --norm NAME=VALUE[@F]     the same with a normalised value 0..1\n"
      "  --load-state FILE         controller state to restore before rendering\n"
      "  --save-state FILE         controller state to save afterwards\n"
      "  --load-component-state FILE, --save-component-state FILE   the same for the component\n"
      "  --class N                 the class index to instantiate\n"
      "  --ms N, --shot FILE       editor: how long it stays open; where its picture goes\n"
      "input WAV: 16/24-bit PCM or 32-bit float, mono or stereo; output: 32-bit float\n",
      stderr);
}

// One --param or --norm request. `frame` is the sample frame at which the change is scheduled, and
// it is 0 when no @F suffix is given.
struct Setting {
  std::string name;
  double value = 0;
  bool normalized = false;
  long frame = 0;
};

bool parseSetting(const std::string& text, bool normalized, Setting* s)
{
  // Splitting at the last '=' lets a parameter title contain '='. For example, "a=b=0.5@100" gives
  // name "a=b", value 0.5 and frame 100. A leading '=' (empty name) is rejected.
  const size_t eq = text.rfind('=');
  if (eq == std::string::npos || eq == 0)
    return false;
  s->name = text.substr(0, eq);
  std::string value = text.substr(eq + 1);
  s->frame = 0;
  if (const size_t at = value.find('@'); at != std::string::npos) {
    char* end = nullptr;
    s->frame = std::strtol(value.c_str() + at + 1, &end, 10);
    // Trailing characters after the frame number, such as "@12x", are rejected, and so is a
    // negative frame.
    if (*end != 0 || s->frame < 0)
      return false;
    // Cuts the "@F" suffix off so that strtod sees only the number.
    value.resize(at);
  }
  char* end = nullptr;
  s->value = std::strtod(value.c_str(), &end);
  s->normalized = normalized;
  // `end != c_str` rejects an empty value such as "gain=". `*end == 0` rejects trailing text such
  // as "0.5dB". isfinite rejects "inf" and "nan".
  return end != value.c_str() && *end == 0 && std::isfinite(s->value);
}

// `maxBlock` 0 means the value of --block, as usage says. `classIndex` -1 means the module's first
// audio class.
struct Options {
  std::string command, bundle, in, out, outF64, sidechain;
  std::string loadState, saveState, loadComponentState, saveComponentState;
  int32 block = 512;
  int32 maxBlock = 0;
  bool dbl = false;
  bool realtime = false;
  int classIndex = -1;
  int32 editorMs = 10000;
  std::string shot;
  std::vector<Setting> settings;
};

bool parseInt(const char* text, int32 minimum, int32* out)
{
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // Accepts only a whole decimal number between `minimum` and 2^24 (16777216). For example, "512"
  // passes, "512k" fails on trailing text, "" fails because nothing was read, and "0" fails when
  // the minimum is 1.
  if (*end != 0 || end == text || v < minimum || v > 1 << 24)
    return false;
  *out = static_cast<int32>(v);
  return true;
}

bool parseArgs(int argc, char** argv, Options* o)
{
  // argv[1] is the command and argv[2] the bundle; options start at argv[3].
  if (argc < 3)
    return false;
  o->command = argv[1];
  o->bundle = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    // Each call advances `i` past the value it returns, so the for loop does not read that value
    // again as an option.
    auto next = [&]() { return std::string(argv[++i]); };
    if (a == "--double") {
      o->dbl = true;
    } else if (a == "--realtime") {
      o->realtime = true;
    } else if (!hasValue) {
      std::fprintf(stderr, "missing value for %s\n", a.c_str());
      return false;
    } else if (a == "--in") {
      o->in = next();
    } else if (a == "--out") {
      o->out = next();
    } else if (a == "--out-f64") {
      o->outF64 = next();
    } else if (a == "--sidechain") {
      o->sidechain = next();
    } else if (a == "--ms") {
      // --ms accepts 0, which closes the editor without running the loop.
      if (!parseInt(argv[++i], 0, &o->editorMs)) {
        std::fprintf(stderr, "bad number for --ms: %s\n", argv[i]);
        return false;
      }
    } else if (a == "--shot") {
      o->shot = next();
    } else if (a == "--block" || a == "--max-block" || a == "--class") {
      int32 v = 0;
      // --block and --max-block need at least 1. For --class the number is parsed again with
      // minimum 0, so "--class 0" passes: the first parse fails because 0 < 1, and the second
      // succeeds.
      if (!parseInt(argv[++i], 1, &v) && !(a == "--class" && parseInt(argv[i], 0, &v))) {
        std::fprintf(stderr, "bad number for %s: %s\n", a.c_str(), argv[i]);
        return false;
      }
      (a == "--block" ? o->block : a == "--max-block" ? o->maxBlock : o->classIndex) = v;
    } else if (a == "--param" || a == "--norm") {
      Setting s;
      if (!parseSetting(next(), a == "--norm", &s)) {
        // `argv[i]` is the rejected value here, because next() has already advanced `i`.
        std::fprintf(stderr, "bad setting for %s: %s (want NAME=VALUE or NAME=VALUE@FRAME)\n", a.c_str(), argv[i]);
        return false;
      }
      o->settings.push_back(s);
    } else if (a == "--load-state") {
      o->loadState = next();
    } else if (a == "--save-state") {
      o->saveState = next();
    } else if (a == "--load-component-state") {
      o->loadComponentState = next();
    } else if (a == "--save-component-state") {
      o->saveComponentState = next();
    } else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

const char* busTypeName(BusType t)
{
  return t == kMain ? "main" : (t == kAux ? "aux" : "other");
}

void printInfo(const Vst3Module& module, const Vst3Plugin* plugin)
{
  const PFactoryInfo& f = module.factoryInfo();
  std::printf("module: %s\n", module.path().c_str());
  // fieldText is given each array's size, so a fixed-size factory string is read no further than
  // its buffer.
  std::printf("factory: vendor \"%s\" url \"%s\" email \"%s\" flags %d\n",
              fieldText(f.vendor, sizeof f.vendor).c_str(), fieldText(f.url, sizeof f.url).c_str(),
              fieldText(f.email, sizeof f.email).c_str(), f.flags);
  for (size_t i = 0; i < module.classes().size(); ++i) {
    const ClassDescription& c = module.classes()[i];
    std::printf("class %zu: %s \"%s\" category \"%s\" cardinality %d", i, c.cidText.c_str(), c.name.c_str(),
                c.category.c_str(), c.cardinality);
    if (c.hasInfo2)
      std::printf(" flags %u sub \"%s\" vendor \"%s\" version \"%s\" sdk \"%s\"", c.classFlags,
                  c.subCategories.c_str(), c.vendor.c_str(), c.version.c_str(), c.sdkVersion.c_str());
    std::printf("\n");
  }
  // Without an instance, only the module and its class list are printed. run() takes this path
  // when info finds no usable class.
  if (!plugin)
    return;
  std::printf("instance: %s\n", plugin->isSingleComponent() ? "single component" : "component + controller");
  for (BusDirection dir : {kInput, kOutput}) {
    const auto buses = plugin->audioBuses(dir);
    for (size_t i = 0; i < buses.size(); ++i)
      std::printf("%s bus %zu: \"%s\" %s, %d channels, flags %u\n", dir == kInput ? "input" : "output", i,
                  buses[i].name.c_str(), busTypeName(buses[i].type), buses[i].channels, buses[i].flags);
  }
  for (const ParamDescription& p : plugin->parameters()) {
    TChar text[128] = {};
    // Asks the controller to format the parameter's current normalised value. The 128-TChar buffer
    // starts zero-filled.
    plugin->controller()->getParamStringByValue(p.id, plugin->controller()->getParamNormalized(p.id), text);
    std::printf("param %u: \"%s\" [%s] steps %d default %.6g flags 0x%x value \"%s\"\n", p.id, p.title.c_str(),
                p.units.c_str(), p.stepCount, p.defaultNormalized, p.flags, toUtf8(text, 128).c_str());
  }
}

// The offline host renders mono or stereo files.
bool loadAudio(const std::string& path, WavFile* audio, std::string* error)
{
  std::string why;
  if (!audio->Load(path, &why)) {
    *error = path + ": " + why;
    return false;
  }
  // A file that loads fine but has more than two channels is still refused, with the path prefixed
  // to the reason.
  if (audio->NumChannels() > 2) {
    *error = path + ": " + std::to_string(audio->NumChannels()) + " channels (mono or stereo only)";
    return false;
  }
  return true;
}

bool saveAudio(const std::string& path, const WavFile& audio, std::string* error)
{
  std::string why;
  // On failure, the path is prefixed to the reason the WAV writer gave.
  if (audio.Save(path, &why))
    return true;
  *error = path + ": " + why;
  return false;
}

// Little-endian doubles, as the machines this runs on store them.
bool saveDoubles(const std::string& path, const std::vector<double>& samples, std::string* error)
{
  std::vector<unsigned char> bytes(samples.size() * sizeof(double));
  // The copy is skipped for an empty vector, whose data() may be null; an empty file is then
  // written.
  if (!bytes.empty())
    std::memcpy(bytes.data(), samples.data(), bytes.size());
  return writeFileBytes(path, bytes, error);
}

// The editor in a window of the host's, its run loop run for o.editorMs,
// then its picture and the parameters as the user left them.
bool showEditor(Vst3Plugin& plugin, const Options& o, std::string* error)
{
  // Asks the controller for its "editor" view; a null result means the plug-in offers none.
  IPlugView* view = plugin.controller()->createView("editor");
  if (!view) {
    *error = "the plug-in has no editor view";
    return false;
  }
  // The editor always uses the default host options.
  EditorHost* host = EditorHost::create({});
  bool ok = host->open(view, error);
  if (ok) {
    host->run(o.editorMs);
    if (!o.shot.empty()) {
      const auto picture = host->screenshot();
      std::vector<unsigned char> png;
      // `ok` turns false if there is no picture, PNG encoding fails or the write fails. The
      // write's own reason is dropped in favour of a generic message.
      ok = picture && LICE_EncodePNG(picture.get(), png, false) && writeFileBytes(o.shot, png, nullptr);
      if (!ok)
        *error = "cannot write " + o.shot;
    }
    // close runs only after a successful open. Both references are dropped afterwards either way.
    host->close();
  }
  host->release();
  view->release();
  if (!ok)
    return false;
  // The parameters are printed after the editor has closed, so any value changed in the editor
  // shows here.
  for (const ParamDescription& p : plugin.parameters()) {
    TChar text[128] = {};
    plugin.controller()->getParamStringByValue(p.id, plugin.controller()->getParamNormalized(p.id), text);
    std::printf("param %u: \"%s\" %.6g \"%s\"\n", p.id, p.title.c_str(), plugin.controller()->getParamNormalized(p.id),
                toUtf8(text, 128).c_str());
  }
  return true;
}

// Returns 0 on success, 1 for usage errors or an unknown parameter, and 2 when loading, rendering,
// editor or file operations fail.
int run(const Options& o)
{
  std::string error;
  auto module = Vst3Module::load(o.bundle, &error);
  if (!module) {
    std::fprintf(stderr, "vst3host: %s\n", error.c_str());
    return 2;
  }
  const ClassDescription* cls = nullptr;
  // An index past the class list leaves `cls` null, which gives "no such audio class". info still
  // lists the module in that case.
  if (o.classIndex >= 0 && o.classIndex < static_cast<int>(module->classes().size()))
    cls = &module->classes()[static_cast<size_t>(o.classIndex)];
  else if (o.classIndex < 0)
    cls = module->firstAudioClass();
  if (!cls) {
    if (o.command == "info") {
      printInfo(*module, nullptr);
      return 0;
    }
    std::fprintf(stderr, "vst3host: no such audio class\n");
    return 2;
  }
  auto plugin = Vst3Plugin::create(*module, *cls, &error);
  if (!plugin) {
    std::fprintf(stderr, "vst3host: %s\n", error.c_str());
    return 2;
  }
  if (o.command == "info") {
    printInfo(*module, plugin.get());
    return 0;
  }

  // One byte buffer is reused for every state read and write below.
  std::vector<uint8> bytes;
  // Component state is restored before controller state, and both before any parameter changes or
  // rendering.
  if (!o.loadComponentState.empty() &&
      !(readFileBytes(o.loadComponentState, &bytes, &error) && plugin->setComponentState(bytes, &error))) {
    std::fprintf(stderr, "vst3host: %s\n", error.c_str());
    return 2;
  }
  if (!o.loadState.empty() &&
      !(readFileBytes(o.loadState, &bytes, &error) && plugin->setControllerState(bytes, &error))) {
    std::fprintf(stderr, "vst3host: %s\n", error.c_str());
    return 2;
  }

  RenderOptions ro;
  ro.blockSize = o.block;
  ro.maxBlock = o.maxBlock;
  ro.sampleSize = o.dbl ? kSample64 : kSample32;
  ro.processMode = o.realtime ? kRealtime : kOffline;
  for (const Setting& s : o.settings) {
    ParamDescription p;
    if (!plugin->findParameter(s.name, &p)) {
      std::fprintf(stderr, "vst3host: no parameter \"%s\"\n", s.name.c_str());
      return 1;
    }
    // A plain value is converted by the controller, and the result is clamped to 0..1. For
    // example, --norm mix=1.5 is scheduled as 1.0.
    const double n = s.normalized ? s.value : plugin->controller()->plainParamToNormalized(p.id, s.value);
    ro.changes.push_back({p.id, std::fmin(1.0, std::fmax(0.0, n)), s.frame});
  }

  if (o.command == "render") {
    // --out-f64 is refused without --double, since only a 64-bit render fills `output64`.
    if (o.in.empty() || o.out.empty() || (!o.outF64.empty() && !o.dbl)) {
      usage();
      return 1;
    }
    WavFile in, sc;
    // The sidechain is loaded only when given, and gets the same mono or stereo check as the
    // input.
    if (!loadAudio(o.in, &in, &error) || (!o.sidechain.empty() && !loadAudio(o.sidechain, &sc, &error))) {
      std::fprintf(stderr, "vst3host: %s\n", error.c_str());
      return 2;
    }
    RenderResult result;
    if (!render(*plugin, in, o.sidechain.empty() ? nullptr : &sc, ro, &result, &error) ||
        !saveAudio(o.out, result.output, &error) ||
        (!o.outF64.empty() && !saveDoubles(o.outF64, result.output64, &error))) {
      std::fprintf(stderr, "vst3host: %s\n", error.c_str());
      return 2;
    }
    std::printf("rendered %ld frames in %ld blocks: %d -> %d channels, sidechain %d channels, %s\n",
                static_cast<long>(in.NumFrames()),
                result.blocks, result.mainInputChannels, result.outputChannels, result.sidechainChannels,
                o.dbl ? "64-bit" : "32-bit");
    for (const auto& [id, value] : result.outputParams)
      std::printf("output param %u: %.6g\n", id, value);
  } else if (o.command == "state") {
    // Without audio there is no timeline, so each change is set on the controller at once and its
    // frame is ignored.
    for (const ScheduledChange& c : ro.changes)
      plugin->controller()->setParamNormalized(c.id, c.normalized);
  } else if (o.command == "editor") {
    for (const ScheduledChange& c : ro.changes)
      plugin->controller()->setParamNormalized(c.id, c.normalized);
    if (!showEditor(*plugin, o, &error)) {
      std::fprintf(stderr, "vst3host: %s\n", error.c_str());
      return 2;
    }
  } else {
    usage();
    return 1;
  }

  // States are saved after the command, so they include rendered parameter changes or values set
  // in the editor.
  if (!o.saveState.empty() &&
      !(plugin->getControllerState(&bytes, &error) && writeFileBytes(o.saveState, bytes, &error))) {
    std::fprintf(stderr, "vst3host: %s\n", error.c_str());
    return 2;
  }
  if (!o.saveComponentState.empty() &&
      !(plugin->getComponentState(&bytes, &error) && writeFileBytes(o.saveComponentState, bytes, &error))) {
    std::fprintf(stderr, "vst3host: %s\n", error.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  // The arguments pass through Utf8Arguments before parsing.
  kt::files::Utf8Arguments(&argc, &argv);
  Options o;
  if (!parseArgs(argc, argv, &o)) {
    usage();
    return 1;
  }
  // The plug-in goes before its module: run() keeps that order.
  return run(o);
}
