// The section view's logic: opening it for the selection, zoom limits and fit, and a window's sill and
// height dragged by their handles into one checked change, or refused.
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnitt_ui;

// Layered 0.365 m walls around a 10 m room, a window in the wall along y = 0, the line at x = 4.5.
app::EditorState room_state() {
  app::EditorState state;
  state.document.items = fixtures::four_walls(1);
  for (auto& it : state.document.items) it.thick = 0.365;
  auto w = fixtures::window(5, {4, 0}, {5.2, 0}, 1);
  w.thick = 0.365;
  state.document.items.push_back(w);
  state.document.model.section = gebaeude::Axis{{4.5, -1}, {4.5, 11}};
  return state;
}

TEST(SectionView, OpensForTheSelection) {
  app::EditorState state = room_state();
  SectionViewState view;
  state.project_view.selection.item = 2;  // not in the section: the section's first window is chosen
  ASSERT_TRUE(open_section_view(state, app::WindowCalls{}, view));
  EXPECT_TRUE(state.view.views.section_view);
  EXPECT_EQ(state.project_view.selection.item, 5u);
  ASSERT_TRUE(state.project_view.selection.copy);
  EXPECT_EQ(state.project_view.selection.copy->id, 5u);
  state.project_view.selection.item = 3;
  prepare_section_selection(state, view);
  EXPECT_EQ(state.project_view.selection.item, 3u) << "a selection in the section stays";

  app::EditorState busy = room_state();
  busy.project_view.assistant_order = app::FloorPlanOrder{};
  EXPECT_FALSE(open_section_view(busy, app::WindowCalls{}, view));
  EXPECT_FALSE(busy.view.views.section_view);
  EXPECT_EQ(busy.project_view.status_notice->text, "Zuerst den Grundrissauftrag abschließen.");
}

TEST(SectionView, ZoomAndFit) {
  SectionViewState view;
  for (int i = 0; i < 50; ++i) zoom_section_view(view, 400, 30, -20, 1);
  EXPECT_FLOAT_EQ(view.zoom, max_zoom);
  for (int i = 0; i < 50; ++i) zoom_section_view(view, -400, 0, 0, 1);
  EXPECT_FLOAT_EQ(view.zoom, min_zoom);
  EXPECT_FLOAT_EQ(picture_scale(10, 10, 2), 0.16f) << "a canvas smaller than its margins";
  EXPECT_FLOAT_EQ(picture_scale(1014, 1000, 1), 1);
  view.pan_x = 5000;
  clamp_section_pan(view, 1);
  EXPECT_FLOAT_EQ(view.pan_x, 510);
}

TEST(SectionView, WindowHandles) {
  EXPECT_DOUBLE_EQ(dragged_value(0.9, 0.123, false), 1.02);
  EXPECT_DOUBLE_EQ(dragged_value(0.9, 0.123, true), 1.023);

  app::EditorState state = room_state();
  SectionViewState view;
  const auto cut = kontrolle::compute_section_cut(
      state.document.items, state.document.model.section->a, state.document.model.section->b);
  const auto picture =
      schnittbild::draw_building_section(state.document.items, state.document.model, cut, std::nullopt);
  // Screen: the picture at 1 pixel per unit, centred on (0, 0).
  const schnittbild::MarkerSpot* sill = nullptr;
  for (const auto& m : picture.markers)
    if (m.id == 5 && m.kind == schnittbild::DetailKind::sill) sill = &m;
  ASSERT_TRUE(sill);
  const auto hit = window_handle_at(picture, 0, 0, 1, sill->anchor_x + 5, sill->anchor_y - 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->kind, schnittbild::DetailKind::sill);
  EXPECT_FALSE(window_handle_at(picture, 0, 0, 1, sill->anchor_x + 20, sill->anchor_y));
  ASSERT_TRUE(begin_window_drag(state, view, *hit, 300, 1));
  EXPECT_EQ(state.project_view.selection.item, 5u);
  // 0.1 m up moves the sill from 0,90 to 1,00 m; the release commits one step.
  const float up = 300 - 0.1f * view.drag->pixels_per_metre;
  EXPECT_EQ(drag_label(state.document, *view.drag, up, false), "Brüstung   1,000 m");
  const std::size_t steps = state.document.history.undo.size();
  finish_window_drag(state, view, up, false);
  EXPECT_FALSE(view.drag);
  EXPECT_EQ(state.document.history.undo.size(), steps + 1);
  EXPECT_DOUBLE_EQ(std::ranges::find_if(state.document.items, [](const auto& i) { return i.id == 5; })->sill,
                   1.0);

  // The lintel dragged 1.3 m down leaves an opening too small for its build-up: nothing changes.
  const gebaeude::Items before = state.document.items;
  schnittbild::MarkerSpot lintel = *hit;
  lintel.kind = schnittbild::DetailKind::lintel;
  ASSERT_TRUE(begin_window_drag(state, view, lintel, 100, 1));
  const float down = 100 + 1.3f * view.drag->pixels_per_metre;
  EXPECT_EQ(drag_label(state.document, *view.drag, down, false), "Öffnung passt nicht");
  finish_window_drag(state, view, down, false);
  ASSERT_TRUE(view.notice);
  EXPECT_EQ(view.notice->text, "Öffnung zu klein für den Aufbau.");
  EXPECT_EQ(state.document.items, before);
}

}  // namespace
