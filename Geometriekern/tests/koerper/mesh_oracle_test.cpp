// Cap triangulations of random polygons with holes against mapbox-earcut: triangle count and area.
#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "Geometriekern/tests/support/oracle.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace geometriekern::koerper {
namespace {

// A star-shaped outside (positive sense) around the origin with up to four small holes (negative sense)
// on a circle well inside its smallest radius.
FlatProfile random_cap(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  FlatProfile f;
  // With 24 corners the widest step is 1.45 * 15 = 21.75 degrees, so a side stays at least 10 *
  // cos(10.9°), about 9.8, from the origin, while holes reach at most 6 + 2 = 8.
  const int n = 24 + int(rng() % 200);  // enough corners that the holes stay inside
  for (int i = 0; i < n; ++i) {
    // A jitter below one step keeps the angles rising, so the sides cannot cross.
    const double a = 2 * std::numbers::pi * (i + 0.45 * unit(rng)) / n, r = 10 + 10 * unit(rng);
    f.points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  f.rings.emplace_back(0, std::uint32_t(n));
  const int holes = int(rng() % 5);
  for (int h = 0; h < holes; ++h) {
    const auto first = std::uint32_t(f.points.size());
    // Centres a quarter turn apart on radius 6 are at least 8.4 from each other, so holes of
    // radius up to 2 stay apart.
    const double ca = 2 * std::numbers::pi * h / 4 + 0.3, cx = 6 * std::cos(ca), cy = 6 * std::sin(ca);
    const int m = 3 + int(rng() % 12);
    for (int i = 0; i < m; ++i) {
      const double a = -2 * std::numbers::pi * (i + 0.4 * unit(rng)) / m, r = 1 + unit(rng);
      f.points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    f.rings.emplace_back(first, std::uint32_t(f.points.size()));
  }
  return f;
}

TEST(TriangulateCapOracle, CountsAndAreasMatchEarcut) {
  auto& rng = grundlage::testing::rng();
  std::vector<FlatProfile> caps;
  std::ostringstream in;
  char buf[64];
  for (int k = 0; k < 300; ++k) {
    caps.push_back(random_cap(rng));
    in << caps.back().rings.size();
    // Each ring is a half-open range into points; a line of input holds the ring count, then each
    // ring's size and coordinates.
    for (const auto& [first, end] : caps.back().rings) {
      in << " " << end - first;
      for (std::uint32_t i = first; i < end; ++i) {
        // 17 significant digits bring back the same double, so both sides triangulate identical
        // points.
        std::snprintf(buf, sizeof buf, " %.17g %.17g", caps.back().points[i].x, caps.back().points[i].y);
        in << buf;
      }
    }
    in << "\n";
  }
  const auto run =
      testing_support::run_python_oracle("Geometriekern/tests/koerper/oracle_earcut.py", in.str());
  // A machine that cannot run the oracle skips the test; any other status but Ok fails it.
  if (run.status == testing_support::OracleRun::Status::Unavailable) GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, testing_support::OracleRun::Status::Ok) << run.detail;
  std::istringstream answers(run.output);
  // Answers are read in the order the caps were written, one count and area per cap.
  for (const FlatProfile& f : caps) {
    std::size_t count = 0;
    double area = 0;
    ASSERT_TRUE(answers >> count >> area);
    auto cap = triangulate_cap(f);
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->size(), count);
    // The areas are signed, so a triangle turned the wrong way lowers the sum.
    double ours = 0;
    for (const auto& t : *cap)
      ours += cross(f.points[t[1]] - f.points[t[0]], f.points[t[2]] - f.points[t[0]]) / 2;
    EXPECT_NEAR(ours, area, area * 1e-12);
  }
}

}  // namespace
}  // namespace geometriekern::koerper
