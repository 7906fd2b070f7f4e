// Stair and building body form pieces: the field's shown form and drag speed, clamping when drawn, typing
// with a decimal comma and the railing row that keeps its height when unticked.
#include "ortval-plan/src/fenster/bausatz/stuecke/stair_rows.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval::stuecke;
using ortval::fixtures::FieldFrames;

// Checks how a measure is written and how fast it drags, then uses the same fields in frames. The
// frame test shows that drawing a field may itself change the bound value by clamping it, and that
// dragging and typing write to that value directly.
TEST(StairRows, FormAndSpeed) {
  // Whole numbers lose their decimals, others keep up to three: 2.25 stays 2,25 and 1.23456 rounds
  // to 1,235. A tiny negative value is not whole, so it shows three decimals, but without a minus
  // sign.
  EXPECT_EQ(ortval::stuecke::measure_format(2, " m"), "2 m");
  EXPECT_EQ(ortval::stuecke::measure_format(2.25, " m"), "2,25 m");
  EXPECT_EQ(ortval::stuecke::measure_format(1.23456, " m"), "1,235 m");
  EXPECT_EQ(ortval::stuecke::measure_format(-0.0001, " m"), "0,000 m");
  EXPECT_EQ(ortval::stuecke::measure_format(50, " %"), "50 %");
  EXPECT_EQ(ortval::stuecke::measure_drag_speed("°"), 0.5f);
  EXPECT_EQ(ortval::stuecke::measure_drag_speed(" %"), 0.01f);
  EXPECT_EQ(ortval::stuecke::measure_drag_speed(" m"), 0.01f);
}

TEST(StairRows, FieldsInFrames) {
  // 2.4 lies above the field's upper limit of 2.0, so the value reveals whether the field was
  // drawn.
  ortval::baukoerper::Guard guard{"g1", 2.4, false};
  FieldFrames railing([&] {
    ortval::stuecke::show_guard_row(guard);
    return false;
  });
  railing.frame();
  EXPECT_EQ(guard.height, 2.4) << "unticked: the stored height stays";
  guard.enabled = true;
  railing.frame();
  EXPECT_EQ(guard.height, 2.0) << "clamped and written back once drawn";

  double pitch = 30;
  FieldFrames degrees([&] { return ortval::stuecke::measure_field("##neigung", pitch, 1, 80, "°"); });
  // 10 points at 0.5 per point add about 5 degrees to 30; the tolerance leaves room for the drag
  // threshold.
  degrees.drag(1, 10);
  EXPECT_NEAR(pitch, 35, 1.0);

  double ridge = 50;
  FieldFrames percent([&] { return ortval::stuecke::measure_field("##first", ridge, 5, 95, " %"); });
  percent.drag(1, 10);
  EXPECT_NEAR(ridge, 50.1, 0.03) << "10 points move a percentage by about 0.1, less the drag threshold";

  double height = 1.0;
  FieldFrames metres([&] { return ortval::stuecke::measure_field("##hoehe", height, 0.3, 2.0, " m"); });
  metres.start_typing();
  // 1.25 lies inside 0.3 to 2.0, so clamping cannot alter the typed value.
  metres.type("1,25");
  EXPECT_EQ(height, 1.25) << "a decimal comma is read, and the value taken while typing";
}

}  // namespace
