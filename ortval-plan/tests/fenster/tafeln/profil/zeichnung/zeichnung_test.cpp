// The profile canvas: fitting and zooming the view, the handle and edge hit tests, handle drags that are
// kept or cancelled, panning, selecting and placing points; and the measured parts of its painting (grid,
// scale bar, overall dimensions, label boxes, arrow heads).
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <numbers>

#include "Plattform/tests/support/headless_window.hpp"

#include "Geometriekern/src/profil/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/kontur.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/malen.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/praezision/praezision.hpp"

namespace {
using namespace ortval;
using namespace ortval::profil::zeichnung;
using geometriekern::Line;
using geometriekern::Path;
using profil::skizze::SketchTool;

// The editor and the canvas frames both get this rectangle, so the screen positions in the tests
// hold for both.
constexpr CanvasRect kRect{0, 0, 800, 600};

// A new profile shown at 100 px per metre with the storey origin in the canvas middle (400, 300).
ProfileEditor editor_with(std::optional<Path> outside, SketchTool tool = SketchTool::Select) {
  // The state only serves to open the editor and ends with this call; tests that run canvas frames
  // bring a document of their own. With the view set here, a point (x, y) in metres lies at screen
  // (400 + 100·x, 300 + 100·y), with y growing downwards: (2, 1) is at (600, 400).
  app::EditorState s;
  auto e = profil::bearbeitung::open_profile_editor(s, std::nullopt);
  EXPECT_TRUE(e);
  e->draft.outside = std::move(outside);
  e->draft.tool = tool;
  e->canvas_rect = kRect;
  e->view_center = {0, 0};
  e->view_scale = 100;
  // A pending fit would replace the fixed centre and scale, and snapping or a grid would move the
  // pointer's points. With them off, 650 px means exactly 2.5 m.
  e->fit_view_requested = false;
  e->snap_enabled = false;
  e->grid_step = 0;
  e->show_floor_plan = false;
  // Outline and tool were set directly, so the data derived from the draft has to be brought up to
  // date before a test uses it.
  profil::bearbeitung::refresh_derived(*e);
  return std::move(*e);
}

Path rectangle(double w, double h) {
  return Path{{0, 0}, {Line{{w, 0}}, Line{{w, h}}, Line{{0, h}}, Line{{0, 0}}}};
}

// The pointer rests over the canvas with no button down. Tests add the flags of a press, a drag or
// a click, so passing this as it is also serves as the frame in which a button has been let go.
CanvasInput at(float x, float y) {
  CanvasInput in;
  in.pointer_over = in.hovered = true;
  in.pointer_x = x;
  in.pointer_y = y;
  return in;
}

TEST(ProfileCanvasView, Fitting) {
  ProfileEditor e = editor_with(std::nullopt);
  // With nothing to show, a default extent of 10 by 7 m sets the scale. The width decides: 800 ·
  // 0.78 / 10 = 62.4 is less than 600 · 0.73 / 7 ≈ 62.57.
  fit_profile_view(e, {}, std::nullopt);
  EXPECT_EQ(e.view_center, (Point{4, 2.5}));
  EXPECT_DOUBLE_EQ(e.view_scale, std::min(600 * 0.73 / 7, 800 * 0.78 / 10));
  EXPECT_FALSE(e.fit_view_requested);

  // A single point: the extent's diagonal is below 0.05 m.
  fit_profile_view(e, {}, geometriekern::Profile{Path{{3, 3}, {}}, {}});
  EXPECT_EQ(e.view_scale, 60);
  EXPECT_EQ(e.view_center, (Point{3, 3}));

  // The storey items count only without a profile and with the floor plan shown.
  gebaeude::Item wall;
  wall.a = {0, 0};
  wall.b = {20, 0};
  e.show_floor_plan = true;
  // The wall from x = 0 to x = 20 puts the centre at x = 10. The next call passes the same wall
  // with a profile, and then only the profile counts: the scale is the smaller of 438 / 4 = 109.5
  // and 624 / 6 = 104.
  fit_profile_view(e, std::span(&wall, 1), std::nullopt);
  EXPECT_EQ(e.view_center, (Point{10, 0}));
  fit_profile_view(e, std::span(&wall, 1), geometriekern::Profile{rectangle(6, 4), {}});
  EXPECT_EQ(e.view_center, (Point{3, 2}));
  EXPECT_DOUBLE_EQ(e.view_scale, std::min(600 * 0.73 / 4, 800 * 0.78 / 6));
}

TEST(ProfileCanvasView, ZoomKeepsThePointUnderThePointer) {
  ProfileEditor e = editor_with(std::nullopt);
  const Point before = view_of(e).to_world(650, 120);
  // The zoom factor is exponential in the wheel amount, and 230 gives a factor of e. Equal turns
  // up and down therefore cancel out, as long as no limit is reached.
  zoom_view(e, 230, 650, 120);
  EXPECT_NEAR(e.view_scale, 100 * std::exp(1.0), 1e-9);
  const Point after = view_of(e).to_world(650, 120);
  EXPECT_NEAR(after.x, before.x, 1e-12);
  EXPECT_NEAR(after.y, before.y, 1e-12);
  // The scale is clamped to its limits and does not drift near them, so it can be compared
  // exactly. The way down starts at the maximum and gets more turns to cross the whole range.
  for (int i = 0; i < 200; ++i) zoom_view(e, 400, 10, 10);
  EXPECT_EQ(e.view_scale, kMaxScale);
  for (int i = 0; i < 400; ++i) zoom_view(e, -400, 10, 10);
  EXPECT_EQ(e.view_scale, kMinScale);
}

// The canvas maps with the kernel's rule: the offset is rounded to 32 bits before the 32-bit centre is
// added, for a single point, a stroked list and the outlines alike.
TEST(ProfileCanvasView, PointsMapByTheKernelsCanvasRule) {
  // As a 32-bit float the offset becomes 2^-24, because the 2^-50 is too small to be kept. Adding
  // it to the centre 1 is a tie that rounds to the even value, 1.0. A sum made in 64 bits first
  // would keep the 2^-50, lie just above the tie and round up to 1 + 2^-23, one float step beside
  // the kernel's result.
  const double offset = 0x1.0p-24 + 0x1.0p-50;  // rounding the exact sum would give the float above 1
  const ViewMap view{{0, 0}, 1, CanvasRect{0, 0, 2, 2}};
  EXPECT_EQ(view.to_screen({offset, 1}), (ScreenPoint{1.0f, 2.0f}));
  const auto line = view.polyline_to_screen({{offset, 1}, {1, -1}});
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0], (ScreenPoint{1.0f, 2.0f}));
  EXPECT_EQ(line[1], (ScreenPoint{2.0f, 0.0f}));
  const Path triangle{{offset, 1}, {Line{{1, -1}}, Line{{1, 1}}, Line{{offset, 1}}}};
  const auto rings = ring_polylines(view, geometriekern::Profile{triangle, {}});
  ASSERT_EQ(rings.size(), 1u);
  ASSERT_EQ(rings[0].size(), 4u);
  EXPECT_EQ(rings[0][0], (ScreenPoint{1.0f, 2.0f}));  // the outlines too
}

TEST(ProfileCanvasView, HandleHitTest) {
  // Screen points (400, 300), (415, 300) and (400, 400).
  ProfileEditor e = editor_with(Path{{0, 0}, {Line{{0.15, 0}}, Line{{0, 1}}, Line{{0, 0}}}});
  const ViewMap view = view_of(e);
  // The corner at (415, 300) is both the end of edge 0 and the start of edge 1. With nothing
  // selected, the end of edge 0 is taken.
  EXPECT_EQ(hit_test_handle(e.draft, view, 409, 300), (GrabbedHandle{0, 0, HandleKind::End}))
      << "6 px beats 9 px";
  // The grab radius is an open limit: a distance under 10 px grabs, 10 px itself does not.
  EXPECT_FALSE(hit_test_handle(e.draft, view, 390, 300)) << "exactly 10 px picks nothing";
  e.draft.selection = EdgeSelection{0, 1};
  EXPECT_EQ(hit_test_handle(e.draft, view, 415, 300), (GrabbedHandle{0, 1, HandleKind::Start}))
      << "on equal distances the selected edge's handle wins";
  e.draft.tool = SketchTool::Line;
  EXPECT_FALSE(hit_test_handle(e.draft, view, 415, 300)) << "only the Select tool grabs";

  // This test takes metres and the scale. The point lies 5 px from edge 0, 7 px from edge 2 and a
  // little over 7 px from the slanted edge 1. The two checks after it put the reach between 5 and
  // 9 px, shorter than that of the handles.
  EXPECT_EQ(nearest_edge(e.draft, {0.07, 0.05}, 100), (EdgeSelection{0, 0}));
  EXPECT_EQ(nearest_edge(e.draft, {-0.05, 0.5}, 100), (EdgeSelection{0, 2}));
  EXPECT_FALSE(nearest_edge(e.draft, {-0.09, 0.5}, 100)) << "9 px away";
}

TEST(ProfileCanvasInteraction, HandleDragKeptOrCancelled) {
  // Both passes make the same drag and differ only in whether the pointer is over the canvas when
  // the button is let go.
  for (bool release_inside : {false, true}) {
    ProfileEditor e = editor_with(rectangle(2, 1));
    const ProfileDraft original = e.draft;
    const std::size_t steps = e.undo_steps.size();
    app::EditorState project;
    // Press on the corner (2, 0) at screen (600, 300) and drag to (650, 300).
    CanvasInput press = at(650, 300);
    press.primary_drag_began = press.primary_held = press.primary_dragging = true;
    // The handle is looked for where the button went down, not where the pointer is now. At (650,
    // 300) the corner would be 50 px away, far outside the grab radius, and the drag would become
    // a pan.
    press.press = ScreenPoint{600, 300};
    run_canvas_frame(e, project.document, kRect, press);
    // While this is set a handle drag is running. It has to be cleared on both ways out, or the
    // next frame would carry on with the old drag.
    ASSERT_TRUE(e.drag_origin);
    EXPECT_EQ(geometriekern::edge_end(e.draft.outside->edges[0]), (Point{2.5, 0}));
    EXPECT_EQ(e.draft.outside->edges[1], (geometriekern::Edge{Line{{2, 1}}}))
        << "the next edge keeps its end";

    // No button flag is set any more, so this frame ends the drag. Its position still counts: 660
    // px is 2.6 m, beyond the 2.5 m of the frame before.
    CanvasInput release = at(660, 300);
    release.pointer_over = release_inside;
    run_canvas_frame(e, project.document, kRect, release);
    EXPECT_FALSE(e.drag_origin);
    if (!release_inside) {
      EXPECT_EQ(e.draft, original) << "a release outside restores the contour exactly";
      // A cancelled drag must not leave an undo step, since undoing it would change nothing.
      EXPECT_EQ(e.undo_steps.size(), steps);
    } else {
      EXPECT_EQ(geometriekern::edge_end(e.draft.outside->edges[0]), (Point{2.6, 0}))
          << "the drag ends where the button was let go";
      EXPECT_EQ(e.undo_steps.size(), steps + 1) << "one step for the whole drag";
      // One step back has to restore the whole contour, not the position of an earlier drag frame.
      ASSERT_TRUE(profil::bearbeitung::step_history(e, false));
      EXPECT_EQ(e.draft, original);
    }
  }
}

TEST(ProfileCanvasInteraction, PanSelectPlaceAndEndTool) {
  app::EditorState project;
  ProfileEditor e = editor_with(rectangle(2, 1));
  e.draft.selection = EdgeSelection{0, 0};

  // A press on empty canvas pans, and the click test is off while panning.
  CanvasInput press = at(100, 100);
  press.primary_drag_began = press.primary_held = press.primary_dragging = true;
  // The drawing follows the pointer: 50 px to the right at 100 px per metre moves the view centre
  // by −0.5 m.
  press.delta_x = 50;
  run_canvas_frame(e, project.document, kRect, press);
  EXPECT_TRUE(e.dragging);
  EXPECT_DOUBLE_EQ(e.view_center.x, -0.5);
  // A frame without a held button ends the pan; only then does a click select again.
  run_canvas_frame(e, project.document, kRect, at(100, 100));
  EXPECT_FALSE(e.dragging);

  // A click on an edge selects it, a click on empty canvas clears the selection; no history step.
  const std::size_t steps = e.undo_steps.size();
  // The extra 50 px make up for the pan before. The click lies at x = −0.5 + 150 / 100 = 1 and y =
  // 1.03, so 3 px from edge 2.
  CanvasInput click = at(400 + 50 + 100, 300 + 100 + 3);  // near the top of edge 2 (y = 1)
  click.primary_clicked = true;
  run_canvas_frame(e, project.document, kRect, click);
  EXPECT_EQ(e.draft.selection, (EdgeSelection{0, 2}));
  click = at(100, 100);
  click.primary_clicked = true;
  run_canvas_frame(e, project.document, kRect, click);
  EXPECT_FALSE(e.draft.selection);
  EXPECT_EQ(e.undo_steps.size(), steps);
  // The text holds the pointer's place in the panned view: −0.5 + (100 − 400) / 100 = −3.5 m and
  // (100 − 300) / 100 = −2 m.
  EXPECT_EQ(e.pointer_text, "X -3500   Y -2000 mm   ");

  // A drawing tool places points; a right click drops the pending spline handle and returns to Select.
  ProfileEditor d = editor_with(std::nullopt, SketchTool::Line);
  click = at(400, 300);
  click.primary_clicked = true;
  const CanvasFrame placed = run_canvas_frame(d, project.document, kRect, click);
  EXPECT_TRUE(placed.placed_point);
  ASSERT_TRUE(d.draft.outside);
  EXPECT_EQ(d.draft.outside->start, (Point{0, 0}));
  ASSERT_TRUE(profil::bearbeitung::set_tool_action(d, SketchTool::Spline));
  click = at(500, 300);
  click.primary_clicked = true;
  run_canvas_frame(d, project.document, kRect, click);
  // The spline's first click is only held as a handle and adds no edge yet, so the right click has
  // something to drop.
  EXPECT_EQ(d.draft.pending_points.size(), 1u);
  CanvasInput right = at(500, 400);
  right.secondary_clicked = true;
  run_canvas_frame(d, project.document, kRect, right);
  EXPECT_EQ(d.draft.tool, SketchTool::Select);
  EXPECT_TRUE(d.draft.pending_points.empty());

  // Not editable: a press only pans.
  ProfileEditor locked = editor_with(rectangle(2, 1));
  // With this set the editor refuses changes. The press at (600, 300) is right on the corner (2,
  // 0), which an editable profile would grab, as the drag test shows.
  locked.model_changed = true;
  press = at(600, 300);
  press.primary_drag_began = press.primary_held = true;
  run_canvas_frame(locked, project.document, kRect, press);
  EXPECT_TRUE(locked.dragging);
  EXPECT_FALSE(locked.drag_origin);
}

TEST(ProfileCanvasPainting, GridAndScaleBar) {
  // The second argument is the chosen step, and 0 leaves the choice to the scale. The lines end up
  // 100 px apart in these cases: a step of 0.01 m at 1000 px per metre would be only 10 px and is
  // widened to 0.1 m, while 0.001 m at 100000 is already 100 px and stays.
  EXPECT_DOUBLE_EQ(profile_grid_spacing(100, 0), 1.0);
  EXPECT_DOUBLE_EQ(profile_grid_spacing(1000, 0), 0.1);
  EXPECT_DOUBLE_EQ(profile_grid_spacing(1000, 0.01), 0.1);
  EXPECT_DOUBLE_EQ(profile_grid_spacing(100000, 0.001), 0.001);
  struct Case {
    double scale, metres;
    const char* label;
  };
  // The bar takes a round length that comes to between 60 and 100 px here. At 60 px per metre, 2 m
  // would be 120 px, so 1 m is taken; at 3000, 0.02 m is 60 px. From 1 m on the label is in
  // metres, below that in millimetres.
  for (const Case& c : {Case{50, 2, "2 m"},
                        Case{500, 0.2, "200 mm"},
                        Case{60, 1, "1 m"},
                        Case{10, 10, "10 m"},
                        Case{3000, 0.02, "20 mm"}}) {
    const ScaleBar bar = profile_scale_bar(c.scale);
    EXPECT_NEAR(bar.metres, c.metres, 1e-12) << c.scale;
    EXPECT_EQ(bar.label, c.label) << c.scale;
  }
  EXPECT_EQ(grid_choice_text(0), "Ohne Raster");
  EXPECT_EQ(grid_choice_text(0.25), "250 mm");
}

TEST(ProfileCanvasPainting, OverallDimensions) {
  ProfileEditor e = editor_with(std::nullopt);
  // The centre of the rectangle moves to the canvas middle, so its 600 × 400 px lie fully in view.
  e.view_center = {3, 2};
  ViewMap view = view_of(e);
  const Path rect = rectangle(6, 4);
  auto dims = overall_dimensions(view, {0, 0, 6, 4}, rect);
  ASSERT_EQ(dims.size(), 2u);
  EXPECT_EQ(dims[0].label, "6000 mm");
  EXPECT_EQ(dims[1].label, "4000 mm");
  EXPECT_TRUE(dims[0].rectangle);
  // Both offsets point away from the rectangle: the top side upwards, the right side to the right.
  EXPECT_FLOAT_EQ(dims[0].offset.y, -25);
  EXPECT_FLOAT_EQ(dims[1].offset.x, 25);

  // A rotated rectangle is measured along its sides.
  const double c = std::cos(0.3), s = std::sin(0.3);
  const Path turned{
      {0, 0},
      {Line{{3 * c, 3 * s}}, Line{{3 * c - 2 * s, 3 * s + 2 * c}}, Line{{-2 * s, 2 * c}}, Line{{0, 0}}}};
  view.center = {1, 1.5};
  // The bounds of the turned rectangle are about 3.46 × 2.80 m. The labels 3000 and 2000 can
  // therefore only come from its sides, not from the extent.
  dims = overall_dimensions(view, {-2 * s, 0, 3 * c, 3 * s + 2 * c}, turned);
  ASSERT_EQ(dims.size(), 2u);
  EXPECT_EQ(dims[0].label, "3000 mm");
  EXPECT_EQ(dims[1].label, "2000 mm");

  // An L shape shows the extent instead.
  const Path ell{{0, 0},
                 {Line{{4, 0}}, Line{{4, 1}}, Line{{1, 1}}, Line{{1, 3}}, Line{{0, 3}}, Line{{0, 0}}}};
  view.center = {2, 1.5};
  dims = overall_dimensions(view, {0, 0, 4, 3}, ell);
  ASSERT_EQ(dims.size(), 2u);
  EXPECT_FALSE(dims[0].rectangle);
  EXPECT_EQ(dims[0].label, "4000 mm");
  EXPECT_EQ(dims[1].label, "3000 mm");

  // Too small on screen: nothing.
  view.scale = 10;
  // At this scale the shape is only 40 × 30 px.
  EXPECT_TRUE(overall_dimensions(view, {0, 0, 4, 3}, ell).empty());

  // Label boxes stay 4 px inside the canvas; one wider than the canvas minus 8 px is not drawn.
  auto box = canvas_label_box(kRect, {2, 2}, 40, 12);
  ASSERT_TRUE(box);
  EXPECT_FLOAT_EQ(box->min_x, 4);
  EXPECT_FLOAT_EQ(box->min_y, 4);
  // The text gets 16 px of padding in all. 777 + 16 = 793 px is one more than the 792 px that fit
  // between the margins.
  EXPECT_FALSE(canvas_label_box(kRect, {400, 300}, 800 - 8 - 16 + 1, 12));
  // A position that is not a number gives no box. Clamping could not bring it into the canvas,
  // since comparisons with NaN are false.
  EXPECT_FALSE(canvas_label_box(kRect, {NAN, 300}, 10, 12));
}

TEST(ProfileCanvasPainting, RingsAndLabels) {
  ProfileEditor e = editor_with(std::nullopt);
  // The hole begins at 50 m, which is 5400 px across, far beyond the 800 px canvas.
  const geometriekern::Profile holed{rectangle(2, 1),
                                     {Path{{50, 50}, {Line{{51, 50}}, Line{{50, 51}}, Line{{50, 50}}}}}};
  const auto rings = ring_polylines(view_of(e), holed);
  // The culled ring keeps its place as an empty list, so an index still means the same ring as in
  // the profile. A drawn ring holds its start and the end of each edge: 1 + 4 = 5 points, the last
  // equal to the first.
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].size(), 5u);
  EXPECT_EQ(rings[0].front(), (ScreenPoint{400, 300}));
  EXPECT_TRUE(rings[1].empty()) << "a ring off screen is culled";
  // The flag chooses the letter before the length, L for false and R for true. The angle is
  // counted from the X axis towards Y, so (0, 1.2) gives 90°.
  EXPECT_EQ(next_edge_label({0, 0}, {0, 1.2}, false), "L 1200 mm   ·   90°");
  EXPECT_EQ(next_edge_label({0, 0}, {-1, 0}, true), "R 1000 mm   ·   180°");
}

TEST(ProfileCanvasReference, PanelArmsAndReleases) {
  ProfileEditor e = editor_with(rectangle(2, 1));
  plattform::testing::HeadlessWindow gui({800, 600}, "Bezug", {400, 500});
  // An activation queued in one frame presses the button in the next, so each click below is
  // followed by a frame without one. The whole label forms the ID, including the spaces and the
  // shortcut letter, and has to match the panel's text exactly.
  auto frame = [&](const char* click) {
    gui.frame([&] {
      if (click) ImGui::ActivateItem(ImGui::GetCurrentWindow()->GetID(click));
      show_reference_panel(e);
    });
  };
  frame(nullptr);
  frame("Achsen an Kante legen    R");
  frame(nullptr);
  EXPECT_TRUE(e.reference_pick.armed);
  EXPECT_EQ(e.reference_pick.kind, profil::bearbeitung::PickKind::Edge);
  frame("Bezug lösen");
  frame(nullptr);
  EXPECT_FALSE(e.reference_pick.armed);
  frame("Letzten Punkt festhalten");
  frame(nullptr);
  EXPECT_TRUE(e.reference_axes.active);
  EXPECT_EQ(e.reference_axes.origin, (Point{0, 0})) << "the closed outline ends on its start";
}

// The header's menu "Bezug" holds the reference panel; arming a pick from it closes the menu for the canvas.
TEST(ProfileCanvasReference, MeasureLineMenuArmsAPickAndGivesWay) {
  ProfileEditor e = editor_with(rectangle(2, 1));
  plattform::testing::HeadlessWindow gui({900, 600}, "Kopf", {800, 300});
  ImGuiContext& g = *ImGui::GetCurrentContext();
  // A popup is an ImGui window of its own. It stays in the window list after closing, so only an
  // active one counts as open.
  auto popup = [&]() -> ImGuiWindow* {
    for (ImGuiWindow* w : g.Windows)
      if (w->Active && (w->Flags & ImGuiWindowFlags_Popup)) return w;
    return nullptr;
  };
  ImGuiID activate = 0;
  auto frame = [&] {
    gui.frame([&] {
      if (activate) ImGui::ActivateItem(activate);
      show_sketch_measure_line(e, 780);
    });
    // The activation is used up after one frame; a second press on the menu button would disturb
    // the open menu.
    activate = 0;
  };
  frame();
  // The part from "###" on alone forms the ID, so the button's visible caption may change. The
  // seed is the hash of the window name, which is the ID of a top-level window.
  activate = ImHashStr("###bezug_menue", 0, ImHashStr("Kopf"));
  frame();
  frame();
  ImGuiWindow* menu = popup();
  ASSERT_NE(menu, nullptr) << "the button opens its menu";
  // The entry's ID belongs to the popup window, not to "Kopf". Queued between frames, it is
  // pressed in the next one, and the frame after that shows whether the menu has gone.
  ImGui::ActivateItem(menu->GetID("Bezugspunkt setzen    F"));
  frame();
  frame();
  EXPECT_TRUE(e.reference_pick.armed);
  EXPECT_EQ(e.reference_pick.kind, profil::bearbeitung::PickKind::Point);
  EXPECT_EQ(popup(), nullptr) << "the menu closed for the click on the canvas";
}

TEST(ProfileCanvasMeasureRow, ChoosingAFormStartsItsTextsAfresh) {
  ProfileEditor e = editor_with(std::nullopt, SketchTool::Line);
  app::EditorState project;
  ASSERT_TRUE(profil::praezision::open_measure_row(e, false));
  ASSERT_TRUE(e.measure_row && e.measure_row->point_entry);
  // A known point is written over the anchor so that the hints can be worked out below. 1200 and
  // 300 are the same point in millimetres, as if typed before the form changes.
  e.measure_row->anchor = Point{1.2, 0.3};
  plattform::testing::HeadlessWindow gui({800, 600}, "Profil");
  auto frame = [&] { gui.frame([&] { show_profile_canvas_frame(e, project.document, 780, 560); }); };
  frame();
  e.measure_row->first_text = "1200";
  e.measure_row->second_text = "300";
  const auto remembered = e.remembered_form;
  choose_measure_form(*e.measure_row, profil::bearbeitung::MeasureForm::Offset);
  frame();
  const auto& row = *e.measure_row;
  EXPECT_EQ(row.form, profil::bearbeitung::MeasureForm::Offset);
  EXPECT_EQ(e.remembered_form, remembered) << "a form is remembered when its row is applied";
  EXPECT_EQ(row.first_text, "");
  EXPECT_EQ(row.second_text, "");
  EXPECT_FALSE(row.focus_request) << "the first input took the focus";
  // The point is not lost when the texts are emptied: the fields show it as hints, converted to
  // the new form.
  const auto hints = profil::bearbeitung::format_point_in_form(row.frame, row.form, Point{1.2, 0.3});
  EXPECT_EQ(row.first_hint, hints.first);
  EXPECT_EQ(row.second_hint, hints.second);
  e.measure_row->first_text = "500";
  // No frame runs before the check, so the call itself has to leave the typed text alone when the
  // form is already chosen.
  choose_measure_form(*e.measure_row, profil::bearbeitung::MeasureForm::Offset);
  EXPECT_EQ(e.measure_row->first_text, "500") << "the current form changes nothing";
  choose_measure_form(*e.measure_row, profil::bearbeitung::MeasureForm::LengthAngle);
  frame();
  EXPECT_EQ(e.measure_row->form, profil::bearbeitung::MeasureForm::LengthAngle);
}

}  // namespace

namespace {

// The shaping preview shows where every stored point goes, also for a profile the kernel would refuse
// (here a hole that crosses the outside).
TEST(ProfileCanvasPainting, MeasureRowRingsTheOriginOfALocalFrame) {
  struct Row {
    const char* name;
    std::optional<Path> outside;
    bool axes;
    std::optional<Point> ring;
  };
  // The second row shows that the ring depends on the frame being a local one, not on where it
  // lies: its origin falls on the plan origin and is still ringed, while the plan's own frame is
  // not.
  const Row rows[] = {
      {"plan frame: no ring", std::nullopt, false, std::nullopt},
      {"last draft point at the plan origin", Path{{0, 0}, {}}, false, Point{0, 0}},
      {"reference axes", std::nullopt, true, Point{1.5, 0.5}},
  };
  for (const Row& r : rows) {
    ProfileEditor e = editor_with(r.outside, SketchTool::Line);
    e.reference_axes.active = r.axes;
    e.reference_axes.origin = {1.5, 0.5};
    ASSERT_TRUE(profil::praezision::open_measure_row(e, false)) << r.name;
    EXPECT_EQ(measure_frame_ring(e), r.ring) << r.name;
    e.measure_row->point_entry = false;  // a height-only row has no point to ring
    EXPECT_FALSE(measure_frame_ring(e)) << r.name;
  }
}

TEST(ProfileCanvasPainting, ShapingPreviewCarriesEveryPointUnchecked) {
  using geometriekern::Cubic;
  // The hole reaches out to x = 5, but the outside's points go no further than x = 3, so the two
  // rings cross.
  geometriekern::Profile p{
      Path{{0, 0}, {Line{{2, 0}}, Cubic{{3, 1}, {3, 2}, {2, 3}}, Line{{0, 3}}, Line{{0, 0}}}},
      {Path{{1, 1}, {Line{{5, 1}}, Line{{5, 2}}, Line{{1, 1}}}}}};
  // The mirror line is given by a point and an angle; at angle 0 through the origin it is the X
  // axis.
  const geometriekern::Change mirror = geometriekern::Reflect{{0, 0}, 0};  // y → −y
  // The kernel's checked transform has to refuse this profile first, or the preview below would
  // prove nothing about working without the check.
  ASSERT_FALSE(geometriekern::profil::transform_profile(mirror, p));
  const geometriekern::Profile shown = transform_profile_points(p, mirror);
  EXPECT_EQ(shown.outside.start, (geometriekern::Point{0, 0}));
  // A cubic's two control points are mirrored along with its end. The edges keep their order, so
  // an edge number still means the same edge in the preview.
  EXPECT_EQ(std::get<Cubic>(shown.outside.edges[1]), (Cubic{{3, -1}, {3, -2}, {2, -3}}));
  EXPECT_EQ(shown.holes.at(0).start, (geometriekern::Point{1, -1}));
  EXPECT_EQ(std::get<Line>(shown.holes[0].edges[0]).end, (geometriekern::Point{5, -1}));
}

}  // namespace
