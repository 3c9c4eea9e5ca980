/*
 * Copies a window's client area into a new memory bitmap. The window's DC is blitted into a
 * top-down 32-bit DIB section, and its words are then copied with the alpha byte forced opaque.
 * Any failure leaves the result null.
 */
#include "lice/win32/lice_window_pixels.h"

#include <windows.h>

#include "lice/win32/lice_dib.h"

std::unique_ptr<LICE_MemBitmap> LICE_CopyWindowPixels(void* window)
{
  const HWND hwnd = static_cast<HWND>(window);
  RECT client{};
  // The client rectangle starts at 0,0, so right and bottom are the width and height. An empty
  // area gives null.
  if (!hwnd || !GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0) return nullptr;
  const int w = client.right, h = client.bottom;
  HDC screen = GetDC(hwnd);
  if (!screen) return nullptr;
  HDC memory = CreateCompatibleDC(screen);
  const BITMAPINFO info = LICE_TopDownDibInfo(w, h);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::unique_ptr<LICE_MemBitmap> pixels;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY)) {
      // GDI may batch the blit; it must have finished writing the DIB before its bits are read.
      GdiFlush();
      // B, G, R and an unused byte: our 0xAARRGGBB words, made opaque.
      pixels = std::make_unique<LICE_MemBitmap>(w, h);
      const auto* src = static_cast<const LICE_pixel*>(bits);
      for (int i = 0; i < w * h; ++i) pixels->getBits()[i] = src[i] | 0xff000000u;
    }
    // The DIB is taken out of the memory DC before it is deleted below.
    SelectObject(memory, old);
  }
  // Cleanup runs on every path after the DC was obtained, whether or not the copy succeeded.
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, screen);
  return pixels;
}
