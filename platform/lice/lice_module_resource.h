// The platform half of the resource lookup (lice_resources.h): the bytes of
// a table entry that holds none, read from the module. Linux modules compile
// every resource's bytes in, so there it finds nothing.
#pragma once

#include "lice/lice_resources.h"

// The entry with the module's bytes, valid while the module is loaded; null
// when the module carries no such resource. Called under the registry's lock.
const LICE_Resource* LICE_ModuleResource(const LICE_Resource& entry, void* module);
