#pragma once

#include <windows.h>

// The DIB header our pixels read as: 32-bit, B, G, R and an unused byte per
// pixel (our 0xAARRGGBB words), rows from the top as our bitmaps hold them.
inline BITMAPINFO LICE_TopDownDibInfo(int width, int height)
{
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}
