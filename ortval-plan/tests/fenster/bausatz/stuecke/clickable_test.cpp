// The accessibility description of the editor's own controls, met through the rail entry and the command
// search field: kinds and states, click counts, gained focus with its ring, changed selection, the hand
// cursor, and a reader's click arriving as the control's click.
#include "ortval-plan/src/fenster/bausatz/stuecke/clickable.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/rail.hpp"

namespace {
using namespace ortval::stuecke;
using plattform::zugang::Event;

TEST(DescribeClickable, RailAndSearchFieldReportToTheAccessibilityOutput) {
  plattform::testing::HeadlessWindow w(
      {900, 600}, "Rahmen", {400, 300}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  bool active = true, focus_entry = false;
  ortval::stuecke::PieceResponse entry, search;
  int ring_vertices = 0;
  auto frame = [&](ImVec2 mouse, bool down) {
    w.pointer(mouse, down);
    w.frame([&] {
      if (focus_entry) {
        ImGui::SetKeyboardFocusHere();
        GImGui->NavDisableHighlight = false;  // as after a key press
      }
      const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      entry = ortval::stuecke::show_area_entry(nullptr, {"plan", "Grundriss", 3}, active, true);
      ring_vertices = ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
      search = ortval::stuecke::show_command_search_field(nullptr, 300);
    });
  };
  const ImVec2 away(-100, -100), on_entry(40, 20);

  frame(away, false);
  auto entries = ortval::stuecke::accessible_entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Grundriss");
  EXPECT_TRUE(entries[0].selected);
  EXPECT_FALSE(entries[0].button);
  EXPECT_EQ(entries[1].name, "Befehl oder Bauteil suchen");
  EXPECT_TRUE(entries[1].button);
  EXPECT_EQ(entries[0].event, Event::none);
  const int quiet_vertices = ring_vertices;

  focus_entry = true;
  for (int k = 0; k < 3 && !accessible_entries()[0].focused; ++k) frame(away, false);
  focus_entry = false;
  ASSERT_TRUE(accessible_entries()[0].focused);
  EXPECT_EQ(accessible_entries()[0].event, Event::focus_gained);
  EXPECT_GT(ring_vertices, quiet_vertices) << "the focus ring";
  frame(away, false);
  EXPECT_EQ(accessible_entries()[0].event, Event::none) << "focus is gained once";

  frame(on_entry, false);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);

  // Two clicks in quick succession: the second one is reported as a double click.
  std::vector<Event> events;
  for (bool down : {true, false, true, false}) {
    frame(on_entry, down);
    events.push_back(accessible_entries()[0].event);
  }
  EXPECT_EQ(events, (std::vector<Event>{Event::none, Event::click, Event::none, Event::double_click}));

  active = false;
  frame(away, false);
  EXPECT_EQ(accessible_entries()[0].event, Event::value_changed);
  EXPECT_FALSE(accessible_entries()[0].selected);

  // A reader clicks the search field: the field reports the click in the next frame, once.
  ortval::stuecke::request_accessible_clicks({accessible_entries()[1].id});
  frame(away, false);
  EXPECT_TRUE(search.clicked);
  EXPECT_EQ(accessible_entries()[1].event, Event::click);
  frame(away, false);
  EXPECT_FALSE(search.clicked);
}

}  // namespace
