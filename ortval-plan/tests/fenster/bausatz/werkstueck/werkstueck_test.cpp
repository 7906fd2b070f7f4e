// The workpiece preview painted: the CPU picture kept while size and camera stay, its scale with the zoom.
#include "ortval-plan/src/fenster/bausatz/werkstueck/werkstueck.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval::raum;
using namespace ortval::raum::werkstueck;
using geometriekern::koerper::Mesh;
using geometriekern::koerper::MeshPart;
using geometriekern::koerper::MeshPartKind;

// Two triangles over the edge (0,0,0)–(1,0,0): the first flat, the second turned up about that edge by
// `degrees`.
Mesh hinge(double degrees, MeshPart first, MeshPart second) {
  const double a = degrees * 3.141592653589793 / 180;
  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -std::cos(a), std::sin(a)}};
  m.triangles = {{first, 0, 1, 2}, {second, 1, 0, 3}};
  return m;
}

TEST(WorkpiecePreview, CpuPictureKeptWhileSizeAndCameraStay) {
  auto p = build_body_preview(
      hinge(90, {MeshPartKind::Outside, 0}, {MeshPartKind::Outside, 0}), std::nullopt, false);
  ASSERT_TRUE(p);
  const PreviewCamera cam{-0.57f, 0.73f, 1, 0, 0};
  const float scale = ortval::werkstueck::paint_body_preview(*p, nullptr, {0, 0, 320, 200}, cam, {});
  EXPECT_GT(scale, 0);
  EXPECT_EQ(p->cpu_renders, 1u);
  ASSERT_TRUE(p->cached);
  EXPECT_EQ(p->cached->image.width, 320u);
  ortval::werkstueck::paint_body_preview(*p, nullptr, {5, 5, 325, 205}, cam, {});
  EXPECT_EQ(p->cpu_renders, 1u) << "same size and camera";
  ortval::werkstueck::paint_body_preview(*p, nullptr, {0, 0, 321, 200}, cam, {});
  EXPECT_EQ(p->cpu_renders, 2u) << "a new size";
  PreviewCamera zoomed = cam;
  zoomed.zoom = 2;
  const float base = ortval::werkstueck::paint_body_preview(*p, nullptr, {0, 0, 321, 200}, cam, {});
  EXPECT_EQ(p->cpu_renders, 2u);
  EXPECT_NEAR(ortval::werkstueck::paint_body_preview(*p, nullptr, {0, 0, 321, 200}, zoomed, {}),
              2 * base,
              1e-3 * base);
  EXPECT_EQ(p->cpu_renders, 3u) << "a new camera";
}

}  // namespace
