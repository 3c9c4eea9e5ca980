// A line of text on the editor.
#pragma once

#include <string>

#include "IControl.h"
#include "IText.h"

// Drawn in its style from the rectangle's top edge, placed horizontally on
// the rectangle by the style's alignment and not clipped to it. No mouse
// action of its own.
class ITextControl : public IControl {
 public:
  ITextControl(IPlugBase* pPlug, IRECT rect, const IText* pText, const char* str = "");

  bool Draw(IGraphics* pGraphics) override;

  const char* GetTextString() const { return mStr.c_str(); }
  const IText& GetText() const { return mText; }

 protected:
  IText mText;
  std::string mStr;
};
