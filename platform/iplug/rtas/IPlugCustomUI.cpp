/*
 * Forwards the host's open, close and size queries to the plug-in's editor object, which is looked
 * up anew on each call. Keeps the module handle in a process-wide atomic.
 */
#include "IPlugCustomUI.h"

#include <atomic>

#include "IPlugRTAS.h"
#include "iplug/graphics/IGraphics.h"

namespace {
std::atomic<void*> gModule{nullptr};
}  // namespace

void IPlugCustomUI::SetModuleHandle(void* module) { gModule.store(module); }

void* IPlugCustomUI::GetModuleHandle() { return gModule.load(); }

IPlugCustomUI::IPlugCustomUI(IPlugRTAS* pPlug) : mPlug(pPlug) {}

// Deleting this interface therefore also takes the editor's window down.
IPlugCustomUI::~IPlugCustomUI() { Close(); }

void* IPlugCustomUI::Open(void* pHostWindow) {
  IGraphics* pGraphics = mPlug ? mPlug->GetGUI() : nullptr;
  return pGraphics ? pGraphics->OpenWindow(pHostWindow) : nullptr;
}

void IPlugCustomUI::Close() {
  if (IGraphics* pGraphics = mPlug ? mPlug->GetGUI() : nullptr) pGraphics->CloseWindow();
}

bool IPlugCustomUI::IsOpen() const {
  const IGraphics* pGraphics = mPlug ? mPlug->GetGUI() : nullptr;
  return pGraphics && pGraphics->WindowIsOpen();
}

// Any out pointer may be null and is then skipped.
void IPlugCustomUI::GetRect(int* pLeft, int* pTop, int* pRight, int* pBottom) const {
  const IGraphics* pGraphics = mPlug ? mPlug->GetGUI() : nullptr;
  if (pLeft) *pLeft = 0;
  if (pTop) *pTop = 0;
  if (pRight) *pRight = pGraphics ? pGraphics->Width() : 0;
  if (pBottom) *pBottom = pGraphics ? pGraphics->Height() : 0;
}
