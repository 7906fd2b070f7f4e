// The measure rows in headless frames: typed values clamped into each field's range, "Ziel einsetzen",
// and the image size row reporting its change.
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/rows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval;
using namespace ortval::eingabezeilen;

TEST(MeasureRows, TypedValuesAreClamped) {
  std::uint32_t mm = 900;
  fixtures::FieldFrames opening(
      [&] { return unit_field("##m", mm, opening_min_mm, opening_max_mm, 1, " mm"); });
  opening.enter("6000");
  EXPECT_EQ(mm, 5000u);
  opening.enter("0");
  EXPECT_EQ(mm, 1u);

  struct Case {
    float lo, hi;
    const char* typed;
    float expected;
  };
  for (const Case& c : {Case{5, 30, "40", 30}, Case{20, 600, "3", 20}, Case{0, 55, "0", 0}}) {
    float v = 12;
    fixtures::FieldFrames f([&] { return unit_field("##f", v, c.lo, c.hi, 1, " mm"); });
    f.enter(c.typed);
    EXPECT_EQ(v, c.expected) << c.typed;
  }
  std::uint32_t px = 1000;
  fixtures::FieldFrames size([&] { return unit_field("##px", px, 64u, 20000u, 0.25f, " px"); });
  size.enter("50");
  EXPECT_EQ(px, 64u);
  size.enter("30000");
  EXPECT_EQ(px, 20000u);
}

TEST(MeasureRows, TargetButtonAndRows) {
  std::uint32_t mm = 880;
  fixtures::FieldFrames row(
      [&] {
        show_opening_target_row(true, mm, "900 mm", 900);
        return false;
      },
      ImVec2(900, 200));
  row.start_typing();  // a click on the row's last item, the button
  EXPECT_EQ(mm, 900u);

  float joint = 3, over = 60, indent = 100;
  fixtures::FieldFrames junction([&] {
    show_window_junction_rows(joint, over, indent);
    return false;
  });
  junction.frame();
  EXPECT_EQ(joint, 5) << "a stored value outside the range is clamped";
  EXPECT_EQ(over, 55);
  EXPECT_EQ(indent, 100);
  // The note flows on after the fields like them: beside "Einrückung" where the row has room, else below.
  for (const auto& [width, beside] : {std::pair{1200.0f, true}, std::pair{300.0f, false}}) {
    ImVec2 note_at;
    fixtures::FieldFrames rows(
        [&] {
          show_window_junction_rows(joint, over, indent);
          note_at = ImGui::GetItemRectMin();
          return false;
        },
        ImVec2(width, 200));
    rows.frame();
    EXPECT_EQ(note_at.x > ImGui::GetStyle().WindowPadding.x + 1, beside) << width;
  }
  // The direct row carries the junction measures only while reveal and lintel are adjusted: unshown, a
  // stored joint outside its range stays as it is.
  for (const bool adjust : {false, true}) {
    float projection = 45, slope = 5, j = 3, o = 20, i = 100;
    fixtures::FieldFrames direct(
        [&] {
          window_direct_dimension_row(projection, slope, j, o, i, adjust);
          return false;
        },
        ImVec2(900, 200));
    direct.frame();
    EXPECT_EQ(j, adjust ? 5 : 3) << adjust;
  }

  duzurazoruz::raumlage::Lens lens;
  lens.size = {4000, 3000};
  bool changed = true;
  fixtures::FieldFrames image([&] { return changed = show_image_size_row(lens); }, ImVec2(900, 200));
  image.frame();
  EXPECT_FALSE(changed);
  image.enter("5000");  // the height field is the row's last item
  EXPECT_EQ(lens.size[1], 5000u);
}

// The axis fields write only the copy whose slider moved: a missing minimum stays missing while the maximum
// is dragged, and a maximum moved below the minimum takes the minimum along.
TEST(MeasureRows, AxisRangeFieldsWriteTheMovedLimit) {
  struct Case {
    double min, max;
    double min_after, max_after;  // NaN: still missing
  };
  const double none = std::nan("");
  // A click at the middle of the "bis" slider over 0…10 m puts the maximum at about 5 m.
  for (const Case& c : {Case{none, 8, none, 5}, Case{7, 8, 5, 5}}) {
    double lo = c.min, hi = c.max;
    fixtures::FieldFrames row([&] {
      axis_range_fields(0, 10, 10, lo, hi, 260);
      return false;
    });
    row.frame();
    EXPECT_TRUE(std::isnan(lo) == std::isnan(c.min) && (std::isnan(lo) || lo == c.min))
        << "drawing changes nothing";
    EXPECT_EQ(hi, c.max);
    row.start_typing();
    EXPECT_NEAR(hi, c.max_after, 0.3);
    if (std::isnan(c.min_after))
      EXPECT_TRUE(std::isnan(lo));
    else
      EXPECT_EQ(lo, hi);
  }
}

}  // namespace
