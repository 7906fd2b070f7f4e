// The command row and the busy guard: which button the selection offers, the series button's refusals,
// and the row and the discard question drawn headless with a click.
#include "ortval-plan/src/fenster/studio/bedienung/bedienung.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

using gebaeude::Kind;

app::EditorState plan() {
  app::EditorState s;
  s.document.items = fixtures::four_walls(1);
  s.document.items.push_back(fixtures::window(50, {2, 0}, {3.5, 0}, 1));
  app::Item line = s.document.items[0];
  line.id = 60;
  line.kind = Kind::line;
  s.document.items.push_back(line);
  app::Item circle = s.document.items[0];
  circle.id = 70;
  circle.kind = Kind::circle;
  s.document.items.push_back(circle);
  return s;
}

// Sets the id and, if the item exists, its copy. An unknown id is still stored but leaves the copy
// as it was, which imitates a selection whose item has gone.
void select(app::EditorState& s, std::uint32_t id) {
  s.project_view.selection.item = id;
  for (const auto& i : s.document.items)
    if (i.id == id) s.project_view.selection.copy = i;
}

TEST(CommandRow, ButtonsBySelection) {
  struct Case {
    std::uint32_t id;  // 0: nothing selected
    // An opening offers the series, a wall or a line the offset. A circle offers neither, just
    // like an empty selection.
    bool series, offset;
  } cases[] = {{0, false, false}, {1, false, true}, {60, false, true}, {70, false, false}, {50, true, false}};
  for (const Case& c : cases) {
    app::EditorState s = plan();
    if (c.id) select(s, c.id);
    const CommandRowContent row = command_row_content(s);
    EXPECT_EQ(row.series, c.series) << c.id;
    EXPECT_EQ(row.offset_enabled, c.offset) << c.id;
  }
  app::EditorState gone = plan();
  select(gone, 99);
  EXPECT_FALSE(command_row_content(gone).offset_enabled);
}

TEST(CommandRow, SeriesRefusalsAndTheBusyGuard) {
  app::EditorState s = plan();
  EXPECT_FALSE(command_busy(s.project_view));
  select(s, 50);
  EXPECT_EQ(series_button_command(s), RowCommand::opening_series);
  // The accepted command leaves no notice, so the notice checked next must come from the refusal.
  EXPECT_FALSE(s.project_view.status_notice);

  s.project_view.open_proposal.emplace();
  EXPECT_TRUE(command_busy(s.project_view));
  EXPECT_EQ(series_button_command(s), RowCommand::none);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Zuerst den Zeichenvorschlag abschließen.");
  EXPECT_NE(s.project_view.status_notice->kind, 0);  // a warning

  app::EditorState moved = plan();
  select(moved, 50);
  // The selection still holds the window's id and copy. The refusal shows that the command looks
  // for the item in the document when it is pressed.
  moved.document.items.erase(moved.document.items.begin() +
                             4);  // the window went away since the row was drawn
  EXPECT_EQ(series_button_command(moved), RowCommand::none);
  EXPECT_EQ(moved.project_view.status_notice->text, "Eine Tür oder ein Fenster auswählen.");
}

// Draws the row in a 900 × 200 window; a click at `at` in the second frame.
template <class Draw>
void frames(plattform::testing::HeadlessWindow& gui, Draw draw, std::optional<ImVec2> at) {
  ImGuiIO& io = ImGui::GetIO();
  // The pointer arrives in the first frame, the button goes down in the second and up in the
  // third, because ImGui needs the hover before the press and reports a button's click on release.
  for (int i = 0; i < 3; ++i) {
    if (at) io.MousePos = *at;
    io.MouseDown[0] = at && i == 1;
    gui.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 200));
      ImGui::Begin("zeile", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      draw();
      ImGui::End();
    });
  }
  // Puts the last click far into the past, so a press in a following call is not taken for the
  // second half of a double click.
  io.MouseClickedTime[0] = -10;
}

TEST(CommandRow, ClicksHeadless) {
  plattform::testing::HeadlessWindow gui({900, 200});
  const ImVec2 first = ImGui::GetStyle().WindowPadding;
  // The point lies just inside the window padding, on the first button of the row, which is the
  // offset button.
  const ImVec2 on_first(first.x + 40, first.y + 15);

  app::EditorState s = plan();
  select(s, 1);
  RowCommand got = RowCommand::none;
  frames(
      gui,
      [&] {
        // The command comes back in one of the three frames and the others return none, so the
        // result is kept instead of overwritten.
        if (auto c = show_command_row(s); c != RowCommand::none) got = c;
      },
      on_first);
  EXPECT_EQ(got, RowCommand::offset);

  app::EditorState none = plan();
  got = RowCommand::none;
  frames(
      gui,
      [&] {
        if (auto c = show_command_row(none); c != RowCommand::none) got = c;
      },
      on_first);
  EXPECT_EQ(got, RowCommand::none);  // the offset button is disabled
}

}  // namespace
}  // namespace ortval::studio
