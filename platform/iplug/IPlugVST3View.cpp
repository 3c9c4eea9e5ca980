#include "IPlugVST3View.h"

#include <cstring>

#include "IGraphics.h"
#include "IPlugVST3.h"

using namespace Steinberg;

namespace {

ViewRect EditorRect(const IPlugVST3* pPlug) {
  ViewRect r{};
  if (const IGraphics* pGraphics = pPlug->GetGUI()) {
    r.right = pGraphics->Width();
    r.bottom = pGraphics->Height();
  }
  return r;
}

}  // namespace

IPlugVST3View::IPlugVST3View(IPlugVST3* pPlug) : mPlug(pPlug) {
  const ViewRect r = EditorRect(pPlug);
  setRect(r);
  mPlug->addRef();
}

IPlugVST3View::~IPlugVST3View() {
  if (isAttached()) removed();
  mPlug->RemoveView(this);
  mPlug->release();
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString type) {
  // The platform layer registers its window maker; until a build has one
  // (the Linux builds so far), no host is offered a view to attach.
  const bool supported = mPlug->GetGUI() && IGraphics::HasWindowFactory() && type &&
                         std::strcmp(type, IPlugVST3::kPlatformType) == 0;
  return supported ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::attached(void* parent, FIDString type) {
  if (CPluginView::attached(parent, type) != kResultOk) return kResultFalse;
  if (!mPlug->GetGUI()->OpenWindow(parent)) {
    CPluginView::removed();
    return kResultFalse;
  }
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::removed() {
  if (IGraphics* pGraphics = mPlug->GetGUI()) pGraphics->CloseWindow();
  return CPluginView::removed();
}
