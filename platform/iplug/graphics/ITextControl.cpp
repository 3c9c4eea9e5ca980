/*
 * Keeps a copy of the style and the text. An empty text draws nothing yet reports success.
 */
#include "ITextControl.h"

#include "IGraphics.h"

ITextControl::ITextControl(IPlugBase* pPlug, IRECT rect, const IText* pText, const char* str)
    : IControl(pPlug, rect), mText(pText ? *pText : IText()), mStr(str ? str : "") {}

bool ITextControl::Draw(IGraphics* pGraphics) {
  if (!pGraphics) return false;
  return mStr.empty() || pGraphics->DrawIText(&mText, mStr.c_str(), &mRECT);
}
