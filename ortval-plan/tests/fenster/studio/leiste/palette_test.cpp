// The tool palette and the status line: what each tool shows, the review strip of an open proposal, the
// status words and the selection caption on wide and narrow rows, and the editor frame drawing both.
#include "ortval-plan/src/fenster/studio/leiste/palette.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/koerpervorschlag/comparison.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

using gebaeude::Kind;

app::EditorState plain_state(std::uint8_t tool) {
  app::EditorState s;
  s.document.items = fixtures::four_walls(1);
  s.view.tool = app::EditorTool(tool);
  return s;
}

void select(app::EditorState& s, Kind kind) {
  app::Item it = s.document.items[0];
  it.kind = kind;
  s.project_view.selection.item = it.id;
  s.project_view.selection.copy = it;
}

TEST(ToolPalette, WhatEachToolShows) {
  struct Row {
    std::uint8_t tool;
    const char* heading;
    ToolValues values;
    bool typed_help, escape, join;
  };
  const Row rows[] = {
      {8, "Auswahl", ToolValues::none, false, false, true},
      {0, "Wand", ToolValues::wall, true, true, false},
      {1, "Linie", ToolValues::none, true, true, false},
      {2, "Kreis", ToolValues::none, true, true, false},
      {3, "Tür", ToolValues::door, false, true, false},
      {4, "Fenster", ToolValues::window, false, true, false},
      {5, "Maß", ToolValues::none, true, true, false},
      {6, "Leuchte", ToolValues::none, false, true, false},
      {7, "Luftauslass", ToolValues::none, false, true, false},
      {10, "Wandzug", ToolValues::wall, true, true, false},
      {11, "Verschieben", ToolValues::none, false, true, false},
  };
  for (const Row& r : rows) {
    const PaletteContent c = palette_content(plain_state(r.tool));
    EXPECT_EQ(c.heading, r.heading) << int(r.tool);
    EXPECT_FALSE(c.hint.empty()) << int(r.tool);
    EXPECT_EQ(c.values, r.values) << int(r.tool);
    EXPECT_EQ(c.typed_length_help, r.typed_help) << int(r.tool);
    EXPECT_EQ(c.escape_line, r.escape) << int(r.tool);
    EXPECT_EQ(c.join_button, r.join) << int(r.tool);
    EXPECT_FALSE(c.review_strip || c.inspector) << int(r.tool);
  }
  EXPECT_EQ(tool_hint(3), tool_hint(4));
  EXPECT_TRUE(tool_name(9).empty() && tool_name(200).empty());
}

TEST(ToolPalette, SelectionInspectorAndProposal) {
  // An open element gives the palette's place to the inspector; walls and lines keep the join button.
  for (Kind k :
       {Kind::wall, Kind::line, Kind::door, Kind::window, Kind::circle, Kind::dim, Kind::light, Kind::air}) {
    app::EditorState s = plain_state(8);
    select(s, k);
    const PaletteContent c = palette_content(s);
    EXPECT_TRUE(c.inspector) << int(k);
    EXPECT_TRUE(c.heading.empty()) << int(k);
    EXPECT_EQ(c.join_button, k == Kind::wall || k == Kind::line) << int(k);
  }
  app::EditorState s3d = plain_state(8);
  s3d.view.three_d_mode = true;
  EXPECT_FALSE(palette_content(s3d).join_button);

  // With a proposal open only the review strip shows, whatever the tool; accept waits while the plan
  // before it is on show.
  for (std::uint8_t tool : {0, 8, 11}) {
    app::EditorState s = plain_state(tool);
    s.project_view.open_proposal = app::PlanProposal{};
    PaletteContent c = palette_content(s);
    EXPECT_TRUE(c.review_strip && c.accept_enabled);
    EXPECT_TRUE(c.heading.empty() && c.hint.empty() && !c.join_button && !c.escape_line);
    s.project_view.show_before = true;
    EXPECT_FALSE(palette_content(s).accept_enabled);
  }
}

TEST(StatusLine, WordsStoreyAndSelectionCaption) {
  app::EditorState s = plain_state(8);
  StatusContent c = status_bar_content(s, 800);
  EXPECT_EQ(c.storey_label, "Erdgeschoss");
  EXPECT_FALSE(c.storey_picker);
  EXPECT_EQ(c.model_label, "Modell");
  EXPECT_EQ(c.mode_word, "Auswahl");
  EXPECT_TRUE(c.selection_caption.empty());

  s.document.items[0].id = 7;
  select(s, Kind::wall);
  s.project_view.selection.copy->kind = Kind::wall;
  EXPECT_EQ(status_bar_content(s, 800).selection_caption, "Wand  07");
  EXPECT_TRUE(status_bar_content(s, 430).mode_word.empty()) << "narrow rows show no words";
  EXPECT_TRUE(status_bar_content(s, 430).selection_caption.empty());

  s.project_view.step_start = gebaeude::Pt{1, 1};
  EXPECT_EQ(status_bar_content(s, 800).mode_word, "Maß eingeben oder weiterzeichnen");
  s.project_view.step_start.reset();

  // The proposal's items are on show unless the plan before it is: the caption follows that list.
  s.project_view.open_proposal = app::PlanProposal{};
  c = status_bar_content(s, 800);
  EXPECT_FALSE(c.model_menu);
  EXPECT_EQ(c.mode_word, "KI-Vorschlag");
  EXPECT_TRUE(c.selection_caption.empty()) << "the empty proposal lacks id 7";
  s.project_view.show_before = true;
  c = status_bar_content(s, 800);
  EXPECT_EQ(c.mode_word, "Original");
  EXPECT_EQ(c.selection_caption, "Wand  07");
  s.project_view.open_proposal.reset();
  s.project_view.show_before = false;

  s.view.three_d_mode = true;
  c = status_bar_content(s, 300);
  EXPECT_EQ(c.storey_label, "3D-Modell");
  EXPECT_FALSE(c.model_menu);
  EXPECT_FALSE(c.mode_word.empty()) << "the 3D view keeps its word down to 230 points";
  EXPECT_TRUE(status_bar_content(s, 230).mode_word.empty());
  s.view.three_d_mode = false;

  raeume::Record waiting;
  waiting.state = raeume::RecordState::review;
  s.document.model.rooms.records.push_back(waiting);
  EXPECT_EQ(status_bar_content(s, 800).model_label, "Modell •");
  s.document.model.rooms.records.back().state = raeume::RecordState::linked;
  EXPECT_EQ(status_bar_content(s, 800).model_label, "Modell");

  auto house = fixtures::house_of(2);
  s.document.model = house.model;
  EXPECT_TRUE(status_bar_content(s, 800).storey_picker);
}

// The editor frame draws the palette of every tool, the building block and the status line, on the
// sample plan and with a proposal under review.
TEST(ToolPalette, DrawnByTheEditorFrame) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  auto state = studio::new_editor_state(gui.context());
  app::EditorState& s = *state;
  studio::ShellState window;
  studio::ProjectWindows project;
  auto step = [&] {
    gui.bare([&] { studio::run_editor_frame(s, {&window, &project}, app::WindowCalls{}); });
  };
  for (std::uint8_t tool : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) {
    s.view.tool = app::EditorTool(tool);
    step();
  }
  s.view.tool = app::EditorTool(8);
  s.project_view.open_proposal = app::PlanProposal{};
  s.project_view.open_proposal->items = s.document.items;
  step();
  EXPECT_TRUE(s.project_view.open_proposal.has_value()) << "drawing the strip decides nothing";
}

// Under an open proposal the side panel lists its changes: a click on the added wall's line selects that
// wall from the proposal and leaves the proposal open. The pointer walks up from the panel's foot, so the
// review strip's buttons above the lines are never reached.
TEST(ToolPalette, ProposalChangesPickedInTheSidePanel) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  auto state = studio::new_editor_state(gui.context());
  app::EditorState& s = *state;
  studio::ShellState window;
  studio::ProjectWindows project;
  s.document.items = fixtures::four_walls(1);
  std::uint32_t added = 1;
  for (const app::Item& it : s.document.items) added = std::max(added, it.id + 1);
  app::Item wall = s.document.items[0];
  wall.id = added;
  wall.a.y += 2;
  wall.b.y += 2;
  s.project_view.open_proposal = app::PlanProposal{};
  s.project_view.open_proposal->items = s.document.items;
  s.project_view.open_proposal->items.push_back(wall);
  s.project_view.open_proposal->original_commands = "[]";
  auto step = [&](float x, float y, bool down) {
    ImGui::GetIO().MousePos = {x, y};
    ImGui::GetIO().MouseDown[0] = down;
    gui.bare([&] { studio::run_editor_frame(s, {&window, &project}, app::WindowCalls{}); });
  };
  step(0, 0, false);
  for (float y = 890; y > 60 && s.project_view.selection.item != added && s.project_view.open_proposal;
       y -= 6) {
    step(1250, y, false);
    step(1250, y, true);
    step(1250, y, false);
  }
  ASSERT_TRUE(s.project_view.open_proposal.has_value()) << "only the comparison was clicked";
  EXPECT_EQ(s.project_view.selection.item, std::optional<std::uint32_t>(added));
  EXPECT_EQ(s.document.items.size(), 4u) << "the storey keeps its walls";
}

// "Übernehmen" with an inspector edit of a proposal item not yet taken: the edit goes into the accepted
// plan instead of being dropped with the proposal. The pointer walks down the panel's right column, where
// "Übernehmen" is the first button that closes the proposal.
TEST(ToolPalette, AcceptTakesThePendingInspectorEdit) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  auto state = studio::new_editor_state(gui.context());
  app::EditorState& s = *state;
  studio::ShellState window;
  studio::ProjectWindows project;
  s.document.items = fixtures::four_walls(1);
  app::Item moved = s.document.items[0];
  moved.a.y += 0.1;
  s.project_view.open_proposal = app::PlanProposal{};
  s.project_view.open_proposal->items = s.document.items;
  s.project_view.open_proposal->items[0] = moved;
  s.project_view.open_proposal->original_commands = "[]";
  ASSERT_TRUE(studio::select_proposal_item(s, app::WindowCalls{}, moved.id));
  s.project_view.inspected.item->height = 2.2;  // typed in the inspector, not yet taken
  auto step = [&](float x, float y, bool down) {
    ImGui::GetIO().MousePos = {x, y};
    ImGui::GetIO().MouseDown[0] = down;
    gui.bare([&] { studio::run_editor_frame(s, {&window, &project}, app::WindowCalls{}); });
  };
  step(0, 0, false);
  for (float y = 60; y < 400 && s.project_view.open_proposal; y += 6) {
    step(1400, y, false);
    step(1400, y, true);
    step(1400, y, false);
  }
  ASSERT_FALSE(s.project_view.open_proposal.has_value());
  const auto it = std::find_if(
      s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) { return i.id == moved.id; });
  ASSERT_NE(it, s.document.items.end());
  EXPECT_DOUBLE_EQ(it->a.y, moved.a.y) << "the proposal was accepted, not discarded";
  EXPECT_DOUBLE_EQ(it->height, 2.2);
}

// The review strip of an open proposal is 36 points high: the comparison under it starts one item spacing
// (8 points) below the strip, not below the buttons' own spacing.
TEST(ToolPalette, ReviewStripIsThirtySixPointsHigh) {
  plattform::testing::HeadlessWindow gui({800, 600});
  app::EditorState s = plain_state(8);
  s.project_view.open_proposal = app::PlanProposal{};
  s.project_view.open_proposal->items = s.document.items;
  std::optional<std::shared_ptr<greifen::OpeningEdit>> opening;
  std::optional<std::shared_ptr<umformen::TransformWindowState>> transform;
  std::optional<std::shared_ptr<gliederung::StructureDialog>> structure;
  const studio::InspectorWindows windows{opening, transform, structure};
  float top = 0;
  for (int i = 0; i < 2; ++i)
    gui.frame([&] {
      top = ImGui::GetCursorScreenPos().y;
      show_drawing_tool_palette(s, app::WindowCalls{}, windows);
    });
  // The first glyph of the comparison's heading "Vorschlag", in its own ink.
  const ImGuiWindow* host = gui.named("Wirt");
  ASSERT_NE(host, nullptr);
  float heading = 1e9f;
  for (const ImDrawVert& v : host->DrawList->VtxBuffer)
    if (v.col == look::col32(look::dark_ink)) heading = std::min(heading, v.pos.y);
  ASSERT_LT(heading, 1e8f);
  EXPECT_GE(heading, top + 36 + 8);
  EXPECT_LT(heading, top + 36 + 8 + 6);
}

}  // namespace
}  // namespace ortval::studio
