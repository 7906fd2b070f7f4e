// The metre field: its text with a decimal comma, dragging within the bounds, typed values with comma or
// point, and typed text that gives no number.
#include <gtest/gtest.h>
#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/bauteilzeilen/metre_field.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using ortval::bauteilzeilen::metre_field;
using ortval::bauteilzeilen::metre_field_text;

TEST(MetreField, TextWithFourDecimalsAndComma) {
  EXPECT_EQ(metre_field_text(2.5, " m"), "2,5 m");
  EXPECT_EQ(metre_field_text(3.0, " m"), "3 m");
  EXPECT_EQ(metre_field_text(7, ""), "7");
  EXPECT_EQ(metre_field_text(0.12346, " m"), "0,1235 m");
  EXPECT_EQ(metre_field_text(-0.00001, " m"), "0 m");
}

TEST(MetreField, TypedAndDraggedValues) {
  struct Case {
    const char* typed;
    double expected;
  };
  for (const Case c :
       {Case{"1,25", 1.25}, Case{"1.25", 1.25}, Case{" 4,5 m ", 4.5}, Case{"abc", 2.0}, Case{"99", 10.0}}) {
    double value = 2.0;
    ortval::fixtures::FieldFrames f([&] { return metre_field("feld", value, -10, 10, " m"); });
    f.enter(c.typed);
    f.frame();
    EXPECT_DOUBLE_EQ(value, c.expected) << c.typed;
  }
  double value = 9.5;
  ortval::fixtures::FieldFrames f([&] { return metre_field("feld", value, -10, 10, " m"); });
  f.drag(40, 2);  // 0.01 per point: 0.8 further, stopped at 10
  EXPECT_DOUBLE_EQ(value, 10.0);
  f.drag(-10, 1);
  EXPECT_NEAR(value, 9.9, 1e-12);
}

}  // namespace
