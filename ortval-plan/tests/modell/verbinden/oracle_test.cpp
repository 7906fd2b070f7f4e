// Trim and join of random wall pairs against shapely: a T-joint ended on the near face ends its axis on
// the other wall's body without entering it, and a corner ends both axes at their crossing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "Geometriekern/tests/support/oracle.hpp"
#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/modell/verbinden/geometrie.hpp"

namespace ortval::verbinden {
namespace {

TEST(WallJoinOracle, RandomPairsMeetOnTheFaceOrTheCrossing) {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> u(0, 1);
  auto in = [&](double lo, double hi) { return lo + (hi - lo) * u(rng); };
  std::ostringstream os;
  os.precision(17);
  struct Expect {
    bool tee;
    Pt corner;
  };
  std::vector<Expect> expected;
  while (expected.size() < 60) {
    // The second wall through the origin region, the first one crossing it at 30° to 150°.
    const double heading = in(0, 2 * std::numbers::pi),
                 turn = in(std::numbers::pi / 6, 5 * std::numbers::pi / 6);
    const Pt c{in(-3, 3), in(-3, 3)};
    const Pt d{c.x + 8 * std::cos(heading), c.y + 8 * std::sin(heading)};
    const double along = in(2, 6), reach = in(1.5, 5), gap = in(0.5, 2);
    const Pt x{c.x + along * std::cos(heading), c.y + along * std::sin(heading)};
    const double h2 = heading + turn;
    const Pt a{x.x - (reach + gap) * std::cos(h2), x.y - (reach + gap) * std::sin(h2)};
    const Pt b{x.x - gap * std::cos(h2), x.y - gap * std::sin(h2)};
    const double t1 = in(0.1, 0.5), t2 = in(0.1, 0.5);
    const std::vector<Item> items{
        Item{.a = a, .b = b, .thick = t1, .height = 3, .id = 1, .kind = Kind::wall},
        Item{.a = c, .b = d, .thick = t2, .height = 3, .id = 2, .kind = Kind::wall}};
    const bool tee = expected.size() % 2 == 0;
    Command cmd{.first = 1,
                .second = 2,
                .shape = tee ? JoinShape::tee : JoinShape::corner,
                .face = tee ? JoinFace::near : JoinFace::axis,
                .run_mm = default_run_mm};
    auto r = compute_wall_join(choose_kept_ends(cmd, items), items);
    ASSERT_TRUE(r) << r.error().text;
    const Item& f = r->changes[0].after;
    if (tee) {
      os << "T " << f.a.x << " " << f.a.y << " " << f.b.x << " " << f.b.y << " " << t1 << " " << c.x << " "
         << c.y << " " << d.x << " " << d.y << " " << t2 << "\n";
    } else {
      os << "C " << a.x << " " << a.y << " " << b.x << " " << b.y << " " << c.x << " " << c.y << " " << d.x
         << " " << d.y << "\n";
    }
    expected.push_back({tee, f.b});
    if (!tee) {
      const WallChange& g = r->changes[1];
      const Pt moved = g.kept == KeptEnd::a ? g.after.b : g.after.a;
      EXPECT_NEAR(moved.x, f.b.x, 1e-9) << "both axes end at one point";
      EXPECT_NEAR(moved.y, f.b.y, 1e-9);
    }
  }
  const auto run = geometriekern::testing_support::run_python_oracle(
      "ortval-plan/tests/modell/verbinden/oracle_join.py", os.str());
  if (run.status == geometriekern::testing_support::OracleRun::Status::Unavailable)
    GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, geometriekern::testing_support::OracleRun::Status::Ok) << run.detail;
  std::istringstream answers(run.output);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    double p = 0, q = 0;
    ASSERT_TRUE(answers >> p >> q) << k;
    if (expected[k].tee) {
      EXPECT_LT(p, 1e-9) << "pair " << k << " runs into the other wall";
      EXPECT_LT(q, 1e-9) << "pair " << k << " does not touch";
    } else {
      EXPECT_NEAR(expected[k].corner.x, p, 1e-9) << k;
      EXPECT_NEAR(expected[k].corner.y, q, 1e-9) << k;
    }
  }
}

}  // namespace
}  // namespace ortval::verbinden
