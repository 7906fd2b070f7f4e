// The grip view's arithmetic: the view vectors of each drawn mode, the zoom limits, the dimension labels
// with their collisions and hit test, the measures a handle drag gives, and the scale bar.
#include "ortval-plan/src/modell/greifen/ansicht.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ortval::greifen;
namespace g = ortval::gebaeude;

// A 5 m wall, 0.3 m thick and 2.5 m high, with a door swinging 0.9 m to the normal's side.
WallContext wall_context() {
  WallContext c;
  c.wall = g::Item{{0, 0}, {5, 0}, 0.3, 2.5, 0, 1, 0, g::Kind::wall, false};
  c.length = 5;
  c.axis = {1, 0};
  c.normal = {0, 1};
  c.neighbours = {g::Item{{3.5, 0}, {4.4, 0}, 0.3, 2.1, 0, 3, 1, g::Kind::door, false}};
  c.original = g::Item{{1, 0}, {2.2, 0}, 0.3, 1.3, 0.9, 2, 1, g::Kind::window, false};
  c.recess = 0.04;
  return c;
}

const ViewRect view{0, 0, 800, 500};
const Size window_size{1, 1.2, 0.9, 1.3};

std::vector<std::uint8_t> kinds(const std::vector<GripLabel>& labels) {
  std::vector<std::uint8_t> out;
  for (const GripLabel& l : labels) out.push_back(l.kind);
  return out;
}

TEST(GripView, ModesProjectTheWallIntoTheViewCentre) {
  const WallContext wall = wall_context();
  GripViewState s;
  GripProjection p = project_grip_view(wall, s, view);
  EXPECT_DOUBLE_EQ(p.a.x, (800 - 192) / 5.0);  // the length decides
  EXPECT_DOUBLE_EQ(p.u.y, -p.a.x);
  const ViewPt middle = p.at(2.5, 0, 1.25);
  EXPECT_NEAR(middle.x, 400, 1e-9);
  EXPECT_NEAR(middle.y, 250, 1e-9);

  choose_grip_mode(s, ViewMode::plan);
  EXPECT_DOUBLE_EQ(grip_depth_range(wall, ViewMode::plan)[0], -0.15);
  EXPECT_NEAR(grip_depth_range(wall, ViewMode::plan)[1], 0.9, 1e-12);
  p = project_grip_view(wall, s, view);
  EXPECT_DOUBLE_EQ(p.n.y, p.a.x);
  EXPECT_NEAR(p.at(2.5, 0.375, 0).y, 250, 1e-9);  // the middle of the depth range
  EXPECT_EQ(kinds(place_grip_labels(wall, s, p, view, window_size, Anchor::start)),
            (std::vector<std::uint8_t>{label_width, label_position}));

  choose_grip_mode(s, ViewMode::section);
  p = project_grip_view(wall, s, view);
  EXPECT_DOUBLE_EQ(p.n.x, std::min((800 - 192) / 0.7, (500 - 144) / 2.5));
  EXPECT_EQ(kinds(place_grip_labels(wall, s, p, view, window_size, Anchor::start)),
            (std::vector<std::uint8_t>{label_sill, label_head}));

  // Zoom stays within 0.35 … 80 and keeps the point under the pointer; the same mode keeps the view.
  const ViewPt pointer{600, 120};
  const auto under = [&] {
    return ViewPt{(pointer.x - view.centre().x - s.pan.x) / s.zoom,
                  (pointer.y - view.centre().y - s.pan.y) / s.zoom};
  };
  const ViewPt before = under();
  zoom_grip_view(s, view, pointer, 235);
  EXPECT_NEAR(s.zoom, std::exp(1.0), 1e-12);
  EXPECT_NEAR(under().x, before.x, 1e-9);
  EXPECT_NEAR(under().y, before.y, 1e-9);
  for (int i = 0; i < 10; ++i) zoom_grip_view(s, view, pointer, 2350);
  EXPECT_EQ(s.zoom, 80);
  choose_grip_mode(s, ViewMode::section);
  EXPECT_EQ(s.zoom, 80);
  for (int i = 0; i < 10; ++i) zoom_grip_view(s, view, pointer, -2350);
  EXPECT_EQ(s.zoom, 0.35);
  choose_grip_mode(s, ViewMode::elevation);
  EXPECT_EQ(s.zoom, 1);
  EXPECT_EQ(s.pan, ViewPt{});
}

// A background drag turns the 3D view (pitch kept within 0.06 … 1.53) unless Shift is held; the 2D modes pan.
TEST(GripView, BackgroundDragTurnsOrPans) {
  struct Case {
    ViewMode mode;
    ViewPt delta;
    bool shift;
    double yaw, pitch;
    ViewPt pan;
  };
  const Case cases[] = {
      {ViewMode::three_d, {10, -5}, false, -0.37 + 0.09, 0.32 - 0.045, {}},
      {ViewMode::three_d, {0, 1000}, false, -0.37, 1.53, {}},
      {ViewMode::three_d, {0, -1000}, false, -0.37, 0.06, {}},
      {ViewMode::three_d, {10, -5}, true, -0.37, 0.32, {10, -5}},
      {ViewMode::elevation, {10, -5}, false, -0.37, 0.32, {10, -5}},
      {ViewMode::plan, {-3, 4}, false, -0.37, 0.32, {-3, 4}},
  };
  for (const Case& c : cases) {
    GripViewState s;
    s.mode = c.mode;
    drag_grip_background(s, c.delta, c.shift);
    EXPECT_NEAR(s.yaw, c.yaw, 1e-12) << int(c.mode);
    EXPECT_NEAR(s.pitch, c.pitch, 1e-12) << int(c.mode);
    EXPECT_EQ(s.pan, c.pan) << int(c.mode);
  }
}

// Another opening starts afresh but keeps the raster, the mode and the "Ausgangslage" choice.
TEST(GripView, AnotherOpeningKeepsRasterModeAndOutline) {
  GripViewState s;
  s.raster = 0.025, s.mode = ViewMode::section, s.show_stored = false, s.zoom = 3, s.pan = {5, 6}, s.yaw = 1;
  s.scene = window_size;
  s.drag.kind = label_sill;
  const GripViewState next = carry_grip_view(s);
  EXPECT_EQ(next.raster, 0.025);
  EXPECT_EQ(next.mode, ViewMode::section);
  EXPECT_FALSE(next.show_stored);
  EXPECT_EQ(next.zoom, 1);
  EXPECT_EQ(next.pan, ViewPt{});
  EXPECT_EQ(next.yaw, -0.37);
  EXPECT_FALSE(next.scene);
  EXPECT_EQ(next.drag.kind, no_label);
}

TEST(GripView, LabelsKeepClearOfEachOtherAndOfTheSides) {
  std::vector<GripLabel> labels;
  place_grip_label(
      labels, view, label_width, {200, 200}, {200, 200}, {0, -40}, 1, window_size, Anchor::start);
  place_grip_label(
      labels, view, label_position, {200, 200}, {200, 200}, {0, -40}, 1, window_size, Anchor::start);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].offset, (ViewPt{-18, -72}));                  // sideways 18 px, outward 32 px
  EXPECT_DOUBLE_EQ(labels[0].box_max.x - labels[0].box_min.x, 76);  // "1200 mm"
  EXPECT_DOUBLE_EQ(labels[0].value, 1.2);
  EXPECT_DOUBLE_EQ(labels[1].value, 1.0);

  // Nine labels on one spot: each later one moves at most five times and then stays.
  for (int i = 0; i < 7; ++i)
    place_grip_label(
        labels, view, label_sill, {200, 200}, {200, 200}, {0, -40}, 1, window_size, Anchor::start);
  EXPECT_EQ(labels.size(), 9u);

  std::vector<GripLabel> wide;
  place_grip_label(wide, view, label_head, {0, 0}, {0, 0}, {0, 0}, 1, Size{0, 1, 1e12, 1}, Anchor::start);
  EXPECT_DOUBLE_EQ(wide[0].box_max.x - wide[0].box_min.x, 164);
  EXPECT_DOUBLE_EQ(wide[0].box_min.x, 7);  // the box keeps 7 px from the side
  EXPECT_DOUBLE_EQ(wide[0].box_min.y, 2);
  const ViewPt c = clamp_label_centre({900, -50}, view, 76);
  EXPECT_EQ(c, (ViewPt{800 - 45, 14}));

  // The hit test takes the nearest handle, the earlier label on a tie.
  std::vector<GripLabel> two(2);
  two[0].handle = {100, 100}, two[0].kind = 0;
  two[1].handle = {110, 100}, two[1].kind = 1;
  EXPECT_EQ(hit_grip_label(two, {104, 100})->kind, 0);
  EXPECT_EQ(hit_grip_label(two, {107, 100})->kind, 1);
  EXPECT_EQ(hit_grip_label(two, {105, 100})->kind, 0);
  EXPECT_EQ(hit_grip_label(two, {140, 100}), nullptr);
}

TEST(GripView, DragsMoveOneMeasureInRasterSteps) {
  GripProjection elevation;
  elevation.a = {100, 0}, elevation.u = {0, -100};
  struct Case {
    std::uint8_t kind;
    Anchor anchor;
    Hold hold;
    double factor, raster;
    ViewPt pointer;  // the press is at the origin
    std::optional<Size> result;
  } cases[] = {
      // centre anchor: the width grows twice the travel, the start edge moves by half the change
      {label_width, Anchor::center, Hold::height, 2, 0.005, {10, 0}, Size{0.9, 1.4, 0.9, 1.3}},
      // end anchor: the handle sits on the start edge, dragging left widens and keeps the end edge
      {label_width, Anchor::end, Hold::height, -1, 0.005, {-20, 0}, Size{0.8, 1.4, 0.9, 1.3}},
      // the raster applies to the value, not to the travel
      {label_width, Anchor::start, Hold::height, 1, 0.025, {0.4, 0}, Size{1, 1.2, 0.9, 1.3}},
      {label_width, Anchor::start, Hold::height, 1, 0.025, {1.3, 0}, Size{1, 1.225, 0.9, 1.3}},
      // free raster: whole micrometres
      {label_width, Anchor::start, Hold::height, 1, 0, {1.2345678, 0}, Size{1, 1.212346, 0.9, 1.3}},
      {label_position, Anchor::center, Hold::height, 1, 0.005, {50, 0}, Size{1.5, 1.2, 0.9, 1.3}},
      // "Sturz fest": lowering the sill 50 mm raises the height; otherwise the head moves down
      {label_sill, Anchor::start, Hold::head, 1, 0.005, {0, 5}, Size{1, 1.2, 0.85, 1.35}},
      {label_sill, Anchor::start, Hold::height, 1, 0.005, {0, 5}, Size{1, 1.2, 0.85, 1.3}},
      {label_head, Anchor::start, Hold::height, 1, 0.005, {0, -10}, Size{1, 1.2, 0.9, 1.4}},
      {label_head, Anchor::start, Hold::height, 1, 0.005, {0, 0}, window_size},  // no travel
  };
  for (const Case& c : cases) {
    GripDrag d{{0, 0}, window_size, elevation, c.factor, c.raster, c.kind};
    const auto got = drag_grip_measures(d, c.pointer, c.anchor, c.hold);
    ASSERT_EQ(got.has_value(), c.result.has_value());
    EXPECT_NEAR(got->left, c.result->left, 1e-12);
    EXPECT_NEAR(got->width, c.result->width, 1e-12);
    EXPECT_NEAR(got->sill, c.result->sill, 1e-12);
    EXPECT_NEAR(got->height, c.result->height, 1e-12);
  }
  // In plan the up vector is empty: a sill drag changes nothing.
  GripProjection plan;
  plan.a = {100, 0};
  EXPECT_FALSE(drag_grip_measures(
      GripDrag{{}, window_size, plan, 1, 0.005, label_sill}, {0, 40}, Anchor::start, Hold::height));
  EXPECT_FALSE(drag_grip_measures(GripDrag{}, {0, 40}, Anchor::start, Hold::height));
}

}  // namespace
