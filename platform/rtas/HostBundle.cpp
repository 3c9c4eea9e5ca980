// The Mac entry's bundle calls, through the host's record on every platform.
#include "platform/rtas/HostLookup.h"

void PI_RetainBundle(PI_BundleRef bundle) {
  if (bundle && bundle->retain) bundle->retain(bundle);
}

void PI_ReleaseBundle(PI_BundleRef bundle) {
  if (bundle && bundle->release) bundle->release(bundle);
}

const char* PI_GetBundlePath(PI_BundleRef bundle) { return bundle ? bundle->path : nullptr; }
