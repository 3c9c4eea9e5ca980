// The finiteness check over many doubles, at the edges of the exponent
// field that it reads.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/dsp/Finite.h"

namespace {

TEST(AllFinite, TellsEveryKindOfValue) {
  using L = std::numeric_limits<double>;
  struct Case {
    double value;
    bool finite;
  };
  const Case cases[] = {
      {0.0, true},          {-0.0, true},         {1.0, true},
      {DBL_MAX, true},      {-DBL_MAX, true},     {L::denorm_min(), true},
      {-L::denorm_min(), true}, {DBL_MIN, true},
      {L::infinity(), false}, {-L::infinity(), false},
      {L::quiet_NaN(), false}, {-L::quiet_NaN(), false}, {L::signaling_NaN(), false},
  };
  for (const Case& c : cases) {
    // Alone, and among finite values at either end or in the middle.
    double alone[1] = {c.value};
    EXPECT_EQ(Dsp::AllFinite(alone), c.finite) << c.value;
    for (int at = 0; at < 5; ++at) {
      double many[5] = {0.5, -2.0, 1e-300, 3.0, -DBL_MAX};
      many[at] = c.value;
      EXPECT_EQ(Dsp::AllFinite(many), c.finite) << c.value << " at " << at;
    }
    struct Pair {
      double a, b;
    };
    EXPECT_EQ(Dsp::AllFinite(Pair{1.0, c.value}), c.finite) << c.value;
  }
}

}  // namespace
