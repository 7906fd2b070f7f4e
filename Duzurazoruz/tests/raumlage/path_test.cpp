// The camera path, its reconciliation, the bundle adjustment and taking it back, on synthetic scenes with
// known cameras.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <cmath>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/src/raumlage_pfad/path.hpp"
#include "Duzurazoruz/tests/support/scene.hpp"
#include "Grundlage/json/json.hpp"

namespace {
using namespace duzurazoruz::raumlage;
using duzurazoruz::testing::make_scene;
using duzurazoruz::testing::Scene;

// Runs the whole chain on synthetic scenes: pairs become a path, the path is reconciled with its
// pairs, adjusted, and the adjustment is taken back. Errors are measured against the scene's
// cameras, the rotation through the trace of the difference, clamped so that rounding cannot leave
// the domain of acos. The other tests feed in broken chains, cancelled flags and edited records,
// and expect a fixed message or a refusal. Many comparisons are exact, because undoing must
// restore the same numbers and equal input must give equal output.
double rotation_error_deg(const Mat3& a, const Mat3& b) {
  const Mat3 d = vec::mul(a, vec::transpose(b));
  const double c = std::clamp((d[0][0] + d[1][1] + d[2][2] - 1) / 2, -1.0, 1.0);
  return std::acos(c) * vec::kDegrees;
}

// Largest rotation error in degrees, and largest centre error after the best scale as a share of the
// path's length (camera 0 fixes position and orientation of both frames).
std::pair<double, double> pose_errors(const Solution& s, const Scene& scene) {
  double num = 0, den = 0, length = 0;
  for (std::size_t i = 0; i < s.poses.size(); ++i) {
    const Vec3 truth = camera_center(scene.cameras[i]);
    num += vec::dot(s.poses[i].center, truth);
    den += vec::dot(s.poses[i].center, s.poses[i].center);
    length = std::max(length, vec::norm(truth));
  }
  // This scale minimises the summed squared distance between the scaled centres and the true ones.
  // It needs a centre away from the origin, which camera 1 at distance 1 provides.
  const double unit = num / den;
  double rot = 0, pos = 0;
  for (std::size_t i = 0; i < s.poses.size(); ++i) {
    rot = std::max(rot, rotation_error_deg(s.poses[i].rotation, scene.cameras[i].rotation));
    const Vec3 truth = camera_center(scene.cameras[i]);
    pos = std::max(pos, vec::norm(vec::sub(vec::scale(s.poses[i].center, unit), truth)) / length);
  }
  return {rot, pos};
}

TEST(CameraPath, RecoversKnownCamerasAndAdjustsWithinTolerance) {
  const Scene scene = make_scene(8, 1600, 0.35);
  const auto cancel = grundlage::new_cancel_flag();
  auto path = build_camera_path(scene.pairs, cancel);
  ASSERT_TRUE(path) << path.error().text;
  ASSERT_EQ(path->poses.size(), 8u);
  EXPECT_EQ(path->poses[0].center, (Vec3{0, 0, 0}));
  // The first step defines the unit of length, so its scale is 1.
  EXPECT_NEAR(path->steps[0].scale, 1.0, 1e-12);
  EXPECT_GT(count_multi_view_tracks(*path), 100u);
  const auto [rot0, pos0] = pose_errors(*path, scene);
  // The path alone drifts a little; the adjustment brings it within 0.1° and 0.5 %.
  EXPECT_LT(rot0, 0.3);
  EXPECT_LT(pos0, 0.01);
  ASSERT_TRUE(reconcile_path_observations(*path, scene.pairs));

  const double w = estimate_drift_limit(*path);
  EXPECT_GE(w, 0.002);
  EXPECT_LE(w, 0.015);
  // The fourth argument is the depth shift of an unconstrained run. A shift of 0 lies within the
  // drift limit w, so this run is not stabilised.
  auto adjusted = adjust_bundle(*path, scene.pairs, cancel, 0, w);
  ASSERT_TRUE(adjusted) << adjusted.error().text;
  const Adjustment& a = adjusted->adjustment;
  EXPECT_FALSE(a.stabilized);
  ASSERT_GE(a.costs.size(), 2u);
  // The list holds the starting cost and then the cost after each accepted step, so it falls
  // strictly and has at most one entry more than there were attempts.
  for (std::size_t i = 1; i < a.costs.size(); ++i) EXPECT_LT(a.costs[i], a.costs[i - 1]);
  EXPECT_LE(a.costs.size(), a.attempts + 1);
  EXPECT_LE(a.attempts, 30u);
  const auto [rot1, pos1] = pose_errors(adjusted->solution, scene);
  EXPECT_LT(rot1, 0.1);
  EXPECT_LT(pos1, 0.005);
  EXPECT_LT(rot1, rot0);
  // The adjustment must keep the distance between the first two cameras at 1, since nothing else
  // fixes the scale.
  EXPECT_NEAR(vec::norm(adjusted->solution.poses[1].center), 1.0, 1e-9);

  // Same input, same bytes: the parallel blocks sum in a fixed order.
  auto again = adjust_bundle(*path, scene.pairs, cancel, 0, w);
  ASSERT_TRUE(again);
  EXPECT_EQ(grundlage::json::write(again->solution).value(),
            grundlage::json::write(adjusted->solution).value());

  // Taking the adjustment back returns the path before it, also after a trip through its stored form.
  auto stored = grundlage::json::read<Adjustment>(grundlage::json::write(a).value());
  ASSERT_TRUE(stored) << stored.error().text;
  auto undone = undo_adjustment(*stored, adjusted->solution, scene.pairs);
  ASSERT_TRUE(undone) << undone.error().text;
  // Compared exactly: the record carries the original cameras, so the undo restores them without
  // rounding.
  EXPECT_EQ(undone->poses, path->poses);
  for (std::size_t j = 0; j < path->points.size(); ++j) EXPECT_EQ(undone->points[j].xyz, path->points[j].xyz);

  // A stale or edited record never replaces the path.
  Adjustment edited = a;
  edited.costs.back() *= 1.001;
  EXPECT_EQ(undo_adjustment(edited, adjusted->solution, scene.pairs).error().text, kAdjustmentText);
  // Starting again from the valid record keeps the earlier edit out of the next case.
  edited = a;
  // The stored limit may not differ from the recomputed one even by 2e-10.
  edited.drift_limit = *a.drift_limit + 2e-10;
  EXPECT_FALSE(undo_adjustment(edited, adjusted->solution, scene.pairs));
  edited = a;
  edited.version = 2;
  EXPECT_FALSE(undo_adjustment(edited, adjusted->solution, scene.pairs));
  edited.drift_limit.reset();
  edited.version = 4;
  EXPECT_FALSE(undo_adjustment(edited, adjusted->solution, scene.pairs));
  edited = a;
  // nextafter moves the focal length to the neighbouring double, the smallest change possible, and
  // the record is still refused.
  edited.original_cameras[1].frame.focal[0] = std::nextafter(edited.original_cameras[1].frame.focal[0], 1e9);
  EXPECT_FALSE(undo_adjustment(edited, adjusted->solution, scene.pairs));
  edited = a;
  // A stabilised flag contradicts the recorded shift of 0, which lies within the limit.
  edited.stabilized = true;
  EXPECT_FALSE(undo_adjustment(edited, adjusted->solution, scene.pairs));

  // Visibility: every track gets an entry and a track never conflicts with its own views.
  const auto vis = evaluate_visibility(adjusted->solution);
  ASSERT_EQ(vis.size(), adjusted->solution.points.size());
  for (std::size_t j = 0; j < vis.size(); ++j)
    EXPECT_EQ(vis[j].two_views, adjusted->solution.points[j].views.size() == 2);
}

TEST(CameraPath, StabilisedRunHoldsDepths) {
  const Scene scene = make_scene(4, 900, 0.35, 11);
  const auto cancel = grundlage::new_cancel_flag();
  auto path = build_camera_path(scene.pairs, cancel);
  ASSERT_TRUE(path) << path.error().text;
  const double w = estimate_drift_limit(*path);
  // The shift goes just past the limit on the negative side, for example -0.006 for a limit of
  // 0.005. Its size decides, not its sign, and the run is stabilised.
  auto run = adjust_bundle(*path, scene.pairs, cancel, -(w + 0.001), w);
  ASSERT_TRUE(run) << run.error().text;
  EXPECT_TRUE(run->adjustment.stabilized);
  EXPECT_EQ(run->adjustment.unconstrained_shift, -(w + 0.001));
  auto undone = undo_adjustment(run->adjustment, run->solution, scene.pairs);
  ASSERT_TRUE(undone) << undone.error().text;
  EXPECT_EQ(undone->poses, path->poses);
}

TEST(CameraPath, RefusesBadChainsWithTheirMessages) {
  const auto cancel = grundlage::new_cancel_flag();
  const Scene scene = make_scene(3, 600, 0.2);
  EXPECT_EQ(build_camera_path({}, cancel).error().text, kPairText);
  std::vector<InputPair> sixty(60, scene.pairs[0]);
  EXPECT_EQ(build_camera_path(sixty, cancel).error().text, kPairText);

  std::vector<InputPair> pairs = scene.pairs;
  // The later camera of pair 0 is the earlier camera of pair 1, so both pairs must state the same
  // focal lengths.
  pairs[1].a.focal[1] += 0.5;
  EXPECT_EQ(build_camera_path(pairs, cancel).error().text, kPairText);

  pairs = scene.pairs;
  pairs[0].planar = true;
  EXPECT_EQ(
      build_camera_path(pairs, cancel).error().text,
      "Bild 1 → 2 · Nahezu ebene Zuordnung oder Drehung. Weitere Aufnahmen mit Perspektivwechsel wählen.");

  // A camera that only turned gives the rotation message behind the pair prefix.
  pairs = scene.pairs;
  // Equal observations on both sides mean no rotation and no baseline, which leaves nothing to
  // triangulate.
  for (Tie& t : pairs[0].ties) t.b = t.a;
  EXPECT_EQ(
      build_camera_path(pairs, cancel).error().text,
      "Bild 1 → 2 · Fast reine Drehung oder zu geringe Basis. Seitlich versetzte Aufnahmen mit gemeinsam "
      "sichtbarer Tiefe wählen.");

  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  // A cancelled flag gives its own text, so callers can tell a stop from a bad chain. The path for
  // the adjustment below is therefore built with the other flag.
  EXPECT_EQ(build_camera_path(scene.pairs, stopped).error().text, grundlage::kCancelledText);
  auto path = build_camera_path(scene.pairs, cancel);
  ASSERT_TRUE(path);
  EXPECT_EQ(adjust_bundle(*path, scene.pairs, stopped, 0, 0.005).error().text, grundlage::kCancelledText);
}

TEST(CameraPath, TiesThatDisagreeWithTheirTrackAreRejected) {
  const auto cancel = grundlage::new_cancel_flag();
  Scene scene = make_scene(3, 600, 0);
  // The earlier view of pair 1's first tie moves away from the view its track recorded in pair 0.
  const std::uint32_t feature = scene.pairs[1].ties[0].a.feature;
  bool tracked = false;
  // The feature must also end a tie in pair 0; without a track there would be no earlier view to
  // disagree with.
  for (const Tie& t : scene.pairs[0].ties) tracked |= t.b.feature == feature;
  ASSERT_TRUE(tracked);
  // The shift is 2.7 pixels at a focal length of 800. Further down 0.3 is taken off again, and at
  // 2.4 pixels the tie is kept, so the limit lies between the two.
  scene.pairs[1].ties[0].a.ray[0] += 2.7 / 800;
  auto path = build_camera_path(scene.pairs, cancel);
  ASSERT_TRUE(path) << path.error().text;
  const auto& rejected = path->steps[1].rejected;
  EXPECT_NE(
      std::find(
          rejected.begin(), rejected.end(), std::pair{scene.pairs[1].ties[0].index, Reason::Inconsistent}),
      rejected.end());
  // A rejected tie is listed in its step, which is why the path still accounts for the pairs and
  // reconciles.
  EXPECT_TRUE(reconcile_path_observations(*path, scene.pairs));
  scene.pairs[1].ties[0].a.ray[0] -= 0.3 / 800;
  path = build_camera_path(scene.pairs, cancel);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->steps[1].rejected.empty());
}

TEST(CameraPath, TwoCamerasKeepTheirUnitDistance) {
  const auto cancel = grundlage::new_cancel_flag();
  const Scene scene = make_scene(2, 400, 0.3);
  const Solution path = build_camera_path(scene.pairs, cancel).value();
  const auto r = adjust_bundle(path, scene.pairs, cancel, 0, 0.005).value();
  EXPECT_NEAR(vec::norm(r.solution.poses[1].center), 1.0, 1e-12);
  EXPECT_EQ(r.solution.poses[0], path.poses[0]);
  // A camera-1 increment along its own baseline is removed; one that stretches it by 1.25 is refused.
  const Vec3 t = pose_transform(path.poses[1]).translation;
  // The list starts at camera 1, as camera 0 is held fixed. Half of t added along t would only
  // change the length of the baseline, so the centre stays where it was.
  const auto same = apply_adjustment_step(path, {{0, 0, 0, 0.5 * t[0], 0.5 * t[1], 0.5 * t[2]}}, {});
  ASSERT_TRUE(same);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(same->poses[1].center[k], path.poses[1].center[k], 1e-15);
  const Vec3 side = vec::normalized(vec::cross(t, {0, 1, 0}));
  // The push is at right angles to a baseline of length 1, so the new length is sqrt(1 + push²).
  // With push = 0.75 that is exactly 1.25.
  const double push = std::sqrt(1.25 * 1.25 - 1);
  EXPECT_EQ(apply_adjustment_step(path, {{0, 0, 0, push * side[0], push * side[1], push * side[2]}}, {})
                .error()
                .text,
            kAdjustmentText);
}

TEST(CameraPath, ExactPathIsLeftAsItIs) {
  const auto cancel = grundlage::new_cancel_flag();
  const Scene scene = make_scene(3, 500, 0);
  const Solution path = build_camera_path(scene.pairs, cancel).value();
  const auto r = adjust_bundle(path, scene.pairs, cancel, 0, 0.005).value();
  // Only the starting cost is recorded: six attempts ran, none was accepted, and the solution is
  // returned unchanged.
  ASSERT_EQ(r.adjustment.costs.size(), 1u);
  EXPECT_EQ(r.solution, path);
  EXPECT_EQ(r.adjustment.rms.size(), 1u);
  EXPECT_EQ(r.adjustment.attempts, 6u);
}

TEST(Reconcile, RefusesEveryDisagreement) {
  const Scene scene = make_scene(3, 600, 0.2);
  const auto cancel = grundlage::new_cancel_flag();
  const Solution good = build_camera_path(scene.pairs, cancel).value();
  ASSERT_TRUE(reconcile_path_observations(good, scene.pairs));
  // Each case spoils a copy of a good solution or of its pairs and names the text expected in
  // return. The edits capture nothing, so they fit a plain function pointer.
  struct Case {
    const char* name;
    void (*edit)(Solution&, std::vector<InputPair>&);
    const char* text;
  };
  const Case cases[] = {
      {"pose_1_off_unit",
       [](Solution& s, std::vector<InputPair>&) {
         s.poses[1].center = vec::scale(s.poses[1].center, 1.0000002);
       },
       kMismatchText},
      {"shared_feature",
       [](Solution& s, std::vector<InputPair>&) { s.points[1].views[0].image = s.points[0].views[0].image; },
       kMismatchText},
      {"camera_out_of_range",
       [](Solution& s, std::vector<InputPair>&) { s.points[0].views.back().camera = 5; },
       kMismatchText},
      {"rejected_twice",
       [](Solution& s, std::vector<InputPair>&) {
         // Listing the same tie index twice is a mismatch, even with the same reason.
         s.steps[0].rejected.push_back({0, Reason::Angle});
         s.steps[0].rejected.push_back({0, Reason::Angle});
       },
       kMismatchText},
      {"unused_kept_tie",
       [](Solution&, std::vector<InputPair>& p) {
         Tie t = p[0].ties.back();
         // The new index and features occur nowhere else, so the tie is neither in a track nor
         // rejected. Every tie of a pair has to be one or the other.
         t.index = 90000;
         t.a.feature = 99990;
         t.b.feature = 99990;
         p[0].ties.push_back(t);
       },
       kMismatchText},
      {"pair_of_eleven_ties", [](Solution&, std::vector<InputPair>& p) { p[1].ties.resize(11); }, kPairText},
      {"moved_point",
       [](Solution& s, std::vector<InputPair>&) { s.points[3].xyz[0] += 0.01; },
       kMismatchText},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case keep one edit from hiding or causing the failure of the next.
    Solution s = good;
    std::vector<InputPair> p = scene.pairs;
    c.edit(s, p);
    auto r = reconcile_path_observations(s, p);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.text) << c.name;
  }
  Solution s = good;
  s.poses[1].center = vec::scale(s.poses[1].center, 1.00000005);
  // After the centre moves, the solution is refreshed before it is compared with the pairs again.
  // A distance off by 5e-8 is then still accepted as 1.
  ASSERT_TRUE(refresh_solution(s));
  EXPECT_TRUE(reconcile_path_observations(s, scene.pairs));
}

}  // namespace
