// testsignal OUT.wav [SECONDS [RATE [same]]]: writes the demo's test signal
// (see TestSignal.h) as a 32-bit float stereo WAV file; 6 s at 48 kHz unless
// told otherwise. "same": both channels carry the left one.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/files/FileNames.h"
#include "tools/testsignal/TestSignal.h"

int main(int argc, char** argv) {
  kt::files::Utf8Arguments(&argc, &argv);
  if (argc < 2 || argc > 5 || (argc == 5 && std::string(argv[4]) != "same")) {
    std::fprintf(stderr, "usage: testsignal OUT.wav [SECONDS [RATE [same]]]\n");
    return 1;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 6.0;
  const int rate = argc > 3 ? std::atoi(argv[3]) : 48000;
  if (!(seconds > 0.0 && seconds <= 3600.0) || rate < 8000 || rate > 768000) {
    std::fprintf(stderr, "testsignal: seconds in 0..3600, rate in 8000..768000\n");
    return 1;
  }
  WavFile signal = kt::MakeTestSignal(seconds, rate);
  if (argc == 5) signal.channels[1] = signal.channels[0];
  std::string error;
  if (!signal.Save(argv[1], &error)) {
    std::fprintf(stderr, "testsignal: %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  return 0;
}
