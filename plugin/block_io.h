// The core's side of a block between the host's channels and a model: the
// gains, the peak readings and the core's offset on the way in and out, the
// sidechain pair interleaved for the detector, and the stereo test. T is
// the host's sample type, double or float: a float is widened as it is
// read and the result rounded once as it is written, as a conversion
// through a double buffer would do.
//
// Every sample passes the same operations in the same order as in a plain
// loop over the block, so the results are bit for bit those of one; the
// two samples of a pair (the channels of a frame, or two frames of a
// channel) share an SSE2 register, as on every target we build.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstring>

namespace block_io {

// Positive peak: a negative sample never counts, a NaN never replaces it.
// Any order of the same samples gives the same reading.
inline double peak(double reading, double sample) { return sample > reading ? sample : reading; }

// True when the two channels differ in any byte as doubles (+0.0 against
// -0.0 included).
inline bool differ(const double* a, const double* b, int nFrames) {
  return nFrames > 0 && std::memcmp(a, b, sizeof(double) * static_cast<size_t>(nFrames)) != 0;
}
inline bool differ(const float* a, const float* b, int nFrames) {
  if (nFrames <= 0 || std::memcmp(a, b, sizeof(float) * static_cast<size_t>(nFrames)) == 0) return false;
  // Two NaNs that differ only in being signalling widen to the same double.
  for (int i = 0; i < nFrames; ++i) {
    const double x = a[i], y = b[i];
    if (std::memcmp(&x, &y, sizeof x) != 0) return true;
  }
  return false;
}

namespace detail {
// Two doubles, the low and the high lane, and the operations the core needs
// on them, lane by lane.
using Pair = __m128d;
inline Pair pair(double lo, double hi) { return _mm_set_pd(hi, lo); }
inline Pair splat(double v) { return _mm_set1_pd(v); }
inline Pair mul(Pair a, Pair b) { return _mm_mul_pd(a, b); }
inline Pair add(Pair a, Pair b) { return _mm_add_pd(a, b); }
// peak() in each lane: maxpd keeps its second operand unless the first is
// greater, NaN included.
inline Pair peakEach(Pair reading, Pair sample) { return _mm_max_pd(sample, reading); }
inline double lo(Pair v) { return _mm_cvtsd_f64(v); }
inline double hi(Pair v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
// (a.lo, b.lo) and (a.hi, b.hi).
inline Pair lows(Pair a, Pair b) { return _mm_unpacklo_pd(a, b); }
inline Pair highs(Pair a, Pair b) { return _mm_unpackhi_pd(a, b); }
inline Pair load(const double* p) { return _mm_loadu_pd(p); }
inline Pair load(const float* p) {
  return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
inline void store(double* p, Pair v) { _mm_storeu_pd(p, v); }
inline void store(float* p, Pair v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
}
// The larger lane of a pair of readings.
inline double reduce(Pair v) { return peak(lo(v), hi(v)); }
}  // namespace detail

// Calls twoFrames(at, k) for at = 0, 2, 4 ... while two frames remain, k
// taking turns between 0 and 1, so that two sets of readings can alternate
// and no comparison waits for the one before; returns the frames done.
template <class TwoFrames>
int inPairs(int nFrames, TwoFrames twoFrames) {
  int i = 0;
  for (; i + 3 < nFrames; i += 4) {
    twoFrames(i, 0);
    twoFrames(i + 2, 1);
  }
  if (i + 1 < nFrames) {
    twoFrames(i, 0);
    i += 2;
  }
  return i;
}

// main frame i = (inL[i] * gain + offset, inR[i] * gain + offset); the peak
// readings take the samples after the gain, before the offset.
template <class T>
void readMain(const T* inL, const T* inR, double gain, double offset, double* main, int nFrames, double& peakL,
              double& peakR) {
  using namespace detail;
  const Pair g = splat(gain), o = splat(offset);
  // Two frames of a channel per pair.
  Pair pl[2] = {pair(peakL, 0.0), splat(0.0)}, pr[2] = {pair(peakR, 0.0), splat(0.0)};
  const int i = inPairs(nFrames, [&](int at, int k) {
    const Pair l = mul(load(inL + at), g);
    const Pair r = mul(load(inR + at), g);
    pl[k] = peakEach(pl[k], l);
    pr[k] = peakEach(pr[k], r);
    const Pair left = add(l, o), right = add(r, o);
    store(main + 2 * at, lows(left, right));
    store(main + 2 * at + 2, highs(left, right));
  });
  peakL = peak(reduce(pl[0]), reduce(pl[1]));
  peakR = peak(reduce(pr[0]), reduce(pr[1]));
  if (i < nFrames) {
    const double l = static_cast<double>(inL[i]) * gain;
    const double r = static_cast<double>(inR[i]) * gain;
    peakL = peak(peakL, l);
    peakR = peak(peakR, r);
    main[2 * i] = l + offset;
    main[2 * i + 1] = r + offset;
  }
}

// block frame i = (l[i], r[i]).
template <class T>
void readPair(const T* l, const T* r, double* block, int nFrames) {
  using namespace detail;
  int i = 0;
  for (; i + 1 < nFrames; i += 2) {
    const Pair a = load(l + i), b = load(r + i);
    store(block + 2 * i, lows(a, b));
    store(block + 2 * i + 2, highs(a, b));
  }
  if (i < nFrames) {
    block[2 * i] = l[i];
    block[2 * i + 1] = r[i];
  }
}

// (outL[i], outR[i]) = main frame i * gain; the peak readings take the same
// samples.
template <class T>
void writeMain(const double* main, double gain, T* outL, T* outR, int nFrames, double& peakL, double& peakR) {
  using namespace detail;
  const Pair g = splat(gain);
  // Left and right of a frame per pair, a reading for each frame of two.
  Pair even[2] = {pair(peakL, peakR), splat(0.0)}, odd[2] = {splat(0.0), splat(0.0)};
  const int i = inPairs(nFrames, [&](int at, int k) {
    const Pair a = mul(load(main + 2 * at), g);
    const Pair b = mul(load(main + 2 * at + 2), g);
    even[k] = peakEach(even[k], a);
    odd[k] = peakEach(odd[k], b);
    store(outL + at, lows(a, b));
    store(outR + at, highs(a, b));
  });
  const Pair all = peakEach(peakEach(even[0], even[1]), peakEach(odd[0], odd[1]));
  peakL = lo(all);
  peakR = hi(all);
  if (i < nFrames) {
    const double l = main[2 * i] * gain;
    const double r = main[2 * i + 1] * gain;
    peakL = peak(peakL, l);
    peakR = peak(peakR, r);
    outL[i] = static_cast<T>(l);
    outR[i] = static_cast<T>(r);
  }
}

// The four peak readings of a block: input and output, left and right.
struct Peaks {
  double inL = 0.0, inR = 0.0, outL = 0.0, outR = 0.0;
};

// One piece of the host's channels as the frames a model works on (the
// operations of model_frame::BlockFrames): read scales frame i by the
// input gain, takes the input peaks and adds the offset; write scales the
// model's result by the output gain, takes the output peaks and stores it;
// block reads every frame that way into the work block; silenceNonFinite
// sets each non-finite output sample to 0. The model reads
// frame i before it writes it, and the frames in order, so the outputs may
// be the inputs' own buffers. The two channels of a frame share a pair.
// writeBlock writes a whole block of results as write would, frame by frame.
template <class T>
class HostFrames {
 public:
  HostFrames(const T* inL, const T* inR, T* outL, T* outR, double inGain, double outGain, double offset,
             double* work, const Peaks& peaks)
      : mInL(inL),
        mInR(inR),
        mOutL(outL),
        mOutR(outR),
        mWork(work),
        mInGainValue(inGain),
        mOutGainValue(outGain),
        mOffsetValue(offset),
        mInGain(detail::splat(inGain)),
        mOutGain(detail::splat(outGain)),
        mOffset(detail::splat(offset)),
        mInPeaks(detail::pair(peaks.inL, peaks.inR)),
        mOutPeaks(detail::pair(peaks.outL, peaks.outR)) {}

  detail::Pair read(int i) {
    using namespace detail;
    const Pair x = mul(pair(mInL[i], mInR[i]), mInGain);
    mInPeaks = peakEach(mInPeaks, x);
    return add(x, mOffset);
  }
  void write(int i, detail::Pair frame) {
    using namespace detail;
    const Pair x = mul(frame, mOutGain);
    mOutPeaks = peakEach(mOutPeaks, x);
    mOutL[i] = static_cast<T>(lo(x));
    mOutR[i] = static_cast<T>(hi(x));
  }
  double* block(int nFrames) {
    Peaks p = peaks();
    readMain(mInL, mInR, mInGainValue, mOffsetValue, mWork, nFrames, p.inL, p.inR);
    mInPeaks = detail::pair(p.inL, p.inR);
    return mWork;
  }
  void writeBlock(const double* main, int nFrames) {
    Peaks p = peaks();
    writeMain(main, mOutGainValue, mOutL, mOutR, nFrames, p.outL, p.outR);
    mOutPeaks = detail::pair(p.outL, p.outR);
  }
  void silenceNonFinite(int nFrames) {
    for (int i = 0; i < nFrames; ++i) {
      if (!std::isfinite(mOutL[i])) mOutL[i] = 0;
      if (!std::isfinite(mOutR[i])) mOutR[i] = 0;
    }
  }
  Peaks peaks() const {
    using namespace detail;
    return {lo(mInPeaks), hi(mInPeaks), lo(mOutPeaks), hi(mOutPeaks)};
  }

 private:
  const T* mInL;
  const T* mInR;
  T* mOutL;
  T* mOutR;
  double* mWork;
  double mInGainValue, mOutGainValue, mOffsetValue;
  detail::Pair mInGain, mOutGain, mOffset, mInPeaks, mOutPeaks;
};

}  // namespace block_io
