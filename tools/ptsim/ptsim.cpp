// ptsim: plays Pro Tools to a plug-in module. Loads and opens the module by
// the Windows or the Mac entry path, lists its group and effect types,
// inserts a process of one type, runs EffectInit, and then runs the actions
// of the command line in order: listing and automating controls, bypass,
// sidechain, rendering WAV files, saving, restoring and comparing the chunk.
// Closes and unloads the module at the end.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtas/PlugInStemFormat.h"
#include "platform/rtas/PlugInTypes.h"
#include "tools/files/FileNames.h"
#include "tools/ptsim/PtHostLibraries.h"
#include "tools/ptsim/PtModule.h"
#include "tools/ptsim/PtProcess.h"
#include "tools/wav/WavFile.h"

using namespace ptsim;

namespace {

// Printed to stderr when parsing fails. Options set how the module is loaded and inserted; actions
// run in command-line order once the process exists.
constexpr char kUsage[] =
    "usage: ptsim [options] MODULE [actions...]\n"
    "options:\n"
    "  --entry win|win-export|mac  entry path (default win: the routines the module\n"
    "                              registers with DAE at attach)\n"
    "  --no-dae-registration       DAE offers no SetPlugInOpenAndCloseProcs\n"
    "  --dae-bind-error N          DAE refuses the plug-in library with error N\n"
    "  --type N                    effect type to insert, from 1 (default 1)\n"
    "  --rate HZ                   sample rate (default: the first input file's, else 48000)\n"
    "  --block N                   frames per audio call (default 512)\n"
    "actions, in order:\n"
    "  --list                      group, effect types and views\n"
    "  --controls                  controls with kind, range, value and text\n"
    "  --set I=V                   automate control I to plain value V\n"
    "  --set-normalised I=V        automate control I to normalised value V\n"
    "  --sweep                     automate every control across its range\n"
    "  --bypass on|off             the host's bypass switch\n"
    "  --sidechain on|off          connect or disconnect the sidechain\n"
    "  --sidechain-file FILE       the sidechain signal for renders (first channel)\n"
    "  --render IN OUT             render WAV file IN to 32-bit float WAV file OUT\n"
    "  --save-chunk FILE           save the plug-in's chunk\n"
    "  --load-chunk FILE           restore a chunk\n"
    "  --compare-chunk FILE        compare a chunk with the current settings\n";

// One command-line action with its raw text arguments; --set and --bypass style values are parsed
// again when the action runs.
struct Action {
  std::string name;
  std::string arg1;
  std::string arg2;
};

// Defaults for a run. A rate of 0 means the rate is picked by DefaultRate.
struct Options {
  EntryPath entry = EntryPath::kWinRegistered;
  bool daeRegistration = true;
  int32_t bindError = 0;
  int32_t type = 1;
  int32_t rate = 0;
  int32_t block = 512;
  std::string module;
  std::vector<Action> actions;
};

// The whole string must be a decimal number in int32 range: "12x", "" and values that overflow
// long or int32 fail. strtol skips leading whitespace, so " 7" gives 7.
bool ParseInt(const std::string& text, int32_t* value) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno || end == text.c_str() || *end || v < INT32_MIN || v > INT32_MAX) return false;
  *value = int32_t(v);
  return true;
}

// Rejects trailing text, range errors and infinite or NaN results.
bool ParseDouble(const std::string& text, double* value) {
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return !errno && end != text.c_str() && !*end && std::isfinite(*value);
}

// "I=V"
bool ParseAssignment(const std::string& text, int32_t* index, double* value) {
  // The text is split at the first '='. For example, "3=0.5" gives index 3 and value 0.5, while
  // "3=a=b" fails because "a=b" is not a number.
  const size_t eq = text.find('=');
  return eq != std::string::npos && ParseInt(text.substr(0, eq), index) &&
         ParseDouble(text.substr(eq + 1), value);
}

// Only the exact lowercase words are accepted.
bool ParseOnOff(const std::string& text, bool* on) {
  if (text != "on" && text != "off") return false;
  *on = text == "on";
  return true;
}

// Options and actions may be interleaved, and a repeated option keeps its last value. The one
// argument not starting with '-' is the module (a lone "-" counts as one); a second such argument,
// an unknown option or a missing module makes parsing fail.
bool ParseArgs(int argc, char** argv, Options* o) {
  static const char* kOneArg[] = {"--set", "--set-normalised", "--bypass", "--sidechain",
                                  "--sidechain-file", "--save-chunk", "--load-chunk",
                                  "--compare-chunk"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Consumes the following argument by advancing i, so the outer loop skips it.
    auto next = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v, w;
    if (a == "--entry") {
      if (!next(&v) || !ParseEntryPath(v, &o->entry)) return false;
    } else if (a == "--no-dae-registration") {
      o->daeRegistration = false;
    } else if (a == "--dae-bind-error") {
      if (!next(&v) || !ParseInt(v, &o->bindError)) return false;
    } else if (a == "--type") {
      if (!next(&v) || !ParseInt(v, &o->type)) return false;
    } else if (a == "--rate") {
      if (!next(&v) || !ParseInt(v, &o->rate) || o->rate <= 0) return false;
    } else if (a == "--block") {
      // The block must lie in 1..kPI_MaxFramesPerBlock.
      if (!next(&v) || !ParseInt(v, &o->block) || o->block < 1 ||
          o->block > kPI_MaxFramesPerBlock)
        return false;
    } else if (a == "--list" || a == "--controls" || a == "--sweep") {
      o->actions.push_back({a, "", ""});
    } else if (a == "--render") {
      if (!next(&v) || !next(&w)) return false;
      o->actions.push_back({a, v, w});
    } else if (std::find(std::begin(kOneArg), std::end(kOneArg), a) != std::end(kOneArg)) {
      if (!next(&v)) return false;
      // Malformed values stop here, before anything is loaded.
      int32_t index = 0;
      double value = 0.0;
      bool on = false;
      // The value is only validated here; the action stores the text and RunAction parses it
      // again.
      if ((a == "--set" || a == "--set-normalised") && !ParseAssignment(v, &index, &value))
        return false;
      if ((a == "--bypass" || a == "--sidechain") && !ParseOnOff(v, &on)) return false;
      o->actions.push_back({a, v, ""});
    } else if (a.size() > 1 && a[0] == '-') {
      return false;
    } else if (o->module.empty()) {
      o->module = a;
    } else {
      return false;
    }
  }
  return !o->module.empty();
}

// Reads the four bytes from most to least significant, shows unprintable ones as '.', and appends
// the hex. For example, 0x41424344 prints as 'ABCD' (0x41424344).
std::string Code(OSType code) {
  char text[32];
  char c[4];
  for (int i = 0; i < 4; ++i) {
    const char ch = char((code >> (24 - 8 * i)) & 0xFF);
    c[i] = (ch >= 32 && ch < 127) ? ch : '.';
  }
  std::snprintf(text, sizeof(text), "'%c%c%c%c' (0x%08X)", c[0], c[1], c[2], c[3], unsigned(code));
  return text;
}

// Line feeds shown as "\n", so that every name stays on its line.
std::string Quoted(const std::string& names) {
  std::string out = "\"";
  for (char ch : names) out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  return out + "\"";
}

// Joins the values with spaces, or returns "none" for an empty list.
std::string Numbers(const std::vector<int32_t>& values) {
  std::string out;
  for (int32_t v : values) out += (out.empty() ? "" : " ") + std::to_string(v);
  return out.empty() ? "none" : out;
}

// Linear search of the category table, with "?" for a category it lacks.
const char* CategoryName(int32_t category) {
  for (const PlugInCategoryName& entry : kPlugInCategoryNames)
    if (entry.category == category) return entry.name;
  return "?";
}

const char* KindName(int32_t kind) {
  static const char* kNames[] = {"on/off", "list", "discrete", "linear"};
  // Kinds 0 to 3 index the table; any other value prints "?".
  return kind >= 0 && kind < 4 ? kNames[kind] : "?";
}

void PrintGroup(const GroupInfo& g) {
  std::printf("manufacturer: %s %s\n", Quoted(g.manufacturerNames).c_str(),
              Code(g.manufacturerID).c_str());
  std::printf("plug-in: %s version %d\n", Quoted(g.plugInNames).c_str(), g.version);
  std::printf("group gestalts: %s\n", Numbers(g.gestalts).c_str());
  std::string views;
  for (const auto& v : g.views) views += (views.empty() ? "" : " ") + v;
  std::printf("views: %s\n", views.empty() ? "none" : views.c_str());
  std::printf("effect types: %zu\n", g.types.size());
  // Types are printed from 1, matching the numbering --type uses.
  for (size_t i = 0; i < g.types.size(); ++i) {
    const EffectTypeInfo& t = g.types[i];
    std::printf("type %zu: %s plug-in %s names %s category %d (%s) rates %d "
                "stems in %d (%d ch) out %d (%d ch) sidechain %d (%d ch) gestalts %s%s\n",
                i + 1, Code(t.typeID).c_str(), Code(t.plugInID).c_str(), Quoted(t.names).c_str(),
                t.category, CategoryName(t.category), t.sampleRateSupport, t.inputStem,
                t.numInputs, t.outputStem, t.numOutputs, t.sidechainStem, t.numSidechainInputs,
                Numbers(t.gestalts).c_str(), t.hasProcessCreator ? "" : " (no process creator)");
  }
}

void PrintControl(const PtProcess& p, int32_t index) {
  ControlInfo c;
  // A control whose info cannot be read is skipped silently. GetPlain's result is ignored, so
  // plain stays 0 if it fails.
  if (p.GetControl(index, &c) != kNoErr) return;
  double plain = 0.0;
  p.GetPlain(index, &plain);
  std::printf("control %d: %s %s %s", index, Code(c.id).c_str(), Quoted(c.names).c_str(),
              KindName(c.kind));
  // Stepped controls show their step count; continuous ones show their step size.
  if (c.numSteps > 0)
    std::printf(" %g..%g (%d steps)", c.minimum, c.maximum, c.numSteps);
  else
    std::printf(" %g..%g step %g", c.minimum, c.maximum, c.step);
  std::printf(" default \"%s\"%s%s value %g \"%s\"\n", p.ValueText(index, c.defaultValue).c_str(),
              c.automatable ? " automatable" : "", c.isMasterBypass ? " master-bypass" : "",
              plain, p.ValueText(index).c_str());
}

// Positions a sweep visits: every position of a small discrete control,
// eleven spread ones of a large one, five of a continuous one.
std::vector<double> SweepValues(const ControlInfo& c) {
  // For example, 4 steps give 0, 1/3, 2/3 and 1; 100 steps give 0, 0.1 … 1; a continuous control
  // gives 0, 0.25, 0.5, 0.75 and 1; a single step gives only 0. All of these are normalised values
  // for Automate.
  const int32_t points = c.numSteps > 0 && c.numSteps <= 11 ? c.numSteps
                         : c.numSteps > 0                   ? 11
                                                            : 5;
  std::vector<double> values;
  for (int32_t i = 0; i < points; ++i) values.push_back(points > 1 ? double(i) / (points - 1) : 0.0);
  return values;
}

bool Sweep(PtProcess& p) {
  // NumControls is queried again on each pass, so the bound follows whatever the plug-in reports.
  for (int32_t index = 1; index <= p.NumControls(); ++index) {
    ControlInfo c;
    double before = 0.0;
    // If a control's info or value cannot be read, the sweep fails without a message.
    if (p.GetControl(index, &c) != kNoErr || p.GetValue(index, &before) != kNoErr) return false;
    std::string shown;
    for (double v : SweepValues(c)) {
      const ComponentResult r = p.Automate(index, v);
      if (r != kNoErr) {
        std::printf("sweep control %d: error %d\n", index, r);
        return false;
      }
      shown += " \"" + p.ValueText(index) + "\"";
    }
    // Restores the normalised value read before the sweep; the result of this call is ignored.
    p.Automate(index, before);
    std::printf("sweep control %d:%s\n", index, shown.c_str());
  }
  return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(kt::files::Open(path, "rb"), std::fclose);
  if (!f) return false;
  uint8_t buffer[4096];
  size_t n;
  bytes->clear();
  while ((n = std::fread(buffer, 1, sizeof(buffer), f.get())) > 0) {
    // Files over 1 << 26 bytes (64 MiB) are refused, as are read errors.
    if (bytes->size() + n > (size_t(1) << 26)) return false;
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  return !std::ferror(f.get());
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(kt::files::Open(path, "wb"), std::fclose);
  // True only when the file opened and every byte was written; the close result is not checked.
  return f && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

// State shared by the actions of one run. The sidechain samples come from --sidechain-file and
// serve every later render; sidechainConnected tracks only successful --sidechain actions and is
// used only in the render report.
struct Session {
  const Options& options;
  PtModule& module;
  PtProcess& process;
  std::vector<float> sidechain;
  bool haveSidechainFile = false;
  bool sidechainConnected = false;
};

// Renders one WAV file through the process and reports frames, calls, bypass, sidechain state and
// per-channel peaks.
bool Render(Session& s, const std::string& inPath, const std::string& outPath) {
  WavFile in;
  std::string error;
  if (!in.Load(inPath, &error)) {
    std::printf("render: %s: %s\n", inPath.c_str(), error.c_str());
    return false;
  }
  // No resampling is done, so the file must run at the process's rate.
  if (in.sampleRate != s.process.SampleRate()) {
    std::printf("render: %s runs at %d Hz, the process at %d Hz\n", inPath.c_str(), in.sampleRate,
                s.process.SampleRate());
    return false;
  }
  Channels outputs;
  int32_t calls = 0;
  const ComponentResult r = s.process.RenderSignal(
      in.channels, s.haveSidechainFile ? &s.sidechain : nullptr, s.options.block, &outputs, &calls);
  if (r != kNoErr) {
    std::printf("render: error %d\n", r);
    return false;
  }
  WavFile out;
  out.sampleRate = in.sampleRate;
  out.channels = outputs;
  if (!out.Save(outPath, &error)) {
    std::printf("render: %s: %s\n", outPath.c_str(), error.c_str());
    return false;
  }
  std::string peaks;
  for (const auto& channel : outputs) {
    float peak = 0.0f;
    // The peak is the largest absolute sample, so a silent channel reports 0.
    for (float x : channel) peak = std::max(peak, std::fabs(x));
    char text[32];
    std::snprintf(text, sizeof(text), " %.6f", double(peak));
    peaks += text;
  }
  std::printf("render: %zu frames in %d calls, %d in %d out, bypass %s, sidechain %s, peaks%s\n",
              in.NumFrames(), calls, in.NumChannels(), s.process.NumOutputs(),
              s.process.IsBypassed() ? "on" : "off", s.sidechainConnected ? "on" : "off",
              peaks.c_str());
  return true;
}

// Runs one action and returns false to stop the run; an unknown action name also fails.
bool RunAction(Session& s, const Action& a) {
  PtProcess& p = s.process;
  if (a.name == "--list") {
    GroupInfo g;
    const ComponentResult r = s.module.ReadGroup(&g);
    if (r != kNoErr) {
      std::printf("list: error %d\n", r);
      return false;
    }
    PrintGroup(g);
    return true;
  }
  if (a.name == "--controls") {
    std::printf("controls: %d\n", p.NumControls());
    for (int32_t i = 1; i <= p.NumControls(); ++i) PrintControl(p, i);
    return true;
  }
  if (a.name == "--set" || a.name == "--set-normalised") {
    int32_t index = 0;
    double value = 0.0;
    if (!ParseAssignment(a.arg1, &index, &value)) return false;
    const ComponentResult r =
        a.name == "--set" ? p.AutomatePlain(index, value) : p.Automate(index, value);
    // The result code and the control's current text are printed even when the call failed.
    std::printf("set control %d: %d \"%s\"\n", index, r, p.ValueText(index).c_str());
    return r == kNoErr;
  }
  if (a.name == "--sweep") return Sweep(p);
  if (a.name == "--bypass") {
    bool on = false;
    if (!ParseOnOff(a.arg1, &on)) return false;
    const ComponentResult r = p.SetBypass(on);
    std::printf("bypass %s: %d\n", a.arg1.c_str(), r);
    return r == kNoErr;
  }
  if (a.name == "--sidechain") {
    bool on = false;
    if (!ParseOnOff(a.arg1, &on)) return false;
    const ComponentResult r = p.ConnectSidechain(on);
    if (r == kNoErr) s.sidechainConnected = on;
    std::printf("sidechain %s: %d\n", a.arg1.c_str(), r);
    return r == kNoErr;
  }
  if (a.name == "--sidechain-file") {
    WavFile key;
    std::string error;
    if (!key.Load(a.arg1, &error)) {
      std::printf("sidechain file: %s: %s\n", a.arg1.c_str(), error.c_str());
      return false;
    }
    // Only the file's first channel is kept as the sidechain.
    s.sidechain = key.channels[0];
    s.haveSidechainFile = true;
    return true;
  }
  if (a.name == "--render") return Render(s, a.arg1, a.arg2);
  if (a.name == "--save-chunk" || a.name == "--load-chunk" || a.name == "--compare-chunk") {
    std::vector<OSType> ids;
    ComponentResult r = p.ChunkIDs(&ids);
    // Every chunk action works on the first chunk ID the plug-in lists, and fails when it lists
    // none.
    if (r != kNoErr || ids.empty()) {
      std::printf("chunk: the plug-in offers none (%d)\n", r);
      return false;
    }
    std::vector<uint8_t> chunk;
    if (a.name == "--save-chunk") {
      r = p.SaveChunk(ids[0], &chunk);
      // A failed file write returns false without a message.
      if (r == kNoErr && !WriteFile(a.arg1, chunk)) return false;
      std::printf("save chunk %s: %d, %zu bytes\n", Code(ids[0]).c_str(), r, chunk.size());
      return r == kNoErr;
    }
    if (!ReadFile(a.arg1, &chunk)) {
      std::printf("chunk: cannot read %s\n", a.arg1.c_str());
      return false;
    }
    if (a.name == "--load-chunk") {
      r = p.RestoreChunk(ids[0], chunk);
      std::printf("load chunk %s: %d\n", Code(ids[0]).c_str(), r);
      return r == kNoErr;
    }
    bool equal = false;
    // Compares against the active chunk, so no chunk ID is passed.
    r = p.CompareChunk(chunk, &equal);
    std::printf("compare chunk: %d, %s\n", r, r == kNoErr ? (equal ? "equal" : "different") : "-");
    return r == kNoErr;
  }
  return false;
}

// The rate of the first file rendered, 48 kHz without one.
int32_t DefaultRate(const Options& o) {
  // Only the first --render action counts: if its file will not load, 48000 is used rather than
  // trying later renders. The file is loaded here once more than the render itself loads it.
  for (const Action& a : o.actions) {
    if (a.name != "--render") continue;
    WavFile in;
    std::string error;
    if (in.Load(a.arg1, &error)) return in.sampleRate;
    break;
  }
  return 48000;
}

int Run(const Options& o) {
  PtHostLibraries& host = PtHostLibraries::Get();
  // Host behaviour is set before the module loads, so the module's attach already sees it.
  host.OfferOpenCloseRegistration(o.daeRegistration);
  host.bindError = o.bindError;

  std::string error;
  auto module = PtModule::Load(o.module, o.entry, &error);
  if (!module) {
    std::printf("load %s: %s\n", o.module.c_str(), error.c_str());
    return 1;
  }
  std::printf("module: %s (entry %s)\n", o.module.c_str(), EntryPathName(o.entry));
  // The registration line is printed only for the Windows entry paths.
  if (o.entry != EntryPath::kMac)
    std::printf("attach: open and close routines %s\n",
                module->RegisteredWithDAE() ? "registered with DAE" : "not registered");
  const int32_t opened = module->Open();
  std::printf("open: %d\n", opened);
  // Resource files are listed whether or not open succeeded.
  for (const ResourceFileRecord& file : host.resourceFiles)
    std::printf("resource file: %s (%s)\n", file.path.c_str(),
                file.registered ? "registered" : "unregistered");
  if (opened != kNoErr) return 1;

  GroupInfo group;
  ComponentResult r = module->ReadGroup(&group);
  // --type counts from 1 and must not exceed the number of types in the group.
  if (r != kNoErr || o.type < 1 || o.type > int32_t(group.types.size())) {
    std::printf("insert: no effect type %d (%d)\n", o.type, r);
    return 1;
  }
  const EffectTypeInfo& type = group.types[size_t(o.type - 1)];
  // The rate is --rate if given, else the first rendered file's rate, else 48000; it is checked
  // against the type's support before inserting.
  const int32_t rate = o.rate > 0 ? o.rate : DefaultRate(o);
  if (!SampleRateSupported(type.sampleRateSupport, rate)) {
    std::printf("insert: type %d does not run at %d Hz\n", o.type, rate);
    return 1;
  }
  bool ok = true;
  {
    auto process = module->Insert(o.type - 1, rate, o.block, &r);
    std::printf("insert type %d %s at %d Hz: %d\n", o.type, Code(type.typeID).c_str(), rate, r);
    if (!process) return 1;
    // The EffectInit result is printed but not checked, and the actions run regardless.
    r = process->EffectInit();
    std::printf("effect init: %d, %d controls\n", r, process->NumControls());
    // Each run starts with no sidechain file and the sidechain disconnected.
    Session session{o, *module, *process, {}, false, false};
    for (const Action& a : o.actions) {
      // The first failing action skips the remaining ones, but the module is still closed and
      // unloaded.
      if (!RunAction(session, a)) {
        std::printf("action %s failed\n", a.name.c_str());
        ok = false;
        break;
      }
    }
  }
  const int32_t closed = module->Close();
  std::printf("close: %d\n", closed);
  // Unloads the module, after which the resource files still registered are counted.
  module.reset();
  int32_t stillRegistered = 0;
  // Each registered flag adds 0 or 1.
  for (const ResourceFileRecord& file : host.resourceFiles) stillRegistered += file.registered;
  std::printf("unload: %d resource files still registered\n", stillRegistered);
  // Exit status 0 requires every action to succeed and Close to return kNoErr.
  return ok && closed == kNoErr ? 0 : 1;
}

}  // namespace

// A command line that fails to parse prints the usage and exits with 2, apart from the 1 that Run
// returns on failure.
int main(int argc, char** argv) {
  kt::files::Utf8Arguments(&argc, &argv);
  Options options;
  if (!ParseArgs(argc, argv, &options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return Run(options);
}
