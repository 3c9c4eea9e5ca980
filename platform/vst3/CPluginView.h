// The plumbing of an editor view handed to a host: reference count, size
// and the parent window while attached. A subclass opens
// and closes its window in attached/removed and names the platform types it
// supports. Hosts tear down in either order (removed then setFrame(null),
// or the reverse), so neither call may depend on the other.
#pragma once

#include "RefCount.h"
#include "iplugview.h"

namespace Steinberg {

class CPluginView : public IPlugView {
public:
  explicit CPluginView(const ViewRect* rect = nullptr);
  virtual ~CPluginView();

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override { return mRef.add(); }
  uint32 PLUGIN_API release() override;

  // None here: kResultFalse.
  tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
  // Refuses (kResultFalse) a type isPlatformTypeSupported does not accept,
  // or a second attach; otherwise records the parent.
  tresult PLUGIN_API attached(void* parent, FIDString type) override;
  tresult PLUGIN_API removed() override;
  tresult PLUGIN_API onWheel(float) override { return kResultFalse; }
  tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
  tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
  tresult PLUGIN_API getSize(ViewRect* size) override;
  tresult PLUGIN_API onSize(ViewRect* newSize) override;
  tresult PLUGIN_API onFocus(TBool) override { return kResultFalse; }
  // Nothing of the frame is needed here: kResultOk.
  tresult PLUGIN_API setFrame(IPlugFrame* frame) override;
  tresult PLUGIN_API canResize() override { return kResultFalse; }
  tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultFalse; }

  void* systemWindow() const { return mParent; }
  bool isAttached() const { return mParent != nullptr; }
  void setRect(const ViewRect& rect) { mRect = rect; }

private:
  RefCount mRef;
  ViewRect mRect{};
  void* mParent = nullptr;
};

}  // namespace Steinberg
