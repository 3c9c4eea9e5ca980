// Parameters: conversions, texts and the container's rules.
#include <gtest/gtest.h>

#include <cmath>

#include "vst3/ParameterContainer.h"
#include "vst3/RangeParameter.h"
#include "vst3/StringListParameter.h"
#include "vst3/vst3strings.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST(RangeParameter, ContinuousAndStepped)
{
  RangeParameter cont(u"Freq", 1, u"Hz", 20, 220, 70);
  // Range 20 to 220 with a default of 70: (70 - 20) / 200 = 0.25. Likewise toPlain(0.5) = 20 + 100
  // = 120 and toNormalized(170) = 150 / 200 = 0.75; values outside the range are clamped, and NaN
  // maps to 0.
  EXPECT_DOUBLE_EQ(cont.getInfo().defaultNormalizedValue, 0.25);
  EXPECT_DOUBLE_EQ(cont.getNormalized(), 0.25);
  EXPECT_DOUBLE_EQ(cont.toPlain(0.5), 120);
  EXPECT_DOUBLE_EQ(cont.toNormalized(170), 0.75);
  EXPECT_DOUBLE_EQ(cont.toNormalized(1000), 1.0);
  EXPECT_DOUBLE_EQ(cont.toPlain(-3), 20);
  EXPECT_EQ(cont.toNormalized(std::nan("")), 0.0);

  // Four steps: five values 0, 25, 50, 75, 100, each owning a fifth of 0..1.
  RangeParameter steps(u"Amount", 2, u"%", 0, 100, 0, 4);
  struct Case {
    double normalized, plain;
  } cases[] = {{0.0, 0}, {0.19, 0}, {0.2, 25}, {0.59, 50}, {0.6, 75}, {0.79, 75}, {0.8, 100}, {1.0, 100}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(steps.toPlain(c.normalized), c.plain) << c.normalized;

  TChar text[128];
  // With one decimal place, 0.5 is shown as "120.0".
  cont.setPrecision(1);
  cont.toString(0.5, text);
  EXPECT_EQ(std::u16string(text), u"120.0");
  ParamValue n = -1;
  // Leading spaces and the unit are accepted: 145.5 normalizes to (145.5 - 20) / 200.
  TChar input[] = u" 145.5 Hz";
  ASSERT_TRUE(cont.fromString(input, &n));
  EXPECT_DOUBLE_EQ(n, 125.5 / 200);
  // Text that parses to infinity is refused.
  TChar bad[] = u"inf";
  EXPECT_FALSE(cont.fromString(bad, &n));

  // NaN is refused, but -2 is accepted and clamped to 0.
  EXPECT_FALSE(cont.setNormalized(std::nan("")));
  EXPECT_TRUE(cont.setNormalized(-2));
  EXPECT_EQ(cont.getNormalized(), 0.0);
}

TEST(StringListParameter, IndicesAndTexts)
{
  StringListParameter list(u"Model", 3);
  for (const char16_t* s : {u"VCA", u"FET", u"OPTO"})
    list.appendString(s);
  // Three entries give a step count of 2, so normalized 0.5 is index 1 and 1.0 is index 2; 0.4
  // also lands on index 1, "FET".
  EXPECT_EQ(list.getInfo().stepCount, 2);
  EXPECT_EQ(list.getInfo().flags & ParameterInfo::kIsList, ParameterInfo::kIsList);
  EXPECT_EQ(list.toPlain(0.5), 1);
  EXPECT_EQ(list.toPlain(1.0), 2);
  EXPECT_EQ(list.toNormalized(2), 1.0);
  TChar text[128];
  list.toString(0.4, text);
  EXPECT_EQ(std::u16string(text), u"FET");
  TChar opto[] = u"OPTO", none[] = u"TUBE";
  ParamValue n = -1;
  ASSERT_TRUE(list.fromString(opto, &n));
  // "OPTO" is index 2 of 2, so it normalizes to 1.0; text not in the list is refused.
  EXPECT_EQ(n, 1.0);
  EXPECT_FALSE(list.fromString(none, &n));
}

TEST(ParameterContainer, RefusesDuplicateAndOutOfRangeIds)
{
  ParameterContainer c;
  // Duplicate id 5, an id above kMaxParamId and a null pointer are each refused with null, and
  // none of them is counted.
  ASSERT_NE(c.addParameter(std::make_unique<RangeParameter>(u"A", 5, u"", 0, 1, 0)), nullptr);
  EXPECT_EQ(c.addParameter(std::make_unique<RangeParameter>(u"B", 5, u"", 0, 1, 0)), nullptr);
  EXPECT_EQ(c.addParameter(std::make_unique<RangeParameter>(u"C", kMaxParamId + 1, u"", 0, 1, 0)), nullptr);
  EXPECT_EQ(c.addParameter(nullptr), nullptr);
  ParameterInfo info{};
  info.id = kMaxParamId;
  info.defaultNormalizedValue = 3;  // clamped
  Parameter* p = c.addParameter(info);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getNormalized(), 1.0);
  EXPECT_EQ(c.count(), 2);
  // Indices follow insertion order: "A" sits at 0 and the parameter built from info sits at 1.
  EXPECT_EQ(c.getParameterByIndex(1), p);
  EXPECT_EQ(c.getParameter(kMaxParamId), p);
  EXPECT_EQ(c.getParameterByIndex(2), nullptr);
  EXPECT_EQ(c.getParameterByIndex(-1), nullptr);
  EXPECT_EQ(c.getParameter(6), nullptr);
  // removeAll also clears the id lookup, so id 5 is no longer found.
  c.removeAll();
  EXPECT_EQ(c.count(), 0);
  EXPECT_EQ(c.getParameter(5), nullptr);
}

}  // namespace
