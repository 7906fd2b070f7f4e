/*
 * Compares the totals of compute_earthwork with those of a Python script on random pairs of
 * triangulated surfaces. One loop writes each pair to a single text input and stores the totals
 * computed here; the script then runs once on the whole input. Its answers are matched by
 * position, so cases must be written, stored and read in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Geometriekern/tests/erdarbeit/terrain_fixtures.hpp"
#include "Geometriekern/tests/support/oracle.hpp"

namespace geometriekern::erdarbeit {
namespace {

using testing::unit;

// A jittered, turned grid with random diagonals and heights: general triangles, shared corners.
std::vector<InputTriangle> random_surface(std::mt19937_64& rng, double ox, double oy, double angle, int nx,
                                          int ny, double cell) {
  std::vector<std::vector<TerrainCorner>> v(nx + 1, std::vector<TerrainCorner>(ny + 1));
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i <= nx; ++i) {
    for (int j = 0; j <= ny; ++j) {
      // With draws from 0 to 1 a corner moves at most a quarter cell, so no triangle turns over: i
      // = 2, a draw of 0.9 and cell 1 give 2.2.
      const double u = (i + (unit(rng) - 0.5) * 0.5) * cell;
      const double w = (j + (unit(rng) - 0.5) * 0.5) * cell;
      v[i][j] = {ox + c * u - s * w, oy + s * u + c * w, (unit(rng) - 0.5) * 4};
    }
  }
  std::vector<InputTriangle> out;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      const auto &a = v[i][j], &b = v[i + 1][j], &d = v[i + 1][j + 1], &e = v[i][j + 1];
      // One random bit picks the diagonal, a to d or b to e; both splits list their corners
      // counter-clockwise in plan.
      if (rng() & 1) {
        out.push_back({{a, b, d}});
        out.push_back({{a, d, e}});
      } else {
        out.push_back({{a, b, e}});
        out.push_back({{b, d, e}});
      }
    }
  }
  return out;
}

void write_surface(std::ostringstream& os, const std::vector<InputTriangle>& tris) {
  os << tris.size() << "\n";
  char buf[64];
  for (const auto& t : tris) {
    for (const auto& c : t.corners) {
      for (double v : {c.x, c.y, c.z}) {
        // Seventeen significant digits bring a double back exactly, so the script works on the
        // same coordinates.
        std::snprintf(buf, sizeof buf, "%.17g ", v);
        os << buf;
      }
    }
    os << "\n";
  }
}

TEST(EarthworkOracle, CutAndFillMatchGeosOnRandomSurfaces) {
  std::mt19937_64 rng(20240611);
  constexpr int kCases = 24;
  std::ostringstream input;
  input << kCases << "\n";
  std::vector<Totals> ours;
  for (int n = 0; n < kCases; ++n) {
    const int nx = 2 + static_cast<int>(rng() % 6), ny = 2 + static_cast<int>(rng() % 6);
    const auto before = random_surface(rng, 0, 0, 0, nx, ny, 1.0);
    // Shifted, turned and with another cell size, so the edges of the two surfaces cross at
    // general positions.
    const auto after = random_surface(
        rng, unit(rng) * 2 - 1, unit(rng) * 2 - 1, unit(rng) * 1.5, 1 + nx, 1 + ny, 0.7 + unit(rng));
    write_surface(input, before);
    write_surface(input, after);
    const auto e = compute_earthwork(testing::surface_of(before), testing::surface_of(after));
    ASSERT_TRUE(e.has_value()) << "case " << n;
    ours.push_back(e->totals);
  }
  const auto run =
      testing_support::run_python_oracle("Geometriekern/tests/erdarbeit/oracle_earthwork.py", input.str());
  // Without a usable script the comparison is skipped, but the has_value checks above have already
  // run.
  if (run.status == testing_support::OracleRun::Status::Unavailable) GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, testing_support::OracleRun::Status::Ok) << run.detail;
  std::istringstream got(run.output);
  for (int n = 0; n < kCases; ++n) {
    double common, cut_area, fill_area, cut, fill;
    ASSERT_TRUE(got >> common >> cut_area >> fill_area >> cut >> fill) << "case " << n;
    const Totals& t = ours[n];
    // The bound is relative above 1 and absolute below: an expected 250 allows 2.5e-7, an expected
    // 0 allows 1e-9.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); };
    EXPECT_PRED2(near, t.common, common) << "case " << n;
    EXPECT_PRED2(near, t.cut_area, cut_area) << "case " << n;
    EXPECT_PRED2(near, t.fill_area, fill_area) << "case " << n;
    EXPECT_PRED2(near, t.cut, cut) << "case " << n;
    EXPECT_PRED2(near, t.fill, fill) << "case " << n;
  }
}

}  // namespace
}  // namespace geometriekern::erdarbeit
