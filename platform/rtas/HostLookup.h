// Module side of the host-library convention of HostLibraryABI.h:
// GetModuleHandle, GetProcAddress and GetModuleFileName on Windows
// (win32/HostLookup.cpp), their stand-ins on Linux (linux/HostLookup.cpp),
// and the bundle calls of the Mac entry. Any thread; no allocation.
#pragma once

#include <cstdint>

#include "platform/rtas/HostLibraryABI.h"

// The loaded host library of that file name ("DAE.DLL", "DigiExt.dll"), or
// null when the loading process does not offer it.
PI_HostModule PI_GetHostModule(const char* libraryName);

// A host library's function by name or by ordinal; null when not offered.
PI_HostProc PI_GetHostProcAddress(PI_HostModule library, const char* name);
PI_HostProc PI_GetHostProcAddressByOrdinal(PI_HostModule library, int32_t ordinal);

// The full file name of the module with the loader's handle `module`,
// written with its terminating zero into `fileName` (at most `size` bytes,
// cut to fit). Answers the length written without the zero; 0 on failure.
int32_t PI_GetModuleFileName(void* module, char* fileName, int32_t size);

// Reference counting and the folder of the host's bundle record; each
// accepts null and does nothing with it.
void PI_RetainBundle(PI_BundleRef bundle);
void PI_ReleaseBundle(PI_BundleRef bundle);
const char* PI_GetBundlePath(PI_BundleRef bundle);
