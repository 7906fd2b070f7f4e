// Small operations of the camera path: summaries, composition, triangulation limits, rotations, the
// two-view estimate, linearisation, costs and the adjustment record's stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

#include "Duzurazoruz/src/raumlage/paar/paar.hpp"
#include "Duzurazoruz/src/raumlage/triangulation.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"
#include "Duzurazoruz/src/raumlage_anschluss/anschluss.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/src/raumlage_spur/spur.hpp"
#include "Duzurazoruz/tests/support/python_oracle.hpp"
#include "Duzurazoruz/tests/support/scene.hpp"
#include "Duzurazoruz/tests/support/solved_scene.hpp"
#include "Grundlage/json/json.hpp"

namespace {
using namespace duzurazoruz::raumlage;
namespace json = grundlage::json;

// Checks the small operations behind the camera path one by one, mostly on inputs whose result can
// be worked out by hand. This helper supplies a solution with a single camera, number 7, and a
// single track whose errors run from 1 to n, which the summary and cost tests then adapt.
// Orientation and attachment run on synthetic scenes with known cameras, and one test hands the
// same rays to OpenCV through Python. The record tests write values as JSON and read them back,
// because both the exact text and the accepted input forms matter to stored data.
Solution one_camera_with_errors(std::size_t n) {
  Solution s;
  s.poses.resize(1);
  s.poses[0].frame.number = 7;
  Track t;
  for (std::size_t i = 0; i < n; ++i) t.views.push_back(Sight{0, {}, static_cast<double>(i + 1)});
  s.points.push_back(t);
  return s;
}

TEST(CameraRecords, PercentileAndCounts) {
  // With errors 1 to n a value equals its rank, so the percentile must be one of the errors and
  // not an interpolation: 19 out of 20, where interpolating would give 19.05, and 10 out of 10.
  for (const auto& [n, p95] : {std::pair{20, 19.0}, {10, 10.0}, {1, 1.0}}) {
    const auto r = summarize_camera_errors(one_camera_with_errors(n));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].p95, p95) << n;
    EXPECT_EQ(r[0].count, static_cast<std::uint64_t>(n));
    EXPECT_EQ(r[0].number, 7u);
  }
  Solution s = one_camera_with_errors(2);
  EXPECT_EQ(count_multi_view_tracks(s), 0u);
  // Two views are not enough for a multi-view track; the third one makes it count.
  s.points[0].views.push_back({});
  EXPECT_EQ(count_multi_view_tracks(s), 1u);
  EXPECT_NEAR(sight_rms(one_camera_with_errors(1)), 1.0, 0);
  // A solution without sights gives 0, not the NaN of a division by zero.
  EXPECT_EQ(sight_rms(Solution{}), 0.0);

  const CameraTransform rel{rotation_from_vector({0, 0, std::numbers::pi / 2}), {1, 2, 3}};
  const CameraTransform abs{identity_transform().rotation, {1, 0, 0}};
  // Scale 0 removes the relative translation {1, 2, 3}. What remains is the earlier translation
  // {1, 0, 0} turned by 90° about z, which is {0, 1, 0}.
  const CameraTransform c = compose_scaled(rel, abs, 0);
  EXPECT_NEAR(c.translation[0], 0, 1e-15);
  EXPECT_NEAR(c.translation[1], 1, 1e-15);
  EXPECT_EQ(c.translation[2], 0);
}

TEST(CameraRecords, CameraPointAndRelativeRotation) {
  const Mat3 R = rotation_from_vector({0.1, 0.2, -0.3});
  const CameraTransform T{R, {0.5, -1, 2}};
  const Pose p = make_pose(T, {});
  const Vec3 X{1, 2, 3};
  // A pose stores the camera's centre in place of the translation, so this checks that going
  // through the centre gives the same point as R X + t.
  const Vec3 a = camera_point(p, X), b = vec::add(vec::mul(R, X), T.translation);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-14);
  // Column-major storage: the product equals the row-major one transposed back.
  const Mat3 Q = rotation_from_vector({-0.4, 0.1, 0.2});
  std::array<double, 9> ca{}, cb{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) ca[c * 3 + r] = R[r][c], cb[c * 3 + r] = Q[r][c];
  const auto prod = relative_rotation(ca, cb);
  const Mat3 RQ = vec::mul(R, Q);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(prod[c * 3 + r], RQ[r][c], 1e-15);
}

TEST(CameraRecords, StepRejectedListAndPoseForms) {
  Step step;
  step.rejected = {{5, Reason::Inconsistent}};
  const std::string text = json::write(step).value();
  EXPECT_NE(text.find(R"("rejected":[[5,"Inconsistent"]])"), std::string::npos) << text;
  // A pose can be read from a plain array in member order. The object form is strict: the extra
  // key x makes it fail.
  EXPECT_TRUE(json::read<Pose>(R"([{"number":1,"focal":[1,1]},[0,0,0],[[1,0,0],[0,1,0],[0,0,1]]])"));
  EXPECT_FALSE(json::read<Pose>(
      R"({"frame":{"number":1,"focal":[1,1]},"center":[0,0,0],"rotation":[[1,0,0],[0,1,0],[0,0,1]],"x":1})"));
}

TEST(Triangulation, AngleDepthAndErrorLimits) {
  const Frame f{{1000, 1000}, 1};
  const std::vector<Frame> frames{f, f};
  // The second camera sits at distance b along x; the point at depth 10 in front of both.
  const auto two_views = [&](double angle_deg, double err_px) {
    // The first camera looks straight at the point, so this offset makes the two rays meet at the
    // wanted angle. For 3° it is about 0.524, and the second ray has x = -0.0524.
    const double b = 10 * std::tan(angle_deg / vec::kDegrees);
    const std::vector<CameraTransform> T{identity_transform(), {vec::identity(), {-b, 0, 0}}};
    // The error goes into y, across the baseline, where no change of depth can absorb it. With a
    // focal length of 1000, one pixel is 0.001 in ray units.
    std::vector<Sight> s{Sight{0, {1, {0, 0}, {}}, 0}, Sight{1, {2, {-b / 10, err_px / 1000}, {}}, 0}};
    return triangulate_track(T, frames, s);
  };
  // The smallest accepted angle lies between 0.4° and 0.5001°.
  EXPECT_EQ(two_views(0.4, 0).error(), Reason::Angle);
  ASSERT_TRUE(two_views(0.5001, 0));
  EXPECT_NEAR(two_views(3, 0)->xyz[2], 10, 1e-9);
  EXPECT_EQ(two_views(3, 6).error(), Reason::Projection);  // ≈3 px on each side
  ASSERT_TRUE(two_views(3, 2));
  // Behind the cameras: rays pointing backwards intersect at negative depth.
  const std::vector<CameraTransform> T{identity_transform(), {vec::identity(), {-1, 0, 0}}};
  // The second camera sits at x = 1 and its ray leans by 0.2 in x, while the first ray runs along
  // z. They meet where 1 + 0.2 z = 0, at z = -5.
  EXPECT_EQ(
      triangulate_track(T, frames, {Sight{0, {1, {0, 0}, {}}, 0}, Sight{1, {2, {0.2, 0}, {}}, 0}}).error(),
      Reason::Behind);
  // A single sight spans no angle and is refused for that reason.
  EXPECT_EQ(triangulate_track(T, frames, {Sight{0, {1, {0, 0}, {}}, 0}}).error(), Reason::Angle);
}

TEST(Rotation, VectorFormAndRefinementEdges) {
  const Mat3 R = rotation_from_vector({0, 0, std::numbers::pi / 2});
  const Vec3 y = vec::mul(R, Vec3{1, 0, 0});
  EXPECT_NEAR(y[0], 0, 1e-15);
  EXPECT_NEAR(y[1], 1, 1e-15);
  // The zero vector has no axis to divide by its length, and must give exactly the identity.
  EXPECT_EQ(rotation_from_vector({0, 0, 0}), vec::identity());
  const CameraTransform T{vec::identity(), {0, 0, 0}};
  // An update holds the rotation vector in its first three entries and the translation in its last
  // three.
  const CameraTransform moved = apply_pose_update(T, {0, 0, 0, 1, 2, 3});
  EXPECT_EQ(moved.rotation, vec::identity());
  EXPECT_EQ(moved.translation, (Vec3{1, 2, 3}));
}

TEST(RelativeOrientation, RecoversMotionAndIsDeterministic) {
  const auto scene = duzurazoruz::testing::make_scene(2, 400, 0.3);
  const auto cancel = grundlage::new_cancel_flag();
  const auto a = orient_image_pair(scene.pairs[0], cancel);
  ASSERT_TRUE(a) << a.error().text;
  const auto b = orient_image_pair(scene.pairs[0], nullptr);  // without a flag: the same, uncancellable
  ASSERT_TRUE(b) << b.error().text;
  // Exact comparison on purpose: two runs on the same pair must agree to the last bit, with or
  // without a cancel flag.
  EXPECT_EQ(a->rotation, b->rotation);
  EXPECT_EQ(a->translation, b->translation);
  const CameraTransform& truth = scene.cameras[1];
  const Vec3 dir = vec::normalized(truth.translation);
  // Two images fix the direction of the motion but not its length, so only directions are
  // compared. A dot product above cos(0.3°) means less than 0.3° between them.
  EXPECT_GT(vec::dot(dir, a->translation), std::cos(0.3 / vec::kDegrees));
  const Mat3 d = vec::mul(a->rotation, vec::transpose(truth.rotation));
  EXPECT_LT(std::acos(std::min(1.0, (d[0][0] + d[1][1] + d[2][2] - 1) / 2)) * vec::kDegrees, 0.05);
  // Two thirds of the ties must count as positive; multiplying out keeps the comparison in
  // integers.
  EXPECT_GE(3 * a->positive, 2 * scene.pairs[0].ties.size());
  // An already optimal pose comes back from the refinement.
  std::vector<RayPair> exact;
  const auto clean = duzurazoruz::testing::make_scene(2, 200, 0);
  for (const Tie& t : clean.pairs[0].ties) exact.push_back({t.a.ray, t.b.ray});
  const Vec3 t1 = vec::normalized(clean.cameras[1].translation);
  const auto [R2, t2] = refine_relative_pose(clean.cameras[1].rotation, t1, exact, 800);
  EXPECT_LT(vec::norm(vec::sub(t2, t1)), 1e-9);
  // An empty list of rays counts as a pure rotation.
  EXPECT_EQ(is_pure_rotation({}, 800), true);
}

// OpenCV's essential matrix and pose recovery on the same normalised rays.
TEST(RelativeOrientation, AgreesWithOpenCv) {
  const auto scene = duzurazoruz::testing::make_scene(2, 400, 0.3, 21);
  const InputPair& pair = scene.pairs[0];
  const auto ours = orient_image_pair(pair, grundlage::new_cancel_flag()).value();
  std::ostringstream s;
  // Seventeen significant digits carry a double through text unchanged, so Python works on the
  // same rays.
  s.precision(17);
  s << "a = np.array([";
  for (const Tie& t : pair.ties) s << '[' << t.a.ray[0] << ',' << t.a.ray[1] << "],";
  s << "])\nb = np.array([";
  for (const Tie& t : pair.ties) s << '[' << t.b.ray[0] << ',' << t.b.ray[1] << "],";
  // The rays are already normalised, hence the identity as camera matrix and a threshold of 1.0 /
  // 800, one pixel at a focal length of 800. OpenCV can stack several 3×3 solutions in E, and
  // E[:3] takes the first.
  s << "])\nE, _ = cv2.findEssentialMat(a, b, np.eye(3), cv2.RANSAC, 0.999, 1.0 / 800)\n"
    << "_, R, t, _ = cv2.recoverPose(E[:3], a, b, np.eye(3))\n"
    << "print(' '.join(repr(float(v)) for v in list(R.reshape(-1)) + list(t.reshape(-1))))\n";
  const std::string out = duzurazoruz::testing::run_python(s.str());
  if (out.rfind("SKIP", 0) == 0) GTEST_SKIP() << "python3 with numpy and OpenCV not available";
  std::istringstream in(out);
  Mat3 R;
  Vec3 t;
  for (auto& row : R)
    for (double& v : row) ASSERT_TRUE(in >> v) << out;
  for (double& v : t) ASSERT_TRUE(in >> v) << out;
  // Both near the truth, ours (refined on all ties) at least as near as OpenCV's RANSAC estimate.
  const auto angle = [](const Mat3& a, const Mat3& b) {
    const Mat3 d = vec::mul(a, vec::transpose(b));
    return std::acos(std::min(1.0, (d[0][0] + d[1][1] + d[2][2] - 1) / 2)) * vec::kDegrees;
  };
  // Both vectors are normalised first, because the length of a two-view translation carries no
  // meaning.
  const auto off = [](const Vec3& a, const Vec3& b) {
    return std::acos(std::min(1.0, vec::dot(vec::normalized(a), vec::normalized(b)))) * vec::kDegrees;
  };
  const CameraTransform& truth = scene.cameras[1];
  EXPECT_LT(angle(R, truth.rotation), 1.0);
  EXPECT_LT(off(t, truth.translation), 10.0);
  EXPECT_LE(angle(ours.rotation, truth.rotation), angle(R, truth.rotation));
  EXPECT_LE(off(ours.translation, truth.translation), off(t, truth.translation));
  EXPECT_LT(angle(ours.rotation, truth.rotation), 0.1);
  EXPECT_LT(off(ours.translation, truth.translation), 1.0);
}

TEST(RelativeOrientation, PureRotationNeedsNineTenths) {
  const Mat3 R = rotation_from_vector({0.02, -0.05, 0.01});
  const auto rays = [&](int turned) {
    std::vector<RayPair> out;
    for (int i = 0; i < 100; ++i) {
      const Vec2 a{-0.5 + 0.01 * i, 0.3 - 0.006 * i};
      const Vec3 b = vec::mul(R, Vec3{a[0], a[1], 1});
      // the others are 5 px off the turned ray
      const double off = i < turned ? 0 : 5.0 / 800;
      out.push_back({a, {b[0] / b[2] + off, b[1] / b[2]}});
    }
    return out;
  };
  // The limit is inclusive: 90 turned rays out of 100 are a pure rotation, 89 are not.
  EXPECT_TRUE(is_pure_rotation(rays(90), 800));
  EXPECT_FALSE(is_pure_rotation(rays(89), 800));
}

// The later camera of a pair attached from the tracks its earlier camera already sees.
TEST(Attach, NeedsEightScaleCandidates) {
  const auto scene = duzurazoruz::testing::make_scene(3, 400, 0);
  const CameraTransform& prev = scene.cameras[1];
  const CameraTransform& next = scene.cameras[2];
  CameraTransform rel{vec::mul(next.rotation, vec::transpose(prev.rotation)), {}};
  // The relative translation is t_next - R_rel t_prev, cut to unit length as a two-view estimate
  // would give it. The attachment has to find the lost length again from the tracks' points.
  rel.translation = vec::normalized(vec::sub(next.translation, vec::mul(rel.rotation, prev.translation)));
  const auto attach = [&](std::size_t n) {
    InputPair pair = scene.pairs[1];
    pair.ties.resize(n);
    std::vector<Track> tracks;
    std::map<std::uint32_t, std::size_t> earlier;
    for (const Tie& t : pair.ties) {
      // The map leads from a feature of the earlier camera to its track. It is filled before
      // push_back, while the size is still the index of the track about to be added.
      earlier[t.a.feature] = tracks.size();
      // In these scenes a feature's number is also the index of its point, so each track starts
      // with the exact position.
      tracks.push_back(Track{{Sight{1, t.a, 0}}, scene.points[t.a.feature], 0, 0});
    }
    return attach_images_to_path(pair, tracks, earlier, prev, rel);
  };
  EXPECT_FALSE(attach(7));
  const auto eight = attach(8);
  ASSERT_TRUE(eight);
  EXPECT_EQ(eight->common, 8u);
  const auto many = attach(60);
  ASSERT_TRUE(many);
  // Matching the true translation, and not only its direction, shows that the scale was recovered.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(many->transform.translation[k], next.translation[k], 1e-6);
}

TEST(AdjustmentModel, LinearisationMatchesDifferences) {
  const CameraTransform T{rotation_from_vector({0.1, -0.2, 0.05}), {0.3, -0.1, 0.2}};
  const Vec3 X{0.4, -0.3, 5};
  const Vec2 f{900, 905}, ray{0.05, -0.07};
  const auto L = linearize_sight(T, X, f, ray).value();
  const auto predicted = [&](const CameraTransform& t, const Vec3& p) {
    const Vec3 q = vec::add(vec::mul(t.rotation, p), t.translation);
    return Vec2{f[0] * q[0] / q[2], f[1] * q[1] / q[2]};
  };
  const Vec2 p0 = predicted(T, X);
  const double h = 1e-7;
  // Columns 0 to 5 are the pose update, 6 to 8 the point, and column 9 holds the measured minus
  // the predicted position in pixels.
  for (int k = 0; k < 9; ++k) {
    Vec6 d{};
    Vec3 Xp = X;
    if (k < 6)
      d[k] = h;
    else
      Xp[k - 6] += h;
    // The pose is moved through apply_pose_update, so the derivatives are tested for the same kind
    // of increment that the adjustment later applies.
    const Vec2 p1 = predicted(apply_pose_update(T, d), Xp);
    EXPECT_NEAR((p1[0] - p0[0]) / h, L.rows[0][k], 1e-3 * (1 + std::abs(L.rows[0][k]))) << k;
    EXPECT_NEAR((p1[1] - p0[1]) / h, L.rows[1][k], 1e-3 * (1 + std::abs(L.rows[1][k]))) << k;
  }
  EXPECT_NEAR(L.rows[0][9], f[0] * ray[0] - p0[0], 1e-9);
  // A point behind the camera has no usable projection and is refused.
  EXPECT_EQ(linearize_sight(T, {0, 0, -10}, f, ray).error().text, kAdjustmentText);
}

TEST(AdjustmentModel, CostsDriftLimitAndDepthShift) {
  Solution s = one_camera_with_errors(1);
  s.points[0].views[0].error = 0.9;
  // With an error of 0.9 the logarithmic part is 0.81 log(1 + 0.81 / 0.81). The last argument 3
  // mixes 15 % squared error with 85 % of that part, about 0.599; with 1 only the logarithmic part
  // counts, about 0.561.
  EXPECT_NEAR(adjustment_cost(s, s, false, 3), 0.15 * 0.81 + 0.85 * 0.81 * std::log(2.0), 1e-15);
  EXPECT_NEAR(adjustment_cost(s, s, false, 1), 0.81 * std::log(2.0), 1e-15);
  EXPECT_EQ(estimate_drift_limit(s), 0.005);
  auto solved = duzurazoruz::testing::make_solved_scene(5, 300, 3, 0);
  for (Track& t : solved.solution.points)
    for (Sight& v : t.views) v.error = 1e-6;
  // Tiny errors end exactly at the lower bound 0.002 and large ones below exactly at the upper
  // bound 0.015, so the estimate is clamped.
  EXPECT_EQ(estimate_drift_limit(solved.solution), 0.002);
  for (Track& t : solved.solution.points)
    for (Sight& v : t.views) v.error = 2;
  EXPECT_EQ(estimate_drift_limit(solved.solution), 0.015);

  Solution base;
  for (int i = 0; i < 12; ++i) {
    Track t;
    t.views.resize(3);
    t.xyz = {0, 0, 2.0 + i};
    base.points.push_back(t);
  }
  EXPECT_EQ(measure_depth_shift(base, base), 0);
  Solution moved = base;
  for (Track& t : moved.points) t.xyz[2] *= 1.02;
  // The shift is relative, so points at depths from 2 to 13, all stretched by 1.02, agree on 0.02.
  EXPECT_NEAR(measure_depth_shift(moved, base), 0.02, 1e-12);
  moved.points.pop_back();
  EXPECT_EQ(measure_depth_shift(moved, base), 0);
  // The prior skips a reference depth of 0.1 or less.
  Solution near = base, ref = base;
  ref.points[0].xyz[2] = 0.1;
  // This point sits at depth 5 against a reference of 0.1. The cost still equals that of base
  // against itself, so the pair adds nothing to the prior.
  near.points[0].xyz[2] = 5;
  EXPECT_EQ(adjustment_cost(near, ref, true, 3), adjustment_cost(base, base, true, 3));
}

TEST(AdjustmentRecord, StoredFormKeepsOptionalDriftLimit) {
  Adjustment a;
  a.version = 2;
  a.costs = {5, 4};
  a.rms = {1, 0.9};
  a.before = {{1, 10, 0.5, 0.9}};
  const std::string text = json::write(a).value();
  // An unset drift limit is left out of the text altogether, and reading such a record gives an
  // equal one back.
  EXPECT_EQ(text.find("drift_limit"), std::string::npos);
  EXPECT_NE(text.find(R"("before":[[1,10,0.5,0.9]])"), std::string::npos) << text;
  EXPECT_EQ(json::read<Adjustment>(text).value(), a);
  a.version = 3;
  a.drift_limit = 0.004;
  EXPECT_EQ(json::read<Adjustment>(json::write(a).value()).value(), a);
}

TEST(RefinementRecord, StoredForms) {
  const std::string relink =
      R"({"point":3,"camera":2,"observation":{"feature":4,"ray":[0.1,-0.2],"pixel":[812.0,406.5]}})";
  const Relink r = json::read<Relink>(relink).value();
  EXPECT_EQ(json::write(r).value(), relink);
  // The positional form is read as well, with whole numbers accepted for pixel coordinates.
  // Writing uses the named form, with 812.0 keeping its decimal.
  EXPECT_EQ(json::read<Relink>(R"([3, 2, [4, [0.1, -0.2], [812, 406.5]]])").value(), r);
  EXPECT_EQ(json::read<Relink>("[3, 2]").error().text,
            "invalid length 2, expected struct Relink with 3 elements at line 1 column 6");
  Refinement ref;
  ref.version = 1;
  ref.changes = {r};
  Track t;
  t.views = {Sight{0, {}, 0.5}, Sight{1, {}, 0.25}};
  ref.original = {{3, t}};
  const std::string text = json::write(ref).value();
  // rfind from position 0 only matches at the start, so this also fixes the order of the first
  // members.
  EXPECT_EQ(text.rfind(R"({"version":1,"changes":[{"point":3)", 0), 0u) << text;
  EXPECT_NE(text.find(R"("original":[[3,{"xyz")"), std::string::npos) << text;
  EXPECT_EQ(json::read<Refinement>(text).value(), ref);
}

TEST(LensRescale, KeepsDistortion) {
  const Lens lens{{4000, 3000}, 3200, 3200, 2000, 1500, -0.05, 0.01, 0.001, -0.001};
  const Lens small = rescale_lens(lens, 1000, 750).value();
  // The width shrinks from 4000 to 1000, so focal lengths and centre are divided by 4: 3200
  // becomes 800 and 1500 becomes 375. The distortion acts on normalised rays and stays.
  EXPECT_EQ(small.fx, 800);
  EXPECT_EQ(small.cy, 375);
  EXPECT_EQ(small.k2, 0.01);
  EXPECT_EQ(small.size, (std::array<std::uint32_t, 2>{1000, 750}));
  // 40 × 30 keeps the aspect ratio and is still refused.
  EXPECT_FALSE(rescale_lens(lens, 40, 30));
}

}  // namespace
