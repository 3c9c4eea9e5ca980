// The C boundary between a Pro Tools plug-in module and the process that
// loads it. Shared by the plug-in library (module side) and by the host
// simulator (host side); it holds no C++ types of either.
//
// 1. Host libraries in the loading process
//
//    The module asks the process for an already loaded host library by its
//    file name and for the library's functions by name or by ordinal
//    (HostLookup.h). On Windows that is GetModuleHandle("DAE.DLL") and
//    GetProcAddress, and the host's libraries are DLLs (the simulator's
//    stand-ins, tools/ptsim/standin). On Linux the host stands for each of
//    its libraries by one exported C function of type PI_HostGetProcAddress,
//    named after the library: the library's file name up to its first '.',
//    as written, followed by "_GetProcAddress":
//
//        "DAE.DLL"     -> DAE_GetProcAddress
//        "DigiExt.dll" -> DigiExt_GetProcAddress
//
//    The module finds it with dlsym(RTLD_DEFAULT, ...): found means the
//    library is loaded. The function answers
//    the library's function by name (name not null) or by ordinal (name
//    null), or null when the library does not offer it, so a host can leave
//    out single functions as an older host would. A host program exports the
//    two symbols from its executable (a dynamic list), not the rest of its
//    own symbols. The Mac build finds the host frameworks by bundle
//    identifier; on Linux both builds use the same lookup.
//
//    Functions, their names or ordinals and their types:
//
//      DAE.DLL     "SetPlugInOpenAndCloseProcs"  PI_DAESetPlugInOpenAndCloseProcs
//      DAE.DLL     "BindPlugInLibrary"           PI_DAEBindPlugInLibrary
//      DigiExt.dll ordinal 1                     PI_DigiExtRegisterResourceFile
//      DigiExt.dll ordinal 2                     PI_DigiExtUnregisterResourceFile
//
// 2. The module's own exports, by name (the host finds them on the module's
//    handle):
//
//      DllMain                   Windows attach handler; the loader calls it
//                                right after loading the module (reason
//                                kPI_ProcessAttach) and right before
//                                unloading it (kPI_ProcessDetach); an attach
//                                answered 0 refuses the load. Windows calls
//                                it itself; on Linux the module exports it
//                                and the simulator calls it as the loader.
//      WinPlugInOpen, WinPlugInClose, NewPlugIn     Windows entries
//      NewMachOPlugIn, CloseMachOPlugIn             Mac entries (not exported
//                                                   by a Windows module)
//      _PI_GetRoutineDescriptor  the plug-in library's entry for the host's
//                                calls into the group and its processes
//                                (PlugInInterfaceABI.h)
//
// 3. The module handle is the loader's handle of the module (its HINSTANCE
//    on Windows, the value of dlopen on Linux) and is what DllMain
//    receives; PI_GetModuleFileName gives its full file name.
//
// 4. The Mac bundle is a record the host owns (PI_BundleRecord), retained
//    and released through its own functions, as a Core Foundation object is.
#pragma once

#include <cstdint>

#include "platform/rtas/PlugInTypes.h"

extern "C" {

// --- host libraries --------------------------------------------------------

typedef void (*PI_HostProc)(void);
// A loaded host library, as the platform's loader knows it.
typedef struct PI_HostLibrary* PI_HostModule;
// Linux: the function a host exports for each of its libraries, the
// library's GetProcAddress (by name; by ordinal when the name is null).
typedef PI_HostProc (*PI_HostGetProcAddress)(const char* name, int32_t ordinal);

// The module's open and close routines, registered with DAE; each answers
// 0 or a platform error number.
typedef int32_t (*PI_OpenCloseProc)(void);
typedef void (*PI_DAESetPlugInOpenAndCloseProcs)(PI_OpenCloseProc open, PI_OpenCloseProc close);
// The plug-in library's start-up call to DAE: 0, or the host's error number
// when it does not take a library of this interface version.
typedef int32_t (*PI_DAEBindPlugInLibrary)(int32_t libraryVersion);

// Converts one resource of the module's resource file to the host's byte
// order in place; the host calls it for every resource it loads.
typedef void (*PI_ResourceByteSwapProc)(OSType resourceType, int32_t resourceID, void* data,
                                        int32_t size);
// Registers the module's resource file; answers a file reference above 0,
// or a negative error number.
typedef int32_t (*PI_DigiExtRegisterResourceFile)(const char* path, void* module,
                                                  PI_ResourceByteSwapProc byteSwap);
// Unregisters a file reference of the register call; answers 0 or an error.
typedef int32_t (*PI_DigiExtUnregisterResourceFile)(int32_t fileReference);

// --- module exports ---------------------------------------------------------

// The attach handler's calling convention: Windows' WINAPI, so that the C
// runtime's start-up finds and calls it (a plain C DllMain is never called
// there). The plain default elsewhere.
#if defined(_WIN32)
#define PI_WINAPI __stdcall
#else
#define PI_WINAPI
#endif
typedef int32_t(PI_WINAPI* PI_DllMainProc)(void* module, uint32_t reason, void* reserved);
typedef int32_t (*PI_WinPlugInOpenProc)(int32_t version);
typedef int32_t (*PI_WinPlugInCloseProc)(void);
typedef int32_t (*PI_NewPlugInProc)(void);

typedef struct PI_BundleRecord* PI_BundleRef;
typedef int32_t (*PI_NewMachOPlugInProc)(PI_BundleRef bundle);
typedef int32_t (*PI_CloseMachOPlugInProc)(void);

// The plug-in's bundle, as the host hands it to NewMachOPlugIn. The host
// keeps it alive while its reference count, kept by retain and release,
// is above 0.
struct PI_BundleRecord {
  int32_t structSize;
  const char* path;        // the bundle's folder
  const char* identifier;  // reverse-domain identifier
  void (*retain)(PI_BundleRef bundle);
  void (*release)(PI_BundleRef bundle);
  void* hostData;
};

}  // extern "C"

constexpr const char* kPI_DAELibraryName = "DAE.DLL";
constexpr const char* kPI_DigiExtLibraryName = "DigiExt.dll";
constexpr const char* kPI_SetPlugInOpenAndCloseProcsName = "SetPlugInOpenAndCloseProcs";
constexpr const char* kPI_BindPlugInLibraryName = "BindPlugInLibrary";
constexpr int32_t kPI_DigiExtRegisterResourceFileOrdinal = 1;
constexpr int32_t kPI_DigiExtUnregisterResourceFileOrdinal = 2;

// The interface version the plug-in library binds DAE with.
constexpr int32_t kPI_LibraryVersion = 1;

// DllMain's reasons, as on Windows.
constexpr uint32_t kPI_ProcessDetach = 0;
constexpr uint32_t kPI_ProcessAttach = 1;

// WinPlugInOpen's version that the module opens for.
constexpr int32_t kPI_WinPlugInOpenVersion = 73;

// Symbol names of the module exports.
constexpr const char* kPI_DllMainName = "DllMain";
constexpr const char* kPI_WinPlugInOpenName = "WinPlugInOpen";
constexpr const char* kPI_WinPlugInCloseName = "WinPlugInClose";
constexpr const char* kPI_NewPlugInName = "NewPlugIn";
constexpr const char* kPI_NewMachOPlugInName = "NewMachOPlugIn";
constexpr const char* kPI_CloseMachOPlugInName = "CloseMachOPlugIn";
constexpr const char* kPI_GetRoutineDescriptorName = "_PI_GetRoutineDescriptor";
