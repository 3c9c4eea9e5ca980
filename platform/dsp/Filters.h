// The filters the models use, by family, kind, order and channel count.
#pragma once

#include <algorithm>

#include "platform/dsp/Biquad.h"
#include "platform/dsp/Cascade.h"
#include "platform/dsp/Design.h"

namespace Dsp {

// A pole-zero design (Butter, ChebyI, ChebyII) of kind LowPass or HighPass,
// up to MaxOrder, running on Channels interleaved channels.
template <class Family, class Kind, int MaxOrder, int Channels>
class PoleFilterSpace : public CascadeFilter<MaxOrder, Channels> {
 public:
  // Designs for spec.order (clamped to 1..MaxOrder) at
  // spec.cutoffFrequency / spec.sampleRate; unused stages pass through.
  void Setup(const Spec& spec) {
    const int order = std::clamp(spec.order, 1, MaxOrder);
    Biquad designed[kMaxSections];
    const int n = Kind::Sections(Family::Prototype(order, spec), spec.cutoffFrequency / spec.sampleRate, designed);
    this->SetStages(designed, n);
  }
};

template <int MaxOrder, int Channels>
class ButterHighPass : public PoleFilterSpace<Butter, HighPass, MaxOrder, Channels> {};
template <int MaxOrder, int Channels>
class ChebyILowPass : public PoleFilterSpace<ChebyI, LowPass, MaxOrder, Channels> {};
template <int MaxOrder, int Channels>
class ChebyIILowPass : public PoleFilterSpace<ChebyII, LowPass, MaxOrder, Channels> {};

// One RBJ peaking section. The "Fast" set-up keeps the library's name; the
// design itself is exact (it runs at set-up only).
template <int Channels>
class BiquadEq : public CascadeFilter<2, Channels> {
 public:
  void SetupQFast(double normFreq, double gainDb, double q) {
    const Biquad s = DesignPeak(normFreq, gainDb, q);
    this->SetStages(&s, 1);
  }
};
template <int Channels>
class BiquadPeak : public BiquadEq<Channels> {};

// One RBJ high-shelf section.
template <int Channels>
class BiquadHs : public CascadeFilter<2, Channels> {
 public:
  void SetupFast(double normFreq, double gainDb, double shelfSlope) {
    const Biquad s = DesignHighShelf(normFreq, gainDb, shelfSlope);
    this->SetStages(&s, 1);
  }
};
template <int Channels>
class BiquadHighShelf : public BiquadHs<Channels> {};

}  // namespace Dsp
