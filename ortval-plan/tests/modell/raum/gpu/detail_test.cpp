// Detail levels follow the zoom with hysteresis, and a uniform that maps the pixel under the pointer onto
// the one-pixel id target.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ortval-plan/src/modell/raum/gpu/detail.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"

namespace {

using namespace ortval::raum::gpu;

// A view of 100 × 100 pixels at s pixels per metre.
View at_zoom(float s) {
  View v;
  v.right = {2 * s / 100, 0, 0, 0};
  v.up = {0, -2 * s / 100, 0, 0};
  return v;
}

TEST(DetailLevels, BoxesAndSymbolsWithHysteresis) {
  LevelTable table;
  struct Step {
    float zoom;
    std::uint64_t boxes, symbols;
  } steps[] = {
      {0.3f, 0, 0},
      {2.5f, 0, 0},
      {2.7f, 1, 1},  // 0.56 / (0.15 × 1.415) ≈ 2.64 px/m; symbols from 2.6
      {1.9f, 1, 0},
      {1.7f, 0, 0},  // kept down to ≈ 1.79 px/m
      {9.0f, 2, 2},
      {7.3f, 2, 2},
      {7.1f, 2, 1},  // symbols all from 9.0, kept to 7.2
      {40.0f, 3, 2},
      {20.0f, 3, 2},  // full from 38; 3.2 cm at 20 px/m stays above 0.38 px
  };
  for (const Step& st : steps) {
    const DetailLevels l = choose_detail_levels(table, at_zoom(st.zoom), 100, 100, 1, false);
    EXPECT_EQ(l.boxes, st.boxes) << st.zoom;
    EXPECT_EQ(l.symbols, st.symbols) << st.zoom;
    EXPECT_FLOAT_EQ(l.zoom, st.zoom);
  }
  // A full-detail request changes nothing of the slot; the other slot keeps its own state.
  const DetailLevels full = choose_detail_levels(table, at_zoom(0.3f), 100, 100, 1, true);
  EXPECT_EQ(full.boxes, 3u);
  // At 10 px/m a 3.2 cm detail is 0.45 px: kept by slot 1, which came from full detail, not entered by slot
  // 0.
  EXPECT_EQ(choose_detail_levels(table, at_zoom(10.0f), 100, 100, 1, false).boxes, 3u);
  EXPECT_EQ(choose_detail_levels(table, at_zoom(10.0f), 100, 100, 0, false).boxes, 2u);
  EXPECT_DEATH(choose_detail_levels(table, at_zoom(10.0f), 100, 100, 2, false), "Detailstufen");
}

// One family of a single 10 cm cube part of class 1, its instances facing the given directions.
ortval::raum::PackedScene cube_family(const std::vector<std::array<float, 2>>& axes, float skew = 0) {
  using namespace ortval::raum;
  auto set = std::make_shared<FamilySet>();
  const float d = 0.1f;
  const std::array<float, 3> corners[8] = {
      {0, 0, 0}, {d, 0, 0}, {d, d, 0}, {0, d, 0}, {0, 0, d}, {d, 0, d}, {d + skew, d, d}, {0, d, d}};
  for (const auto& c : corners) set->vertices.push_back({c, {}});
  for (std::size_t i = 0; i < axes.size(); ++i)
    set->instances.push_back({{float(i), 0, 0}, axes[i], std::uint32_t(i + 1)});
  OpeningFamily family;
  family.header = {0, 1, 1, 1, 0, 0, std::uint32_t(axes.size())};
  set->families.push_back(family);
  PackedScene packed;
  packed.families = set;
  return packed;
}

TEST(DetailLevels, FamiliesFollowTheirOwnPartSizes) {
  const LevelTable built = build_level_table(cube_family({{1, 0}, {0, 1}, {1, 0}}, 0.01f));
  ASSERT_EQ(built.families.size(), 1u);
  ASSERT_TRUE(built.families[0].usable);
  ASSERT_EQ(built.families[0].parts.size(), 2u);  // one per distinct axis
  EXPECT_EQ(built.families[0].parts[0].detail_class, 1u);
  EXPECT_NEAR(built.families[0].parts[0].slack, 2 * 0.01f + 0.0005f, 1e-6f);

  // Seen from above the cube is 0.1005 px per px/m wide: its family enters level 1 at ≈ 5.57 px/m and keeps
  // it down to ≈ 3.78 px/m, while the boxes already reach level 1 at ≈ 2.64 px/m.
  LevelTable table = build_level_table(cube_family({{1, 0}, {0, 1}}));
  struct Step {
    float zoom;
    std::uint8_t family;
    std::uint64_t boxes;
  } steps[] = {{3.0f, 0, 1}, {6.0f, 1, 1}, {4.0f, 1, 1}, {3.5f, 0, 1}};
  for (const Step& st : steps) {
    const DetailLevels l = choose_detail_levels(table, at_zoom(st.zoom), 100, 100, 0, false);
    EXPECT_EQ(l.families[0], st.family) << st.zoom;
    EXPECT_EQ(l.boxes, st.boxes) << st.zoom;
    EXPECT_EQ(l.families[1], 3) << "no such family";
  }

  // Nine directions: the family is always drawn in full.
  std::vector<std::array<float, 2>> nine;
  for (int i = 0; i < 9; ++i) nine.push_back({std::cos(0.3f * i), std::sin(0.3f * i)});
  LevelTable many = build_level_table(cube_family(nine));
  EXPECT_FALSE(many.families[0].usable);
  EXPECT_EQ(choose_detail_levels(many, at_zoom(3.0f), 100, 100, 0, false).families[0], 3);
}

TEST(Culling, SlabsHideClustersOnlyFromAbove) {
  using ortval::raum::ClusterBounds;
  const ClusterBounds cluster{{1, 1, 0, 2, 2, 2.5f}, 10};
  const std::vector<std::array<float, 6>> slab{{0, 0, 3, 5, 5, 3}};
  View above;
  above.right = {0.1f, 0, 0, 0};
  above.up = {0, 0.1f, 0, 0};
  above.depth = {0, 0, -0.01f, 0};
  above.pixels = {0.01f, 0.01f, 50, 0};
  struct Case {
    const char* what;
    void (*change)(View&, ClusterBounds&, std::vector<std::array<float, 6>>&);
    bool culled;
  } cases[] = {
      {"under the slab", [](View&, ClusterBounds&, std::vector<std::array<float, 6>>&) {}, true},
      {"from below",
       [](View& v, ClusterBounds&, std::vector<std::array<float, 6>>&) { v.depth[2] = 0.01f; },
       false},
      {"slab edge within the margin",
       [](View&, ClusterBounds&, std::vector<std::array<float, 6>>& s) { s[0][0] = 0.95f; },
       false},
      {"slab not above the top",
       [](View&, ClusterBounds& c, std::vector<std::array<float, 6>>&) { c.box[5] = 2.999f; },
       false},
      {"oblique view shifts the outline out",
       [](View& v, ClusterBounds&, std::vector<std::array<float, 6>>&) { v.depth[0] = 0.01f; },
       false},
      {"section box on, cluster inside",
       [](View& v, ClusterBounds&, std::vector<std::array<float, 6>>&) {
         v.lo = {-10, -10, -10, 1};
         v.hi = {10, 10, 10, 0};
       },
       false},
      {"section box on, cluster outside",
       [](View& v, ClusterBounds&, std::vector<std::array<float, 6>>&) {
         v.lo = {-10, -10, -10, 1};
         v.hi = {0.5f, 10, 10, 0};
       },
       true},
      {"beside the target",
       [](View&, ClusterBounds& c, std::vector<std::array<float, 6>>& s) {
         c.box = {100, 1, 0, 101, 2, 2.5f};
         s.clear();
       },
       true},
  };
  for (const Case& c : cases) {
    View v = above;
    ClusterBounds b = cluster;
    auto slabs = slab;
    c.change(v, b, slabs);
    EXPECT_EQ(cluster_culled(b, slabs, v), c.culled) << c.what;
  }
}

TEST(IdPass, PixelUnderThePointerFillsTheTarget) {
  View v;
  v.right = {0.02f, 0, 0, -0.5f};
  v.up = {0, -0.04f, 0, 0.25f};
  v.pixels = {2.0f / 200, 2.0f / 100, 1, 0};
  const View id = id_pass_view(v, 0.25f, 0.5f);
  // The point at clip (2u − 1, 1 − 2v) = (−0.5, 0) lands in the middle of the one-pixel target.
  const float x = 0, y = 6.25f;  // right · p = −0.5, up · p = 0
  EXPECT_NEAR(id.right[0] * x + id.right[3], 0, 1e-4);
  EXPECT_NEAR(id.up[1] * y + id.up[3], 0, 1e-4);
  EXPECT_EQ(id.pixels[0], 2.0f);
  EXPECT_FALSE(request_pick(*std::make_shared<GpuFrameStats>(), 1, 1.01f, 0.5f, 10, 10));
  GpuFrameStats stats;
  auto first = request_pick(stats, 1, 1.0f, 0.0f, 10, 10);
  ASSERT_TRUE(first);
  auto second = request_pick(stats, 1, 0.5f, 0.5f, 10, 10);  // replaces the first, whose channel closes
  std::optional<PickResult> r;
  EXPECT_EQ(first->poll(r), grundlage::OneShot<PickResult>::Poll::sender_gone);
  EXPECT_EQ(second->poll(r), grundlage::OneShot<PickResult>::Poll::waiting);
}

}  // namespace

namespace {

using namespace ortval::raum;

TEST(FrameStats, FrameTimesMarkedTimingAndSceneFigures) {
  gpu::GpuFrameStats stats;
  EXPECT_TRUE(gpu::take_frame_times(stats).empty());  // never started
  gpu::record_frame_time(stats);
  gpu::start_frame_times(stats);
  gpu::record_frame_time(stats);
  gpu::record_frame_time(stats);
  gpu::start_frame_times(stats);  // a second start drops what was gathered
  gpu::record_frame_time(stats);
  EXPECT_EQ(gpu::take_frame_times(stats).size(), 1u);
  gpu::record_frame_time(stats);  // recording stopped with the take
  EXPECT_TRUE(gpu::take_frame_times(stats).empty());

  gpu::await_marked_frame(stats, 42);
  ASSERT_TRUE(stats.marked);
  EXPECT_EQ(stats.marked->state, gpu::MarkedTiming::State::waiting);
  EXPECT_EQ(stats.marked->awaited, 42u);

  PackedScene packed;
  packed.boxes.resize(3);
  packed.vertices.resize(6);
  packed.panes.resize(2);
  packed.symbols.resize(1);
  gpu::record_scene_bytes(stats, packed);
  const std::uint64_t plain = 6 * 16 + 3 * 36 + 3 * 56;
  EXPECT_EQ(stats.scene_figures, (std::array<std::uint64_t, 7>{plain, plain, 0, 0, 0, 0, 0}));
}

}  // namespace
