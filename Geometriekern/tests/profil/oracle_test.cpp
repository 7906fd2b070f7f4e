// Random polygon profiles against shapely/GEOS: validity, area, centroid and point containment.
#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>

#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/oracle.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace geometriekern::profil {
namespace {

using C = ProfileErrorCode;

struct OracleCase {
  std::vector<std::vector<Point>> rings;
  std::vector<Point> queries;
};

std::vector<Point> star(std::mt19937_64& rng, Point c, double r_min, double r_max, int n) {
  std::uniform_real_distribution<double> rad(r_min, r_max), jitter(-0.4, 0.4);
  std::vector<Point> pts;
  const bool clockwise = rng() % 2;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * (i + 0.5 + jitter(rng)) / n * (clockwise ? -1 : 1);
    const double r = rad(rng);
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return pts;
}

std::vector<OracleCase> make_cases() {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> u(-100, 100), unit(0, 1);
  std::vector<OracleCase> cases;
  for (int k = 0; k < 600; ++k) {
    OracleCase c;
    const Point centre{u(rng), u(rng)};
    if (k % 4 == 3) {
      // Random vertices: mostly self-crossing.
      const int n = 4 + int(rng() % 8);
      std::vector<Point> pts;
      for (int i = 0; i < n; ++i) pts.push_back({centre.x + u(rng) / 4, centre.y + u(rng) / 4});
      c.rings.push_back(pts);
    } else {
      c.rings.push_back(star(rng, centre, 10, 30, 3 + int(rng() % 60)));
      const int holes = int(rng() % 5);
      for (int h = 0; h < holes; ++h) {
        const double a = unit(rng) * 2 * std::numbers::pi, d = unit(rng) * (h == 0 ? 30 : 9);
        const Point hc{centre.x + d * std::cos(a), centre.y + d * std::sin(a)};
        c.rings.push_back(star(rng, hc, 0.3, unit(rng) < 0.1 ? 12 : 2.5, 3 + int(rng() % 12)));
      }
    }
    for (int q = 0; q < 6; ++q) c.queries.push_back({centre.x + u(rng) / 3, centre.y + u(rng) / 3});
    cases.push_back(std::move(c));
  }
  return cases;
}

std::string serialise(const std::vector<OracleCase>& cases) {
  std::ostringstream os;
  char buf[64];
  for (const auto& c : cases) {
    os << "P " << c.rings.size();
    for (const auto& r : c.rings) {
      os << " " << r.size();
      for (Point p : r) {
        std::snprintf(buf, sizeof buf, " %.17g %.17g", p.x, p.y);
        os << buf;
      }
    }
    os << " Q " << c.queries.size();
    for (Point p : c.queries) {
      std::snprintf(buf, sizeof buf, " %.17g %.17g", p.x, p.y);
      os << buf;
    }
    os << "\n";
  }
  return os.str();
}

TEST(PolygonOracle, RandomProfilesAgainstShapely) {
  const auto cases = make_cases();
  const auto run =
      testing_support::run_python_oracle("Geometriekern/tests/profil/oracle_polygons.py", serialise(cases));
  if (run.status == testing_support::OracleRun::Status::Unavailable) GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, testing_support::OracleRun::Status::Ok) << run.detail;
  std::istringstream in(run.output);
  int valid_seen = 0, invalid_seen = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << k;
    std::istringstream ls(line);
    int valid = 0;
    double area = 0, cx = 0, cy = 0, clearance = 0;
    std::string reason;
    ls >> valid >> area >> cx >> cy >> clearance;
    std::getline(ls, reason);

    Profile p{testing_support::polygon(cases[k].rings[0]), {}};
    for (std::size_t r = 1; r < cases[k].rings.size(); ++r)
      p.holes.push_back(testing_support::polygon(cases[k].rings[r]));
    const auto props = compute_profile_properties(p);
    if (valid && clearance > 1e-5) {
      ++valid_seen;
      ASSERT_TRUE(props) << "case " << k << ": " << props.error();
      EXPECT_NEAR(props->area, area, 1e-9 * area) << k;
      EXPECT_NEAR(props->center.x, cx, 1e-9) << k;
      EXPECT_NEAR(props->center.y, cy, 1e-9) << k;
    } else if (!valid) {
      ++invalid_seen;
      ASSERT_FALSE(props) << "case " << k << " is invalid for GEOS:" << reason;
      const C code = props.error().code;
      // GEOS names the first fault it finds; ours must be of the same kind.
      bool same_kind = false;
      if (reason.find("Hole lies outside shell") != std::string::npos)
        same_kind = code == C::HoleOutside;
      else if (reason.find("nested") != std::string::npos)
        same_kind = code == C::NestedHole;
      else if (reason.find("Self-intersection") != std::string::npos)
        same_kind = code == C::Crossing || code == C::TooClose;
      EXPECT_TRUE(same_kind) << "case " << k << ": " << props.error() << " for" << reason;
    }
    for (Point q : cases[k].queries) {
      int inside = 0;
      double dist = 0;
      ASSERT_TRUE(std::getline(in, line));
      std::istringstream qs(line);
      qs >> inside >> dist;
      if (!valid || !(clearance > 1e-5)) continue;
      const auto got = profile_contains_point(p, q);
      if (dist > 1e-5) {
        ASSERT_TRUE(got) << k << " " << q << ": " << got.error();
        EXPECT_EQ(*got, inside == 1) << k << " " << q;
      }
    }
  }
  // The generator must produce both kinds, or the comparison proves little.
  EXPECT_GT(valid_seen, 200);
  EXPECT_GT(invalid_seen, 100);
}

}  // namespace
}  // namespace geometriekern::profil
