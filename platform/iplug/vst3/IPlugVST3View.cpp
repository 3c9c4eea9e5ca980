/*
 * Implements the editor view that IPlugVST3::createView hands out. The constructor sizes the view
 * to the editor and takes a reference to the plug-in, which the destructor gives back last.
 * attached opens the editor's window inside the host's parent and starts driving it. removed stops
 * driving and closes the window only if this view opened it. setFrame swaps the frame's run loop,
 * and on Linux the X11 window is driven by a driver that uses that run loop.
 */
#include "IPlugVST3View.h"

#include <cstring>

#include "IPlugVST3.h"
#include "iplug/graphics/IGraphics.h"
#if defined(__linux__)
#include "iplug/x11/IGraphicsX11Window.h"
#include "iplug/x11/IPlugVST3X11Driver.h"
#endif

using namespace Steinberg;

namespace {

// With no editor object the view's size is 0 by 0; otherwise it is (0, 0) to the editor's width
// and height.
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
  setFrame(nullptr);
#if defined(__linux__)
  if (mDriver) mDriver->release();
#endif
  mPlug->RemoveView(this);
  // This release may delete the plug-in, so it comes after RemoveView and after the window is
  // closed.
  mPlug->release();
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString type) {
  const bool supported = mPlug->GetGUI() && IGraphics::HasWindowFactory() && type &&
                         std::strcmp(type, IPlugVST3::kPlatformType) == 0;
  return supported ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::attached(void* parent, FIDString type) {
  if (CPluginView::attached(parent, type) != kResultOk) return kResultFalse;
  IGraphics* pGraphics = mPlug->GetGUI();
  // Opening would take the window from the view that shows it.
  if (pGraphics->WindowIsOpen() || !pGraphics->OpenWindow(parent)) {
    // Undoes the base class's attach, so a refused view is not left marked attached.
    CPluginView::removed();
    return kResultFalse;
  }
  mOwnsWindow = true;
  StartDriving();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::removed() {
  StopDriving();
  if (mOwnsWindow) {
    mOwnsWindow = false;
    if (IGraphics* pGraphics = mPlug->GetGUI()) pGraphics->CloseWindow();
  }
  return CPluginView::removed();
}

tresult PLUGIN_API IPlugVST3View::onWheel(float distance) {
  // mOwnsWindow is checked first, so GetGUI is only used while this view has the window open.
  return mOwnsWindow && mPlug->GetGUI()->OnHostWheel(distance) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::setFrame(IPlugFrame* frame) {
  // The old frame's run loop may go with it.
  StopDriving();
  if (mRunLoop) {
    mRunLoop->release();
    mRunLoop = nullptr;
  }
  CPluginView::setFrame(frame);
#if defined(__linux__)
  void* pRunLoop = nullptr;
  // The reference queryInterface adds is the one released when the frame changes or goes.
  if (frame && frame->queryInterface(Linux::IRunLoop::iid, &pRunLoop) == kResultOk && pRunLoop) {
    mRunLoop = static_cast<Linux::IRunLoop*>(pRunLoop);
  }
  // A frame given after attaching; none (a host letting go before removed)
  // leaves the window still until it is removed.
  if (frame && mOwnsWindow) StartDriving();
#endif
  return kResultOk;
}

void IPlugVST3View::StartDriving() {
#if defined(__linux__)
  // Only the X11 window needs driving (tests register other window makers).
  auto* pWindow = dynamic_cast<IGraphicsX11Window*>(mPlug->GetGUI()->GetWindow());
  if (!pWindow) return;
  // The driver is made once, reused by later attaches and released in the destructor.
  if (!mDriver) mDriver = IPlugVST3X11Driver::Create();
  mDriver->Start(pWindow, mRunLoop);
#endif
}

void IPlugVST3View::StopDriving() {
#if defined(__linux__)
  if (mDriver) mDriver->Stop();
#endif
}
