// editorshot renders the editor after seconds of its test signal: the
// meters, the gain reduction and the settings show in the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lice/lice.h"
#include "tests/fixtures/process/RunProgram.h"

namespace {

int RunShot(const std::string& args) { return kt_test::RunProgram(KT_EDITORSHOT, args, ""); }

// Rows of a meter column, from the bottom up, that differ from the panel.
int BarHeight(const LICE_IBitmap& shot, const LICE_IBitmap& bg, int x) {
  int h = 0;
  while (h < 126 && LICE_GetPixel(&shot, x, 141 - h) != LICE_GetPixel(&bg, x, 141 - h)) ++h;
  return h;
}

TEST(EditorShot, RendersLiveMetersAndTheSettings) {
  const std::string vca = std::string(KT_SHOT_DIR) + "/editorshot-vca.png";
  const std::string opto = std::string(KT_SHOT_DIR) + "/editorshot-opto.png";
  ASSERT_EQ(RunShot(vca + " --seconds 2 --threshold -24 --ratio 4"), 0);
  ASSERT_EQ(RunShot(opto + " --seconds 2 --model opto --threshold -30"), 0);
  const auto shot = LICE_LoadPNG(vca.c_str());
  const auto greyed = LICE_LoadPNG(opto.c_str());
  const auto bg = LICE_LoadPNGResource(100);
  ASSERT_TRUE(shot && greyed && bg);
  ASSERT_EQ(shot->getWidth(), 552);
  ASSERT_EQ(shot->getHeight(), 200);

  // The left input meter is the loudest channel; compression lowers the output.
  const int inL = BarHeight(*shot, *bg, 16);
  const int inR = BarHeight(*shot, *bg, 24);
  const int outL = BarHeight(*shot, *bg, 510);
  EXPECT_GT(inL, 60);
  EXPECT_GT(inL, inR);
  EXPECT_GT(outL, 0);
  EXPECT_LT(outL, inL);

  // Segments of the gain-reduction meter are lit from the right.
  int lit = 0;
  for (int k = 0; k < 20; ++k) lit += LICE_GetPixel(shot.get(), 228 + 10 * k, 25) == LICE_RGBA(234, 175, 77, 255);
  EXPECT_GT(lit, 0);
  EXPECT_EQ(LICE_GetPixel(shot.get(), 228 + 190, 25), LICE_RGBA(234, 175, 77, 255));

  // The OPTO picture: the selector's third frame and the greyed ratio knob
  // differ from the VCA picture; the threshold knob differs by its setting.
  EXPECT_NE(LICE_GetPixel(shot.get(), 449, 117), LICE_GetPixel(greyed.get(), 449, 117));
  int differing = 0;
  for (int y = 78; y < 134; ++y) {
    for (int x = 138; x < 194; ++x) differing += LICE_GetPixel(shot.get(), x, y) != LICE_GetPixel(greyed.get(), x, y);
  }
  EXPECT_GT(differing, 500) << "the ratio knob dimmed";
}

TEST(EditorShot, RefusesBadArguments) {
  EXPECT_EQ(RunShot(""), 2);
  EXPECT_EQ(RunShot("/dev/null --model xyz"), 2);
  EXPECT_EQ(RunShot("/dev/null --seconds"), 2);
  EXPECT_EQ(RunShot("/dev/null --seconds -1"), 2);
  EXPECT_EQ(RunShot("/nonexistent-dir/shot.png --seconds 0"), 1);
}

}  // namespace
