// A VST3 module loaded as a host loads it: the bundle's binary opened, its
// entry called (ModuleEntry with its handle on Linux, InitDll on Windows),
// the factory obtained, and the factory and class information read.
// Destruction releases the factory, calls the exit (ModuleExit, ExitDll)
// and closes the binary. Every answer of the module is checked:
// a module that misbehaves gives an error message, not a crash of the host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vst3/ipluginbase.h"

namespace kt {
namespace vst3host {

struct ClassDescription {
  Steinberg::FUID cid{};
  std::string cidText;  // 32 hex digits, word order, as hosts print it
  Steinberg::int32 cardinality = 0;
  std::string category;
  std::string name;
  // From PClassInfo2 when the factory serves it.
  bool hasInfo2 = false;
  Steinberg::uint32 classFlags = 0;
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
};

class Vst3Module {
public:
  // Whether the host calls the module's entry: hosts do on Linux; on
  // Windows InitDll is optional and some hosts never call it.
  enum class Entry { kCall, kSkip };

  // path: a bundle directory (Name.vst3) or the binary itself.
  static std::unique_ptr<Vst3Module> load(const std::string& path, std::string* error, Entry entry = Entry::kCall);
  // The binary inside a bundle: Name.vst3/Contents/<arch>-linux/Name.so, on
  // Windows Name.vst3/Contents/x86_64-win/Name.vst3 (x86-win on 32-bit).
  static std::string binaryPath(const std::string& bundlePath);
  ~Vst3Module();

  Steinberg::IPluginFactory* factory() const { return mFactory; }
  Steinberg::IPluginFactory2* factory2() const { return mFactory2; }
  Steinberg::IPluginFactory3* factory3() const { return mFactory3; }
  const Steinberg::PFactoryInfo& factoryInfo() const { return mFactoryInfo; }
  const std::vector<ClassDescription>& classes() const { return mClasses; }
  // The first class of the audio-effect category, or null.
  const ClassDescription* firstAudioClass() const;
  const std::string& path() const { return mBinary; }
  // The loader's handle (tools/loader), for callers that look up further
  // symbols.
  void* handle() const { return mHandle; }

private:
  Vst3Module() = default;
  bool readInfo(std::string* error);

  std::string mBinary;
  void* mHandle = nullptr;
  bool mEntered = false;
  Steinberg::IPluginFactory* mFactory = nullptr;
  Steinberg::IPluginFactory2* mFactory2 = nullptr;
  Steinberg::IPluginFactory3* mFactory3 = nullptr;
  Steinberg::PFactoryInfo mFactoryInfo{};
  std::vector<ClassDescription> mClasses;
};

// The platform's module entry and exit as hosts call them: ModuleEntry with
// the module's handle and ModuleExit on Linux, InitDll and ExitDll on
// Windows.
extern const char* const kModuleEntryName;
extern const char* const kModuleExitName;
// Calls an entry found under kModuleEntryName.
bool callModuleEntry(void* entry, void* module);

// Sets *error (when given) to message and answers false: how the host's
// calls report what went wrong.
bool fail(std::string* error, const std::string& message);
// Text of a fixed-width 8-bit field that may lack a terminator.
std::string fieldText(const char* field, size_t size);

}  // namespace vst3host
}  // namespace kt
