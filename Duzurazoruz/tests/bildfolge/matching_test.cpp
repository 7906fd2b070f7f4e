// Matching two images and choosing their two-view model; OpenCV's fits on the same correspondences as an
// outside reference.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <random>
#include <sstream>

#include "Duzurazoruz/src/bildfolge/epipolar/geometry.hpp"
#include "Duzurazoruz/src/bildfolge/zuordnung/matching.hpp"
#include "Duzurazoruz/tests/support/python_oracle.hpp"
#include "Duzurazoruz/tests/support/render.hpp"
#include "Duzurazoruz/tests/support/scene.hpp"

namespace {
using namespace duzurazoruz;
using namespace duzurazoruz::bildfolge;

// Follows two corner sets to a finished image pair: matching, refining positions, choosing between
// homography and fundamental matrix, and checking a stored pair. The inputs are a rendered room,
// an image shifted by whole pixels, or points projected through two cameras, so the right answer
// is known beforehand. The moved camera serves both the rendered and the projected scenes. The
// fits are also compared with OpenCV in a Python process, and that test is skipped where Python or
// its packages are absent.
const raumlage::Lens kLens{{640, 480}, 450, 450, 321, 238, 0, 0, 0, 0};

CornerSet corners_of(const raumlage::CameraTransform& T) {
  return detect_corners(duzurazoruz::testing::render_room(T, kLens), grundlage::new_cancel_flag()).value();
}

raumlage::CameraTransform moved_camera() {
  raumlage::CameraTransform T{duzurazoruz::testing::rotation_xyz(0.01, -0.05, 0.0), {}};
  // c is the camera centre in the world. The transform stores t = −R·c, so that R·c + t = 0 and
  // the centre maps to the camera's origin. The rotation must therefore be set before this loop
  // runs.
  const raumlage::Vec3 c{0.3, 0.05, 0.1};
  for (int i = 0; i < 3; ++i)
    T.translation[i] = -(T.rotation[i][0] * c[0] + T.rotation[i][1] * c[1] + T.rotation[i][2] * c[2]);
  return T;
}

TEST(Matching, RenderedPairIsEpipolarWithConsistentInliers) {
  const auto cancel = grundlage::new_cancel_flag();
  const CornerSet a = corners_of(raumlage::identity_transform());
  const CornerSet b = corners_of(moved_camera());
  const Pair p = match_features(a, b, cancel).value();
  EXPECT_FALSE(p.planar);
  ASSERT_TRUE(p.fundamental);
  EXPECT_GT(p.inliers.size(), 150u);
  EXPECT_GE(p.candidates, p.inliers.size());
  EXPECT_GT(p.coverage, 0.4);
  EXPECT_GT(p.motion, 1);
  // Strictly rising ia shows two things at once: the inliers are sorted, and no corner of image A
  // is used twice.
  for (std::size_t i = 1; i < p.inliers.size(); ++i) EXPECT_LT(p.inliers[i - 1].ia, p.inliers[i].ia);
  for (const Match& m : p.inliers) {
    EXPECT_LE(m.error, 1.2);
    EXPECT_LE(m.distance, 77);
  }
  // Same input, same pair, also on one thread.
  {
    // The limit lasts as long as this object, hence the inner block. Comparing whole pairs also
    // catches a result that depends on the order in which threads finish.
    tbb::global_control serial(tbb::global_control::max_allowed_parallelism, 1);
    EXPECT_EQ(match_features(a, b, cancel).value(), p);
  }
  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  EXPECT_EQ(match_features(a, b, stopped).error().text, grundlage::kCancelledText);
}

TEST(Matching, ShiftedImageIsPlanarAndRefinedToTheShift) {
  const auto cancel = grundlage::new_cancel_flag();
  const GrayImage img = duzurazoruz::testing::render_room(raumlage::identity_transform(), kLens);
  std::vector<std::uint8_t> shifted(img.width * img.height);
  // Pixel (x, y) of the copy is (x − 7, y − 3) of the original, with the border repeated. The
  // coordinates are unsigned, so without the test x = 3 would give 3 − 7 and wrap to a huge
  // column.
  for (std::uint64_t y = 0; y < img.height; ++y)
    for (std::uint64_t x = 0; x < img.width; ++x)
      shifted[y * img.width + x] =
          img.at(std::min<std::uint64_t>(x >= 7 ? x - 7 : 0, img.width - 1), y >= 3 ? y - 3 : 0);
  const CornerSet a = detect_corners(img, cancel).value();
  const CornerSet b = detect_corners(make_grey_image(img.width, img.height, shifted).value(), cancel).value();
  const Pair p = match_features(a, b, cancel).value();
  // A pure shift is a homography. It leaves the fundamental matrix undetermined, because a whole
  // family of them fits the same matches, so none may be stored.
  EXPECT_TRUE(p.planar);
  EXPECT_FALSE(p.fundamental);
  ASSERT_GT(p.inliers.size(), 200u);
  for (const Match& m : p.inliers) {
    // Corners sit on pixel centres, so their raw difference is already a whole number. The
    // tolerance tests that the refinement does not pull a match away from it.
    EXPECT_NEAR(m.b[0] - m.a[0], 7, 0.05);
    EXPECT_NEAR(m.b[1] - m.a[1], 3, 0.05);
  }
  EXPECT_NEAR(p.motion, std::hypot(7, 3), 0.05);
}

// Raster cells of 80 × 80 px in a 640 × 480 image (A) and of 40 × 40 px in a 320 × 240 image (B).
TEST(Matching, InlierCoverageCountsRasterCells) {
  const auto at = [](double ax, double ay, double bx, double by) { return Match{{ax, ay}, {bx, by}}; };
  std::vector<Match> every_cell;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) every_cell.push_back(at(80 * c + 5, 80 * r + 5, 40 * c + 5, 40 * r + 5));
  // The raster has 8 × 6 = 48 cells, and the image with fewer occupied cells decides. In "the
  // smaller share" x = 5 and 85 fill two cells of A, but x = 5 and 20 fall into one cell of B,
  // which gives 1/48. Points outside are clamped to the border cells: x = 640 gives 640 / 80 = 8
  // and counts as column 7, and y = −2 counts as row 0.
  const struct {
    const char* name;
    std::vector<Match> inliers;
    double coverage;
  } rows[] = {
      {"every cell", every_cell, 1.0},
      {"one cell", {at(1, 1, 1, 1), at(70, 70, 30, 30)}, 1.0 / 48},
      {"before the first pixel", {at(-0.4, 5, -0.4, 5), at(5, -2, 5, -2), at(5, 5, 5, 5)}, 1.0 / 48},
      {"at the far edge", {at(640, 480, 320, 240), at(639, 479, 319, 239)}, 1.0 / 48},
      {"the smaller share", {at(5, 5, 5, 5), at(85, 5, 20, 5)}, 1.0 / 48},
      {"none", {}, 0.0},
  };
  for (const auto& row : rows)
    EXPECT_DOUBLE_EQ(inlier_coverage(row.inliers, {640, 480}, {320, 240}), row.coverage) << row.name;
}

// b is scaled to image A as b·wA / wB: with the factor wA / wB taken first the last bit differs here.
TEST(Matching, MotionVectorsScaleBToImageA) {
  const std::vector<Match> m{Match{{0, 0}, {0.84, 0.47}}, Match{{1, 2}, {1, 2}}};
  const auto v = motion_vectors(m, {640, 1000}, {480, 3000});
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0][0], 1.12);
  EXPECT_EQ(v[0][1], 0.15666666666666668);
  // Each axis has its own scale. The point (1, 2) has the same raw coordinates in both images, yet
  // moves by 1/3 px in x and −4/3 px in y once b is expressed in pixels of A.
  EXPECT_DOUBLE_EQ(v[1][0], 1.0 * 640 / 480 - 1);
  EXPECT_DOUBLE_EQ(v[1][1], 2.0 / 3 - 2);
}

TEST(Matching, PatchChecksFailOnFlatPatches) {
  const GrayImage g = make_grey_image(100, 100, std::vector<std::uint8_t>(10000, 90)).value();
  // A uniform patch has no gradient to solve a shift from and no variance to divide a correlation
  // by, so both functions must report failure instead of returning a number.
  EXPECT_FALSE(refine_patch_position(g, g, {50.5, 50.5}, {50.5, 50.5}, 0));
  EXPECT_FALSE(patch_correlation(g, g, {50.5, 50.5}, {50.5, 50.5}, 0));
}

std::vector<Match> correspondences(int n, bool planar, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uni(-1, 1);
  const auto T = moved_camera();
  std::vector<Match> out;
  for (int i = 0; i < n; ++i) {
    // Braces evaluate from left to right, so the random draws keep their order. The depth runs
    // from 2 to 6, in front of the camera. A planar scene draws no depth, so with the same seed
    // its points differ from those of a general scene after the first.
    const raumlage::Vec3 X{2 * uni(rng), 1.5 * uni(rng), planar ? 5.0 : 4 + 2 * uni(rng)};
    const raumlage::Vec3 q = duzurazoruz::testing::in_camera(T, X);
    Match m;
    // Pinhole projection without distortion or rounding: X = (1, 0, 5) lands at 450 / 5 + 321 =
    // 411 and 238. Image A is the camera at the origin, so X needs no transform there.
    m.a = {450 * X[0] / X[2] + 321, 450 * X[1] / X[2] + 238};
    m.b = {450 * q[0] / q[2] + 321, 450 * q[1] / q[2] + 238};
    m.ia = m.ib = static_cast<std::uint32_t>(i);
    out.push_back(m);
  }
  return out;
}

TEST(TwoViewModel, ChoiceAndLimits) {
  const auto cancel = grundlage::new_cancel_flag();
  // Four matches would fix a homography, but the choice between the models needs eight. Seven are
  // no error: the result is simply empty.
  const auto seven = select_two_view_model(correspondences(7, true, 1), cancel).value();
  EXPECT_FALSE(seven.planar);
  EXPECT_TRUE(seven.inliers.empty());
  const auto eight = select_two_view_model(correspondences(8, true, 1), cancel).value();
  EXPECT_TRUE(eight.planar);
  EXPECT_FALSE(eight.fundamental);
  EXPECT_EQ(eight.inliers.size(), 8u);
  std::vector<Match> general = correspondences(300, false, 2);
  // Every tenth match is spoilt, 30 of 300, which is why exactly 270 must remain. The camera moves
  // mostly sideways, so the epipolar lines run roughly level and 25 px in y leaves them clearly.
  for (int i = 0; i < 30; ++i)
    general[static_cast<std::size_t>(i * 10)].b[1] += 25;  // off their epipolar lines
  const auto f = select_two_view_model(general, cancel).value();
  EXPECT_FALSE(f.planar);
  ASSERT_TRUE(f.fundamental);
  EXPECT_EQ(f.inliers.size(), 270u);
  // The same input must give the same inliers again, so the sampling may not be seeded from a
  // clock or a random device.
  EXPECT_EQ(select_two_view_model(general, cancel).value().inliers, f.inliers);
  // The matches are all default values, so the refusal has to come from their number alone.
  EXPECT_EQ(select_two_view_model(std::vector<Match>(1201), cancel).error().text,
            "Zu viele Merkmalskandidaten.");
}

TEST(TwoViewModel, IterationLimit) {
  // With w as the share of inliers and s as the sample size, the limit is ln 0.001 / ln(1 − wˢ),
  // kept between 12 and the current limit. Here w = 1 makes the logarithm infinite and the
  // quotient 0, so the lower bound applies.
  EXPECT_EQ(ransac_iteration_limit(96, 1200, 1200, 4), 12u);   // every match an inlier
  EXPECT_EQ(ransac_iteration_limit(96, 900, 1200, 4), 19u);    // ⌈ln 0.001 / ln(1 − 0.75⁴)⌉
  // w = 0.5 and s = 8 would ask for about 1765 rounds; the current limit of 352 stays.
  EXPECT_EQ(ransac_iteration_limit(352, 600, 1200, 8), 352u);  // never grows
  // (8 / 1200)⁸ ≈ 3.9 · 10⁻¹⁸ is too small to change 1 in a double, so the divisor ln 1 is 0.
  EXPECT_EQ(ransac_iteration_limit(352, 8, 1200, 8), 352u);    // 1 − wˢ rounds to 1: no cut to 12
}

// Our eight-point and DLT fits against OpenCV's on exact correspondences, compared up to sign.
TEST(TwoViewModel, FitsAgreeWithOpenCv) {
  for (const bool planar : {false, true}) {
    const std::vector<Match> m = correspondences(40, planar, 5);
    std::vector<std::uint32_t> idx(m.size());
    for (std::uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
    const Model ours = estimate_two_view_geometry(m, idx, planar).value();
    std::ostringstream s;
    // 17 significant digits bring a double back unchanged, so Python fits exactly the same points.
    s.precision(17);
    s << "a = np.array([";
    for (const Match& x : m) s << '[' << x.a[0] << ',' << x.a[1] << "],";
    s << "])\nb = np.array([";
    for (const Match& x : m) s << '[' << x.b[0] << ',' << x.b[1] << "],";
    // Model is stored column by column while numpy flattens by rows, hence the transpose before
    // printing. The norm is set to 1 as in our fit.
    s << "])\n"
      << (planar ? "M, _ = cv2.findHomography(a, b, 0)\n"
                 : "M, _ = cv2.findFundamentalMat(a, b, cv2.FM_8POINT)\n")
      << "M = M / np.linalg.norm(M)\nprint(' '.join(repr(float(v)) for v in M.T.reshape(-1)))\n";
    const std::string out = duzurazoruz::testing::run_python(s.str());
    // GTEST_SKIP leaves the whole test, including the planar round. Other unexpected output, such
    // as a Python error, fails at the number parsing below and is shown.
    if (out.rfind("SKIP", 0) == 0) GTEST_SKIP() << "python3 with numpy and OpenCV not available";
    std::istringstream in(out);
    std::array<double, 9> theirs{};
    for (double& v : theirs) ASSERT_TRUE(in >> v) << out;
    double dot = 0;
    for (int i = 0; i < 9; ++i) dot += ours[i] * theirs[i];
    // Both vectors have length 1, so their product is ±1 only if they agree up to sign. M and −M
    // describe the same model and give −1.
    EXPECT_NEAR(std::abs(dot), 1.0, 1e-9) << (planar ? "homography" : "fundamental");
  }
}

std::vector<std::uint32_t> all_of(const std::vector<Match>& m) {
  std::vector<std::uint32_t> idx(m.size());
  for (std::uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
  return idx;
}

TEST(TwoViewModel, DegenerateInputGivesNoModel) {
  const std::vector<Match> general = correspondences(8, false, 4), flat = correspondences(8, true, 4);
  // One match too few for each model: seven for the eight-point fit, three for the homography.
  EXPECT_FALSE(estimate_two_view_geometry(general, std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}, false));
  EXPECT_FALSE(estimate_two_view_geometry(flat, std::vector<std::uint32_t>{0, 1, 2}, true));
  const std::vector<Match> same(8, general[0]);
  // Eight equal points have no spread about their centre, so there is no finite factor to scale
  // them by.
  EXPECT_FALSE(normalize_image_points(same, all_of(same), false));
  EXPECT_FALSE(estimate_two_view_geometry(same, all_of(same), false));
  // A flat scene leaves a null space of more than one dimension for the epipolar fit; the homography fits.
  EXPECT_FALSE(estimate_two_view_geometry(flat, all_of(flat), false));
  EXPECT_TRUE(estimate_two_view_geometry(flat, all_of(flat), true));
}

TEST(TwoViewModel, ResidualsIgnoreScaleAndInfinity) {
  for (const bool planar : {false, true}) {
    const std::vector<Match> m = correspondences(30, planar, 6);
    const Model model = estimate_two_view_geometry(m, all_of(m), planar).value();
    double norm = 0;
    for (double v : model) norm += v * v;
    EXPECT_NEAR(norm, 1.0, 1e-12);
    Model scaled = model;
    // A model is defined only up to a factor, so neither size nor sign may alter a residual in
    // pixels.
    for (double& v : scaled) v *= -7.5;
    for (const Match& x : m) {
      EXPECT_LT(two_view_residual(model, x, planar), 1e-6);
      EXPECT_NEAR(two_view_residual(scaled, x, planar), two_view_residual(model, x, planar), 1e-12);
    }
    const Hypothesis h = score_two_view_model(m, model, planar);
    EXPECT_EQ(h.inliers.size(), m.size());
  }
  // A homography sending the point to infinity: the residual is infinite and never an inlier.
  Model to_infinity{1, 0, 1, 0, 1, 0, 0, 0, -1};  // column by column: third row (1, 0, −1)
  // With x = 1 the divisor is 1 · 1 + 0 · 5 − 1 = 0.
  Match at_one;
  at_one.a = {1, 5};
  at_one.b = {1, 5};
  EXPECT_TRUE(std::isinf(two_view_residual(to_infinity, at_one, true)));
  EXPECT_TRUE(score_two_view_model(std::vector<Match>{at_one}, to_infinity, true).inliers.empty());
}

TEST(TwoViewModel, SmallMatrixHelpers) {
  // The determinant of a is 2 · 1 − 1 · (−3) = 5, so the inverse holds fifths that binary cannot
  // store exactly. Products with id are exact.
  const Matrix3 a{{{2, 1, 0}, {0, 1, 3}, {1, 0, 1}}}, id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(multiply_3x3(a, id), a);
  EXPECT_EQ(multiply_3x3(id, a), a);
  const Matrix3 back = multiply_3x3(a, invert_3x3(a).value());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[r][c], id[r][c], 1e-12);
  // The second row is twice the first, so the determinant is 0.
  EXPECT_FALSE(invert_3x3(Matrix3{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}}));
  EXPECT_DOUBLE_EQ(frobenius_squared(a), 17);
  EXPECT_NEAR(frobenius_squared(normalize_frobenius(a)), 1, 1e-15);
  const std::array<std::uint8_t, 9> order{8, 1, 3, 0, 2, 4, 5, 6, 7};
  // −3 at index 0 and 3 at index 2 tie, so 0 comes before 2.
  EXPECT_EQ(sort_indices_by_magnitude({-3, 1, 3, -2, 5, 6, 7, 8, 0}), order);  // ties keep their order
}

TEST(TwoViewModel, StoredPairCheck) {
  const Quality q{{640, 480}, 10, 40, 100, 0.5};
  Pair p;
  p.candidates = 50;
  p.coverage = 0.5;
  p.motion = 12;
  for (std::uint32_t i = 0; i < 20; ++i) {
    Match m;
    m.a = {10.0 + i * 20, 30};
    m.b = {12.0 + i * 20, 31};
    m.ia = m.ib = i;
    m.distance = 40;
    m.error = 0.5;
    p.inliers.push_back(m);
  }
  EXPECT_TRUE(check_link_pair(p, q, q));
  EXPECT_TRUE(check_link_pair(Pair{}, q, q));
  // A stored feature count near the type's end is only a bound.
  const Quality many{{640, 480}, 10, 40, 4'294'967'295u, 0.5};
  EXPECT_TRUE(check_link_pair(p, many, many));
  // Each row breaks one rule of the valid pair, mostly just past its limit. Of 100 features the
  // last index is 99, so ib = 100 fails; x must stay below the width, so 640 fails; and 19
  // candidates cannot yield 20 inliers.
  const std::vector<std::pair<const char*, void (*)(Pair&)>> faults = {
      {"candidates beyond features", [](Pair& x) { x.candidates = 101; }},
      {"more inliers than candidates", [](Pair& x) { x.candidates = 19; }},
      {"coverage above 1", [](Pair& x) { x.coverage = 1.01; }},
      {"motion beyond 6000", [](Pair& x) { x.motion = 6000.5; }},
      {"fundamental not finite",
       [](Pair& x) {
         x.fundamental = Matrix3{{{NAN, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
       }},
      {"a.x at the width", [](Pair& x) { x.inliers[3].a[0] = 640; }},
      {"negative b.y", [](Pair& x) { x.inliers[3].b[1] = -0.1; }},
      {"shared ia", [](Pair& x) { x.inliers[4].ia = 3; }},
      {"ib beyond features", [](Pair& x) { x.inliers[4].ib = 100; }},
      {"error 20.5", [](Pair& x) { x.inliers[5].error = 20.5; }},
      {"distance 257", [](Pair& x) { x.inliers[5].distance = 257; }},
  };
  for (const auto& [what, change] : faults) {
    // A fresh copy for each row keeps an earlier fault from causing a later refusal.
    Pair bad = p;
    change(bad);
    EXPECT_FALSE(check_link_pair(bad, q, q)) << what;
  }
}

}  // namespace
