/*
 * Formats a parameter's display text, with its unit label if asked, and draws it in the control's
 * rectangle. A left or right press, or a double click, hands the parameter to the editor's input
 * prompt.
 */
#include "ICaptionControl.h"

#include <cstdio>

#include "IGraphics.h"
#include "iplug/IParam.h"
#include "iplug/IPlugBase.h"

ICaptionControl::ICaptionControl(IPlugBase* pPlug, IRECT rect, int paramIdx, const IText* pText,
                                 bool showParamLabel)
    : ITextControl(pPlug, rect, pText), mShowParamLabel(showParamLabel) {
  // ITextControl's constructor takes no parameter index, so the index is set here once the base is
  // built.
  mParamIdx = paramIdx;
}

void ICaptionControl::GetCaption(char* buf, int bufSize) const {
  if (!buf || bufSize <= 0) return;
  buf[0] = '\0';
  const IParam* pParam = mPlug ? mPlug->GetParam(mParamIdx) : nullptr;
  if (!pParam) return;
  char display[64];
  pParam->GetDisplayForHost(display, sizeof display);
  if (mShowParamLabel) {
    // snprintf truncates to bufSize and terminates, so a long label is cut off rather than
    // overflowing.
    std::snprintf(buf, static_cast<size_t>(bufSize), "%s %s", display, pParam->GetLabelForHost());
  } else {
    std::snprintf(buf, static_cast<size_t>(bufSize), "%s", display);
  }
}

bool ICaptionControl::Draw(IGraphics* pGraphics) {
  if (!pGraphics) return false;
  char caption[128];
  GetCaption(caption, sizeof caption);
  return pGraphics->DrawIText(&mText, caption, &mRECT);
}

void ICaptionControl::OnMouseDown(int, int, const IMouseMod& mod) {
  if (mod.L || mod.R) PromptUserInput();
}

void ICaptionControl::OnMouseDblClick(int, int, const IMouseMod&) { PromptUserInput(); }

void ICaptionControl::PromptUserInput() {
  IGraphics* pGraphics = mPlug ? mPlug->GetGUI() : nullptr;
  if (pGraphics) pGraphics->PromptUserInput(this, mPlug->GetParam(mParamIdx), &mRECT, &mText);
}
