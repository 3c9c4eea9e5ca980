// The demo's test signal: a drum-like pattern (kick, snare and hi-hat
// transients at 120 beats per minute) over a logarithmic sine sweep from
// 40 Hz to 12 kHz, stereo (the hi-hats sit left of centre, the sweep right
// of it), peaking just below full scale. Deterministic: the same call gives
// the same samples on every machine.
#pragma once

#include "tools/wav/WavFile.h"

namespace kt {

WavFile MakeTestSignal(double seconds, int sampleRate);

}  // namespace kt
