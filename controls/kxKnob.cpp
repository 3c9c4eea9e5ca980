/*
 * Builds a composite knob. The constructor loads the filmstrip, creates the knob image and the
 * caption as children, and attaches them to the editor. After that, Draw repositions the children
 * each frame, passes on the greyed flag, and pushes the parameter's normalised value to them.
 * SetValueFromPlug forwards host values to both children. Without an editor, no children exist and
 * Draw returns at once.
 */
#include "controls/kxKnob.h"

#include "iplug/IParam.h"
#include "iplug/IPlugBase.h"
#include "iplug/graphics/ICaptionControl.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/graphics/IKnobMultiControl.h"

namespace {

constexpr double kGearing = 4.0;
const IColor kCaptionColor(255, 170, 170, 170);

}  // namespace

kxKnob::kxKnob(IPlugBase* pPlug, int x, int y, int paramIdx, int imageId, const char* imageName, int nFrames,
               IGraphics* pGraphics)
    : IControl(pPlug, IRECT(0, 0, 0, 0), paramIdx, IChannelBlend(IChannelBlend::kBlendNone, 1.0f)),
      mIdx(paramIdx),
      mX(x),
      mY(y) {
  // The caption text is 12-point, centred, in the grey caption colour.
  const IText text(12, &kCaptionColor, "Arial", IText::kStyleNormal, IText::kAlignCenter, 0,
                   IText::kQualityDefault);
  if (pGraphics) {
    // The bitmap is kept as a member, and the knob image is given its address.
    mBitmap = pGraphics->LoadIBitmap(imageId, imageName, nFrames, false);
    mKnob = new IKnobMultiControl(pPlug, mX, mY, mIdx, &mBitmap, kVertical, kGearing);
    mCaption = new ICaptionControl(pPlug, IRECT(x, y + kCaptionOffset, x + kWidth, y + kHeight), mIdx, &text, true);
    pGraphics->AttachControl(mKnob);
    pGraphics->AttachControl(mCaption);
  }
  // Sets the composite's stored position and rectangle; the children are placed on the next Draw.
  move(x, y);
  // The mouse target stays empty for good: Move is never called on the
  // composite itself.
}

void kxKnob::move(int x, int y) {
  mX = x;
  mY = y;
  mRECT = IRECT(x, y, x + kWidth, y + kHeight);
}

bool kxKnob::Draw(IGraphics*) {
  // With no editor at construction there are no children, so there is nothing to place or update.
  if (!mKnob || !mCaption) return true;
  mKnob->Move(mX, mY);
  mCaption->Move(mX, mY + kCaptionOffset);
  const bool gray = GetGray();
  mKnob->GrayOut(gray);
  mCaption->GrayOut(gray);
  // Read once, without the plug-in's lock; an index that names no parameter
  // has no value to follow.
  const IParam* pParam = mPlug ? mPlug->GetParam(mIdx) : nullptr;
  if (!pParam) return true;
  const double v = pParam->GetNormalized();
  mKnob->SetValueFromUserInput(v);
  mCaption->SetValueFromUserInput(v);
  return true;
}

void kxKnob::SetValueFromPlug(double value) {
  if (mCaption) mCaption->SetValueFromPlug(value);
  if (mKnob) mKnob->SetValueFromPlug(value);
}

// Only the flag changes here; the children take it on during the next Draw.
void kxKnob::GrayOut(bool gray) { mGray.store(gray, std::memory_order_relaxed); }
