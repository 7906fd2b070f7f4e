// The workpiece view's state: camera input (wheel about the pointer, turn and pan), the section height's
// millimetres and the bounds of the flat modes.
#include "ortval-plan/src/modell/raum/werkstueck/ansicht.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval::raum::werkstueck;
using geometriekern::Line;
using geometriekern::Path;
using geometriekern::Profile;

Profile rectangle(double x0, double y0, double x1, double y1) {
  return Profile{Path{{x0, y0}, {Line{{x1, y0}}, Line{{x1, y1}}, Line{{x0, y1}}, Line{{x0, y0}}}}, {}};
}

TEST(WorkpieceCameraInput, WheelKeepsThePointUnderThePointerAndDragTurnsOrPans) {
  struct Wheel {
    // Zoom is multiplied by exp(scroll / 235) and held between 0.35 and 100, so 235 gives a factor
    // of e and the two large scrolls stop at the limits.
    float scroll, zoom_before, zoom_after;
  } wheels[] = {{235, 1, std::exp(1.0f)}, {-1e4f, 1, 0.35f}, {1e4f, 50, 100}, {0.005f, 2, 2}};
  for (const Wheel& w : wheels) {
    WorkpieceCamera c{0, 0, w.zoom_before, 10, -4};
    const float cx = 30, cy = 12;
    // Screen position is pan + world · zoom. In the first row the pointer is over world x (30 −
    // 10) / 1 = 20, so pan_x must end at 30 − 20e, about −24.37.
    const float world_x = (cx - c.pan_x) / c.zoom, world_y = (cy - c.pan_y) / c.zoom;
    zoom_workpiece_camera(c, w.scroll, cx, cy);
    EXPECT_NEAR(c.zoom, w.zoom_after, 1e-4) << w.scroll;
    EXPECT_NEAR(c.pan_x + world_x * c.zoom, cx, 1e-3) << w.scroll;
    EXPECT_NEAR(c.pan_y + world_y * c.zoom, cy, 1e-3) << w.scroll;
  }
  WorkpieceView v;
  // A drag of 100 pixels sideways turns by 0.9, and the pitch stops at 1.57 and 0.06.
  drag_workpiece_camera(v, 100, 1000, false);
  EXPECT_NEAR(v.camera.yaw, -0.57f + 0.9f, 1e-5);
  EXPECT_FLOAT_EQ(v.camera.pitch, 1.57f);
  drag_workpiece_camera(v, 0, -1000, false);
  EXPECT_FLOAT_EQ(v.camera.pitch, 0.06f);
  drag_workpiece_camera(v, 5, 6, true);
  // In mode 2 a drag pans even with the flag false, so both drags add up to 10 and 12.
  v.mode = 2;
  drag_workpiece_camera(v, 5, 6, false);
  EXPECT_EQ(v.camera.pan_x, 10);
  EXPECT_EQ(v.camera.pan_y, 12);
  EXPECT_STREQ(workpiece_mode_label(v), "Kontur");
  v.mode = 0;
  EXPECT_STREQ(workpiece_mode_label(v), "3D");
}

TEST(WorkpieceSection, HeightInMillimetresAndTheFlatBounds) {
  WorkpieceView v;
  v.values.bottom = 0.2, v.values.top = 2.2, v.values.span = 2.0;
  EXPECT_DOUBLE_EQ(section_height_mm(v), 1200);
  // The height counts from zero, not from the bottom: 700 gives (0.7 − 0.2) / 2 = 0.25. Heights
  // outside the body are clamped to 0 or 1.
  const struct { double mm, fraction; } heights[] = {{700, 0.25}, {-5000, 0}, {9000, 1}, {std::nan(""), 1}};
  for (const auto& h : heights) {
    set_section_height_mm(v, h.mm);
    EXPECT_DOUBLE_EQ(v.section_fraction, h.fraction) << h.mm;
  }
  v.values.span = 0;  // a body without height keeps its fraction
  set_section_height_mm(v, 100);
  EXPECT_DOUBLE_EQ(v.section_fraction, 1);

  v.values.bounds = {1, 0, 3, 2};
  std::optional<double> axis;
  EXPECT_EQ(cross_section_bounds(v, axis), (geometriekern::Bounds{1, 0, 3, 2}));
  EXPECT_FALSE(axis);
  // An axis left of the section widens the bounds to reach it, here from 1 to 0.5.
  v.axis_distance = 0.5;
  EXPECT_EQ(cross_section_bounds(v, axis), (geometriekern::Bounds{0.5, 0, 3, 2}));
  EXPECT_EQ(axis, 0.5);

  std::vector<Profile> counted;
  const Profile open{Path{{0, 0}, {Line{{1, 0}}}}, {}};
  const std::vector<Profile> faces{rectangle(0, 0, 1, 1), open, rectangle(2, -1, 3, 0.5)};
  EXPECT_EQ(section_face_bounds(faces, counted), (geometriekern::Bounds{0, -1, 3, 1}));
  EXPECT_EQ(counted.size(), 2u);
  // The call must also clear the two faces that counted still holds from the call above.
  EXPECT_FALSE(section_face_bounds(std::span(&open, 1), counted));
  EXPECT_TRUE(counted.empty());
}

}  // namespace
