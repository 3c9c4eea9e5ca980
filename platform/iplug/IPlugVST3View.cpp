#include "IPlugVST3View.h"

#include <cstring>

#include "IGraphics.h"
#include "IPlugVST3.h"

using namespace Steinberg;

namespace {

#if defined(_WIN32)
constexpr bool kEditorWindows = true;
#else
// The editor's X11 window is not part of this build yet: no host may attach
// a view, though the view tells its size.
constexpr bool kEditorWindows = false;
#endif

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
  mPlug->RemoveView(this);
  mPlug->release();
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString type) {
  const bool supported = kEditorWindows && mPlug->GetGUI() && type && std::strcmp(type, IPlugVST3::kPlatformType) == 0;
  return supported ? kResultTrue : kResultFalse;
}
