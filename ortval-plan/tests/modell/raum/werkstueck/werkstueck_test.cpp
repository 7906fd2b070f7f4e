// The workpiece preview: colours by face kind, feature edges by kind, hole and angle, the centred mesh,
// the GPU scene only on a hardware adapter.
#include "ortval-plan/src/modell/raum/werkstueck/werkstueck.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(WorkpiecePreview, FeatureEdgesByKindHoleAndAngle) {
  const MeshPart side{MeshPartKind::Outside, 0}, cap{MeshPartKind::Start, 0};
  const MeshPart hole0{MeshPartKind::Hole, 0}, hole1{MeshPartKind::Hole, 1};
  struct Case {
    double degrees;  // between the two faces' normals: 180 − this is the fold
    MeshPart first, second;
    std::size_t lines;
  } cases[] = {
      {0.0, side, side, 0},  // flat
      {std::acos(0.94) * 180 / 3.141592653589793, side, side, 0},
      {std::acos(0.93) * 180 / 3.141592653589793, side, side, 1},
      {0.0, cap, side, 1},  // cap against side, even when flat
      {0.0, hole0, hole0, 0},
      {0.0, hole0, hole1, 1},  // two holes meet
  };
  for (const Case& c : cases) {
    auto p = build_body_preview(hinge(c.degrees, c.first, c.second), std::nullopt, false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cpu_scene.lines.size(), c.lines) << c.degrees;
    EXPECT_EQ(p->cpu_scene.triangles.size(), 2u);
  }
  EXPECT_FALSE(build_body_preview(Mesh{}, std::nullopt, false));
}

TEST(WorkpiecePreview, ColoursCentreAndGpuScene) {
  Mesh m = hinge(90, {MeshPartKind::Start, 0}, {MeshPartKind::Hole, 0});
  for (auto& v : m.vertices) v.x += 10, v.z += 4;
  auto p = build_body_preview(m, std::nullopt, false);
  ASSERT_TRUE(p);
  // The flat cap faces up: light; the hole side (here standing) is petrol, orange with the accent.
  EXPECT_EQ(p->cpu_scene.triangles[0].colour, (Rgb{168, 216, 220}));
  EXPECT_EQ(p->cpu_scene.triangles[1].colour, (Rgb{79, 151, 160}));
  EXPECT_EQ(build_body_preview(m, std::nullopt, true)->cpu_scene.triangles[1].colour, (Rgb{217, 127, 59}));
  Mesh upright = hinge(0, {MeshPartKind::End, 0}, {MeshPartKind::End, 0});
  for (auto& v : upright.vertices) std::swap(v.y, v.z);
  EXPECT_EQ(build_body_preview(upright, std::nullopt, false)->cpu_scene.triangles[0].colour,
            (Rgb{219, 158, 92}));
  EXPECT_NEAR(p->centre[0], 10.5, 1e-12);
  EXPECT_NEAR(p->centre[2], 4.5, 1e-12);
  EXPECT_FLOAT_EQ(p->cpu_scene.triangles[0].a.x, -0.5f);

  EXPECT_FALSE(p->gpu_scene);
  SharedGpuState software{268435456, false, true}, hardware{268435456, true, false};
  EXPECT_FALSE(build_body_preview(m, software, false)->gpu_scene);
  auto gpu = build_body_preview(m, hardware, false);
  ASSERT_TRUE(gpu->gpu_scene);
  const OrthoView view = body_preview_view(*gpu, {-0.57f, 0.73f, 1, 0, 0}, 400, 300);
  const auto cb = make_body_scene_callback(gpu->gpu_scene, gpu->stats, view, 400, 300, {10, 20, 410, 320});
  EXPECT_EQ(cb.slot, 0u);
  EXPECT_EQ(cb.generation, 1u);
  EXPECT_EQ(cb.view.keys, (std::array<std::uint32_t, 4>{0, 0, 0, 3}));
  // The body's depth is squeezed into a thin slab near the viewer: the depth row times 0.014, around 0.007.
  const float k = -0.48f / std::max(gpu->gpu_scene->radius, 1.0f) * 0.014f;
  EXPECT_FLOAT_EQ(cb.view.depth[0], view.depth.x * k);
  EXPECT_FLOAT_EQ(cb.view.depth[1], view.depth.y * k);
  EXPECT_FLOAT_EQ(cb.view.depth[2], view.depth.z * k);
  EXPECT_FLOAT_EQ(cb.view.depth[3], 0.007f);
}

}  // namespace
