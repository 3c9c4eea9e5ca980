#include "IX11TextEntry.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "IX11Image.h"
#include "iplug/graphics/IGraphicsLice.h"
#include "iplug/graphics/IGraphicsWindow.h"
#include "lice/LICE_MemBitmap.h"
#include "lice/lice_blit.h"

namespace {

// Space between the field's edge and its text.
constexpr int kPad = kPromptFieldPad;

}  // namespace

IX11TextEntry::IX11TextEntry(_XDisplay* pDisplay, unsigned long parent, _XGC* pGC, const IRECT& rect,
                             const char* text, const IText& style)
    : mDisplay(pDisplay),
      mGC(pGC),
      mRECT(rect),
      mStyle(style),
      mText(text ? text : ""),
      mBitmap(new LICE_MemBitmap(std::max(rect.W(), 1), std::max(rect.H(), 1))) {
  if (mText.size() > kMaxChars) mText.resize(kMaxChars);
  mImage = std::make_unique<IX11Image>(mDisplay, mBitmap.get());
  XSetWindowAttributes attrs{};
  attrs.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | FocusChangeMask;
  // Visual, depth and colours are the editor window's.
  mWindow = XCreateWindow(mDisplay, parent, rect.L, rect.T, static_cast<unsigned>(mBitmap->getWidth()),
                          static_cast<unsigned>(mBitmap->getHeight()), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWEventMask, &attrs);
  XMapRaised(mDisplay, mWindow);
  Window focus = 0;
  XGetInputFocus(mDisplay, &focus, &mPreviousRevert);
  mPreviousFocus = focus;
  // A plug-in window gets no keys unless it asks: the host's window has the
  // focus, and not every host passes keys on.
  XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
  Paint();
}

IX11TextEntry::~IX11TextEntry() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(mDisplay, &focus, &revert);
  // Hand the keyboard back only if the field still has it; a window that
  // went meanwhile just raises an error on our own connection.
  if (focus == mWindow && mPreviousFocus != None) {
    XSetInputFocus(mDisplay, mPreviousFocus, mPreviousRevert, CurrentTime);
  }
  XDestroyWindow(mDisplay, mWindow);
  XFlush(mDisplay);
}

IX11TextEntry::EState IX11TextEntry::OnKey(unsigned long keysym, const char* typed) {
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter:
      return kCommitted;
    case XK_Escape:
      return kCancelled;
    case XK_BackSpace:
      if (mSelected) {
        mText.clear();
      } else if (!mText.empty()) {
        mText.pop_back();
      }
      mSelected = false;
      break;
    default: {
      std::string add;
      for (const char* p = typed ? typed : ""; *p; ++p) {
        if (*p >= 0x20 && *p < 0x7f) add += *p;
      }
      if (add.empty()) {
        // A key that types nothing (an arrow, a modifier): the text stays,
        // no longer selected, so the next key adds to it.
        if (!IsModifierKey(keysym)) mSelected = false;
        break;
      }
      if (mSelected) mText.clear();
      mSelected = false;
      mText += add;
      if (mText.size() > kMaxChars) mText.resize(kMaxChars);
      break;
    }
  }
  Paint();
  return kOpen;
}

void IX11TextEntry::Paint() {
  LICE_MemBitmap& bmp = *mBitmap;
  const int w = bmp.getWidth();
  const int h = bmp.getHeight();
  const LICE_pixel bg = LiceColor(mStyle.mTextEntryBGColor) | 0xff000000u;
  const LICE_pixel fg = LiceColor(mStyle.mTextEntryFGColor) | 0xff000000u;
  LICE_FillRect(&bmp, 0, 0, w, h, bg, 1.f, LICE_BLIT_MODE_COPY);
  // Border.
  LICE_FillRect(&bmp, 0, 0, w, 1, fg, 1.f, LICE_BLIT_MODE_COPY);
  LICE_FillRect(&bmp, 0, h - 1, w, 1, fg, 1.f, LICE_BLIT_MODE_COPY);
  LICE_FillRect(&bmp, 0, 0, 1, h, fg, 1.f, LICE_BLIT_MODE_COPY);
  LICE_FillRect(&bmp, w - 1, 0, 1, h, fg, 1.f, LICE_BLIT_MODE_COPY);
  if (const LICE_Font* pFont = LiceFont(mStyle)) {
    const int width = pFont->MeasureText(mText.c_str());
    // The end of a long text stays in sight, where the typing happens.
    const int left = std::min(kPad, w - kPad - 1 - width);
    const int top = (h - pFont->Size()) / 2;
    if (mSelected && !mText.empty()) {
      LICE_FillRect(&bmp, left, top, width, pFont->Size(), fg, 1.f, LICE_BLIT_MODE_COPY);
      pFont->DrawText(&bmp, mText.c_str(), left, top, left + width, LICE_TEXT_LEFT, bg);
    } else {
      pFont->DrawText(&bmp, mText.c_str(), left, top, left + width, LICE_TEXT_LEFT, fg);
      // Caret.
      LICE_FillRect(&bmp, left + width + 1, top, 1, pFont->Size(), fg, 1.f, LICE_BLIT_MODE_COPY);
    }
  }
  mImage->Put(mWindow, mGC, IRECT(0, 0, w, h));
  XFlush(mDisplay);
}

