/*
 * Keeps the module handle in one atomic. The release store and acquire load publish it across
 * threads.
 */
#include "IPlugModule.h"

#include <atomic>

namespace {
std::atomic<void*> gModule{nullptr};
}  // namespace

void SetPlugModuleHandle(void* module) { gModule.store(module, std::memory_order_release); }

void* GetPlugModuleHandle() { return gModule.load(std::memory_order_acquire); }
