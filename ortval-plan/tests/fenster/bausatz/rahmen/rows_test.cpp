// List and option rows: texts and flags as tables; in frames the clash chips' cap and selection, the
// clamped number fields and the door and window title's result row.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/rahmen/rows.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::rahmen::testing::FrameDriver;
using Opt = std::optional<std::string>;

TEST(DialogFrameRows, TextsAndFlags) {
  struct Consequence {
    Opt before, after;
    std::string text;
    bool changed;
  };
  const Consequence cases[] = {
      {std::nullopt, std::nullopt, "–", false},
      {"2,40 m", std::nullopt, "2,40 m → entfällt", true},
      {std::nullopt, "F 90", "F 90", false},  // new after the change: not marked
      {"24 cm", "30 cm", "24 cm → 30 cm", true},
      {"24 cm", "24 cm", "24 cm", false},
  };
  for (const Consequence& c : cases) {
    EXPECT_EQ(consequence_value_text(c.before, c.after), c.text);
    EXPECT_EQ(consequence_changed(c.before, c.after), c.changed) << c.text;
  }
  EXPECT_FLOAT_EQ(consequence_label_width(300), 117);
  EXPECT_FLOAT_EQ(consequence_label_width(1000), 168);

  EXPECT_EQ(conversion_amount_text(0, false, 1.23456), "1,235 m³");
  EXPECT_EQ(conversion_amount_text(7, true, 0.5), "0,500 m³");
  EXPECT_EQ(conversion_amount_text(4, false, 9.0), "1 Stk.");

  OpeningTitleState door{3, 12, 3};
  EXPECT_EQ(opening_title(door), "Tür #12 · Wand #3");
  EXPECT_EQ(opening_title({4, 5, 1}), "Fenster #5 · Wand #1");
  EXPECT_TRUE(opening_editable(door));
  OpeningTitleState blocked = door;
  blocked.blocked[2] = true;
  EXPECT_FALSE(opening_editable(blocked));
  OpeningTitleState busy = door;
  busy.order_idle = false;
  EXPECT_FALSE(opening_editable(busy));
  OpeningTitleState result = door;
  result.change_prepared = true;
  EXPECT_FALSE(opening_result_row_shown(result));  // a layout without the second row
  result.second_row_layout = true;
  EXPECT_TRUE(opening_result_row_shown(result));
}

TEST(DialogFrameRows, ChipsFieldsAndTitleInFrames) {
  FrameDriver d;
  std::vector<ClashChip> clashes;
  for (int i = 0; i < 45; ++i) clashes.push_back({i % 2 == 0, "Leitung " + std::to_string(i + 1)});
  std::size_t current = 44;  // may point beyond the drawn chips
  const auto chips = [&] { conflict_chips(clashes, current); };
  d.frame(chips);
  EXPECT_EQ(current, 44u);
  // Chips push their index: chip 41 is not drawn, chip 7 is.
  ImGuiID seven = 0, forty_one = 0;
  d.frame([&] {
    chips();
    ImGui::PushID(6);
    seven = ImGui::GetID("7");
    ImGui::PopID();
    ImGui::PushID(40);
    forty_one = ImGui::GetID("41");
    ImGui::PopID();
  });
  ImGui::ActivateItem(forty_one);
  d.frame(chips);
  d.frame(chips);
  EXPECT_EQ(current, 44u);
  ImGui::ActivateItem(seven);
  d.frame(chips);
  d.frame(chips);
  EXPECT_EQ(current, 6u);

  double step = 5.0, x = 1e6, y = -3;
  bool changed = false;
  d.frame([&] {
    changed = labelled_option_row("Stufenhöhe", step, 0.1, 0.25);
    changed |= xy_coordinate_row(x, y);
  });
  EXPECT_TRUE(changed);  // out-of-range values are brought into range
  EXPECT_DOUBLE_EQ(step, 0.25);
  EXPECT_DOUBLE_EQ(x, 100000);
  EXPECT_DOUBLE_EQ(y, -3);

  OpeningTitleState s{4, 8, 2};
  s.proposal_open = true;
  std::string title;
  bool editable = true;
  int results = 0;
  for (bool wide : {false, true}) {
    s.second_row_layout = wide;
    d.frame([&] {
      opening_dialog_title(
          s,
          [&](bool e, const std::string& t) { editable = e, title = t; },
          [&](const std::string&) { ++results; });
      consequence_value_row("Brandschutz", std::string("F 30"), std::nullopt, 300, true);
      conversion_amount_cell(0, false, 2.5);
    });
  }
  EXPECT_EQ(title, "Fenster #8 · Wand #2");
  EXPECT_FALSE(editable);  // a proposal is open
  EXPECT_EQ(results, 1);
}

// A consequence row's label box is 19 points high whatever the text's height, so the rows keep one pitch.
TEST(DialogFrameRows, ConsequenceRowsStandNineteenHigh) {
  FrameDriver d;
  float pitch = 0, spacing = 0;
  d.frame([&] {
    spacing = ImGui::GetStyle().ItemSpacing.y;
    const float top = ImGui::GetCursorScreenPos().y;
    consequence_value_row("Länge", std::string("2,40 m"), std::string("2,60 m"), 300, true);
    pitch = ImGui::GetCursorScreenPos().y - top;
  });
  EXPECT_FLOAT_EQ(pitch, 19 + spacing);
}

// The stair options' metre row edits through the stairs' measure field.
TEST(DialogFrameRows, OptionRowTakesTheValueWhileTyping) {
  double going = 0.25;
  ortval::fixtures::FieldFrames option([&] { return labelled_option_row("Auftritt", going, 0.11, 0.6); },
                                       ImVec2(400, 200));
  option.start_typing();
  option.type("0,3");
  EXPECT_DOUBLE_EQ(going, 0.3) << "the option's measure field takes the value while typing";
}

}  // namespace
