/*
 * Linux side of the loader interface, built on dlopen. A library's references are resolved when it
 * loads and its symbols stay local, and the loader never runs a DllMain.
 */
#include "tools/loader/ModuleLoader.h"

#include <dlfcn.h>
#include <link.h>

namespace kt {
namespace loader {

const bool kLoaderCallsDllMain = false;

LoadResult Load(const std::string& path)
{
  LoadResult r;
  // With RTLD_NOW an unresolved symbol fails the load here rather than at first use. RTLD_LOCAL
  // keeps this module's symbols from serving later modules.
  r.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!r.module) {
    const char* why = dlerror();
    r.error = "cannot load " + path + ": " + (why ? why : "unknown error");
  }
  return r;
}

void* Symbol(void* module, const char* name)
{
  return module && name ? dlsym(module, name) : nullptr;
}

void Unload(void* module)
{
  if (module) dlclose(module);
}

void* Program()
{
  // A null path gives a handle for the main program itself.
  return dlopen(nullptr, RTLD_NOW);
}

std::string FileName(void* module)
{
  link_map* map = nullptr;
  // The name comes from the module's link_map. Any failed step returns an empty string.
  if (!module || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return std::string();
  return map->l_name;
}

}  // namespace loader
}  // namespace kt
