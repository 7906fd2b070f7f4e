// The detail parameter entry: typed values, the range with both ends, units, and setting by Enter.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/eingabe/entry.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval::detail;
using ortval::detail::Spec;

// Follows a detail value from typed text to the stored Spec. read_detail_entry yields a number
// only for text that is a finite number inside the range, and detail_parameter_entry hands its
// callback a whole Spec with the one accepted value replaced.
TEST(DetailEntry, TypedValuesAndUnits) {
  struct Case {
    const char* text;
    std::optional<float> value;
  } cases[] = {{"17,5", 17.5f},
               {" 17,5 ", 17.5f},
               {"1.000", 1.0f},
               {"5", 5.0f},
               {"35", 35.0f},
               {"35,01", std::nullopt},
               {"", std::nullopt},
               {"abc", std::nullopt},
               {"12 mm", std::nullopt},
               {"inf", std::nullopt}};
  // Both ends belong to the range: "35" passes and "35,01" does not. A dot is a decimal point like
  // the comma, so "1.000" is 1 and not a thousand.
  for (const Case& c : cases) EXPECT_EQ(read_detail_entry(c.text, 1, 35), c.value) << c.text;
  EXPECT_EQ(detail_unit(ortval::detail::slope_field), "°");
  EXPECT_EQ(detail_unit(2), "mm");
  Spec s;
  for (std::size_t i = 0; i < ortval::detail::detail_parameters.size(); ++i) {
    set_detail_parameter(s, i, float(i) + 0.5f);
    EXPECT_EQ(ortval::detail::detail_value_by_field(s, i), float(i) + 0.5f) << i;
  }
}

TEST(DetailEntry, EnterSetsOnlyAnAcceptedValue) {
  DetailEntryRow row{
      .text = "", .focus_request = false, .index = 6, .lower = 5, .upper = 30, .changed = false};
  const Spec working;
  std::optional<Spec> applied;
  ortval::fixtures::FieldFrames f(
      [&] {
        detail_parameter_entry(row, working, [&](const Spec& s) { applied = s; });
        return row.changed;
      },
      ImVec2(400, 200));
  row.text = "31";
  f.press(ImGuiKey_Enter);
  // 31 lies above the row's upper end of 30, so the callback is not called.
  EXPECT_FALSE(applied);
  f.frame();  // the key up again
  row.text = "17,5";
  f.press(ImGuiKey_Enter);
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->gap, 17.5f);
  // The callback's Spec starts from working, so fields other than the edited one keep their
  // values.
  EXPECT_EQ(applied->frame, working.frame);
  EXPECT_TRUE(row.changed);
}

}  // namespace
