// The snapped pointer with its axis locks and labels, and the plan view: extent, fit, wheel zoom, pan and
// the compensation when the field moves.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"
#include "ortval-plan/src/fenster/studio/feld/fang.hpp"
#include "ortval-plan/src/fenster/studio/feld/feld.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

// Each row runs one pointer position through snap_pointer and checks both the point and the label.
// The label matters as much as the point: wall_axis_from_grid and line_keeps_grid both land on (5,
// 5), and only the label tells which rule won.
TEST(SnapPointer, LocksAndLabels) {
  struct Row {
    const char* name;
    // Number of the element kind being drawn: 0 draws a wall, 1 a line. Only the wall rows get the
    // soft pull onto the axis through the start point.
    std::uint8_t tool;
    std::optional<Pt> start;
    Pt raw;
    // Alt lifts snapping but not the lock, so alt together with shift still turns (3, 1) into (3,
    // 0). Shift and ortho lock alike: the longer leg from the start wins, and a tie such as (3, 3)
    // goes vertical to (0, 3).
    bool alt, shift, snap, ortho;
    Pt expected;
    const char* label;
  } rows[] = {
      {"alt_raw", 1, std::nullopt, {3.02, 0.03}, true, false, true, false, {3.02, 0.03}, "Frei · Alt"},
      {"snap_off", 1, std::nullopt, {3.02, 0.03}, false, false, false, false, {3.02, 0.03}, "Fang aus"},
      {"wall_axis_from_grid", 0, Pt{2, 5}, {5.02, 5.03}, false, false, true, false, {5, 5}, "Wandachse"},
      {"wall_axis_free", 0, Pt{2, 5}, {5.02, 5.03}, false, false, false, false, {5.02, 5}, "Wandachse"},
      {"line_keeps_grid", 1, Pt{2, 5}, {5.02, 5.03}, false, false, true, false, {5, 5}, "Raster"},
      {"shift_vertical", 1, Pt{0, 0}, {2, 3}, false, true, false, false, {0, 3}, "Orthogonal"},
      {"shift_tie_vertical", 1, Pt{0, 0}, {3, 3}, false, true, false, false, {0, 3}, "Orthogonal"},
      {"ortho_horizontal", 1, Pt{0, 0}, {3, 1}, false, false, false, true, {3, 0}, "Orthogonal"},
      {"alt_with_shift_locks", 1, Pt{0, 0}, {3, 1}, true, true, true, false, {3, 0}, "Orthogonal"},
      {"shift_without_start", 1, std::nullopt, {2.02, 3.01}, false, true, true, false, {2, 3}, "Raster"},
      {"end_not_overridden", 0, Pt{0, 0}, {10.03, 0.06}, false, false, true, false, {10, 0}, "Endpunkt"},
      {"middle_label", 1, std::nullopt, {5.04, 10.02}, false, false, true, false, {5, 10}, "Mittelpunkt"},
      {"edge", 1, std::nullopt, {3.3, 10.05}, false, false, true, false, {3.3, 10}, "Kante"},
  };
  for (const Row& r : rows) {
    app::EditorState s;
    s.document.items = fixtures::four_walls(1, 10);
    s.view.tool = app::EditorTool(r.tool);
    s.project_view.step_start = r.start;
    s.view.snap_enabled = r.snap;
    s.view.ortho_enabled = r.ortho;
    // The edge row goes without a grid, so x can stay at 3.3 while y is drawn onto the wall at 10.
    // The name is a C string, hence the std::string for comparing its text.
    s.view.grid_step = r.name == std::string("edge") ? 0 : 0.5;
    // The walls were put into the document directly, so the index is brought up to date by hand
    // before the pointer is snapped.
    s.view.plan_index.refresh(s.document.items);
    SnappedPointer p = snap_pointer(s, SnapInput{r.raw, true, r.alt, r.shift, std::nullopt});
    EXPECT_NEAR(p.point.x, r.expected.x, 1e-12) << r.name;
    EXPECT_NEAR(p.point.y, r.expected.y, 1e-12) << r.name;
    EXPECT_EQ(p.label, r.label) << r.name;
  }
  // A dragged element is no snap target for itself; outside the field nothing is searched.
  app::EditorState s;
  s.document.items = fixtures::four_walls(1, 10);
  s.view.grid_step = 0;
  s.view.plan_index.refresh(s.document.items);
  EXPECT_EQ(snap_pointer(s, SnapInput{{0.05, 3}, true, false, false, std::nullopt}).label, "Kante");
  // Wall 4 runs along x = 0, only 0.05 m from the pointer. Left out by its id, it leaves nothing
  // to catch, and with grid step 0 there is no grid to fall back on.
  EXPECT_EQ(snap_pointer(s, SnapInput{{0.05, 3}, true, false, false, 4u}).label, "Frei");
  EXPECT_EQ(snap_pointer(s, SnapInput{{0.05, 3}, false, false, false, std::nullopt}).label, "Frei");
}

TEST(PlanView, ExtentAndFit) {
  // With neither items nor extra points the extent is a fixed default, so a fit never has to
  // divide by an empty size.
  Extent none = plan_extent({}, {});
  EXPECT_EQ(none.centre, (Pt{5, 3.5}));
  EXPECT_EQ(none.width, 12);
  EXPECT_EQ(none.height, 8);
  // The circle has radius 1 around (2, 2) and spans 1 to 3 on both axes. With the extra point (-4,
  // 0) x runs from -4 to 3 and y from 0 to 3, giving the width 7 and height 3 below.
  Extent circle =
      plan_extent({{-4, 0}}, {app::Item{.a = {2, 2}, .b = {3, 2}, .kind = gebaeude::Kind::circle}});
  EXPECT_EQ(circle.centre, (Pt{-0.5, 1.5}));
  EXPECT_EQ(circle.width, 7);
  EXPECT_EQ(circle.height, 3);

  struct Row {
    const char* name;
    app::Items items;
    app::Rect field;
    Pt centre;
    // Expected zoom: the field less 110 points across and 94 down, divided by the extent, the
    // smaller ratio winning. The 0.5 m wall counts as 3 by 2 m, so 1200 by 800 gives min(363.3,
    // 353) = 353. In tiny_field the width left is negative, and the lower limit applies.
    float zoom;
  } rows[] = {
      {"empty", {}, {0, 0, 1200, 800}, {5, 3.5}, std::min(1090.0f / 12, 706.0f / 8)},
      {"short_wall",
       {fixtures::wall(1, {0, 0}, {0.5, 0})},
       {0, 0, 1200, 800},
       {0.25, 0},
       std::min(1090.0f / 3, 706.0f / 2)},
      {"tiny_field", {fixtures::wall(1, {0, 0}, {0.5, 0})}, {0, 0, 100, 80}, {0.25, 0}, fit_zoom_min},
      {"huge", {fixtures::wall(1, {0, 0}, {1000000, 0})}, {0, 0, 300, 300}, {500000, 0}, fit_zoom_min},
      {"capped", {fixtures::wall(1, {0, 0}, {0.5, 0})}, {0, 0, 10000, 10000}, {0.25, 0}, fit_zoom_max},
  };
  for (const Row& r : rows) {
    app::EditorState s;
    s.document.items = r.items;
    fit_view(s, r.field);
    EXPECT_EQ(s.view.view_centre, r.centre) << r.name;
    EXPECT_FLOAT_EQ(s.view.zoom, r.zoom) << r.name;
    EXPECT_FALSE(s.view.fit_pending);
  }
  // The floor outline of the active storey counts.
  fixtures::HouseFixture h = fixtures::house_of(1);
  app::EditorState s;
  s.document.model = h.model;
  EXPECT_EQ(fit_extra_points(s.document).size(), 4u);
}

TEST(PlanView, WheelZoomKeepsThePointUnderThePointer) {
  app::EditorState s;
  app::Rect field{0, 0, 1200, 800};
  plan::ScreenPt pointer{900, 150};
  // Taken before zooming, because wheel_zoom changes both the zoom and the centre that this
  // conversion reads.
  Pt before = screen_to_model(s.view, field, pointer);
  wheel_zoom(s.view, field, 120, pointer);
  EXPECT_GT(s.view.zoom, 64);
  Pt after = screen_to_model(s.view, field, pointer);
  EXPECT_NEAR(after.x, before.x, 1e-5);
  EXPECT_NEAR(after.y, before.y, 1e-5);
  float z = s.view.zoom;
  wheel_zoom(s.view, field, 0.005f, pointer);  // below the dead band
  EXPECT_EQ(s.view.zoom, z);
  // Without a pointer there is no point to hold. The many steps run into the limits, which must be
  // met exactly; the lower one is shared with fitting.
  for (int i = 0; i < 50; ++i) wheel_zoom(s.view, field, 500, std::nullopt);
  EXPECT_EQ(s.view.zoom, wheel_zoom_max);
  for (int i = 0; i < 100; ++i) wheel_zoom(s.view, field, -500, std::nullopt);
  EXPECT_EQ(s.view.zoom, fit_zoom_min);
  // Panning at the smallest zoom, where a screen distance covers the most metres.
  pan_view(s.view, 10, -5);
  EXPECT_TRUE(std::isfinite(s.view.view_centre.x));
}

TEST(PlanView, FieldMoveKeepsTheDrawingInPlace) {
  app::EditorState s;
  s.view.fit_pending = false;
  app::Rect a{0, 0, 1000, 800}, b{200, 0, 1000, 800};
  // The first call has no earlier rectangle to compare with; it only records a as the starting
  // place.
  follow_field_move(s, a, 1200, 900, std::nullopt, false);
  Pt p{7, 3};
  plan::ScreenPt on_a = studio::model_to_screen(s.view, a, p);
  // Rectangles hold minimum and maximum corners, so b keeps its right edge at 1000 and its middle
  // moves from 500 to 600. The view centre has to follow by 100 / zoom metres for p to stay put on
  // screen.
  follow_field_move(s, b, 1200, 900, std::nullopt, false);
  plan::ScreenPt on_b = studio::model_to_screen(s.view, b, p);
  EXPECT_FLOAT_EQ(on_a.x, on_b.x);
  EXPECT_FLOAT_EQ(on_a.y, on_b.y);
  // Also with a drawing tool, whose side panel narrows the field from the right; not when the region itself
  // changed size.
  s.view.tool = app::EditorTool(0);
  const app::Rect narrowed{200, 0, 660, 800};
  follow_field_move(s, narrowed, 1200, 900, std::nullopt, false);
  plan::ScreenPt on_narrowed = studio::model_to_screen(s.view, narrowed, p);
  EXPECT_FLOAT_EQ(on_narrowed.x, on_b.x);
  EXPECT_FLOAT_EQ(on_narrowed.y, on_b.y);
  follow_field_move(s, a, 1200, 900, std::nullopt, false);
  s.view.tool = app::EditorTool::Select;
  Pt centre = s.view.view_centre;
  // The region width goes from 1200 to 1300, so the shifted field counts as a resize and the
  // centre is left alone.
  follow_field_move(s, b, 1300, 900, std::nullopt, false);
  EXPECT_EQ(s.view.view_centre, centre);
  // With a single selection, a pointer left behind brings its model point 32 points inside the field.
  s.project_view.selection.item = 1;
  // Records a together with the region width 1300, so that the next call differs in the field
  // alone.
  follow_field_move(s, a, 1300, 900, std::nullopt, false);
  plan::ScreenPt pointer{100, 400};
  // Must be read before the field moves, since the compensation changes the view centre. The
  // pointer at x = 100 will then lie left of b, which starts at 200, so its point is expected at
  // 200 + 32 = 232.
  Pt under = screen_to_model(s.view, a, pointer);
  follow_field_move(s, b, 1300, 900, pointer, false);
  plan::ScreenPt now = model_to_screen(s.view, b, under);
  EXPECT_FLOAT_EQ(now.x, 232);
  EXPECT_FLOAT_EQ(now.y, 400);
  // The 3D view forgets the rectangle.
  s.view.last_field_rect.known = false;
  centre = s.view.view_centre;
  // The field goes from b back to a, which would shift the centre if the old rectangle were still
  // known.
  follow_field_move(s, a, 1300, 900, std::nullopt, false);
  EXPECT_EQ(s.view.view_centre, centre);
}

}  // namespace
}  // namespace ortval::studio
