// From pixels to poses: a textured box room rendered through known cameras is detected, matched, chained,
// adjusted, and its tracks are refined in the images and taken back.
#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/bildfolge/zuordnung/matching.hpp"
#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/src/raumlage_pfad/path.hpp"
#include "Duzurazoruz/src/raumlage_spur/spur.hpp"
#include "Duzurazoruz/tests/support/render.hpp"
#include "Duzurazoruz/tests/support/scene.hpp"

namespace {
using namespace duzurazoruz;
using namespace duzurazoruz::raumlage;

// Renders a textured room through five known cameras and follows the pixels through corner
// detection, matching, the camera path and the bundle adjustment, then measures the poses against
// the truth. The rendering tests share one set of corners and pairs, which rendered() builds on
// its first call and hands out as const, so a test that changes data works on its own copy. The
// refinement test starts from the unadjusted path, relinks tracks in the images and expects the
// undo to give back exactly that path. The pixel-to-ray test needs no rendering, only the lens and
// the photo sizes.
const Lens kLens{{800, 600}, 560, 560, 402, 297, -0.04, 0.01, 0.0005, -0.0003};

// truth and corners hold one entry per camera; pairs holds one fewer, and pairs[c] joins cameras c
// and c + 1.
struct Rendered {
  std::vector<CameraTransform> truth;
  std::vector<bildfolge::CornerSet> corners;
  std::vector<InputPair> pairs;
};

const Rendered& rendered() {
  static const Rendered r = [] {
    Rendered out;
    const auto cancel = grundlage::new_cancel_flag();
    for (int c = 0; c < 5; ++c) {
      CameraTransform T{
          c == 0 ? vec::identity() : duzurazoruz::testing::rotation_xyz(0.006 * c, -0.035 * c, 0.004 * c),
          {}};
      const Vec3 centre{0.22 * c, 0.04 * c, 0.08 * c};
      // The translation is minus the rotated centre, so camera_center gives the chosen centre
      // back. Camera 0 gets the identity and a zero centre, which puts the truth in the same frame
      // as the path.
      const Vec3 rc = vec::mul(T.rotation, centre);
      T.translation = vec::scale(rc, -1);
      out.truth.push_back(T);
      out.corners.push_back(
          bildfolge::detect_corners(duzurazoruz::testing::render_room(T, kLens), cancel).value());
    }
    const Frame frame{{kLens.fx, kLens.fy}, 0};
    for (std::size_t c = 0; c + 1 < out.corners.size(); ++c) {
      const bildfolge::Pair pair =
          bildfolge::match_features(out.corners[c], out.corners[c + 1], cancel).value();
      InputPair in;
      in.a = in.b = frame;
      // Frame numbers start at 1 while cameras count from 0: the pair at c = 0 joins frames 1 and
      // 2.
      in.a.number = static_cast<std::uint32_t>(c + 1);
      in.b.number = static_cast<std::uint32_t>(c + 2);
      in.planar = pair.planar;
      std::uint32_t index = 0;
      for (const bildfolge::Match& m : pair.inliers) {
        const auto ra = optik::undistort_pixel(kLens, m.a), rb = optik::undistort_pixel(kLens, m.b);
        // A match with a pixel that cannot be undistorted is dropped before index++ runs, so the
        // tie indexes stay consecutive from 0.
        if (!ra || !rb) continue;
        in.ties.push_back({Observation{m.ia, *ra, m.a}, Observation{m.ib, *rb, m.b}, index++});
      }
      out.pairs.push_back(std::move(in));
    }
    return out;
  }();
  return r;
}

TEST(ImageChain, RenderedRoomGivesTheKnownCameras) {
  const Rendered& r = rendered();
  for (const auto& set : r.corners) {
    EXPECT_GT(set.count, 600u);
    EXPECT_GT(set.coverage, 0.9);
  }
  for (const InputPair& p : r.pairs) {
    EXPECT_GT(p.ties.size(), 200u);
    EXPECT_FALSE(p.planar);
  }
  const auto cancel = grundlage::new_cancel_flag();
  auto path = build_camera_path(r.pairs, cancel);
  ASSERT_TRUE(path) << path.error().text;
  ASSERT_TRUE(reconcile_path_observations(*path, r.pairs));
  auto adjusted = adjust_bundle(*path, r.pairs, cancel, 0, estimate_drift_limit(*path));
  ASSERT_TRUE(adjusted) << adjusted.error().text;
  const Solution& s = adjusted->solution;
  // The path measures in units of the distance between its first two cameras, so the true centres
  // are divided by that distance, about 0.237 here.
  const double unit = vec::norm(camera_center(r.truth[1]));
  for (std::size_t i = 0; i < s.poses.size(); ++i) {
    const Mat3 d = vec::mul(s.poses[i].rotation, vec::transpose(r.truth[i].rotation));
    // The trace of a rotation is 1 + 2 cos(angle). The cap at 1 keeps rounding from pushing acos
    // out of its domain, where it would give NaN.
    EXPECT_LT(std::acos(std::min(1.0, (d[0][0] + d[1][1] + d[2][2] - 1) / 2)) * vec::kDegrees, 0.1) << i;
    const Vec3 truth = vec::scale(camera_center(r.truth[i]), 1 / unit);
    // The tolerance grows with the distance from camera 0: 0.02 for camera 4 at distance 4, and
    // never below 0.005, since camera 0 itself sits at distance 0.
    EXPECT_LT(vec::norm(vec::sub(s.poses[i].center, truth)), 0.005 * std::max(1.0, vec::norm(truth))) << i;
  }
}

TEST(ImageChain, TrackRefinementAppliesAndTakesBack) {
  const Rendered& r = rendered();
  const auto cancel = grundlage::new_cancel_flag();
  const Solution path = build_camera_path(r.pairs, cancel).value();
  std::vector<bildfolge::GrayImage> images;
  for (const auto& set : r.corners) images.push_back(set.image);
  SeriesImages series{kLens, std::vector<std::array<std::uint32_t, 2>>(5, kLens.size)};
  const std::vector<std::uint64_t> index{0, 1, 2, 3, 4};
  auto refined = refine_tracks_in_images(path, r.pairs, r.pairs.size(), images, series, index, cancel);
  ASSERT_TRUE(refined) << refined.error().text;
  const Refinement& ref = refined->refinement;
  EXPECT_EQ(ref.version, 1);
  ASSERT_FALSE(ref.changes.empty());
  for (const Relink& l : ref.changes) EXPECT_GE(l.camera, 2u);
  // The refined solution agrees with the pairs after the record's changes are applied to them, so
  // these pairs are rebuilt before reconciling.
  auto pairs = refined_pairs(ref, r.pairs, r.pairs.size());
  ASSERT_TRUE(pairs);
  EXPECT_TRUE(reconcile_path_observations(refined->solution, *pairs));
  auto back = undo_track_refinement(ref, refined->solution, r.pairs, r.pairs.size());
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, path);
  // A refined track moved afterwards no longer matches its record.
  Solution moved = refined->solution;
  // The first member of an original entry is the point's index in the solution. A shift of 1e-6 in
  // one coordinate is enough for the undo to refuse.
  moved.points[ref.original[0].first].xyz[0] += 1e-6;
  EXPECT_EQ(undo_track_refinement(ref, moved, r.pairs, r.pairs.size()).error().text, kMismatchText);
  Refinement v2 = ref;
  v2.version = 2;
  EXPECT_EQ(refined_pairs(v2, r.pairs, r.pairs.size()).error().text, kRefinementText);

  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  EXPECT_EQ(
      refine_tracks_in_images(path, r.pairs, r.pairs.size(), images, series, index, stopped).error().text,
      grundlage::kCancelledText);
  EXPECT_EQ(refine_tracks_in_images(path, r.pairs, r.pairs.size(), images, series, {0, 1, 2, 3}, cancel)
                .error()
                .text,
            kPairText);
  // Four images for five cameras are refused. This shortens the shared vector, so it has to stay
  // the last case.
  images.pop_back();
  EXPECT_EQ(
      refine_tracks_in_images(path, r.pairs, r.pairs.size(), images, series, index, cancel).error().text,
      kPairText);
}

TEST(ImageChain, PixelToRayChecksThePhoto) {
  SeriesImages series{kLens, {{800, 600}, {400, 300}}};
  EXPECT_EQ(image_pixel_to_ray({std::nullopt, {{800, 600}}}, 0, {1, 1}).error().text, "Kameraprofil fehlt.");
  EXPECT_EQ(image_pixel_to_ray(series, 2, {1, 1}).error().text, "Bild fehlt.");
  // The valid range is half open: x = 800 lies outside a photo 800 pixels wide, 799.999 inside,
  // and negative zero counts as 0.
  EXPECT_EQ(image_pixel_to_ray(series, 0, {800, 1}).error().text, "Bildpunkt liegt außerhalb der Aufnahme.");
  EXPECT_TRUE(image_pixel_to_ray(series, 0, {799.999, 1}));
  EXPECT_TRUE(image_pixel_to_ray(series, 0, {-0.0, 1}));
  // A photo at half the calibration size uses the lens at twice its pixel.
  EXPECT_EQ(image_pixel_to_ray(series, 1, {100, 50}).value(),
            image_pixel_to_ray(series, 0, {200, 100}).value());
}

}  // namespace
