// The section line tool on screen, headless: two clicks in the line editor place a snapped line and end
// editing; in moving mode an end dragged 2 m places the moved line and editing stays on.
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/werkzeug.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnitt_ui;
using namespace ortval::detail;

struct Tool {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1000, 700), "Linie", ImVec2(1000, 700), ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove};
  app::EditorState state;
  SectionViewState view;

  Tool() {
    state.document.items = fixtures::four_walls(1);
    frame({0, 0}, false);
  }
  void frame(ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    headless.frame([&] { show_line_editing_pane(state, view); });
  }
  ImVec2 at(gebaeude::Pt p) const {
    const LineFit f = fit_line_canvas(state.document.items,
                                      shown_section_line(state.document, view),
                                      view.canvas_x,
                                      view.canvas_y,
                                      view.canvas_width,
                                      view.canvas_height);
    return {float(f.origin_x + p.x * f.scale), float(f.origin_y + p.y * f.scale)};
  }
  void click(ImVec2 p) {
    frame(p, false);
    frame(p, true);
    frame(p, false);
  }
};

TEST(SectionLinePane, TwoClicksSetALine) {
  Tool t;
  toggle_new_line(t.view);
  t.frame({0, 0}, false);
  t.click(t.at({2.37, 1.12}));
  ASSERT_TRUE(t.view.first_point);
  t.click(t.at({8.02, 6.01}));
  ASSERT_TRUE(t.state.document.model.section);
  EXPECT_NEAR(t.state.document.model.section->a.x, 2.35, 1e-9);
  EXPECT_NEAR(t.state.document.model.section->a.y, 1.10, 1e-9);
  EXPECT_NEAR(t.state.document.model.section->b.x, 8.0, 1e-9);
  EXPECT_FALSE(t.view.line_editing) << "a new line returns to the section";
}

TEST(SectionLinePane, DragAnEnd) {
  Tool t;
  ASSERT_TRUE(place_section_line(t.state, t.view, {{1, 5}, {9, 5}}));
  t.view.line_editing = true;
  t.frame({0, 0}, false);
  const ImVec2 from = t.at({9, 5}), to = t.at({9, 7});
  t.frame(from, false);
  t.frame(from, true);
  t.frame({from.x, (from.y + to.y) / 2}, true);
  t.frame(to, true);
  t.frame(to, false);
  t.frame(to, false);
  ASSERT_TRUE(t.state.document.model.section);
  EXPECT_NEAR(t.state.document.model.section->b.y, 7, 1e-9);
  EXPECT_NEAR(t.state.document.model.section->a.x, 1, 1e-9);
  EXPECT_TRUE(t.view.line_editing) << "a moved line can be moved again";
}

// The section view's header strip: "Linie zeichnen" starts a new line in the plan, "Längs" lays the line
// vertically through the middle of the walls, and "Blick umkehren" turns that line round.
TEST(SectionToolbar, StripButtonsSetTheSectionLine) {
  plattform::testing::HeadlessWindow gui({1000, 200}, "Schnitt");
  app::EditorState state;
  state.document.items = fixtures::four_walls(1);
  SectionViewState view;
  const querschnitt::SaveFileDialog no_dialog;
  const auto strip = [&] { show_section_toolbar(state, view, 900, no_dialog); };
  gui.frame(strip);
  gui.press(gui.id("##toollineLinie zeichnen"), strip);
  EXPECT_TRUE(view.new_line && view.line_editing);
  gui.press(gui.id("##toollineLinie zeichnen"), strip);
  EXPECT_FALSE(view.new_line);
  gui.press(gui.id("Längs"), strip);
  ASSERT_TRUE(state.document.model.section);
  const gebaeude::Axis vertical = *state.document.model.section;
  EXPECT_EQ(vertical.a.x, vertical.b.x);
  EXPECT_LT(vertical.a.y, vertical.b.y);
  gui.press(gui.id("Blick umkehren"), strip);
  ASSERT_TRUE(state.document.model.section);
  EXPECT_EQ(state.document.model.section->a, vertical.b);
  EXPECT_EQ(state.document.model.section->b, vertical.a);
}

// The storey picker stands in the strip only while the project has a building, and only while the row holds
// it beside the strip and what the owner draws after it.
TEST(SectionToolbar, StoreyPickerOnlyWithABuildingAndRoomForIt) {
  plattform::testing::HeadlessWindow gui({1000, 200}, "Schnitt");
  app::EditorState state;
  SectionViewState view;
  const querschnitt::SaveFileDialog no_dialog;
  int pickers = 0;
  float after = 0;
  const auto strip = [&] {
    show_section_toolbar(
        state,
        view,
        900,
        no_dialog,
        [&](app::EditorState&) {
          ImGui::Button("EG", {82, 0}), ++pickers;
        },
        after);
  };
  gui.frame(strip);
  gui.frame(strip);
  EXPECT_EQ(pickers, 0);
  state.document.model.house.emplace();
  gui.frame(strip);
  gui.frame(strip);
  EXPECT_EQ(pickers, 2);
  after = 400;  // the strip with "Schnittblatt" and the picker take more than 500 points
  gui.frame(strip);
  gui.frame(strip);
  EXPECT_EQ(pickers, 2) << "no room beside what follows the strip";
}

// The pane's editor and the side panel's small one in the same frame: a drag begun in either moves the line
// there, while the other keeps its own fit instead of drawing with the dragging editor's.
TEST(SectionLinePane, EachEditorKeepsItsOwnDrag) {
  for (const bool in_small : {false, true}) {
    SCOPED_TRACE(in_small ? "drag in the small editor" : "drag in the pane");
    Tool t;
    ASSERT_TRUE(place_section_line(t.state, t.view, {{1, 5}, {9, 5}}));
    t.view.line_editing = true;
    LineFit big{}, small{};
    const auto frame = [&](ImVec2 mouse, bool down) {
      t.headless.pointer(mouse, down);
      t.headless.frame([&] {
        ImGui::PushID("gross");
        big = section_line_editor(t.state, t.view, 600, 420);
        ImGui::PopID();
        ImGui::PushID("klein");
        small = section_line_editor(t.state, t.view, 222, 222);
        ImGui::PopID();
      });
    };
    frame({0, 0}, false);
    const LineFit big_before = big, small_before = small;
    const LineFit& f = in_small ? small_before : big_before;
    const auto at = [&](gebaeude::Pt p) {
      return ImVec2{float(f.origin_x + p.x * f.scale), float(f.origin_y + p.y * f.scale)};
    };
    const ImVec2 from = at({9, 5}), to = at({9, 7});
    frame(from, false);
    frame(from, true);
    frame({from.x, (from.y + to.y) / 2}, true);
    frame(to, true);
    ASSERT_TRUE(t.view.pending);
    EXPECT_NEAR(t.view.pending->b.y, 7, 1e-9);
    EXPECT_EQ(t.state.view.section_line_drawn, t.view.pending) << "the line being drawn, for detail orders";
    const LineFit& other = in_small ? big : small;
    const LineFit& other_before = in_small ? big_before : small_before;
    EXPECT_NEAR(other.scale, other_before.scale, 1e-9);
    EXPECT_NEAR(other.origin_x, other_before.origin_x, 1e-9);
    EXPECT_NEAR(other.origin_y, other_before.origin_y, 1e-9);
    frame(to, false);
    frame(to, false);
    ASSERT_TRUE(t.state.document.model.section);
    EXPECT_NEAR(t.state.document.model.section->b.y, 7, 1e-9);
    EXPECT_FALSE(t.view.line_drag);
    EXPECT_FALSE(t.state.view.section_line_drawn) << "placed";
  }
}

}  // namespace
