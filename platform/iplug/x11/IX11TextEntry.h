// The text field of an editor's value prompt in the X11 window: a small
// child window over the control, drawn with our drawing layer, holding the
// value's text selected so that typing replaces it.
#pragma once

#include <memory>
#include <string>

#include "iplug/graphics/IRECT.h"
#include "iplug/graphics/IText.h"

class IX11Image;
class LICE_MemBitmap;
struct _XDisplay;
struct _XGC;

// Keys: printable ASCII characters are typed (replacing the selection),
// Backspace deletes the last character (or the selection), Enter commits,
// Escape cancels; other keys only drop the selection. The window that owns
// the field passes the field's events on and ends it on a click elsewhere.
// Editor thread only.
class IX11TextEntry {
 public:
  enum EState { kOpen, kCommitted, kCancelled };

  // Longest text the field takes, in characters.
  static constexpr size_t kMaxChars = 63;

  // A field at `rect` (pixels of the window `parent`) holding `text`, drawn
  // in the style's font and size with its text-entry colours. Takes the
  // keyboard focus, which the destructor hands back to whoever had it.
  IX11TextEntry(_XDisplay* pDisplay, unsigned long parent, _XGC* pGC, const IRECT& rect, const char* text,
                const IText& style);
  ~IX11TextEntry();
  IX11TextEntry(const IX11TextEntry&) = delete;
  IX11TextEntry& operator=(const IX11TextEntry&) = delete;

  unsigned long GetWindow() const { return mWindow; }
  const IRECT& GetRECT() const { return mRECT; }
  const std::string& GetText() const { return mText; }
  bool IsSelected() const { return mSelected; }

  // One key: its keysym and the text it types (may be empty). Repaints.
  EState OnKey(unsigned long keysym, const char* typed);
  // Draws the field and shows it.
  void Paint();

 private:
  _XDisplay* mDisplay;
  _XGC* mGC;
  unsigned long mWindow = 0;
  IRECT mRECT;
  IText mStyle;
  std::string mText;
  bool mSelected = true;
  std::unique_ptr<LICE_MemBitmap> mBitmap;
  std::unique_ptr<IX11Image> mImage;
  // Focus before the field took it, and how it would revert.
  unsigned long mPreviousFocus = 0;
  int mPreviousRevert = 0;
};
