/*
 * Wraps a surface's pixels in a heap XImage header whose fields describe their layout, so that Put
 * can send a clipped rectangle to a window with XPutImage and no copy. The header is filled once;
 * its data pointer is set again from the surface on every Put, so it follows the surface's current
 * pixels.
 */
#include "IX11Image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "lice/LICE_IBitmap.h"

IX11Image::IX11Image(_XDisplay* pDisplay, const LICE_IBitmap* pSurface)
    : mDisplay(pDisplay), mSurface(pSurface), mImage(new XImage()) {
  XImage& image = *mImage;
  image.width = pSurface->getWidth();
  image.height = pSurface->getHeight();
  image.xoffset = 0;
  image.format = ZPixmap;
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = 24;
  // Row span is in pixels and each pixel is 4 bytes: a span of 200 gives 800 bytes per line.
  image.bytes_per_line = pSurface->getRowSpan() * 4;
  image.bits_per_pixel = 32;
  image.red_mask = kX11RedMask;
  image.green_mask = kX11GreenMask;
  image.blue_mask = kX11BlueMask;
  // Xlib fills in the image's access functions from the fields set above, so these fields must all
  // be set first.
  XInitImage(&image);
}

IX11Image::~IX11Image() {
  // The pixels are the surface's: not Xlib's to free.
  delete mImage;
}

void IX11Image::Put(unsigned long window, _XGC* pGC, const IRECT& area) {
  const IRECT r = area.Intersect(IRECT(0, 0, mSurface->getWidth(), mSurface->getHeight()));
  const LICE_pixel* pBits = mSurface->getBits();
  // An area wholly off the surface, or a surface with no pixels, sends nothing.
  if (r.Empty() || !pBits) return;
  // Xlib only reads through the pointer.
  mImage->data = reinterpret_cast<char*>(const_cast<LICE_pixel*>(pBits));
  // Source and destination origins are both r.L, r.T, so surface pixels land at the same
  // coordinates in the window.
  XPutImage(mDisplay, window, pGC, mImage, r.L, r.T, r.L, r.T, static_cast<unsigned>(r.W()),
            static_cast<unsigned>(r.H()));
}
