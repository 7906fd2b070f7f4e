// The inspector's number field: its texts, and values dragged or typed staying in range.
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval::inspektor;
using ortval::fixtures::FieldFrames;

TEST(NumberField, Texts) {
  const std::pair<double, const char*> metres[] = {{2.6, "2,60"},
                                                   {2.75, "2,75"},
                                                   {2.745, "2,745"},
                                                   {1.2345, "1,235"},
                                                   {0.0004, "0,00"},
                                                   {-0.0004, "0,00"},
                                                   {-1.25, "-1,25"},
                                                   {100, "100,00"}};
  for (auto [v, text] : metres) EXPECT_EQ(ortval::feld::format_length_text(v), text) << v;
  EXPECT_EQ(ortval::feld::number_field_text(2.6, false), "2,60 m");
  EXPECT_EQ(ortval::feld::number_field_text(12.25, true), "12,2°");
}

TEST(NumberField, TypedValuesTakeACommaAndStayInRange) {
  double value = 2.6;
  {
    FieldFrames field([&] { return ortval::feld::inspector_number_field("Lichte Höhe", value, 0.5, 100); });
    field.start_typing();
    EXPECT_FLOAT_EQ(field.item_size().y, 29);
    field.type("2,5");
    EXPECT_EQ(value, 2.6);  // taken on Enter only
    field.press(ImGuiKey_Enter);
    EXPECT_EQ(value, 2.5);
    const std::pair<const char*, double> typed[] = {
        {"250", 100}, {"0,2", 0.5}, {" 3.75 ", 3.75}, {"abc", 3.75}};
    for (auto [text, stored] : typed) {
      field.enter(text);
      EXPECT_EQ(value, stored) << text;
    }
    field.escape("7");
    EXPECT_EQ(value, 3.75);
  }
  FieldFrames dragged([&] { return ortval::feld::inspector_number_field("Lichte Höhe", value, 0.5, 100); });
  value = 99.99;
  dragged.drag(20, 10);
  EXPECT_EQ(value, 100);
}

// Typing on after the text starts from the number with a comma, not from "2,60 m".
TEST(NumberField, TypingContinuesTheNumber) {
  double value = 2.6;
  FieldFrames field([&] { return ortval::feld::inspector_number_field("Lichte Höhe", value, 0.5, 100); });
  field.start_typing();
  field.press(ImGuiKey_End);
  field.type("5");
  field.press(ImGuiKey_Enter);
  EXPECT_DOUBLE_EQ(value, 2.65);
}

// Tab takes the typed text and starts typing in the next field (here round to the first), from its number.
TEST(NumberField, TabbedIntoTypesTheNextNumber) {
  double first = 2.6, second = 3.25;
  FieldFrames field([&] {
    bool changed = ortval::feld::inspector_number_field("Breite", first, 0.5, 100);
    return ortval::feld::inspector_number_field("Tiefe", second, 0.5, 100) || changed;
  });
  field.start_typing();  // in the last field
  field.type("2,75");
  field.press(ImGuiKey_Tab);
  for (int i = 0; i < 3; ++i) field.frame();  // the next field takes the keyboard
  field.press(ImGuiKey_End);
  field.type("5");
  field.press(ImGuiKey_Enter);
  EXPECT_EQ(second, 2.75);
  EXPECT_DOUBLE_EQ(first, 2.65);
}

}  // namespace
