// Windows: GDI renders the family the system's font mapper chooses. Each
// glyph is drawn into a DIB section of our own, white on black, and read
// back as coverage: in a memory DIB GDI smooths text where the font allows,
// which it does not promise when drawing onto a window.
#include "lice/LICE_FontFace.h"

#include <windows.h>

#include <algorithm>

#include "lice/LICE_Font.h"
#include "lice/win32/lice_dib.h"
#include "lice/win32/lice_utf16.h"

namespace {

// One code point as UTF-16; surrogates and values past Unicode give U+FFFD.
int utf16(char32_t cp, wchar_t out[2])
{
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x10000) {
    out[0] = static_cast<wchar_t>(cp);
    return 1;
  }
  cp -= 0x10000;
  out[0] = static_cast<wchar_t>(0xD800 + (cp >> 10));
  out[1] = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  return 2;
}

class GdiFace final : public LICE_FontFace {
public:
  GdiFace(HDC dc, HFONT font, HGDIOBJ oldFont, const TEXTMETRICW& metrics, std::string name)
      : mDC(dc), mFont(font), mOldFont(oldFont), mMetrics(metrics), mName(std::move(name))
  {
  }

  ~GdiFace() override
  {
    if (mBitmap) {
      SelectObject(mDC, mOldBitmap);
      DeleteObject(mBitmap);
    }
    SelectObject(mDC, mOldFont);
    DeleteObject(mFont);
    DeleteDC(mDC);
  }

  int Ascent() const override { return mMetrics.tmAscent; }
  const std::string& Resolved() const override { return mName; }

  LICE_Glyph Render(char32_t cp) override
  {
    LICE_Glyph g;
    wchar_t text[2];
    const int n = utf16(cp, text);
    SIZE extent{};
    if (!GetTextExtentPoint32W(mDC, text, n, &extent)) return g;
    g.advance = static_cast<long>(extent.cx) * 64;
    // Room for overhangs on both sides (italics, kerned shapes).
    const int pad = mMetrics.tmHeight / 2 + 2;
    const int width = extent.cx + 2 * pad, height = mMetrics.tmHeight;
    if (height <= 0 || !Surface(width, height)) return g;

    std::fill(mBits, mBits + static_cast<size_t>(mWidth) * mHeight, 0u);
    SetTextColor(mDC, RGB(255, 255, 255));
    SetBkMode(mDC, TRANSPARENT);
    SetTextAlign(mDC, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    if (!TextOutW(mDC, pad, 0, text, n)) return g;
    GdiFlush();

    // Coverage is the green channel (grey smoothing leaves all three equal);
    // only the inked box is kept.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (Coverage(x, y)) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return g;
    g.left = x0 - pad;
    g.top = mMetrics.tmAscent - y0;
    g.width = x1 - x0 + 1;
    g.height = y1 - y0 + 1;
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) g.coverage[static_cast<size_t>(y) * g.width + x] = Coverage(x0 + x, y0 + y);
    return g;
  }

private:
  unsigned char Coverage(int x, int y) const
  {
    return static_cast<unsigned char>(mBits[static_cast<size_t>(y) * mWidth + x] >> 8);
  }

  // A top-down 32-bit DIB section of at least this size, selected into the DC.
  bool Surface(int width, int height)
  {
    if (mBitmap && width <= mWidth && height <= mHeight) return true;
    width = std::max(width, mWidth);
    height = std::max(height, mHeight);
    const BITMAPINFO info = LICE_TopDownDibInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(mDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) return false;
    if (mBitmap) {
      SelectObject(mDC, mOldBitmap);
      DeleteObject(mBitmap);
    }
    mOldBitmap = SelectObject(mDC, bitmap);
    mBitmap = bitmap;
    mBits = static_cast<unsigned int*>(bits);
    mWidth = width;
    mHeight = height;
    return true;
  }

  HDC mDC;
  HFONT mFont;
  HGDIOBJ mOldFont;
  TEXTMETRICW mMetrics;
  std::string mName;
  HBITMAP mBitmap = nullptr;
  HGDIOBJ mOldBitmap = nullptr;
  unsigned int* mBits = nullptr;
  int mWidth = 0, mHeight = 0;
};

}  // namespace

std::unique_ptr<LICE_FontFace> LICE_FontFace::Open(const char* family, int size, int style)
{
  LOGFONTW lf{};
  lf.lfHeight = size;  // positive: the cell (line) height in pixels
  lf.lfWeight = (style & LICE_FONT_BOLD) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & LICE_FONT_ITALIC) ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = ANTIALIASED_QUALITY;
  // A family the system lacks: the mapper takes its sans-serif instead.
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const std::wstring face = LICE_Utf8ToWide(family).substr(0, LF_FACESIZE - 1);
  std::copy(face.begin(), face.end(), lf.lfFaceName);

  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) {
    DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ oldFont = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  wchar_t chosen[LF_FACESIZE] = L"";
  if (!GetTextMetricsW(dc, &metrics) || metrics.tmHeight <= 0 || !GetTextFaceW(dc, LF_FACESIZE, chosen)) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    return nullptr;
  }
  return std::make_unique<GdiFace>(dc, font, oldFont, metrics, LICE_WideToUtf8(chosen));
}
