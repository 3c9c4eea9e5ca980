#include "IGraphics.h"

#include <algorithm>
#include <cmath>

#include "IBitmapCache.h"
#include "IBitmapControl.h"
#include "IControl.h"
#include "IGraphicsLice.h"
#include "iplug/IParam.h"
#include "iplug/IPlugBase.h"
#include "lice/LICE_MemBitmap.h"
#include "lice/LICE_SubBitmap.h"
#include "lice/lice_blit.h"

namespace {

std::atomic<IGraphicsWindowFactory> gWindowFactory{nullptr};

// Blend methods onto the drawing layer's modes.
int LiceMode(const IChannelBlend* pBlend) {
  if (!pBlend) return LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA;
  switch (pBlend->mMethod) {
    case IChannelBlend::kBlendClobber:
      return LICE_BLIT_MODE_COPY;
    case IChannelBlend::kBlendAdd:
      return LICE_BLIT_MODE_ADD | LICE_BLIT_USE_ALPHA;
    case IChannelBlend::kBlendNone:
    case IChannelBlend::kBlendColorDodge:  // not in the drawing layer: drawn as none
    default:
      return LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA;
  }
}

float LiceWeight(const IChannelBlend* pBlend) { return pBlend ? pBlend->mWeight : 1.0f; }

int LiceAlign(IText::EAlign align) {
  switch (align) {
    case IText::kAlignNear:
      return LICE_TEXT_LEFT;
    case IText::kAlignFar:
      return LICE_TEXT_RIGHT;
    case IText::kAlignCenter:
    default:
      return LICE_TEXT_CENTER;
  }
}

// Glyphs may reach a little past their advances and line: the area a text
// is taken to cover grows by this much on every side.
constexpr int kTextBleed = 2;

// A control's whole range is 100 notches of the wheel (1000 in fine mode):
// more at once changes nothing more, and stays a number an int holds.
constexpr double kMaxWheelNotches = 1000.0;

}  // namespace

IGraphics::IGraphics(IPlugBase* pPlug, int width, int height, int fps)
    : mPlug(pPlug),
      mWidth(width),
      mHeight(height),
      mFPS(fps),
      mClip(0, 0, width, height) {}

IGraphics::~IGraphics() {
  // The plug-in deletes its editor from IPlugBase's destructor, when the
  // binding that would hear of an open edit is gone: tell it nothing.
  mMouseCapture = -1;
  CloseWindow();
  // The highest index first: a composite control goes before the children
  // it attached ahead of itself.
  while (!mControls.empty()) mControls.pop_back();
}

void IGraphics::PrepDraw() { SetAllControlsDirty(); }

// ---- Controls ----

int IGraphics::AttachControl(IControl* pControl) {
  if (!pControl) return -1;
  mControls.emplace_back(pControl);
  mPaintings.emplace_back();
  return NControls() - 1;
}

void IGraphics::AttachBackground(int id, const char* name) {
  IBitmap bitmap = LoadIBitmap(id, name, 1);
  mControls.emplace(mControls.begin(), new IBitmapControl(mPlug, 0, 0, -1, &bitmap, IChannelBlend::kBlendClobber));
  mPaintings.emplace(mPaintings.begin());
}

IControl* IGraphics::GetControl(int idx) const {
  if (idx < 0 || idx >= NControls()) return nullptr;
  return mControls[static_cast<size_t>(idx)].get();
}

int IGraphics::IndexOf(const IControl* pControl) const {
  for (int i = 0; i < NControls(); ++i) {
    if (mControls[static_cast<size_t>(i)].get() == pControl) return i;
  }
  return -1;
}

// ---- Images ----

IBitmap IGraphics::LoadIBitmap(int id, const char* name, int nStates, bool framesAreHorizontal) {
  const LICE_IBitmap* pImage = IBitmapCache::Get(id, name, !mBundleID.empty(), mHInstance);
  if (!pImage) return IBitmap(nullptr, 0, 0, nStates, framesAreHorizontal);
  return IBitmap(pImage, pImage->getWidth(), pImage->getHeight(), nStates, framesAreHorizontal);
}

// ---- Drawing ----

bool IGraphics::DrawBitmap(const IBitmap* pBitmap, const IRECT* pDest, int srcX, int srcY,
                           const IChannelBlend* pBlend) {
  if (!pBitmap || !pBitmap->mData || !pDest || !Surface()->getBits()) return false;
  Touch(*pDest);
  const IRECT r = pDest->Intersect(mClip);
  if (r.Empty()) return true;
  LICE_Blit(Surface(), pBitmap->mData, r.L, r.T, srcX + (r.L - pDest->L), srcY + (r.T - pDest->T), r.W(),
            r.H(), LiceWeight(pBlend), LiceMode(pBlend));
  return true;
}

bool IGraphics::DrawBitmap(const IBitmap* pBitmap, const IRECT* pDest, int bmpState,
                           const IChannelBlend* pBlend) {
  if (!pBitmap) return false;
  int srcX = 0;
  int srcY = 0;
  if (pBitmap->N > 1 && bmpState > 1) {
    // Rounded frame offsets, so an image whose size is not a whole number
    // of frames still shows each frame from its nearest row.
    const double offset = static_cast<double>(bmpState - 1) / pBitmap->N;
    if (pBitmap->mFramesAreHorizontal) {
      srcX = static_cast<int>(0.5 + pBitmap->W * offset);
    } else {
      srcY = static_cast<int>(0.5 + pBitmap->H * offset);
    }
  }
  return DrawBitmap(pBitmap, pDest, srcX, srcY, pBlend);
}

bool IGraphics::FillIRect(const IColor* pColor, const IRECT* pR, const IChannelBlend* pBlend) {
  if (!pColor || !pR || !Surface()->getBits()) return false;
  Touch(*pR);
  const IRECT r = pR->Intersect(mClip);
  if (r.Empty()) return true;
  LICE_FillRect(Surface(), r.L, r.T, r.W(), r.H(), LiceColor(*pColor), LiceWeight(pBlend), LiceMode(pBlend));
  return true;
}

bool IGraphics::DrawIText(const IText* pText, const char* str, const IRECT* pR) {
  if (!pText || !pR || !Surface()->getBits()) return false;
  if (!str || !*str) return true;
  const LICE_Font* pFont = LiceFont(*pText);
  if (!pFont) return false;
  const int width = pFont->MeasureText(str);
  const int left = static_cast<int>(LICE_Font::AlignLeft(width, pR->L, pR->R, LiceAlign(pText->mAlign)));
  const IRECT box(left - kTextBleed, pR->T - kTextBleed, left + width + kTextBleed,
                  pR->T + pFont->Size() + kTextBleed);
  Touch(box);
  if (!box.Intersects(mClip)) return true;
  LICE_SubBitmap clip(Surface(), mClip.L, mClip.T, mClip.W(), mClip.H());
  // Placed already: drawn from its left edge, so the text is measured once.
  pFont->DrawText(&clip, str, left - mClip.L, pR->T - mClip.T, left - mClip.L + width, LICE_TEXT_LEFT,
                  LiceColor(pText->mColor));
  return true;
}

// ---- Repainting ----

bool IGraphics::IsDirty(IRECT* pR) {
  IRECT area;
  bool dirty = false;
  for (int i = 0; i < NControls(); ++i) {
    IControl* pControl = mControls[static_cast<size_t>(i)].get();
    if (!pControl->IsDirty()) continue;
    dirty = true;
    const Painting& painting = mPaintings[static_cast<size_t>(i)];
    // Where a control paints is known once it has painted: until then the
    // whole editor is repainted, so that text running past its rectangle
    // shows whole from the first frame.
    area = painting.mDone ? area.Union(pControl->GetRECT()).Union(painting.mRECT) : IRECT(0, 0, mWidth, mHeight);
  }
  area = area.Intersect(IRECT(0, 0, mWidth, mHeight));
  if (pR) *pR = area;
  return dirty && !area.Empty();
}

void IGraphics::Draw(const IRECT& area) {
  mClip = area.Intersect(IRECT(0, 0, mWidth, mHeight));
  for (int i = 0; i < NControls() && !mClip.Empty(); ++i) {
    IControl* pControl = mControls[static_cast<size_t>(i)].get();
    Painting& painting = mPaintings[static_cast<size_t>(i)];
    IRECT& painted = painting.mRECT;
    if (!pControl->GetRECT().Union(painted).Intersects(mClip)) continue;
    // Cleaned before drawing: a flag set while the control draws (by another
    // thread, or by a later control) asks for the next repaint.
    const bool wasDirty = pControl->IsDirty();
    pControl->SetClean();
    mTouched = IRECT();
    pControl->Draw(this);
    // A control drawn only because it lies beneath the area paints what it
    // painted before, so the clip cuts nothing that changed. A dirty one
    // that meant to paint beyond the area (text that grew, a line below its
    // rectangle) is repainted next time over all of it.
    if (wasDirty && !mClip.Contains(mTouched)) pControl->SetDirty(false);
    // Its last painting outside the clip is still on the surface.
    painted = mClip.Contains(painted) ? mTouched : painted.Union(mTouched);
    painting.mDone = true;
  }
  mClip = IRECT(0, 0, mWidth, mHeight);
}

IRECT IGraphics::Tick() {
  if (mPlug) mPlug->OnEditorTick();
  ApplyHostWheel();
  IRECT area;
  if (!IsDirty(&area)) return IRECT();
  Draw(area);
  if (mWindow) mWindow->Present(area);
  return area;
}

const LICE_IBitmap* IGraphics::GetSurface() const { return Surface(); }

LICE_MemBitmap* IGraphics::Surface() const {
  if (!mSurface) mSurface.reset(new LICE_MemBitmap(mWidth, mHeight));
  return mSurface.get();
}

// ---- The window ----

void IGraphics::SetWindowFactory(IGraphicsWindowFactory factory) { gWindowFactory.store(factory); }

bool IGraphics::HasWindowFactory() { return gWindowFactory.load() != nullptr; }

IRECT PromptFieldRect(const IRECT& where, int textSize, const IRECT& bounds) {
  const int w = std::min(std::max(where.W(), kPromptFieldMinWidth), bounds.W());
  const int h = std::min(std::max(where.H(), textSize + 2 * kPromptFieldPad), bounds.H());
  int l = where.L;
  int t = where.T + (where.H() - h) / 2;
  l = std::max(bounds.L, std::min(l, bounds.R - w));
  t = std::max(bounds.T, std::min(t, bounds.B - h));
  return IRECT(l, t, l + w, t + h);
}

void* IGraphics::OpenWindow(void* pParent) {
  CloseWindow();
  SetAllControlsDirty();
  if (IGraphicsWindowFactory factory = gWindowFactory.load()) mWindow = factory(this, pParent);
  return mWindow ? mWindow->GetHandle() : nullptr;
}

void IGraphics::CloseWindow() {
  ReleaseMouseCapture();
  mPromptControl = -1;
  mPointerOver.store(false);
  mHostWheel.store(0.0);
  mHostWheelRest = 0.0;
  mWindow.reset();
}

// ---- Mouse input ----

int IGraphics::GetMouseControlIdx(int x, int y) const {
  // The background catches everything, so the frontmost (last attached)
  // control under the pointer wins.
  for (int i = NControls() - 1; i >= 0; --i) {
    const IControl* pControl = mControls[static_cast<size_t>(i)].get();
    if (!pControl->IsGrayed() && pControl->IsHit(x, y)) return i;
  }
  return -1;
}

void IGraphics::OnMouseDown(int x, int y, const IMouseMod& mod) {
  TrackPointer(x, y);
  ReleaseMouseCapture();
  const int c = GetMouseControlIdx(x, y);
  if (c < 0) return;
  IControl* pControl = GetControl(c);
  const int paramIdx = pControl->ParamIdx();
  if (paramIdx >= 0) SetLastClickedParam(paramIdx);
  if (mod.R && paramIdx >= 0 && mPlug && mPlug->PopupHostContextMenuForParam(paramIdx, x, y)) return;
  mMouseCapture = c;
  mMouseX = x;
  mMouseY = y;
  if (paramIdx >= 0 && mPlug) mPlug->BeginInformHostOfParamChange(paramIdx);
  pControl->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(int x, int y, const IMouseMod& mod) {
  TrackPointer(x, y);
  const int c = mMouseCapture;
  mMouseCapture = -1;
  IControl* pControl = GetControl(c);
  if (!pControl) return;
  pControl->OnMouseUp(x, y, mod);
  if (pControl->ParamIdx() >= 0 && mPlug) mPlug->EndInformHostOfParamChange(pControl->ParamIdx());
}

void IGraphics::OnMouseDrag(int x, int y, const IMouseMod& mod) {
  TrackPointer(x, y);
  IControl* pControl = GetControl(mMouseCapture);
  if (!pControl || pControl->IsGrayed()) return;
  const int dX = x - mMouseX;
  const int dY = y - mMouseY;
  if (dX == 0 && dY == 0) return;
  mMouseX = x;
  mMouseY = y;
  pControl->OnMouseDrag(x, y, dX, dY, mod);
}

bool IGraphics::OnMouseDblClick(int x, int y, const IMouseMod& mod) {
  TrackPointer(x, y);
  ReleaseMouseCapture();
  const int c = GetMouseControlIdx(x, y);
  IControl* pControl = GetControl(c);
  if (!pControl) return false;
  if (pControl->MouseDblAsSingleClick()) {
    OnMouseDown(x, y, mod);
    return mMouseCapture >= 0;
  }
  pControl->OnMouseDblClick(x, y, mod);
  return false;
}

void IGraphics::OnMouseWheel(int x, int y, const IMouseMod& mod, int d) {
  TrackPointer(x, y);
  if (IControl* pControl = GetControl(GetMouseControlIdx(x, y))) pControl->OnMouseWheel(x, y, mod, d);
}

void IGraphics::OnMouseOver(int x, int y) { TrackPointer(x, y); }

void IGraphics::OnMouseOut() { mPointerOver.store(false); }

void IGraphics::TrackPointer(int x, int y) {
  mPointerX = x;
  mPointerY = y;
  // A drag goes on outside the window: the pointer may be anywhere.
  mPointerOver.store(IRECT(0, 0, mWidth, mHeight).Contains(x, y));
}

bool IGraphics::OnHostWheel(float steps) {
  if (!mWindow || !mPointerOver.load() || !std::isfinite(steps)) return false;
  double pending = mHostWheel.load();
  while (!mHostWheel.compare_exchange_weak(pending,
                                           std::clamp(pending + steps, -kMaxWheelNotches, kMaxWheelNotches))) {
  }
  return true;
}

void IGraphics::ApplyHostWheel() {
  const double steps = mHostWheel.exchange(0.0);
  if (steps == 0.0) return;
  // The pointer left since the host handed the wheel over.
  if (!mPointerOver.load()) {
    mHostWheelRest = 0.0;
    return;
  }
  mHostWheelRest = std::clamp(mHostWheelRest + steps, -kMaxWheelNotches, kMaxWheelNotches);
  const int notches = static_cast<int>(mHostWheelRest);
  mHostWheelRest -= notches;
  if (notches != 0) OnMouseWheel(mPointerX, mPointerY, mWindow->KeysHeld(), notches);
}

void IGraphics::ReleaseMouseCapture() {
  IControl* pControl = GetControl(mMouseCapture);
  mMouseCapture = -1;
  // A press whose release never came (the window lost the pointer): the
  // host still expects the end of the edit it was told about.
  if (pControl && pControl->ParamIdx() >= 0 && mPlug) mPlug->EndInformHostOfParamChange(pControl->ParamIdx());
}

// ---- The value prompt ----

void IGraphics::PromptUserInput(IControl* pControl, IParam* pParam, const IRECT* pTextRect, const IText* pText) {
  if (!pControl || !pParam || !mWindow) return;
  const int idx = IndexOf(pControl);
  if (idx < 0) return;
  char text[64];
  pParam->GetDisplayForHost(text, sizeof text, pParam->NDisplayTexts() > 0);
  mPromptControl = idx;
  mWindow->PromptUserInput(pTextRect ? *pTextRect : pControl->GetRECT(), text, pText ? *pText : IText());
}

void IGraphics::SetFromStringAfterPrompt(const char* text) {
  IControl* pControl = GetControl(mPromptControl);
  mPromptControl = -1;
  if (!pControl || !text || !mPlug) return;
  const int paramIdx = pControl->ParamIdx();
  const IParam* pParam = mPlug->GetParam(paramIdx);
  double value = 0.0;
  if (!pParam || !pParam->ParseDisplay(text, &value)) return;
  mPlug->BeginInformHostOfParamChange(paramIdx);
  pControl->SetValueFromUserInput(pParam->GetNormalized(value));
  mPlug->EndInformHostOfParamChange(paramIdx);
}

// ---- Any thread ----

void IGraphics::SetControlFromPlug(int controlIdx, double normalizedValue) {
  if (IControl* pControl = GetControl(controlIdx)) pControl->SetValueFromPlug(normalizedValue);
}

void IGraphics::SetParameterFromPlug(int paramIdx, double value, bool normalized) {
  const IParam* pParam = mPlug ? mPlug->GetParam(paramIdx) : nullptr;
  if (!pParam) return;
  if (!normalized) value = pParam->GetNormalized(value);
  // Several controls may show one parameter: tell them all.
  for (auto& pControl : mControls) {
    if (pControl->ParamIdx() == paramIdx) pControl->SetValueFromPlug(value);
  }
}

void IGraphics::SetAllControlsDirty() {
  for (auto& pControl : mControls) pControl->SetDirty(false);
}
