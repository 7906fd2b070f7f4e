// The navigation rail and the command search field: entry heights, icon cells, the granted widths with
// their placeholders, and in headless frames the help entry's click and the collapsed rail's name label.
#include "ortval-plan/src/fenster/bausatz/stuecke/rail.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/clickable.hpp"

namespace {
using namespace ortval::stuecke;

// Checks the rail, search field and palette pieces in two ways. Size and text rules are called
// directly with values on both sides of their limits, while clicks and hovers run in headless
// frames. There a lambda places the pointer, draws the piece and keeps its response, so results
// are read after the frame has ended. The click tests for the search field and the tiles first
// draw with the pointer outside to measure the item, then send up, down, up at the measured
// centre.
TEST(RailPieces, SizesCellsAndWidths) {
  EXPECT_EQ(ortval::stuecke::area_entry_height(699), 38);
  EXPECT_EQ(ortval::stuecke::area_entry_height(700), 42);
  // The expected values describe a sheet of 8 columns and 3 rows. Index 16 = 2 × 8 + 0 lies in
  // column 0 of row 2, so v0 is 2/3; index 9 = 1 × 8 + 1 starts at u0 = 1/8 and its row 1 ends at
  // v1 = 2/3.
  const ortval::stuecke::IconCell c = icon_cell(16);
  EXPECT_FLOAT_EQ(c.u0, 0);
  EXPECT_FLOAT_EQ(c.v0, 2.0f / 3);
  EXPECT_FLOAT_EQ(ortval::stuecke::icon_cell(9).u0, 0.125f);
  EXPECT_FLOAT_EQ(ortval::stuecke::icon_cell(9).v1, 2.0f / 3);

  struct Case {
    float granted;
    bool icon;
    const char* placeholder;
  };
  // The pairs stand directly on both sides of the two limits, 150 for the icon form and 242 for
  // the long placeholder. At 149 the short placeholder is still returned although the icon form
  // applies.
  for (const Case& c : {Case{149, true, "Suchen"},
                        Case{150, false, "Suchen"},
                        Case{241, false, "Suchen"},
                        Case{242, false, "Befehl oder Bauteil"}}) {
    EXPECT_EQ(ortval::stuecke::command_search_is_icon(c.granted), c.icon) << c.granted;
    EXPECT_EQ(ortval::stuecke::command_search_placeholder(c.granted), c.placeholder) << c.granted;
  }
}

TEST(RailPieces, HelpClickAndCollapsedLabel) {
  plattform::testing::HeadlessWindow w(
      {900, 800}, "Leiste", {64, 760}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  bool help = false;
  ortval::stuecke::PieceResponse response;
  auto frame = [&](bool press, ImVec2 mouse) {
    w.pointer(mouse);
    w.frame([&] {
      if (press) {
        // The id is hashed from the ids on the stack, so the same scope must be pushed here or the
        // request would name another item.
        ImGui::PushID("ORTVAL-Bereich");
        ImGui::ActivateItem(ImGui::GetID("hilfe"));
        ImGui::PopID();
      }
      response = ortval::stuecke::show_area_entry(nullptr, {"plan", "Grundriss", 3}, true, false);
      ortval::stuecke::show_help_entry(nullptr, help, false);
    });
  };
  frame(false, ImVec2(-100, -100));
  EXPECT_FALSE(response.hovered);
  // Baseline of foreground vertices while nothing is hovered; the name label has to add to it.
  const int quiet = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
  frame(false, ImVec2(20, 20));
  EXPECT_TRUE(response.hovered);
  EXPECT_GT(ImGui::GetForegroundDrawList()->VtxBuffer.Size, quiet) << "the name label beside the rail";
  // ActivateItem queues its request for the following frame, so the press needs one more frame
  // before the flag can be raised.
  frame(true, ImVec2(-100, -100));
  frame(false, ImVec2(-100, -100));
  EXPECT_TRUE(help);
}

// Below 150 points the search field is the frame's square icon button: 36 × 36, announced with its hover
// text as an element that is not selected, and a click reported; from 150 points the field itself.
TEST(RailPieces, NarrowSearchFieldIsTheIconButton) {
  plattform::testing::HeadlessWindow w(
      {900, 600}, "Kopf", {400, 120}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  for (const float granted : {149.0f, 150.0f}) {
    ortval::stuecke::PieceResponse response;
    bool clicked = false;
    ImVec2 size{}, centre{};
    auto frame = [&](ImVec2 mouse, bool down) {
      w.pointer(mouse, down);
      w.frame([&] {
        response = ortval::stuecke::show_command_search_field(nullptr, granted);
        // The response is replaced in each frame, so a click is latched here; the last frame need
        // not be the one that reported it.
        clicked = clicked || response.clicked;
        size = ImGui::GetItemRectSize();
        // Must follow the piece directly, because the rectangle getters refer to the last item
        // submitted.
        centre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                        (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
      });
    };
    frame(ImVec2(-100, -100), false);
    const bool icon = granted < 150;
    EXPECT_EQ(size.x, icon ? 36 : granted);
    EXPECT_EQ(size.y, 36);
    const auto entries = ortval::stuecke::accessible_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, icon ? "Befehl suchen · Strg+K" : "Befehl oder Bauteil suchen");
    EXPECT_EQ(entries[0].button, !icon);
    EXPECT_FALSE(entries[0].selected);
    // Hover first, then press, then release, with one frame for each state so that the toolkit
    // sees both transitions.
    for (bool down : {false, true, false}) frame(centre, down);
    EXPECT_TRUE(clicked) << granted;
  }
}

// Palette tiles: the height of each layout, a click on an enabled tile, none inside a disabled scope.
TEST(RailPieces, PaletteTileClicks) {
  plattform::testing::HeadlessWindow w({500, 400}, "Palette", {220, 300});
  struct Case {
    bool list, enabled, clicked;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, false}}) {
    ortval::stuecke::PieceResponse response;
    ImVec2 size{}, centre{};
    bool clicked = false;
    auto frame = [&](ImVec2 mouse, bool down) {
      w.pointer(mouse, down);
      w.frame([&] {
        // The scope is opened for enabled tiles too, with false, so that the EndDisabled below has
        // its partner in each case.
        ImGui::BeginDisabled(!c.enabled);
        response = entry_tile(nullptr, {"W", "Wand", 2}, true, c.list);
        clicked = clicked || response.clicked;
        size = ImGui::GetItemRectSize();
        centre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                        (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
        ImGui::EndDisabled();
      });
    };
    frame(ImVec2(-100, -100), false);
    for (bool down : {false, true, false}) frame(centre, down);
    frame(ImVec2(-100, -100), false);
    // By now the pointer has left and the response belongs to the last frame, so the latched click
    // is put back before comparing.
    response.clicked = clicked;
    EXPECT_EQ(response.clicked, c.clicked) << c.list << c.enabled;
    EXPECT_EQ(size.y, ortval::stuecke::entry_tile_height(c.list));
    EXPECT_GT(size.x, 150) << "across the available width";
  }
  EXPECT_EQ(ortval::stuecke::entry_tile_height(true), 34);
  EXPECT_EQ(ortval::stuecke::entry_tile_height(false), 58);
}

}  // namespace
