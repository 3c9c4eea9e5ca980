#include "plugin/MakePlug.h"

#include "plugin/KalvexTrimodyne.h"
#include "wdl/WDL_Mutex.h"

IPlugBinding* MakePlug() {
  // Created once by the first call, even when threads race to make it, and
  // destroyed at module exit.
  static WDL_Mutex sMutex;
  WDL_MutexLock lock(&sMutex);
  return new KalvexTrimodyne(IPlugInstanceInfo());
}
