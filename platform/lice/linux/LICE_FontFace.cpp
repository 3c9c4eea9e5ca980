// Linux: FreeType renders the face fontconfig matches for the family.
#include "lice/LICE_FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>

#include "lice/LICE_Font.h"

namespace {

// The FreeType library and fontconfig configuration, shared by every face
// and kept alive by them, so the last face goes before the library.
struct Library {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;

  // The static pointer in library() and every face share ownership of this object, so it is
  // destroyed only after each face has run FT_Done_Face.
  ~Library()
  {
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
  }
};

std::shared_ptr<Library> library()
{
  // Initialised once, thread-safely. A failed FreeType init leaves the handle null, and Open then
  // returns null on every call.
  static std::shared_ptr<Library> lib = [] {
    auto l = std::make_shared<Library>();
    l->config = FcInitLoadConfigAndFonts();
    if (FT_Init_FreeType(&l->library) != 0) l->library = nullptr;
    return l;
  }();
  return lib;
}

// The file and face index fontconfig matches; its best match stands in for
// a family the system lacks (the default sans-serif for an unknown name).
bool findFontFile(FcConfig* config, const char* family, int style, std::string& path, int& index)
{
  FcPattern* pat = FcPatternCreate();
  if (!pat) return false;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, (style & LICE_FONT_BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, (style & LICE_FONT_ITALIC) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Applies the configuration's substitutions, then the defaults, and only then matches.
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
    // The face index inside a collection file, or 0 when the match gives none.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

class FreeTypeFace final : public LICE_FontFace {
public:
  FreeTypeFace(std::shared_ptr<Library> lib, FT_Face face, int ascent, std::string path)
      : mLib(std::move(lib)), mFace(face), mAscent(ascent), mPath(std::move(path))
  {
  }
  ~FreeTypeFace() override { FT_Done_Face(mFace); }

  int Ascent() const override { return mAscent; }
  const std::string& Resolved() const override { return mPath; }

  LICE_Glyph Render(char32_t cp) override
  {
    LICE_Glyph g;
    // Light hinting: vertical-only, as this system's fontconfig default.
    if (FT_Load_Char(mFace, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return g;
    const FT_GlyphSlot slot = mFace->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // The advance is copied unscaled, in FreeType's 26.6 fixed-point units.
    g.advance = slot->advance.x;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Any other pixel mode returns the metrics with no coverage.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
      // The pitch is used signed, so a bottom-up bitmap with a negative pitch still steps
      // correctly.
      const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
      for (int x = 0; x < g.width; ++x) {
        // Grey values scale to 0..255 by num_grays - 1, so with 256 levels each value stays as it
        // is. Mono bits are read most significant first, and each set bit becomes 255.
        const int v = bm.pixel_mode == FT_PIXEL_MODE_GRAY
                          ? row[x] * 255 / (bm.num_grays > 1 ? bm.num_grays - 1 : 255)
                          : ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255;
        g.coverage[static_cast<size_t>(y) * g.width + x] = static_cast<unsigned char>(v);
      }
    }
    return g;
  }

private:
  std::shared_ptr<Library> mLib;
  FT_Face mFace;
  int mAscent;
  std::string mPath;
};

}  // namespace

std::unique_ptr<LICE_FontFace> LICE_FontFace::Open(const char* family, int size, int style)
{
  std::shared_ptr<Library> lib = library();
  std::string path;
  int index = 0;
  if (!lib->config || !lib->library || !findFontFile(lib->config, family, style, path, index)) return nullptr;

  FT_Face face = nullptr;
  if (FT_New_Face(lib->library, path.c_str(), index, &face) != 0) return nullptr;
  // Line height = Windows ascent + descent, as GDI maps a positive height.
  long asc = face->ascender, desc = -face->descender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    // The OS/2 Windows metrics replace the face's ascender and descender only when they sum above
    // zero.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
  }
  // Chooses the em size so that ascent plus descent spans size pixels at 72 dpi. For example, size
  // 16 with 2048 units per em and 1854 + 434 = 2288 gives 16 * 64 * 2048 / 2288 ≈ 917 in 26.6,
  // about 14.3 pixels per em.
  const FT_F26Dot6 em = asc + desc > 0 ? static_cast<FT_F26Dot6>(std::lround(
                                             static_cast<double>(size) * 64.0 * face->units_per_EM /
                                             static_cast<double>(asc + desc)))
                                       : 0;
  // A zero metric sum, a non-scalable face or a failed sizing each close the face and return null.
  if (em <= 0 || !FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, em, 72, 72) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  // The ascent is the same share of size: 16 * 1854 / 2288 ≈ 12.96, which rounds to 13.
  const int ascent = static_cast<int>(std::lround(static_cast<double>(size) * asc / (asc + desc)));
  return std::make_unique<FreeTypeFace>(std::move(lib), face, ascent, std::move(path));
}
