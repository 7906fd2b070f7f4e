// Visibility marks on a hand-made series: three cameras at one place, a track and one nearby point that
// lies in front of it or behind it by a chosen amount.
#include <gtest/gtest.h>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace {
using namespace duzurazoruz::raumlage;

// Focal 1024 so that the pixel offsets below are exact. Track 0 at depth 10 on the axis, seen by cameras
// 0 and 1; track 1 seen by cameras 0 and 2 at `offset` pixels beside it and `factor` times its depth.
Solution series(double offset, double factor) {
  Solution s;
  for (std::uint32_t i = 0; i < 3; ++i)
    s.poses.push_back(Pose{Frame{{1024, 1024}, i + 1}, {0, 0, 0}, vec::identity()});
  const double z = 10 * factor, ray = offset / 1024;
  s.points.push_back(Track{{Sight{0, {1, {0, 0}, {}}, 0}, Sight{1, {1, {0, 0}, {}}, 0}}, {0, 0, 10}, 30, 0});
  s.points.push_back(
      Track{{Sight{0, {2, {ray, 0}, {}}, 0}, Sight{2, {2, {ray, 0}, {}}, 0}}, {ray * z, 0, z}, 30, 0});
  return s;
}

TEST(Visibility, ConflictsHiddenViewsAndDepthJumps) {
  using List = std::vector<std::uint64_t>;
  struct Row {
    const char* name;
    double offset, factor;
    List jumps, conflicts, hidden;
  };
  const Row rows[] = {
      {"in_front_within_5px", 4.875, 0.9, {0}, {0}, {2}},
      {"in_front_at_5px", 5, 0.9, {0}, {}, {}},
      {"behind_by_8_percent", 20, 1.08, {}, {}, {}},
      {"behind_by_12_percent", 20, 1.12, {0}, {}, {}},
      {"beyond_25px", 25.125, 0.5, {}, {}, {}},
  };
  for (const Row& r : rows) {
    const auto v = evaluate_visibility(series(r.offset, r.factor));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].depth_jumps, r.jumps) << r.name;
    EXPECT_EQ(v[0].conflicts, r.conflicts) << r.name;
    EXPECT_EQ(v[0].hidden_in, r.hidden) << r.name;
    EXPECT_TRUE(v[0].two_views);
  }
}

TEST(Visibility, WeakGeometryAndUncheckedCameras) {
  Solution s = series(4.875, 0.9);
  s.points[0].angle = 1.49;
  s.points[1].angle = 3;
  s.points[1].peak = 1.5;
  auto v = evaluate_visibility(s);
  EXPECT_TRUE(v[0].small_base);
  EXPECT_FALSE(v[1].small_base);
  // Behind camera 2 the track is not checked there.
  s.poses[2].rotation = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
  v = evaluate_visibility(s);
  EXPECT_TRUE(v[0].hidden_in.empty());
  // A broken stored solution with a sight past the poses gives no crash and no mark from that sight.
  s.points[1].views[1].camera = 9;
  v = evaluate_visibility(s);
  EXPECT_EQ(v.size(), 2u);
  EXPECT_EQ(summarize_camera_errors(s).size(), 3u);
}

}  // namespace
