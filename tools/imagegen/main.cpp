// Draws the editor's seven images with our drawing layer.
//
//   imagegen <dir>              writes the images into <dir>
//   imagegen --check <dir>      compares the images in <dir> with freshly
//                               drawn ones pixel by pixel; exit 1 on a difference
#include <cstdio>
#include <cstring>
#include <string>

#include "panel.h"

using namespace imagegen;

namespace {

// One image to produce: its file name inside the target directory and the function that draws it
// again on every run.
struct Image {
  const char* file;
  LICE_MemBitmap (*draw)();
};

// The three switch images share drawSwitch and differ only in the width constant each lambda
// passes. Entries are written and checked in this order, so messages come out in this order.
const Image kImages[] = {
    {"bg2.png", drawBackground},
    {"knob.png", drawKnobStrip},
    {"modesel.png", drawModeSelector},
    {"hqswitch.png", [] { return drawSwitch(kHQW); }},
    {"analogswitch.png", [] { return drawSwitch(kAnalogW); }},
    {"faderhandle.png", drawFaderHandle},
    {"extscswitch.png", [] { return drawSwitch(kExtScW); }},
};

// A size mismatch returns false before any pixel is read. Otherwise every pixel value must match
// exactly.
bool same(const LICE_IBitmap& a, const LICE_IBitmap& b)
{
  if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return false;
  for (int y = 0; y < a.getHeight(); ++y)
    for (int x = 0; x < a.getWidth(); ++x)
      if (LICE_GetPixel(&a, x, y) != LICE_GetPixel(&b, x, y)) return false;
  return true;
}

int usage()
{
  std::fprintf(stderr, "usage: imagegen <dir> | --check <dir>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) return usage();
  // "--check" is recognised only as the first argument. Anything else there is taken as the
  // directory, so "imagegen out --check" writes into out.
  const bool check = !std::strcmp(argv[1], "--check");
  if (check && argc < 3) return usage();
  const std::string dir = check ? argv[2] : argv[1];
  int failures = 0;
  // Every image is handled even after a failure, so one run reports all differing or unwritable
  // files.
  for (const Image& image : kImages) {
    const std::string path = dir + "/" + image.file;
    const LICE_MemBitmap drawn = image.draw();
    if (check) {
      const auto committed = LICE_LoadPNG(path.c_str());
      // A file that is missing or cannot be loaded counts as a difference.
      if (!committed || !same(*committed, drawn)) {
        std::fprintf(stderr, "imagegen: %s differs from what the generator draws (build target kt_images redraws it)\n",
                     path.c_str());
        ++failures;
      }
    } else if (!LICE_WritePNG(path.c_str(), &drawn)) {
      std::fprintf(stderr, "imagegen: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  // Exit 1 after any difference or write failure, 2 on bad usage, 0 otherwise.
  return failures ? 1 : 0;
}
