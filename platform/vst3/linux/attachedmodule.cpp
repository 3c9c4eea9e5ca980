// Linux loaders call no attach handler: ModuleEntry receives the handle.
#include "vst3/moduleentry.h"

namespace Steinberg {
void* attachedModule() { return nullptr; }
}  // namespace Steinberg
