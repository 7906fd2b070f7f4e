// Booleans of random prism pairs against CGAL's exact corefinement: volume, closedness and shells.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "Geometriekern/src/verschneiden/rand.hpp"
#include "Geometriekern/src/verschneiden/verschneiden.hpp"
#include "Geometriekern/tests/support/oracle.hpp"
#include "Geometriekern/tests/verschneiden/prism_pairs.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace geometriekern::verschneiden {
namespace {

struct Pair {
  ProfileForm target, tool;
  Operation op;
};

TEST(CombineSolidsOracle, RandomPrismPairsAgainstExactCorefinement) {
#ifndef GEOMETRIEKERN_CGAL_ORACLE
  GTEST_SKIP() << "built without CGAL";
#else
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Pair> pairs;
  std::ostringstream in;
  for (int k = 0; k < 300; ++k) {
    // Far from the origin now and then, so the tolerance grows with the place.
    const Point c{k % 7 == 0 ? 4e5 + 10 * unit(rng) : 10 * unit(rng), k % 5 == 0 ? -3e5 : 10 * unit(rng)};
    const double r = 1 + 3 * unit(rng);
    ProfileForm a = testing::star_prism(rng, 3 + int(rng() % 30), c, r, k % 3 == 0);
    ProfileForm b = testing::star_prism(rng,
                                        3 + int(rng() % 30),
                                        {c.x + r * (unit(rng) - 0.5), c.y + r * (unit(rng) - 0.5)},
                                        0.5 + 3 * unit(rng),
                                        k % 4 == 0);
    std::get<Extrude>(b.form.motion).height += 0.5;
    b.form.base = a.form.base - 0.3 + 0.6 * unit(rng);
    pairs.push_back({std::move(a), std::move(b), Operation(k % 3)});
    in << k % 3 << " ";
    testing::write_prism(in, pairs.back().target);
    in << " ";
    testing::write_prism(in, pairs.back().tool);
    in << "\n";
  }
  const auto run = testing_support::run_oracle_program(GEOMETRIEKERN_CGAL_ORACLE, {}, in.str());
  if (run.status == testing_support::OracleRun::Status::Unavailable) GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, testing_support::OracleRun::Status::Ok) << run.detail;
  std::istringstream answers(run.output);
  int compared = 0;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    std::string status;
    ASSERT_TRUE(answers >> status);
    if (status != "ok") continue;
    double volume = 0;
    int closed = 0;
    std::size_t components = 0;
    answers >> volume >> closed >> components;
    auto s = combine_solids(pairs[k].target, pairs[k].tool, pairs[k].op);
    ASSERT_TRUE(s) << "pair " << k << ": code " << int(s.error().code);
    ++compared;
    EXPECT_TRUE(is_closed(*s)) << "pair " << k;
    EXPECT_NEAR(s->volume, volume, 1e-9 * std::max(volume, 1e-3)) << "pair " << k;
    EXPECT_EQ(s->shells, components) << "pair " << k;
  }
  EXPECT_GE(compared, 290);
#endif
}

}  // namespace
}  // namespace geometriekern::verschneiden
