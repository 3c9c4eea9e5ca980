// The value of a parameter as text, with a prompt to type a new one.
#pragma once

#include "ITextControl.h"

// Shows the parameter's display text for its current plain value (read
// from the parameter at each drawing, whatever the control's own value),
// followed with showParamLabel by a blank and the unit label. A press with
// the left or right button, or a double click, opens the editor's value
// prompt for the parameter; the wheel edits as any control does. Greyed
// out it draws its text unchanged but takes no mouse input.
class ICaptionControl : public ITextControl {
 public:
  ICaptionControl(IPlugBase* pPlug, IRECT rect, int paramIdx, const IText* pText, bool showParamLabel = true);

  bool Draw(IGraphics* pGraphics) override;
  void OnMouseDown(int x, int y, const IMouseMod& mod) override;
  void OnMouseDblClick(int x, int y, const IMouseMod& mod) override;

  // The text the caption shows now, at most bufSize bytes, terminated.
  void GetCaption(char* buf, int bufSize) const;

 private:
  void PromptUserInput();

  bool mShowParamLabel;
};
