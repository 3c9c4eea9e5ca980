// Cascades of second-order sections and their runners over interleaved
// channels, in direct form I and direct form II.
#pragma once

#include <complex>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/dsp/Biquad.h"
#include "platform/dsp/Finite.h"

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

#if defined(__GNUC__)
// Two doubles in one SSE2 register: the two channels of an interleaved
// stereo frame run through the same operations at once, lane by lane, with
// the same IEEE results as two scalar runs.
typedef double Pair __attribute__((vector_size(16)));
#endif

namespace detail {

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

// The stages unrolled at compile time, so that every coefficient and history
// value of a cascade can stay in a register across a loop.
template <int K, int NumStages, bool LastIsFirstOrder, class T>
inline T StageI(const Coefs<T>* c, StateI<T>* s, T x) {
  if constexpr (LastIsFirstOrder && K == NumStages - 1)
    return StepFirstOrderI(c[K], s[K], x);
  else
    return StepI(c[K], s[K], x);
}
template <int K, int NumStages, bool LastIsFirstOrder, class T>
inline T StageII(const Coefs<T>* c, StateII<T>* s, T x) {
  if constexpr (LastIsFirstOrder && K == NumStages - 1)
    return StepFirstOrderII(c[K], s[K], x);
  else
    return StepII(c[K], s[K], x);
}
template <int NumStages, bool LastIsFirstOrder, class T, int... K>
inline T RunI(const Coefs<T>* c, StateI<T>* s, T x, std::integer_sequence<int, K...>) {
  ((x = StageI<K, NumStages, LastIsFirstOrder>(c, s, x)), ...);
  return x;
}
template <int NumStages, bool LastIsFirstOrder, class T, int... K>
inline T RunII(const Coefs<T>* c, StateII<T>* s, T x, std::integer_sequence<int, K...>) {
  ((x = StageII<K, NumStages, LastIsFirstOrder>(c, s, x)), ...);
  return x;
}
template <int NumStages, bool LastIsFirstOrder, class T>
inline T RunI(const Coefs<T>* c, StateI<T>* s, T x) {
  return RunI<NumStages, LastIsFirstOrder>(c, s, x, std::make_integer_sequence<int, NumStages>{});
}
template <int NumStages, bool LastIsFirstOrder, class T>
inline T RunII(const Coefs<T>* c, StateII<T>* s, T x) {
  return RunII<NumStages, LastIsFirstOrder>(c, s, x, std::make_integer_sequence<int, NumStages>{});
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

  // Runs the filter one frame at a time inside a caller's loop, on local
  // copies of the coefficients and history (so that they live in
  // registers); Finish writes the history back. Do not touch the filter
  // between construction and Finish. The operations are those of
  // ProcessI/ProcessII, which are built on it.
  template <bool FormII>
  class FrameRunner {
   public:
    explicit FrameRunner(CascadeFilter& f) : filter(f) {
      for (int k = 0; k < kNumStages; ++k) c[k] = detail::Broadcast<T>(f.stages[k]);
      for (int lane = 0; lane < kLanes; ++lane)
        for (int k = 0; k < kNumStages; ++k) s[lane][k] = load(f.history(std::bool_constant<FormII>{}), lane, k);
    }
    // Filters one frame of Channels samples in place.
    void Process(double* frame) {
      if constexpr (kPaired) {
        T x;
        std::memcpy(&x, frame, sizeof x);
        x = run(s[0], x);
        std::memcpy(frame, &x, sizeof x);
      } else {
        for (int lane = 0; lane < kLanes; ++lane) frame[lane] = run(s[lane], frame[lane]);
      }
    }
    // Filters one stereo frame held in two variables, which lets a caller
    // keep the frame in registers from step to step.
    void Process(double& left, double& right) {
      static_assert(Channels == 2, "a stereo frame needs a two-channel filter");
      if constexpr (kPaired) {
        T x = {left, right};
        x = run(s[0], x);
        left = x[0];
        right = x[1];
      } else {
        double frame[2] = {left, right};
        Process(frame);
        left = frame[0];
        right = frame[1];
      }
    }
    void Finish() {
      for (int lane = 0; lane < kLanes; ++lane)
        for (int k = 0; k < kNumStages; ++k) store(s[lane][k], filter.history(std::bool_constant<FormII>{}), lane, k);
    }

   private:
#if defined(__GNUC__)
    // Two channels share one register pair.
    static constexpr bool kPaired = Channels == 2;
    using T = std::conditional_t<kPaired, Pair, double>;
#else
    static constexpr bool kPaired = false;
    using T = double;
#endif
    static constexpr int kLanes = kPaired ? 1 : Channels;
    template <class U>
    using State = std::conditional_t<FormII, detail::StateII<U>, detail::StateI<U>>;
    using History = State<double>[Channels][kNumStages];

    T run(State<T>* st, T x) const {
      if constexpr (FormII)
        return detail::RunII<kNumStages, kLastIsFirstOrder>(c, st, x);
      else
        return detail::RunI<kNumStages, kLastIsFirstOrder>(c, st, x);
    }

    static State<T> load(const History& h, int lane, int k) {
      if constexpr (kPaired) {
        State<T> st;
        for (int m = 0; m < kMembers; ++m) member(st, m) = T{member(h[0][k], m), member(h[1][k], m)};
        return st;
      } else {
        (void)lane;
        return h[lane][k];
      }
    }
    static void store(const State<T>& st, History& h, int lane, int k) {
      if constexpr (kPaired) {
        for (int m = 0; m < kMembers; ++m) {
          member(h[0][k], m) = member(st, m)[0];
          member(h[1][k], m) = member(st, m)[1];
        }
      } else {
        h[lane][k] = st;
      }
    }
    // History members by position: x1, x2, y1, y2 or w1, w2.
    static constexpr int kMembers = FormII ? 2 : 4;
    template <class S>
    static auto& member(S& st, int m) {
      if constexpr (FormII)
        return m == 0 ? st.w1 : st.w2;
      else
        return m == 0 ? st.x1 : m == 1 ? st.x2 : m == 2 ? st.y1 : st.y2;
    }

    CascadeFilter& filter;
    detail::Coefs<T> c[kNumStages];
    State<T> s[kLanes][kNumStages];
  };
  using FrameRunnerI = FrameRunner<false>;
  using FrameRunnerII = FrameRunner<true>;

  void ProcessI(int nFrames, double* dest, int skip = 0) { process<false>(nFrames, dest, skip); }
  void ProcessII(int nFrames, double* dest, int skip = 0) { process<true>(nFrames, dest, skip); }

  // False once a NaN or an infinity has reached the history of either form:
  // from then on every output would be one.
  bool HistoryIsFinite() const { return AllFinite(historyI) && AllFinite(historyII); }
  // Both histories back to silence, as at construction; the design stays.
  void ClearHistory() {
    for (auto& channel : historyI)
      for (auto& s : channel) s = {};
    for (auto& channel : historyII)
      for (auto& s : channel) s = {};
  }

 private:
  using Cascade<MaxOrder>::stages;

  template <bool FormII>
  void process(int nFrames, double* dest, int skip) {
    if (nFrames <= 0) return;
    FrameRunner<FormII> runner(*this);
    const int stride = Channels + skip;
    for (int i = 0; i < nFrames; ++i, dest += stride) runner.Process(dest);
    runner.Finish();
  }

  auto& history(std::false_type) { return historyI; }
  auto& history(std::true_type) { return historyII; }
  template <bool FormII>
  friend class FrameRunner;

  detail::StateI<double> historyI[Channels][kNumStages] = {};
  detail::StateII<double> historyII[Channels][kNumStages] = {};
};

}  // namespace Dsp
