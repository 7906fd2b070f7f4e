// The choice lists of the storey dialogs and the axis buttons of a segment.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ebenen::stempel {
namespace {

TEST(StoreyChoices, PairsPositionsAndLengths) {
  auto one = fixtures::house_of(1);
  // A pair needs two neighbouring storeys, so a single one yields an empty list.
  EXPECT_TRUE(wahl::storey_pair_choice_list(*one.model.house).empty());
  auto f = fixtures::house_of(3);
  f.model.house->datum.names[2] = "Dach";
  // The value of each choice is the index of the lower storey of the pair.
  EXPECT_EQ(wahl::storey_pair_choice_list(*f.model.house),
            (std::vector<wahl::Choice<std::size_t>>{{"EG  →  1. OG", 0}, {"1. OG  →  Dach", 1}}));
  // Without a permitted position the list still holds one entry, a placeholder with value 0.
  EXPECT_EQ(wahl::insert_position_choice_list({}, *f.model.house),
            (std::vector<wahl::Choice<std::size_t>>{{"Keine andere Position", 0}}));
  // The two numbers act as an inclusive range: 0 to 2 gives three entries, highest first, each
  // numbered one above its value.
  EXPECT_EQ(wahl::insert_position_choice_list({0, 2}, *f.model.house),
            (std::vector<wahl::Choice<std::size_t>>{
                {"3 · über Dach", 2}, {"2 · unter Dach", 1}, {"1 · unter EG", 0}}));
  gebaeude::Items items = {fixtures::wall(3, {0, 0}, {1.2, 0}), fixtures::window(12, {0, 0}, {0.8125, 0}, 3)};
  // Lengths come from the end points, 0.8125 m giving 812,5 mm. Ids are padded to two digits, and
  // the order differs from that of the items.
  EXPECT_EQ(wahl::item_length_choice_list(items),
            (std::vector<wahl::Choice<std::uint32_t>>{{"Fenster 12    ·    812,5 mm", 12},
                                                      {"Wand 03    ·    1200 mm", 3}}));
  EXPECT_EQ(wahl::storey_caption_text(*f.model.house, 0, 0), "EG  ·  ±0,000 m");
}

TEST(StoreyChoices, AxisButtons) {
  // Left is 1, up is 2 and down is 3, since Y grows downwards; a diagonal segment matches no
  // button.
  EXPECT_EQ(wahl::current_axis({1, 1}, {-2, 1}), 1u);
  EXPECT_EQ(wahl::current_axis({0, 0}, {0, -3}), 2u);
  EXPECT_FALSE(wahl::current_axis({0, 0}, {1, 1}));
  // Starts at the given point and goes 2.5 down: Y becomes 1 + 2.5 = 3.5, X stays 1.
  const gebaeude::Pt down = wahl::point_along_axis({1, 1}, 3, 2.5);
  EXPECT_EQ(down, (gebaeude::Pt{1, 3.5}));

  plattform::testing::HeadlessWindow gui({600, 400});
  auto f = fixtures::house_of(2);
  std::optional<std::size_t> slot = 0;
  gebaeude::Pt b{3, 0};
  gui.bare([&] {
    ImGui::Begin("Geschosse");
    // Drawn without any input, the controls must report no change.
    EXPECT_FALSE(wahl::storey_pair_choices(*f.model.house, slot));
    EXPECT_FALSE(wahl::axis_buttons({0, 0}, b, 3));
    wahl::storey_caption(*f.model.house, 1, 2.8);
    ImGui::End();
  });
}

// As in the stair inspector: a run pointing left, "↓" (the row's last button) clicked with a length of 2.5 m.
TEST(StoreyChoices, AxisButtonTurnsTheSegmentKeepingItsStart) {
  const gebaeude::Pt a{1, 1};
  gebaeude::Pt b{-2, 1};
  fixtures::FieldFrames row([&] { return wahl::axis_buttons(a, b, 2.5); });
  EXPECT_FALSE(row.frame());
  row.start_typing();
  // The run was 3 long before; its new end follows from the length passed in, 2.5, measured from
  // the unchanged start.
  EXPECT_EQ(b, (gebaeude::Pt{1, 3.5}));
  EXPECT_EQ(wahl::current_axis(a, b), 3u);
}

}  // namespace
}  // namespace ortval::ebenen::stempel
