// Shows part of one of our drawing surfaces in an X window, without a copy.
#pragma once

#include "iplug/graphics/IRECT.h"

class LICE_IBitmap;
struct _XDisplay;
struct _XGC;
struct _XImage;

// The masks, for choosing the window's visual.
constexpr unsigned long kX11RedMask = 0xff0000;
constexpr unsigned long kX11GreenMask = 0x00ff00;
constexpr unsigned long kX11BlueMask = 0x0000ff;

// Our pixels are 0xAARRGGBB words, bytes B, G, R, A in memory: a 32-bit
// ZPixmap of a 24-bit TrueColor visual with red 0xff0000, green 0xff00 and
// blue 0xff, least significant byte first. The image is described as that
// and points at the surface's own pixels; Xlib converts on the way when the
// server's byte order differs. The window must be of such a visual.
class IX11Image {
 public:
  IX11Image(_XDisplay* pDisplay, const LICE_IBitmap* pSurface);
  ~IX11Image();
  IX11Image(const IX11Image&) = delete;
  IX11Image& operator=(const IX11Image&) = delete;

  // Sends `area` of the surface (cut to it) to the same place of `window`.
  // The surface must still be alive.
  void Put(unsigned long window, _XGC* pGC, const IRECT& area);

 private:
  _XDisplay* mDisplay;
  const LICE_IBitmap* mSurface;
  _XImage* mImage;
};
