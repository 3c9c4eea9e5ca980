// Each Windows module carries its own copy of the C++ run-time (linked
// statically), and that copy allocates its emergency exception pool (about
// 74 KB on x64) whenever the module is loaded, and never frees it: a host
// that scans or reloads plug-ins would keep that much per load. The
// modules' detach handlers free it when the host unloads them.
#pragma once

namespace __gnu_cxx {
// libstdc++'s own call that frees the run-time's pools.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace kt {

// Only from a module's detach handler, and only when the host unloads the
// module: at process exit the memory goes with the process, and threads
// ended mid-call may have left the heap locked. Nothing of the module runs
// afterwards but its static destructors.
inline void FreeRuntimePools() { __gnu_cxx::__freeres(); }

}  // namespace kt
