/*
 * Forwards Enter and Leave to the recursive mutex's lock and unlock.
 */
#include "WDL_Mutex.h"

void WDL_Mutex::Enter() { mMutex.lock(); }

void WDL_Mutex::Leave() { mMutex.unlock(); }
