// The two cascade designs the models use, as the filter tests ask for them.
#pragma once

#include "platform/dsp/Design.h"

// The resampling low-pass: Chebyshev type II, order 6, stop band from 1/6
// (the host's Nyquist frequency at three times its rate), 9 dB down.
inline Dsp::Spec resamplingSpec() {
  Dsp::Spec s;
  s.order = 6;
  s.cutoffFrequency = 1.0 / 6.0;
  s.stopBandDb = 9.0;
  return s;
}

// The saturator's low-pass: Chebyshev type I, order 4, ripple band up to
// 0.064 of the rate, 0.5 dB of ripple.
inline Dsp::Spec saturatorSpec() {
  Dsp::Spec s;
  s.order = 4;
  s.cutoffFrequency = 0.064;
  s.passbandRippleDb = 0.5;
  return s;
}
