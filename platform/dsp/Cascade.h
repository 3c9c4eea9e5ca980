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

// Every build computes the same values only while scalar doubles, too, are
// SSE2 operations: the x87 unit would round to its own precision. 32-bit x86
// builds take -msse2 -mfpmath=sse.
#if !defined(__SSE2_MATH__)
#error "double arithmetic must run on SSE2 (-msse2 -mfpmath=sse)"
#endif

// Two doubles in one SSE2 register: the two channels of an interleaved
// stereo frame run through the same operations at once, lane by lane, with
// the same IEEE results as two scalar runs.
typedef double Pair __attribute__((vector_size(16)));

// The same value in both lanes.
constexpr Pair Splat(double v) { return Pair{v, v}; }

// A frame of interleaved stereo samples as a pair, and back.
inline Pair LoadPair(const double* frame) {
  Pair v;
  std::memcpy(&v, frame, sizeof v);
  return v;
}
inline void StorePair(double* frame, Pair v) { std::memcpy(frame, &v, sizeof v); }

// Runs a stereo frame runner (made from the owner; Pair Process(Pair), then
// Finish; the owner's FrameRunner unless another is named) over nFrames
// interleaved frames in place. The runner is a local of this one loop, all
// of it inlined, so that its state can live in registers.
template <class Owner, class Runner = typename Owner::FrameRunner>
[[gnu::flatten]] void ProcessPairs(Owner& owner, double* frames, int nFrames) {
  Runner runner(owner);
  for (int i = 0; i < nFrames; ++i) StorePair(frames + 2 * i, runner.Process(LoadPair(frames + 2 * i)));
  runner.Finish();
}

namespace detail {

template <class T>
struct Coefs {
  T b0, b1, b2, a1, a2;
};
template <class T>
inline T Splat(double v) {
  return T{v};
}
template <>
inline Pair Splat<Pair>(double v) {
  return Dsp::Splat(v);
}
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

// One step of a section of either form; a first-order section is the last
// one of an odd-order cascade.
template <bool FirstOrder, class T>
inline T Step(const Coefs<T>& c, StateI<T>& s, T x) {
  if constexpr (FirstOrder)
    return StepFirstOrderI(c, s, x);
  else
    return StepI(c, s, x);
}
template <bool FirstOrder, class T>
inline T Step(const Coefs<T>& c, StateII<T>& s, T x) {
  if constexpr (FirstOrder)
    return StepFirstOrderII(c, s, x);
  else
    return StepII(c, s, x);
}

}  // namespace detail

// A cascade with per-channel history for one channel or for the two
// channels of interleaved stereo frames. Processing is in place: a frame is
// Channels consecutive samples, and `skip` further samples are stepped over
// after each frame. The two forms keep separate histories; each carries
// over from call to call and across every redesign. History starts cleared.
template <int MaxOrder, int Channels>
class CascadeFilter : public Cascade<MaxOrder> {
  static_assert(Channels == 1 || Channels == 2, "one channel, or the two of a stereo frame");

 public:
  using Cascade<MaxOrder>::kNumStages;
  using Cascade<MaxOrder>::kLastIsFirstOrder;
  // One frame: a sample, or the two samples of a stereo frame as the two
  // lanes of a pair.
  using Sample = std::conditional_t<Channels == 2, Pair, double>;

  // Runs the filter one frame at a time inside a caller's loop, on local
  // copies of the coefficients and history (so that they live in
  // registers); Finish writes the history back. Do not touch the filter
  // between construction and Finish. The operations are those of
  // ProcessI/ProcessII, which are built on it.
  template <bool FormII>
  class FrameRunner {
   public:
    explicit FrameRunner(CascadeFilter& f) : filter(f) {
      for (int k = 0; k < kNumStages; ++k) {
        c[k] = detail::Broadcast<Sample>(f.stages[k]);
        s[k] = load(f.history(std::bool_constant<FormII>{}), k);
      }
    }
    // Returns the filtered frame.
    [[gnu::always_inline]] Sample Process(Sample x) { return run(x, kStages); }
    // Filters n frames in a row, stage by stage: each stage's history moves
    // between memory and registers once for all n (the same operations in
    // the same order as frame by frame).
    template <int N>
    [[gnu::always_inline]] void ProcessInARow(Sample (&frames)[N]) {
      runEach(frames, kStages);
    }
    // Filters one frame of Channels samples in place.
    void Process(double* frame) {
      Sample x;
      std::memcpy(&x, frame, sizeof x);
      x = Process(x);
      std::memcpy(frame, &x, sizeof x);
    }
    void Finish() {
      for (int k = 0; k < kNumStages; ++k) store(s[k], filter.history(std::bool_constant<FormII>{}), k);
    }

   private:
    template <class U>
    using State = std::conditional_t<FormII, detail::StateII<U>, detail::StateI<U>>;

    // The stages unrolled at compile time, so that every coefficient and
    // history value of a cascade can stay in a register across a loop.
    static constexpr std::make_integer_sequence<int, kNumStages> kStages{};
    template <int K>
    [[gnu::always_inline]] Sample step(State<Sample>& st, Sample x) const {
      return detail::Step<kLastIsFirstOrder && K == kNumStages - 1>(c[K], st, x);
    }
    template <int... K>
    [[gnu::always_inline]] Sample run(Sample x, std::integer_sequence<int, K...>) {
      ((x = step<K>(s[K], x)), ...);
      return x;
    }
    template <int N, int... K>
    [[gnu::always_inline]] void runEach(Sample (&frames)[N], std::integer_sequence<int, K...>) {
      (runStage<K>(frames, std::make_integer_sequence<int, N>{}), ...);
    }
    template <int K, int N, int... I>
    [[gnu::always_inline]] void runStage(Sample (&frames)[N], std::integer_sequence<int, I...>) {
      State<Sample> st = s[K];
      ((frames[I] = step<K>(st, frames[I])), ...);
      s[K] = st;
    }
    using History = State<double>[Channels][kNumStages];

    // The two channels' histories meet in the lanes of one state.
    static State<Sample> load(const History& h, int k) {
      if constexpr (Channels == 1) {
        return h[0][k];
      } else {
        State<Sample> st;
        for (int m = 0; m < kMembers; ++m) member(st, m) = Sample{member(h[0][k], m), member(h[1][k], m)};
        return st;
      }
    }
    static void store(const State<Sample>& st, History& h, int k) {
      if constexpr (Channels == 1) {
        h[0][k] = st;
      } else {
        for (int m = 0; m < kMembers; ++m) {
          member(h[0][k], m) = member(st, m)[0];
          member(h[1][k], m) = member(st, m)[1];
        }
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
    detail::Coefs<Sample> c[kNumStages];
    State<Sample> s[kNumStages];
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
