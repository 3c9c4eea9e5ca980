/*
 * Keeps one LICE_Font per family, size and style, renders glyphs lazily per code point through
 * LICE_FontFace, and measures and composites UTF-8 text onto surfaces. Get, MeasureText and
 * DrawText all hold the module-wide cache lock, which also serialises every use of a face and of
 * the per-font glyph maps. Advances are summed in 26.6 fixed point and rounded to whole pixels
 * only where a position is needed.
 */
#include "lice/LICE_Font.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "lice/LICE_FontFace.h"
#include "lice/lice_blend.h"

namespace {

// The module's fonts. One lock covers them and the system rasteriser behind
// them (neither FreeType faces nor GDI device contexts may be used from two
// threads at once); text is small enough to draw under it.
struct FontCache {
  std::mutex lock;
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<LICE_Font>> fonts;
};

FontCache& cache()
{
  // A function-local static, constructed on first use and safely so even when that first use comes
  // from several threads at once.
  static FontCache c;
  return c;
}

// Next code point of UTF-8 text; malformed bytes give U+FFFD one at a time.
char32_t nextCodePoint(const unsigned char*& s)
{
  const unsigned char c = *s++;
  if (c < 0x80) return c;
  // The lead byte sets how many continuation bytes follow; bytes 0x80 to 0xC1 start no sequence
  // and give U+FFFD.
  int extra = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 && c < 0xe0 ? 1 : -1;
  if (extra < 0) return 0xfffd;
  // Keeps the lead byte's payload bits: 0x3f >> 1 is 0x1f for two bytes. For C3 A9, 0xC3 & 0x1f =
  // 3 and (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3f >> extra);
  for (int i = 0; i < extra; ++i) {
    // On a bad byte, s has advanced past the lead byte only, so that byte is read again next time;
    // a terminating NUL also stops a truncated sequence here.
    if ((s[i] & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (s[i] & 0x3f);
  }
  s += extra;
  return cp;
}

}  // namespace

struct LICE_Font::Impl {
  std::unique_ptr<LICE_FontFace> face;
  std::unordered_map<char32_t, LICE_Glyph> glyphs;

  // Rendered once per code point; the caller holds the cache lock.
  const LICE_Glyph& glyph(char32_t cp)
  {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    // Unrenderable code points are stored too (an empty glyph), so the face is asked only once.
    return glyphs.emplace(cp, face->Render(cp)).first->second;
  }
};

LICE_Font::LICE_Font(Impl* impl, int size, int ascent, std::string face)
    : mImpl(impl), mSize(size), mAscent(ascent), mFace(std::move(face))
{
}

LICE_Font::~LICE_Font()
{
  delete mImpl;
}

LICE_Font* LICE_Font::Get(const char* family, int size, int style)
{
  if (!family || size < 1 || size > 512) return nullptr;
  // Unknown flag bits are dropped so that they do not make separate cache entries.
  style &= LICE_FONT_BOLD | LICE_FONT_ITALIC;
  FontCache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  auto key = std::make_tuple(std::string(family), size, style);
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second.get();

  // The entry is created before the face is opened, so a failed request is remembered: the find
  // above returns null next time without calling Open again.
  std::unique_ptr<LICE_Font>& slot = c.fonts[key];  // stays null on failure
  auto impl = std::make_unique<Impl>();
  impl->face = LICE_FontFace::Open(family, size, style);
  // The unique_ptr frees the half-built Impl here; it is released to the font only after the face
  // opens.
  if (!impl->face) return nullptr;
  const int ascent = impl->face->Ascent();
  std::string resolved = impl->face->Resolved();
  slot.reset(new LICE_Font(impl.release(), size, ascent, std::move(resolved)));
  return slot.get();
}

int LICE_Font::MeasureText(const char* utf8) const
{
  if (!utf8) return 0;
  std::lock_guard<std::mutex> guard(cache().lock);
  long pen = 0;
  for (auto s = reinterpret_cast<const unsigned char*>(utf8); *s;) pen += mImpl->glyph(nextCodePoint(s)).advance;
  // 26.6 to pixels, half rounding up: advances summing to 480 (7.5 px) give (480 + 32) >> 6 = 8.
  return static_cast<int>((pen + 32) >> 6);
}

long long LICE_Font::AlignLeft(int width, int left, int right, int align)
{
  // Floor keeps odd surpluses and wider-than-span text consistent: width 30 on [0, 20) gives
  // floor(-5) = -5, overhanging both ends.
  if (align == LICE_TEXT_CENTER)
    return left + static_cast<long long>(std::floor((static_cast<double>(right) - left - width) / 2.0));
  if (align == LICE_TEXT_RIGHT) return static_cast<long long>(right) - width;
  return left;
}

void LICE_Font::DrawText(LICE_IBitmap* dest, const char* utf8, int left, int top, int right, int align,
                         LICE_pixel color, float alpha) const
{
  if (!dest || !dest->getBits() || !utf8 || !*utf8) return;
  // Left-aligned text needs no measuring.
  const long long x = AlignLeft(align == LICE_TEXT_LEFT ? 0 : MeasureText(utf8), left, right, align);
  const long long baseline = static_cast<long long>(top) + mAscent;
  const int opacity = lice_detail::weightToAlpha(alpha) * LICE_GETA(color);  // up to 255 * 255
  if (opacity == 0) return;

  const int dw = dest->getWidth(), dh = dest->getHeight(), span = dest->getRowSpan();
  std::lock_guard<std::mutex> guard(cache().lock);
  long pen = 0;
  for (auto s = reinterpret_cast<const unsigned char*>(utf8); *s;) {
    const LICE_Glyph& g = mImpl->glyph(nextCodePoint(s));
    // Each glyph's x is rounded from the running 26.6 pen, so fractional advances do not
    // accumulate rounding error.
    const long long gx = x + ((pen + 32) >> 6) + g.left;
    const long long gy = baseline - g.top;
    pen += g.advance;
    for (int row = 0; row < g.height; ++row) {
      const long long py = gy + row;
      // Rows and columns off the surface are skipped: text is clipped only to the surface.
      if (py < 0 || py >= dh) continue;
      LICE_pixel* d = dest->getBits() + py * span;
      const unsigned char* cov = &g.coverage[static_cast<size_t>(row) * g.width];
      for (int col = 0; col < g.width; ++col) {
        const long long px = gx + col;
        if (px < 0 || px >= dw || !cov[col]) continue;
        // cov * opacity reaches at most 255 * 65025 and fits an int; adding 32512 (half of 65025)
        // rounds, so coverage 255 at full opacity gives 255.
        d[px] = lice_detail::over(d[px], color, (cov[col] * opacity + 32512) / 65025);
      }
    }
  }
}
