// The coordinate field's text and typed values, and the typed section line's limits.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/fields.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval;

TEST(CoordinateField, TextBetweenThreeAndEightDecimals) {
  EXPECT_EQ(knoepfe::coordinate_text(2), "2,000");
  EXPECT_EQ(knoepfe::coordinate_text(12.345), "12,345");
  EXPECT_EQ(knoepfe::coordinate_text(0.1234567891), "0,12345679");
  EXPECT_EQ(knoepfe::coordinate_text(-3.5), "-3,500");
  // Typed text goes through the shared reader: comma or point, blanks around, one number only.
  EXPECT_EQ(grundlage::text::parse_decimal_text(" 12,345 "), 12.345);
  EXPECT_EQ(grundlage::text::parse_decimal_text("12.345"), 12.345);
  EXPECT_FALSE(grundlage::text::parse_decimal_text("1,2,3"));
}

TEST(CoordinateField, DrawsHeadless) {
  plattform::testing::HeadlessWindow gui({400, 300});
  double value = 2;
  knoepfe::SectionCoordinates c{0, 0, 5, 0};
  std::optional<gebaeude::Axis> pending;
  gui.bare([&] {
    ImGui::Begin("Koordinaten");
    EXPECT_FALSE(knoepfe::coordinate_field("x", value));
    knoepfe::section_line_entry(c, pending);
    ImGui::End();
  });
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(pending);  // nothing changed this frame
}

// Typing the last coordinate into the opened section: only a line of at least 5 cm becomes pending.
TEST(SectionLineEntry, TypedLineBecomesPending) {
  const struct {
    double x2;
    std::optional<gebaeude::Axis> pending;
  } cases[] = {{1.04, std::nullopt}, {1.05, gebaeude::Axis{{1, 2}, {1.05, 2}}}};
  for (const auto& c : cases) {
    knoepfe::SectionCoordinates typed{1, 2, c.x2, 7};
    std::optional<gebaeude::Axis> pending;
    fixtures::FieldFrames f(
        [&] {
          ImGui::SetNextItemOpen(true);
          knoepfe::section_line_coordinates(typed, pending);
          // A marker over the last field, "Y2", bottom right of the two rows, for the frames to click.
          const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
          ImGui::SetCursorScreenPos({lo.x + 0.75f * (hi.x - lo.x) - 5, hi.y - 15});
          ImGui::Dummy({10, 10});
          return pending.has_value();
        },
        ImVec2(400, 200));
    f.enter("2");
    f.frame();
    EXPECT_EQ(typed.y2, 2) << c.x2;
    EXPECT_EQ(pending, c.pending) << c.x2;
  }
}

TEST(SectionLineEntry, Limits) {
  EXPECT_FALSE(knoepfe::typed_section_line(1, 2, 1.04, 2));
  EXPECT_TRUE(knoepfe::typed_section_line(1, 2, 1.05, 2));
  EXPECT_TRUE(knoepfe::typed_section_line(300005, 0, 0, 0));
  EXPECT_FALSE(knoepfe::typed_section_line(300005.01, 0, 0, 0));
  EXPECT_FALSE(knoepfe::typed_section_line(std::nan(""), 0, 1, 0));
}

}  // namespace
