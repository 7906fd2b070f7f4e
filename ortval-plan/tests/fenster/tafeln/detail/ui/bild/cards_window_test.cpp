// The junction preview cards in a table row of a headless frame: a click on a card gives its kind, cards
// are as high as 0.66 of their width and carry their labels.
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/cards.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval;

TEST(JunctionPreviewCards, AClickOnACardGivesItsKind) {
  EXPECT_EQ(detail::junction_card_label(0), "D01   Fensterbank");
  EXPECT_EQ(detail::junction_card_label(2), "D03   Sturz");

  plattform::testing::HeadlessWindow gui({1000, 800});
  detail::Spec spec;
  detail::Basis basis{.id = 10,
                      .wall = 1,
                      .width = 1260,
                      .height = 1400,
                      .sill = 900,
                      .wall_height = 2800,
                      .thickness = 360,
                      .length = 8000};
  std::uint8_t selected = 255;
  ImRect row;
  float columns[4]{};
  const auto draw = [&] {
    selected = 255;
    if (!ImGui::BeginTable("karten", 4)) return;
    ImGui::TableNextRow();
    detail::junction_preview_cards(4, spec, basis, selected);
    ImGuiTable* table = ImGui::GetCurrentTable();
    for (int c = 0; c < 4; ++c) columns[c] = table->Columns[c].WorkMinX;
    ImGui::EndTable();
    row = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  gui.frames(2, draw);
  EXPECT_EQ(selected, 255) << "no click, no kind";
  // A card is as high as 0.66 of its width, with its label below.
  const float card_width = columns[1] - columns[0];
  EXPECT_GT(row.GetHeight(), 0.6f * card_width);

  std::uint8_t clicked = 255;
  for (bool down : {false, true, false}) {
    gui.pointer({columns[1] + 10, row.Min.y + 10}, down);
    gui.frame([&] {
      draw();
      if (selected != 255) clicked = selected;
    });
  }
  EXPECT_EQ(clicked, 1) << "the middle card is the reveal";
}

}  // namespace
