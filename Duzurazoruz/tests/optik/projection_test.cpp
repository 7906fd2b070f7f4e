// The lens model: worked numbers, the inverse on the acceptance grid, the acceptance messages, and OpenCV's
// projection of the same model as an outside reference.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/tests/support/python_oracle.hpp"

namespace {
using namespace duzurazoruz::optik;
namespace raumlage = duzurazoruz::raumlage;

const Lens kLens{{4000, 3000}, 3100, 3090, 2010, 1495, -0.08, 0.02, 0.0007, -0.0004};

TEST(LensModel, WorkedNumbers) {
  EXPECT_FALSE(project_to_pixel(kLens, {0.1, 0.1, 1e-8}));
  EXPECT_TRUE(project_to_pixel(kLens, {0.1, 0.1, 2e-8}));
  const Lens pin{{4000, 3000}, 3000, 3100, 2000, 1500, 0, 0, 0, 0};
  const auto p = project_to_pixel(pin, {0.3, -0.2, 2});
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ((*p)[0], 3000 * 0.15 + 2000);
  EXPECT_DOUBLE_EQ((*p)[1], 3100 * -0.1 + 1500);
  const Lens l = lens_from_parameters(4000, 3000, {1.0, 1.0, 0.5, 0.375, 0, 0, 0, 0});
  EXPECT_EQ(l.fx, 4000);
  EXPECT_EQ(l.fy, 4000);
  EXPECT_EQ(l.cx, 2000);
  EXPECT_EQ(l.cy, 1500);
  EXPECT_EQ(l.size, (std::array<std::uint32_t, 2>{4000, 3000}));
}

TEST(LensModel, InverseOnTheGridAndAcceptance) {
  ASSERT_TRUE(check_image_size(kLens));
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const Point2 px{j * 4000.0 / 8, i * 3000.0 / 8};
      const auto n = undistort_pixel(kLens, px);
      ASSERT_TRUE(n);
      const Point2 back = normalized_to_pixel(kLens, *n);
      EXPECT_NEAR(back[0], px[0], 1e-6);
      EXPECT_NEAR(back[1], px[1], 1e-6);
    }
  struct Row {
    Lens lens;
    const char* text;
  };
  Lens tiny = kLens;
  tiny.size = {63, 3000};
  Lens off = kLens;
  off.cx = 100;
  // Strong barrel distortion folds back before the image corners.
  Lens wild = kLens;
  wild.k1 = -0.5;
  wild.k2 = 0;
  Lens nan = kLens;
  nan.p1 = std::nan("");
  const Row rows[] = {
      {tiny, "Bildgröße außerhalb des unterstützten Bereichs von 64 Pixeln bis 48 Megapixeln."},
      {off, "Brennweite, Hauptpunkt und Verzeichnung für diese Bildgröße prüfen."},
      {nan, "Brennweite, Hauptpunkt und Verzeichnung für diese Bildgröße prüfen."},
      {wild, "Die Verzeichnung am Bildrand lässt sich nicht eindeutig zurückrechnen."},
  };
  for (const Row& r : rows) {
    auto res = check_image_size(r.lens);
    ASSERT_FALSE(res) << r.text;
    EXPECT_EQ(res.error().text, r.text);
  }
  // Strong but monotonic distortions invert within the rounds once the Jacobian is exact.
  for (const auto& [k1, k2] : {std::pair{1.9, 3.9}, std::pair{-1.0, 0.5}, std::pair{-2.0, 4.0}}) {
    Lens strong = kLens;
    strong.k1 = k1;
    strong.k2 = k2;
    EXPECT_TRUE(check_image_size(strong)) << k1 << " " << k2;
  }
}

// OpenCV's projectPoints and undistortPointsIter with the same model (k3 = 0) on a grid of camera points.
TEST(LensModel, AgreesWithOpenCv) {
  std::ostringstream pts;
  pts.precision(17);
  std::vector<std::array<double, 3>> grid;
  for (int i = -4; i <= 4; ++i)
    for (int j = -4; j <= 4; ++j) grid.push_back({j * 0.1, i * 0.08, 1.0 + 0.01 * (i + j + 8)});
  for (const auto& g : grid) pts << g[0] << ',' << g[1] << ',' << g[2] << ';';
  std::ostringstream script;
  script.precision(17);
  script << "p = np.array([[float(v) for v in q.split(',')] for q in '" << pts.str()
         << "'.split(';') if q])\n"
         << "K = np.array([[" << kLens.fx << ", 0, " << kLens.cx << "], [0, " << kLens.fy << ", " << kLens.cy
         << "], [0, 0, 1]], dtype=float)\n"
         << "d = np.array([" << kLens.k1 << ", " << kLens.k2 << ", " << kLens.p1 << ", " << kLens.p2
         << ", 0.0])\n"
         << "u, _ = cv2.projectPoints(p, np.zeros(3), np.zeros(3), K, d)\n"
         << "print(' '.join(repr(float(x)) for x in u.reshape(-1)))\n"
         << "crit = (cv2.TERM_CRITERIA_COUNT | cv2.TERM_CRITERIA_EPS, 200, 1e-15)\n"
         << "n = cv2.undistortPointsIter(u, K, d, None, None, crit)\n"
         << "print(' '.join(repr(float(x)) for x in n.reshape(-1)))\n";
  const std::string out = duzurazoruz::testing::run_python(script.str());
  if (out.rfind("SKIP", 0) == 0) GTEST_SKIP() << "python3 with numpy and OpenCV not available";
  std::istringstream in(out);
  for (const auto& g : grid) {
    double u, v;
    ASSERT_TRUE(in >> u >> v) << out;
    const auto p = project_to_pixel(kLens, g);
    ASSERT_TRUE(p);
    EXPECT_NEAR((*p)[0], u, 1e-9);
    EXPECT_NEAR((*p)[1], v, 1e-9);
  }
  // Back from the pixels to normalised coordinates, compared in pixels: our inversion stops once the
  // distorted estimate is within 1e-12 of the target, which is a few 1e-9 px at this focal length.
  for (const auto& g : grid) {
    double x, y;
    ASSERT_TRUE(in >> x >> y) << out;
    const auto n = undistort_pixel(kLens, *project_to_pixel(kLens, g));
    ASSERT_TRUE(n);
    EXPECT_NEAR((*n)[0] * kLens.fx, x * kLens.fx, 2e-12 * kLens.fx);
    EXPECT_NEAR((*n)[1] * kLens.fy, y * kLens.fy, 2e-12 * kLens.fy);
  }
}

TEST(LensModel, CameraFrameAndPolygonHelpers) {
  raumlage::Pose pose;
  pose.center = {1, 2, 3};
  pose.rotation = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};  // a quarter turn about z
  const raumlage::Vec3 c = world_to_camera(pose, {1, 3, 8});
  EXPECT_EQ(c, (raumlage::Vec3{-1, 0, 5}));
  const raumlage::Mat3 id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(mat3_mul(id, pose.rotation), pose.rotation);
  EXPECT_EQ(mat3_mul(pose.rotation, id), pose.rotation);
  const std::vector<Point2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_TRUE(point_in_polygon(square, {0.5, 0.5}));
  EXPECT_FALSE(point_in_polygon(square, {-0.5, 0.5}));
  EXPECT_FALSE(point_in_polygon(square, {0.5, 1.0}));  // on the upper edge's y: the strict test leaves it out
  EXPECT_TRUE(point_in_polygon(square, {0.5, 0.0}));
  EXPECT_FALSE(point_in_polygon(std::vector<Point2>{}, {0, 0}));
}

}  // namespace
