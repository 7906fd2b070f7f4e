// The ready-made drag fields: their number texts, the power field's range and typed input.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/typfelder/fields.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval::typfelder;

TEST(NumberDragFields, Texts) {
  EXPECT_EQ(survey_number_text(-0.004, 2), "0,00");
  EXPECT_EQ(survey_number_text(-0.005, 2), "-0,01");
  EXPECT_EQ(survey_number_text(1.23456, 5), "1,23456");
  EXPECT_EQ(flow_or_power_text(12.5, false), "12,5 W");
  EXPECT_EQ(flow_or_power_text(40.0, false), "40 W");
  EXPECT_EQ(flow_or_power_text(120, true), "120 m³/h");
}

TEST(NumberDragFields, PowerFieldRangeAndTypedInput) {
  double value = 10;
  ortval::fixtures::FieldFrames f([&] {
    const double before = value;
    flow_or_power_field(value, false, 300);
    return value != before;
  });
  f.enter("  12,75  ");
  EXPECT_DOUBLE_EQ(value, 12.75);
  for (const char* text : {"abc", "1e999"}) {
    f.enter(text);
    EXPECT_DOUBLE_EQ(value, 12.75) << text;
  }
  f.drag(-40, 5);  // 200 px to the left at 0.5 per pixel: stops at 0
  EXPECT_DOUBLE_EQ(value, 0);
  value = 999990;
  f.drag(40, 5);
  EXPECT_DOUBLE_EQ(value, 1e6);

  double x = 1;
  ortval::fixtures::FieldFrames g([&] { return drag_value_field("##x", x, 5, 0.001, " m"); });
  g.drag(10, 3);
  EXPECT_NEAR(x, 1.03, 1e-9);
}

TEST(NumberDragFields, BoundedFieldKeepsThreeDecimalsWithinItsRange) {
  double length = 1;
  ortval::fixtures::FieldFrames f([&] { return bounded_drag_value("##l", length, 0.001, 100000, 133, 25); });
  f.enter("12,345");
  EXPECT_DOUBLE_EQ(length, 12.345);
  f.drag(-40, 5);  // 100 down at 0.5 per pixel: stops at the minimum
  EXPECT_DOUBLE_EQ(length, 0.001);
}

}  // namespace
