// The buttons and keys held with a mouse event.
#pragma once

struct IMouseMod {
  bool L = false;  // left button
  bool R = false;  // right button
  bool S = false;  // Shift
  bool C = false;  // Ctrl (Cmd on the Mac)
  bool A = false;  // Alt (Option)

  IMouseMod() = default;
  IMouseMod(bool l, bool r, bool s = false, bool c = false, bool a = false) : L(l), R(r), S(s), C(c), A(a) {}

  // Shift or Ctrl: the controls' fine-adjustment mode.
  bool Fine() const { return S || C; }
};
