// Cascades of second-order sections and their runners over interleaved
// channels, in direct form I and direct form II.
#pragma once

#include <complex>
#include <cstring>

#include "platform/dsp/Biquad.h"

namespace Dsp {

// The coefficients of a cascade able to hold a design of up to MaxOrder:
// MaxOrder / 2 biquads, and a first-order section last when MaxOrder is odd.
template <int MaxOrder>
class Cascade {
 public:
  static constexpr int kNumStages = (MaxOrder + 1) / 2;
  static constexpr bool kLastIsFirstOrder = MaxOrder % 2 != 0;

  // Every stage becomes pass-through; the history is kept.
  void Reset() {
    for (Biquad& s : stages) s = Biquad{};
  }
  const Biquad& Stage(int i) const { return stages[i]; }
  std::complex<double> Response(double normFreq) const { return Dsp::Response(stages, kNumStages, normFreq); }

 protected:
  // Replaces the coefficients only: a redesign carries on from the history.
  void SetStages(const Biquad* designed, int count) {
    for (int i = 0; i < kNumStages; ++i) stages[i] = i < count ? designed[i] : Biquad{};
  }

  Biquad stages[kNumStages];
};

namespace detail {

#if defined(__GNUC__)
// Two doubles in one SSE2 register: the two channels of an interleaved
// stereo frame run through the same operations at once, lane by lane, with
// the same IEEE results as two scalar runs.
typedef double Pair __attribute__((vector_size(16)));
#endif

template <class T>
struct Coefs {
  T b0, b1, b2, a1, a2;
};
template <class T>
inline T Splat(double v) {
  return T{v};
}
#if defined(__GNUC__)
template <>
inline Pair Splat<Pair>(double v) {
  return Pair{v, v};
}
#endif
template <class T>
inline Coefs<T> Broadcast(const Biquad& s) {
  return {Splat<T>(s.b0), Splat<T>(s.b1), Splat<T>(s.b2), Splat<T>(s.a1), Splat<T>(s.a2)};
}
template <class T>
struct StateI {
  T x1, x2, y1, y2;
};
template <class T>
struct StateII {
  T w1, w2;
};

// In both forms the most recent output is fed back last, so that the
// recurrence from one sample to the next is one multiply and one subtract.
template <class T>
inline T StepI(const Coefs<T>& c, StateI<T>& s, T x) {
  const T y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a2 * s.y2 - c.a1 * s.y1;
  s.x2 = s.x1;
  s.x1 = x;
  s.y2 = s.y1;
  s.y1 = y;
  return y;
}
template <class T>
inline T StepFirstOrderI(const Coefs<T>& c, StateI<T>& s, T x) {
  const T y = c.b0 * x + c.b1 * s.x1 - c.a1 * s.y1;
  s.x1 = x;
  s.y1 = y;
  return y;
}
template <class T>
inline T StepII(const Coefs<T>& c, StateII<T>& s, T x) {
  const T w = x - c.a2 * s.w2 - c.a1 * s.w1;
  const T y = c.b0 * w + c.b1 * s.w1 + c.b2 * s.w2;
  s.w2 = s.w1;
  s.w1 = w;
  return y;
}
template <class T>
inline T StepFirstOrderII(const Coefs<T>& c, StateII<T>& s, T x) {
  const T w = x - c.a1 * s.w1;
  const T y = c.b0 * w + c.b1 * s.w1;
  s.w1 = w;
  return y;
}

template <int NumStages, bool LastIsFirstOrder, class T>
inline T RunI(const Coefs<T>* c, StateI<T>* s, T x) {
  for (int k = 0; k < NumStages; ++k)
    x = (LastIsFirstOrder && k == NumStages - 1) ? StepFirstOrderI(c[k], s[k], x) : StepI(c[k], s[k], x);
  return x;
}
template <int NumStages, bool LastIsFirstOrder, class T>
inline T RunII(const Coefs<T>* c, StateII<T>* s, T x) {
  for (int k = 0; k < NumStages; ++k)
    x = (LastIsFirstOrder && k == NumStages - 1) ? StepFirstOrderII(c[k], s[k], x) : StepII(c[k], s[k], x);
  return x;
}

}  // namespace detail

// A cascade with per-channel history for Channels interleaved channels.
// Processing is in place: a frame is Channels consecutive samples, and
// `skip` further samples are stepped over after each frame. The two forms
// keep separate histories; each carries over from call to call and across
// every redesign. History starts cleared.
template <int MaxOrder, int Channels>
class CascadeFilter : public Cascade<MaxOrder> {
 public:
  using Cascade<MaxOrder>::kNumStages;
  using Cascade<MaxOrder>::kLastIsFirstOrder;

  void ProcessI(int nFrames, double* dest, int skip = 0) {
    if (nFrames <= 0) return;
#if defined(__GNUC__)
    if constexpr (Channels == 2) {
      run<detail::Pair, detail::StateI>(nFrames, dest, skip, historyI, [](auto& c, auto& s, auto x) {
        return detail::RunI<kNumStages, kLastIsFirstOrder>(c, s, x);
      });
      return;
    }
#endif
    for (int ch = 0; ch < Channels; ++ch)
      runChannel<detail::StateI>(ch, nFrames, dest, skip, historyI, [](auto& c, auto& s, auto x) {
        return detail::RunI<kNumStages, kLastIsFirstOrder>(c, s, x);
      });
  }

  void ProcessII(int nFrames, double* dest, int skip = 0) {
    if (nFrames <= 0) return;
#if defined(__GNUC__)
    if constexpr (Channels == 2) {
      run<detail::Pair, detail::StateII>(nFrames, dest, skip, historyII, [](auto& c, auto& s, auto x) {
        return detail::RunII<kNumStages, kLastIsFirstOrder>(c, s, x);
      });
      return;
    }
#endif
    for (int ch = 0; ch < Channels; ++ch)
      runChannel<detail::StateII>(ch, nFrames, dest, skip, historyII, [](auto& c, auto& s, auto x) {
        return detail::RunII<kNumStages, kLastIsFirstOrder>(c, s, x);
      });
  }

 private:
  using Cascade<MaxOrder>::stages;

  // The loops work on local copies of coefficients and history so that the
  // compiler keeps them in registers; the history is written back once.
  template <template <class> class State, class Step>
  void runChannel(int ch, int nFrames, double* dest, int skip, State<double> (&history)[Channels][kNumStages],
                  Step step) {
    detail::Coefs<double> c[kNumStages];
    State<double> s[kNumStages];
    for (int k = 0; k < kNumStages; ++k) {
      c[k] = detail::Broadcast<double>(stages[k]);
      s[k] = history[ch][k];
    }
    double* p = dest + ch;
    const int stride = Channels + skip;
    for (int i = 0; i < nFrames; ++i, p += stride) *p = step(c, s, *p);
    for (int k = 0; k < kNumStages; ++k) history[ch][k] = s[k];
  }

#if defined(__GNUC__)
  template <class T, template <class> class State, class Step>
  void run(int nFrames, double* dest, int skip, State<double> (&history)[Channels][kNumStages], Step step) {
    detail::Coefs<T> c[kNumStages];
    State<T> s[kNumStages];
    for (int k = 0; k < kNumStages; ++k) {
      c[k] = detail::Broadcast<T>(stages[k]);
      s[k] = pack(history[0][k], history[1][k]);
    }
    const int stride = Channels + skip;
    for (int i = 0; i < nFrames; ++i, dest += stride) {
      T x;
      std::memcpy(&x, dest, sizeof x);
      x = step(c, s, x);
      std::memcpy(dest, &x, sizeof x);
    }
    for (int k = 0; k < kNumStages; ++k) unpack(s[k], history[0][k], history[1][k]);
  }

  static detail::StateI<detail::Pair> pack(const detail::StateI<double>& l, const detail::StateI<double>& r) {
    return {detail::Pair{l.x1, r.x1}, detail::Pair{l.x2, r.x2}, detail::Pair{l.y1, r.y1}, detail::Pair{l.y2, r.y2}};
  }
  static detail::StateII<detail::Pair> pack(const detail::StateII<double>& l, const detail::StateII<double>& r) {
    return {detail::Pair{l.w1, r.w1}, detail::Pair{l.w2, r.w2}};
  }
  static void unpack(const detail::StateI<detail::Pair>& s, detail::StateI<double>& l, detail::StateI<double>& r) {
    l = {s.x1[0], s.x2[0], s.y1[0], s.y2[0]};
    r = {s.x1[1], s.x2[1], s.y1[1], s.y2[1]};
  }
  static void unpack(const detail::StateII<detail::Pair>& s, detail::StateII<double>& l, detail::StateII<double>& r) {
    l = {s.w1[0], s.w2[0]};
    r = {s.w1[1], s.w2[1]};
  }
#endif

  detail::StateI<double> historyI[Channels][kNumStages] = {};
  detail::StateII<double> historyII[Channels][kNumStages] = {};
};

}  // namespace Dsp
