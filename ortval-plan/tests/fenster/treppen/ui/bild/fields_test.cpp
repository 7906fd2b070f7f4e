// The coordinate field's text and typed values, and the typed section line's limits.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/fenster/treppen/ui/bild/fields.hpp"

namespace {
using namespace ortval;

TEST(CoordinateField, TextBetweenThreeAndEightDecimals) {
  EXPECT_EQ(treppen_ui::coordinate_text(2), "2,000");
  EXPECT_EQ(treppen_ui::coordinate_text(12.345), "12,345");
  EXPECT_EQ(treppen_ui::coordinate_text(0.1234567891), "0,12345679");
  EXPECT_EQ(treppen_ui::coordinate_text(-3.5), "-3,500");
  // Typed text goes through the shared reader: comma or point, blanks around, one number only.
  EXPECT_EQ(grundlage::text::parse_decimal_text(" 12,345 "), 12.345);
  EXPECT_EQ(grundlage::text::parse_decimal_text("12.345"), 12.345);
  EXPECT_FALSE(grundlage::text::parse_decimal_text("1,2,3"));
}

TEST(CoordinateField, DrawsHeadless) {
  plattform::gui::HeadlessGui gui(400, 300);
  double value = 2;
  treppen_ui::SectionCoordinates c{0, 0, 5, 0};
  std::optional<gebaeude::Axis> pending;
  gui.begin_frame();
  ImGui::Begin("Koordinaten");
  EXPECT_FALSE(treppen_ui::coordinate_field("x", value));
  treppen_ui::section_line_entry(c, pending);
  ImGui::End();
  gui.end_frame();
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(pending);  // nothing changed this frame
}

TEST(SectionLineEntry, Limits) {
  EXPECT_FALSE(treppen_ui::typed_section_line(1, 2, 1.04, 2));
  EXPECT_TRUE(treppen_ui::typed_section_line(1, 2, 1.05, 2));
  EXPECT_TRUE(treppen_ui::typed_section_line(300005, 0, 0, 0));
  EXPECT_FALSE(treppen_ui::typed_section_line(300005.01, 0, 0, 0));
  EXPECT_FALSE(treppen_ui::typed_section_line(std::nan(""), 0, 1, 0));
}

}  // namespace
