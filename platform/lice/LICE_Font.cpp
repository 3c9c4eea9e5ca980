#include "lice/LICE_Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "lice/lice_blend.h"

namespace {

struct Glyph {
  int left = 0;     // bitmap offset from the pen
  int top = 0;      // rows from the bitmap's top up to the baseline
  int width = 0;
  int height = 0;
  long advance = 0; // 26.6 fixed point
  std::vector<unsigned char> coverage;
};

// The module's FreeType library, fontconfig configuration and fonts. One
// lock covers all of it: FreeType faces and fontconfig are not safe to use
// from two threads at once, and text is small enough to draw under it.
struct FontCache {
  std::mutex lock;
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<LICE_Font>> fonts;

  ~FontCache()
  {
    fonts.clear();
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
  }
};

FontCache& cache()
{
  static FontCache c;
  return c;
}

// Next code point of UTF-8 text; malformed bytes give U+FFFD one at a time.
char32_t nextCodePoint(const unsigned char*& s)
{
  const unsigned char c = *s++;
  if (c < 0x80) return c;
  int extra = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 && c < 0xe0 ? 1 : -1;
  if (extra < 0) return 0xfffd;
  char32_t cp = c & (0x3f >> extra);
  for (int i = 0; i < extra; ++i) {
    if ((s[i] & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (s[i] & 0x3f);
  }
  s += extra;
  return cp;
}

bool findFontFile(FcConfig* config, const char* family, int style, std::string& path, int& index)
{
  FcPattern* pat = FcPatternCreate();
  if (!pat) return false;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, (style & LICE_FONT_BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, (style & LICE_FONT_ITALIC) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (found) {
    path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

struct LICE_Font::Impl {
  FT_Face face = nullptr;
  std::unordered_map<char32_t, Glyph> glyphs;

  ~Impl()
  {
    if (face) FT_Done_Face(face);
  }

  // Rendered once per code point; the caller holds the cache lock.
  const Glyph& glyph(char32_t cp)
  {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    // Light hinting: vertical-only, as this system's fontconfig default.
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      g.advance = slot->advance.x;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
          const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
          for (int x = 0; x < g.width; ++x) {
            const int v = bm.pixel_mode == FT_PIXEL_MODE_GRAY
                              ? row[x] * 255 / (bm.num_grays > 1 ? bm.num_grays - 1 : 255)
                              : ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255;
            g.coverage[static_cast<size_t>(y) * g.width + x] = static_cast<unsigned char>(v);
          }
        }
      }
    }
    return glyphs.emplace(cp, std::move(g)).first->second;
  }
};

LICE_Font::LICE_Font(Impl* impl, int size, int ascent, std::string path)
    : mImpl(impl), mSize(size), mAscent(ascent), mPath(std::move(path))
{
}

LICE_Font::~LICE_Font()
{
  delete mImpl;
}

LICE_Font* LICE_Font::Get(const char* family, int size, int style)
{
  if (!family || size < 1 || size > 512) return nullptr;
  style &= LICE_FONT_BOLD | LICE_FONT_ITALIC;
  FontCache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  auto key = std::make_tuple(std::string(family), size, style);
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second.get();

  std::unique_ptr<LICE_Font>& slot = c.fonts[key];  // stays null on failure
  if (!c.config) c.config = FcInitLoadConfigAndFonts();
  if (!c.library && FT_Init_FreeType(&c.library) != 0) c.library = nullptr;
  std::string path;
  int index = 0;
  if (!c.config || !c.library || !findFontFile(c.config, family, style, path, index)) return nullptr;

  auto impl = std::make_unique<Impl>();
  if (FT_New_Face(c.library, path.c_str(), index, &impl->face) != 0) {
    impl->face = nullptr;
    return nullptr;
  }
  FT_Face face = impl->face;
  // Line height = Windows ascent + descent, as GDI maps a positive height.
  long asc = face->ascender, desc = -face->descender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
  }
  if (asc + desc <= 0 || !FT_IS_SCALABLE(face)) return nullptr;
  const FT_F26Dot6 em = static_cast<FT_F26Dot6>(
      std::lround(static_cast<double>(size) * 64.0 * face->units_per_EM / static_cast<double>(asc + desc)));
  if (FT_Set_Char_Size(face, 0, em, 72, 72) != 0) return nullptr;
  const int ascent = static_cast<int>(std::lround(static_cast<double>(size) * asc / (asc + desc)));
  slot.reset(new LICE_Font(impl.release(), size, ascent, path));
  return slot.get();
}

int LICE_Font::MeasureText(const char* utf8) const
{
  if (!utf8) return 0;
  std::lock_guard<std::mutex> guard(cache().lock);
  long pen = 0;
  for (auto s = reinterpret_cast<const unsigned char*>(utf8); *s;) pen += mImpl->glyph(nextCodePoint(s)).advance;
  return static_cast<int>((pen + 32) >> 6);
}

long long LICE_Font::AlignLeft(int width, int left, int right, int align)
{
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
    const Glyph& g = mImpl->glyph(nextCodePoint(s));
    const long long gx = x + ((pen + 32) >> 6) + g.left;
    const long long gy = baseline - g.top;
    pen += g.advance;
    for (int row = 0; row < g.height; ++row) {
      const long long py = gy + row;
      if (py < 0 || py >= dh) continue;
      LICE_pixel* d = dest->getBits() + py * span;
      const unsigned char* cov = &g.coverage[static_cast<size_t>(row) * g.width];
      for (int col = 0; col < g.width; ++col) {
        const long long px = gx + col;
        if (px < 0 || px >= dw || !cov[col]) continue;
        d[px] = lice_detail::over(d[px], color, (cov[col] * opacity + 32512) / 65025);
      }
    }
  }
}
