// The printed sheet byte for byte; marks found in rendered photos of the sheet and put into grid order,
// close to where the lens projects them, and a camera recovered from them; the refusals of the search
// and of the assignment.
#include "ortval-plan/src/daten/kamera/messfeld/marks.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/paar/paar.hpp"
#include "Grundlage/tests/support/svg_check.hpp"
#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"

namespace {
using namespace ortval::kamera;

const Lens lens{{1280, 960}, 1100, 1098, 645, 478, -0.08, 0.03, 0.0005, -0.0004};

struct Render {
  std::vector<std::uint8_t> grey;
  Photo photo;  // the marks' projected centres as `centers`
};

// The sheet (white, black marks of radius 0.16 spacings) on a grey table, seen with `pose`; edges blended
// by the distance to the circle in pixels.
Render render(const Pose& pose, int index) {
  const auto R = duzurazoruz::raumlage::rotation_from_vector({pose[0], pose[1], pose[2]});
  const int w = lens.size[0], h = lens.size[1];
  Render out;
  out.grey.resize(static_cast<std::size_t>(w) * h);
  // Plane normal and offset in camera coordinates: n·X = n·t.
  const std::array<double, 3> n{R[0][2], R[1][2], R[2][2]};
  const double nt = n[0] * pose[3] + n[1] * pose[4] + n[2] * pose[5];
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) {
      double value = 120;
      if (const auto ray = duzurazoruz::optik::undistort_pixel(lens, {u + 0.5, v + 0.5})) {
        const double dot = n[0] * (*ray)[0] + n[1] * (*ray)[1] + n[2];
        const double depth = nt / dot;
        const std::array<double, 3> X{
            (*ray)[0] * depth - pose[3], (*ray)[1] * depth - pose[4], depth - pose[5]};
        // Back into the plane's axes (Rᵀ·X).
        const double px = R[0][0] * X[0] + R[1][0] * X[1] + R[2][0] * X[2];
        const double py = R[0][1] * X[0] + R[1][1] * X[1] + R[2][1] * X[2];
        if (std::abs(px) <= 5.94 && std::abs(py) <= 4.2) {
          const double gx = std::clamp(std::round(px + 3.5), 0.0, 7.0),
                       gy = std::clamp(std::round(py + 2.5), 0.0, 5.0);
          const double d = std::hypot(px - (gx - 3.5), py - (gy - 2.5)) - 0.16;
          const double per_pixel = depth / lens.fx;  // plane units per pixel, roughly
          value = 20 + 220 * std::clamp(0.5 + d / per_pixel, 0.0, 1.0);
        }
      }
      out.grey[static_cast<std::size_t>(v) * w + u] = static_cast<std::uint8_t>(std::lround(value));
    }
  std::string digest(64, '0');
  digest[63] = static_cast<char>('a' + index);
  out.photo = {"feld-" + std::to_string(index) + ".png", digest, lens.size, {}};
  for (int i = 0; i < grid_marks; ++i) out.photo.centers.push_back(*project_grid_mark(lens, pose, i));
  return out;
}

TEST(TestField, SheetBytes) {
  const std::string svg = test_field_svg();
  EXPECT_EQ(svg.size(), 1937u);
  EXPECT_TRUE(svg.starts_with(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"297mm\" height=\"210mm\" "
      "viewBox=\"0 0 297 210\">\n<title>Optisches Messfeld · 8 × 6 Marken · Raster 25 mm · "
      "A4 quer</title>\n<rect width=\"297\" height=\"210\" fill=\"white\"/>\n<g fill=\"black\">\n"
      "<circle cx=\"61\" cy=\"42.5\" r=\"4\"/>\n<circle cx=\"86\" cy=\"42.5\" r=\"4\"/>\n"));
  EXPECT_TRUE(svg.ends_with("<circle cx=\"236\" cy=\"167.5\" r=\"4\"/>\n</g>\n</svg>\n"));
  EXPECT_TRUE(grundlage::testing::well_formed_svg(svg));
}

TEST(TestField, MarksFoundOrderedAndCalibrated) {
  const std::vector<Pose> views = {
      {0.30, 0.10, 0.02, -0.3, -0.2, 11.5},
      {-0.28, 0.22, -0.05, 0.4, 0.3, 12.0},
      {0.10, -0.35, 0.08, 0.5, -0.3, 11.0},
      {-0.22, -0.28, 0.00, -0.5, 0.4, 12.5},
      {0.38, 0.00, -0.10, 0.0, 0.0, 10.5},
      {0.00, 0.40, 0.05, -0.1, 0.2, 11.8},
  };
  std::vector<Photo> found;
  for (std::size_t k = 0; k < views.size(); ++k) {
    const Render r = render(views[k], static_cast<int>(k));
    auto candidates = detect_field_marks(r.grey, lens.size[0], lens.size[1], lens.size);
    ASSERT_TRUE(candidates) << candidates.error().text;
    Photo photo = r.photo;
    auto assigned = assign_field_grid(photo, *candidates);
    ASSERT_TRUE(assigned) << k << ": " << assigned.error().text;
    // The grid is symmetric under a half turn: either order is a sound assignment.
    double worst = 0, turned = 0;
    for (int i = 0; i < grid_marks; ++i) {
      const auto& want = r.photo.centers[i];
      worst = std::max(worst, std::hypot(photo.centers[i][0] - want[0], photo.centers[i][1] - want[1]));
      const auto& other = photo.centers[grid_marks - 1 - i];
      turned = std::max(turned, std::hypot(other[0] - want[0], other[1] - want[1]));
    }
    EXPECT_LT(std::min(worst, turned), 0.35) << "view " << k;
    found.push_back(photo);

    // A grey image at half size gives the same marks in full-size pixels.
    if (k == 0) {
      std::vector<std::uint8_t> half(static_cast<std::size_t>(640) * 480);
      for (int v = 0; v < 480; ++v)
        for (int u = 0; u < 640; ++u) {
          const auto at = [&](int du, int dv) {
            return r.grey[static_cast<std::size_t>(2 * v + dv) * 1280 + 2 * u + du];
          };
          half[static_cast<std::size_t>(v) * 640 + u] =
              static_cast<std::uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
        }
      auto small = detect_field_marks(half, 640, 480, lens.size);
      ASSERT_TRUE(small);
      Photo again = r.photo;
      ASSERT_TRUE(assign_field_grid(again, *small));
      EXPECT_NEAR(again.centers[27][0], photo.centers[27][0], 0.5);
      EXPECT_NEAR(again.centers[27][1], photo.centers[27][1], 0.5);
    }
  }
  const auto profile = calibrate_camera("Prüffeld", 25, ProfileOrigin::measured, found, {});
  ASSERT_TRUE(profile) << profile.error().text;
  EXPECT_NEAR(profile->lens.fx, lens.fx, 0.01 * lens.fx);
  EXPECT_NEAR(profile->lens.cx, lens.cx, 5);
  EXPECT_NEAR(profile->lens.k1, lens.k1, 0.02);
}

TEST(TestField, Refusals) {
  const std::vector<std::uint8_t> grey(3000 * 2001, 200);
  EXPECT_EQ(detect_field_marks(std::span(grey).first(63 * 4000), 63, 4000, {63, 4000}).error().text,
            "Die Bildgröße für die Punktsuche prüfen.");
  EXPECT_EQ(detect_field_marks(grey, 3000, 2001, {3000, 2001}).error().text,
            "Die Bildgröße für die Punktsuche prüfen.");
  // A uniform image has nothing dark enough to be a mark.
  EXPECT_TRUE(detect_field_marks(std::span(grey).first(640 * 480), 640, 480, {640, 480})->empty());

  // One mark cut by the border, nothing else qualifying: 47 marks.
  // Turned about the view axis, mark 40 alone is leftmost.
  Pose edge{0, 0, 0.3, 0, 0, 12};
  for (int step = 0; step < 8; ++step) edge[3] += (3 - (*project_grid_mark(lens, edge, 40))[0]) * 12 / 1100;
  const Render cut = render(edge, 0);
  auto candidates = detect_field_marks(cut.grey, 1280, 960, lens.size);
  ASSERT_TRUE(candidates);
  Photo photo = cut.photo;
  EXPECT_EQ(assign_field_grid(photo, *candidates).error().text,
            "Nur 47 mögliche Marken für 48 Punkte. Das ganze Feld mit weißem Rand aufnehmen.");
  EXPECT_TRUE(photo.centers.empty());
}

TEST(TestField, CornersByHand) {
  // Candidates on a 100 px grid; mark 9 gets two equally near rivals, the earlier one wins.
  std::vector<MarkCandidate> grid;
  for (int i = 0; i < grid_marks; ++i) grid.push_back({100.0 + 100 * (i % 8), 100.0 + 100 * (i / 8), 50});
  grid[9].x -= 5;
  grid.push_back({grid[9].x + 10, grid[9].y, 50});
  const std::array<std::array<double, 2>, 4> corners{{{100, 100}, {800, 100}, {800, 600}, {100, 600}}};
  auto centers = match_grid_to_corners(corners, grid);
  ASSERT_TRUE(centers) << centers.error().text;
  EXPECT_EQ((*centers)[9], (std::array<double, 2>{195, 200}));
  EXPECT_EQ((*centers)[47], (std::array<double, 2>{800, 600}));

  EXPECT_EQ(match_grid_to_corners({{{100, 100}, {800, 100}, {800, 100}, {800, 100}}}, grid).error().text,
            "Ecken des Messfelds der Reihe nach wählen.");
  EXPECT_EQ(match_grid_to_corners(corners, {}).error().text, "Punkte fehlen.");
  std::vector<MarkCandidate> gap = grid;
  gap[20].x += 45;  // mark 5 of row 3 too far from its prediction
  gap.pop_back();
  EXPECT_EQ(match_grid_to_corners(corners, gap).error().text,
            "Marke 5 in Reihe 3 ist nicht eindeutig. Vier Ecken neu wählen oder Aufnahme ändern.");
}

}  // namespace
