/*
 * Implements the base editor view. It keeps the size the host sets and the parent window between
 * attached and removed, and it answers every platform type as unsupported, so attached succeeds
 * only once a subclass overrides isPlatformTypeSupported.
 */
#include "CPluginView.h"

namespace Steinberg {

CPluginView::CPluginView(const ViewRect* rect)
{
  if (rect)
    mRect = *rect;
}

CPluginView::~CPluginView() = default;

tresult PLUGIN_API CPluginView::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPlugView::iid)) {
    addRef();
    *obj = static_cast<IPlugView*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginView::release()
{
  return releaseObject(this, mRef);
}

tresult PLUGIN_API CPluginView::isPlatformTypeSupported(FIDString)
{
  return kResultFalse;
}

tresult PLUGIN_API CPluginView::attached(void* parent, FIDString type)
{
  // The virtual check lets a subclass's list of types decide. A null parent or a parent already
  // recorded also refuses.
  if (!parent || mParent || isPlatformTypeSupported(type) != kResultTrue)
    return kResultFalse;
  mParent = parent;
  return kResultOk;
}

tresult PLUGIN_API CPluginView::removed()
{
  // Cleared unconditionally, so removed without attached, or called twice, still answers
  // kResultOk.
  mParent = nullptr;
  return kResultOk;
}

tresult PLUGIN_API CPluginView::getSize(ViewRect* size)
{
  if (!size)
    return kInvalidArgument;
  *size = mRect;
  return kResultOk;
}

tresult PLUGIN_API CPluginView::onSize(ViewRect* newSize)
{
  if (!newSize)
    return kInvalidArgument;
  mRect = *newSize;
  return kResultOk;
}

tresult PLUGIN_API CPluginView::setFrame(IPlugFrame*)
{
  return kResultOk;
}

}  // namespace Steinberg
