// The section view pane headless: a window's sill handle dragged up by 0.2 m commits one step, the wheel
// keeps the zoom in range, a click on a marker opens its junction in the detail panel, and the selected
// component's strip of junction tiles.
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/fenster.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/auftraege_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/werkzeug.hpp"
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnitt_ui;
using namespace ortval::detail;

struct Pane {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 800),
                                              "Schnitt",
                                              ImVec2(1200, 800),
                                              ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove};
  app::EditorState state;
  SectionViewState view;

  Pane() {
    state.document.items = fixtures::four_walls(1);
    for (auto& it : state.document.items) it.thick = 0.365;
    auto w = fixtures::window(5, {4, 0}, {5.2, 0}, 1);
    w.thick = 0.365;
    state.document.items.push_back(w);
    state.document.model.section = gebaeude::Axis{{4.5, -1}, {4.5, 11}};
    frame({0, 0}, false);
  }
  kontrolle::SectionCut cut() const {
    return kontrolle::compute_section_cut(
        state.document.items, state.document.model.section->a, state.document.model.section->b);
  }
  void frame(ImVec2 mouse, bool down, float wheel = 0) {
    headless.pointer(mouse, down);
    headless.wheel(wheel);
    headless.frame([&] { show_section_view(state, view, cut()); });
  }
  // Screen position of a picture point and the pixels per unit.
  float px() const { return picture_scale(view.canvas_width, view.canvas_height, view.zoom); }
  ImVec2 screen(float x, float y) const {
    const float s = px();
    return {view.canvas_x + view.canvas_width / 2 + view.pan_x + (x - 500) * s,
            view.canvas_y + view.canvas_height / 2 + view.pan_y + (y - 260) * s};
  }
  schnittbild::MarkerSpot spot(schnittbild::DetailKind kind) const {
    const auto picture = schnittbild::draw_building_section(
        state.document.items, state.document.model, cut(), state.project_view.selection.item);
    for (const auto& m : picture.markers)
      if (m.kind == kind) return m;
    ADD_FAILURE() << "no marker";
    return {};
  }
};

TEST(SectionViewPane, DragSillHandle) {
  Pane p;
  const auto sill = p.spot(schnittbild::DetailKind::sill);
  const ImVec2 at = p.screen(sill.anchor_x, sill.anchor_y);
  const float per_metre = sill.scale * p.px();
  const std::size_t steps = p.state.document.history.undo.size();
  p.frame(at, false);
  p.frame(at, true);
  ASSERT_TRUE(p.view.drag);
  const ImVec2 up{at.x, at.y - 0.2f * per_metre};
  p.frame({at.x, at.y - 0.1f * per_metre}, true);
  p.frame(up, true);
  p.frame(up, false);
  EXPECT_FALSE(p.view.drag);
  EXPECT_EQ(p.state.document.history.undo.size(), steps + 1);
  EXPECT_NEAR(
      std::ranges::find_if(p.state.document.items, [](const auto& i) { return i.id == 5; })->sill, 1.1, 1e-9);
  EXPECT_EQ(p.state.project_view.selection.item, 5u);
}

TEST(SectionViewPane, WheelAndMarkerClick) {
  Pane p;
  const ImVec2 middle{600, 400};
  for (int i = 0; i < 40; ++i) p.frame(middle, false, 5);
  EXPECT_FLOAT_EQ(p.view.zoom, max_zoom);
  for (int i = 0; i < 40; ++i) p.frame(middle, false, -5);
  EXPECT_FLOAT_EQ(p.view.zoom, min_zoom);
  p.view.pan_x = 1e5f;
  p.frame(middle, false);
  EXPECT_FLOAT_EQ(p.view.pan_x, 0.51f * 1000 * p.px()) << "the pan keeps the picture's centre on the canvas";
  p.view.zoom = 1;
  p.view.pan_x = p.view.pan_y = 0;
  p.frame(middle, false);
  // A window selected before: the click selects the marker's wall with its own copy.
  p.state.project_view.selection.item = 5;
  p.state.project_view.selection.copy = p.state.document.items.back();
  p.frame(middle, false);  // the window's detail strip shortens the canvas
  const auto base = p.spot(schnittbild::DetailKind::base);
  const ImVec2 at = p.screen(base.x, base.y);
  p.frame(at, false);
  p.frame(at, true);
  p.frame(at, false);
  EXPECT_TRUE(p.state.project_view.detail_focus.open);
  EXPECT_EQ(p.state.project_view.detail_focus.id, base.id);
  EXPECT_EQ(p.state.project_view.detail_focus.junction, std::uint8_t(schnittbild::DetailKind::base));
  EXPECT_EQ(p.state.project_view.detail_focus.preset, 16) << "the wall base's view";
  EXPECT_EQ(p.state.project_view.selection.item, base.id);
  ASSERT_TRUE(p.state.project_view.selection.copy);
  EXPECT_EQ(p.state.project_view.selection.copy->id, base.id)
      << "the side panel edits the wall, not the window";
}

// The header's zoom buttons step the zoom the wheel also changes, and "Einpassen" fits the picture again.
TEST(SectionViewPane, HeaderZoomButtons) {
  Pane p;
  p.view.pan_x = 30;
  p.view.pan_y = -8;
  const auto press = [&](const char* button) {
    p.headless.press(p.headless.id(button), [&] { show_section_view(p.state, p.view, p.cut()); });
  };
  press("##toolplus");
  EXPECT_FLOAT_EQ(p.view.zoom, 1.25f);
  press("##toolminus");
  press("##toolminus");
  EXPECT_FLOAT_EQ(p.view.zoom, 0.8f);
  press("##toolfit");
  EXPECT_FLOAT_EQ(p.view.zoom, 1);
  EXPECT_EQ(p.view.pan_x, 0);
  EXPECT_EQ(p.view.pan_y, 0);
}

TEST(SectionViewPane, DetailStrip) {
  Pane p;
  const float full = p.view.canvas_height;
  p.state.project_view.selection.item = 5;
  p.frame({0, 0}, false);
  EXPECT_FLOAT_EQ(p.view.canvas_height, full - 112) << "the strip below the canvas";
  // The strip's first tile (D01) sits at the strip's left edge, below its heading row.
  const ImVec2 tile{p.view.canvas_x + 20, p.view.canvas_y + p.view.canvas_height + 60};
  p.frame(tile, false);
  p.frame(tile, true);
  p.frame(tile, false);
  EXPECT_TRUE(p.state.project_view.detail_focus.open);
  EXPECT_EQ(p.state.project_view.detail_focus.junction, std::uint8_t(schnittbild::DetailKind::sill));
  EXPECT_EQ(p.state.project_view.detail_focus.preset, 9) << "the sill's view";

  using K = schnittbild::DetailKind;
  const auto window = *querschnitt::detail_basis_of_item(p.state.document.items, p.state.document.model, 5);
  EXPECT_EQ(strip_junctions(p.state.document, window),
            (std::vector<K>{K::sill, K::reveal, K::lintel, K::base, K::slab_edge}));
  auto f = fixtures::house_of(2, 1);
  app::EditorState house;
  house.document.model = f.model;
  house.document.items = f.working;
  const auto upper = *querschnitt::detail_basis_of_item(house.document.items, house.document.model, 101);
  EXPECT_EQ(strip_junctions(house.document, upper), (std::vector<K>{K::slab_edge}));
  const auto lower = *querschnitt::detail_basis_of_item(
      house.document.model.house->levels[0].plan->items, house.document.model, 1);
  EXPECT_EQ(strip_junctions(house.document, lower), (std::vector<K>{K::base}));
}

// The section properties as the side panel draws them: the small line editor under "Schnittführung", the
// cut parts, the selected window's heights tried and applied as one step, "Zurücksetzen", the junction
// request, and the detail orders below.
TEST(SectionProperties, EditorPartsHeightsAndOrders) {
  Pane p;
  std::optional<std::uint32_t> junction;
  detail::auftrag::DetailOrderQueue queue;
  const auto draw = [&](const char* press, ImVec2 mouse = {0, 0}) {
    p.headless.pointer(mouse);
    p.headless.bare([&] {
      if (press)
        if (ImGuiWindow* w = ImGui::FindWindowByName("Seite")) ImGui::ActivateItem(w->GetID(press));
      ImGui::SetNextWindowPos({0, 0});
      ImGui::SetNextWindowSize({1200, 800});
      ImGui::Begin("Seite");
      if (auto asked = show_section_properties(
              p.state, app::WindowCalls{}, p.view, p.cut(), queue, detail::DetailOrderRun{}))
        junction = asked;
      ImGui::End();
    });
  };
  // The editor is a square of 222 points right under the heading row.
  draw(nullptr, {110, 150});
  draw(nullptr, {110, 150});
  EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, ImGui::FindWindowByName("Seite")->GetID("##schnittlinie"));
  p.view.enlarged = true;
  draw(nullptr, {110, 150});
  draw(nullptr, {110, 150});
  EXPECT_NE(ImGui::GetCurrentContext()->HoveredId, ImGui::FindWindowByName("Seite")->GetID("##schnittlinie"))
      << "only its hint while the editor fills the central area";

  select_cut_part(p.state, p.view, 5);
  ASSERT_EQ(p.state.project_view.selection.item, 5u);
  p.state.project_view.selection.copy->height = 1.2;
  p.view.drag = WindowDrag{};
  const std::size_t steps = p.state.document.history.undo.size();
  draw("Zurücksetzen");
  draw(nullptr);
  EXPECT_EQ(*p.state.project_view.selection.copy, p.state.document.items.back());
  EXPECT_FALSE(p.view.drag) << "a reset ends the handle drag";

  p.state.project_view.selection.copy->height = 1.2;
  draw("Höhen anwenden");
  draw(nullptr);
  EXPECT_EQ(p.state.document.history.undo.size(), steps + 1);
  EXPECT_DOUBLE_EQ(std::ranges::find(p.state.document.items, 5u, &gebaeude::Item::id)->height, 1.2);

  draw("Anschluss bearbeiten");
  draw(nullptr);
  EXPECT_EQ(junction, 5u);
  draw("Beispiel");
  draw(nullptr);
  EXPECT_EQ(p.state.project_view.assistant_fields.section_detail_order, detail_order_example);
}

// Typing the last coordinate into the opened "Koordinaten in Metern": a line under 5 cm is not placed, a
// longer one becomes the model's section line.
TEST(SectionCoordinateRows, TypedLineIsPlacedOnlyWhenValid) {
  for (double x2 : {1.04, 1.05}) {
    app::EditorState state;
    state.document.items = fixtures::four_walls(1);
    state.document.model.section = gebaeude::Axis{{1, 2}, {x2, 7}};
    SectionViewState view;
    fixtures::FieldFrames f(
        [&] {
          ImGui::SetNextItemOpen(true);
          show_coordinate_rows(state, view);
          // A marker over the last field, "Y2", bottom right of the two rows, for the frames to click.
          const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
          ImGui::SetCursorScreenPos({lo.x + 0.75f * (hi.x - lo.x) - 5, hi.y - 15});
          ImGui::Dummy({10, 10});
          return false;
        },
        ImVec2(400, 200));
    f.enter("2");
    f.frame();
    const gebaeude::Axis expected =
        x2 < 1.05 ? gebaeude::Axis{{1, 2}, {x2, 7}} : gebaeude::Axis{{1, 2}, {x2, 2}};
    EXPECT_EQ(state.document.model.section, expected) << x2;
    // A refused line keeps the typed value in its field; a placed one shows it as the line's own.
    ASSERT_TRUE(view.typed_coordinates);
    EXPECT_DOUBLE_EQ(view.typed_coordinates->b.y, 2) << x2;
  }
}

}  // namespace
