// Embedded resources found by identifier and by file name, and the editor
// images that ship in them: sizes, frame counts and what each frame shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "lice/lice.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

struct EditorImage {
  int id;
  const char* name;
  int width, height, frames;
};

// The editor's image table.
const EditorImage kImages[] = {
    {100, "img/bg2.png", 552, 200, 1},         {101, "img/knob.png", 56, 3584, 64},
    {102, "img/modesel.png", 46, 126, 3},      {103, "img/hqswitch.png", 32, 22, 2},
    {104, "img/analogswitch.png", 61, 22, 2},  {105, "img/faderhandle.png", 12, 14, 1},
    {106, "img/extscswitch.png", 64, 22, 2},
};

TEST(ResourcesTest, FoundByIdentifierAndByFileName)
{
  for (const EditorImage& img : kImages) {
    const LICE_Resource* byId = LICE_FindResource(img.id);
    ASSERT_NE(byId, nullptr) << img.id;
    EXPECT_STREQ(byId->name, img.name);
    EXPECT_GT(byId->size, 8u);

    // As the Mac build looks them up: the last component without extension.
    const std::string full = img.name;
    const std::string file = full.substr(full.rfind('/') + 1);
    const std::string stem = file.substr(0, file.rfind('.'));
    for (const std::string& name : {full, file, stem})
      EXPECT_EQ(LICE_FindResourceByName(name.c_str()), byId) << name;
  }
  EXPECT_EQ(LICE_FindResource(99), nullptr);
  EXPECT_EQ(LICE_FindResource(107), nullptr);
  for (const char* name : {"img/knob2.png", "kno", "img/", "", "png"})
    EXPECT_EQ(LICE_FindResourceByName(name), nullptr) << name;
  EXPECT_EQ(LICE_FindResourceByName(nullptr), nullptr);
}

TEST(ResourcesTest, EarlierRegistrationWinsAndBadDataDecodesToNull)
{
  static const unsigned char bytes[] = {1, 2, 3};
  static const LICE_Resource extra[] = {{101, "img/other.png", bytes, sizeof bytes},
                                        {950, "late/extra.bin", bytes, sizeof bytes}};
  static const LICE_ResourceTable table(extra, 2);
  EXPECT_STREQ(LICE_FindResource(101)->name, "img/knob.png");
  ASSERT_NE(LICE_FindResource(950), nullptr);
  EXPECT_EQ(LICE_FindResourceByName("extra"), LICE_FindResource(950));

  EXPECT_EQ(LICE_LoadPNGResource(950), nullptr);
  const LICE_Resource* text = LICE_FindResource(900);
  ASSERT_NE(text, nullptr) << "the test's own embedded fixture";
  EXPECT_EQ(std::memcmp(text->data, "Not an image", 12), 0);
  EXPECT_EQ(LICE_LoadPNGResource("not-a-png"), nullptr);
  EXPECT_EQ(LICE_LoadPNGResource(12345), nullptr);
}

#if defined(_WIN32)
// Windows modules carry the bytes as their own resources: found through the
// handle of the module that has them (here the test program), not through
// another module's, whatever the name table says.
TEST(ResourcesTest, WindowsBytesComeFromTheModuleWhoseHandleIsGiven)
{
  const LICE_Resource* own = LICE_FindResource(100, GetModuleHandleW(nullptr));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own, LICE_FindResource(100)) << "null stands for the program's own module";
  EXPECT_EQ(std::memcmp(own->data, "\x89PNG", 4), 0);
  HMODULE other = GetModuleHandleW(L"kernel32.dll");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(LICE_FindResource(100, other), nullptr);
  EXPECT_EQ(LICE_FindResourceByName("bg2", other), nullptr);
  EXPECT_EQ(LICE_LoadPNGResource(100, other), nullptr);
}
#endif

TEST(EditorImagesTest, SizesAndFramesAsTheTableSays)
{
  for (const EditorImage& img : kImages) {
    auto byId = LICE_LoadPNGResource(img.id);
    auto byName = LICE_LoadPNGResource(img.name);
    ASSERT_TRUE(byId && byName) << img.name;
    EXPECT_EQ(byId->getWidth(), img.width) << img.name;
    EXPECT_EQ(byId->getHeight(), img.height) << img.name;
    EXPECT_EQ(img.height % img.frames, 0) << img.name << ": frames stacked vertically, equal heights";
    EXPECT_EQ(byName->getHeight(), byId->getHeight());
  }
}

// Brightness (sum of channels weighted by alpha) of one pixel.
int lightAt(const LICE_IBitmap* b, int x, int y)
{
  const LICE_pixel p = LICE_GetPixel(b, x, y);
  return (LICE_GETR(p) + LICE_GETG(p) + LICE_GETB(p)) * LICE_GETA(p) / 255;
}

TEST(EditorImagesTest, BackgroundIsOpaqueAndKnobFramesAreRoundOnTransparency)
{
  auto bg = LICE_LoadPNGResource(100);
  ASSERT_TRUE(bg);
  for (int y = 0; y < bg->getHeight(); ++y)
    for (int x = 0; x < bg->getWidth(); ++x) ASSERT_EQ(LICE_GETA(LICE_GetPixel(bg.get(), x, y)), 255);

  auto knob = LICE_LoadPNGResource(101);
  ASSERT_TRUE(knob);
  for (int f = 0; f < 64; ++f) {
    // Corners transparent, so the panel's scale shows round the knob;
    // the centre opaque.
    EXPECT_EQ(LICE_GETA(LICE_GetPixel(knob.get(), 0, f * 56)), 0) << f;
    EXPECT_EQ(LICE_GETA(LICE_GetPixel(knob.get(), 55, f * 56 + 55)), 0) << f;
    EXPECT_EQ(LICE_GETA(LICE_GetPixel(knob.get(), 28, f * 56 + 28)), 255) << f;
  }
}

// The pointer: the light-weighted mean direction of the bright pixels between
// radius 6 and 14 round the knob's centre points at 7 o'clock in the first
// frame, at 5 o'clock in the last, and turns clockwise in equal steps between.
TEST(EditorImagesTest, KnobPointerTurnsFromSevenToFiveOClock)
{
  auto knob = LICE_LoadPNGResource(101);
  ASSERT_TRUE(knob);
  const double pi = 3.14159265358979;
  for (int f = 0; f < 64; ++f) {
    double sx = 0, sy = 0;
    for (int y = 0; y < 56; ++y)
      for (int x = 0; x < 56; ++x) {
        const double dx = x + 0.5 - 28, dy = y + 0.5 - 28, r = std::hypot(dx, dy);
        const int weight = lightAt(knob.get(), x, f * 56 + y) - 450;  // the pointer, not the cap
        if (r < 6 || r > 14 || weight <= 0) continue;
        sx += weight * dx / r;
        sy += weight * dy / r;
      }
    ASSERT_GT(std::hypot(sx, sy), 1000) << "frame " << f << ": a clearly lit pointer";
    const double angle = std::atan2(sx, -sy);  // clockwise from 12 o'clock
    const double expected = (210 + 300.0 * f / 63) * pi / 180;
    const double diff = std::remainder(angle - expected, 2 * pi);
    EXPECT_LT(std::fabs(diff), 1.5 * pi / 180) << "frame " << f << " pointer at " << angle * 180 / pi << " degrees";
  }
}

// Selector and switches: the lit frame's lamp is far brighter than the same
// place in an unlit frame. The selector lights slice i (14 pixels) in frame i.
TEST(EditorImagesTest, SelectorAndSwitchFramesShowTheirState)
{
  auto sel = LICE_LoadPNGResource(102);
  ASSERT_TRUE(sel);
  for (int f = 0; f < 3; ++f)
    for (int slice = 0; slice < 3; ++slice) {
      const int lamp = lightAt(sel.get(), 9, f * 42 + slice * 14 + 7);
      if (slice == f)
        EXPECT_GT(lamp, 500) << "frame " << f << " lit at slice " << slice;
      else
        EXPECT_LT(lamp, 250) << "frame " << f << " dark at slice " << slice;
    }

  for (int id : {103, 104, 106}) {
    auto sw = LICE_LoadPNGResource(id);
    ASSERT_TRUE(sw);
    const int off = lightAt(sw.get(), 6, 5), on = lightAt(sw.get(), 6, 11 + 5);
    EXPECT_LT(off, 250) << id;
    EXPECT_GT(on, 500) << id;
    // The lit bar runs along the rest of the switch.
    const int x = sw->getWidth() - 8;
    EXPECT_GT(lightAt(sw.get(), x, 11 + 5), 2 * lightAt(sw.get(), x, 5) + 100) << id;
  }
}

}  // namespace
