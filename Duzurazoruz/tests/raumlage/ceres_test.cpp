// The bundle adjustment against Ceres on the same residuals and loss: equal cost at equal parameters, and
// a final cost that agrees with Ceres' optimum from the same start.
#include <gtest/gtest.h>

#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/tests/support/ceres_problem.hpp"
#include "Duzurazoruz/tests/support/solved_scene.hpp"

namespace {
using namespace duzurazoruz::raumlage;
namespace t = duzurazoruz::testing;

TEST(BundleAgainstCeres, SameCostAndSameOptimum) {
  const t::SolvedScene scene = t::make_solved_scene(8, 1500, 3, 0.4);
  ASSERT_FALSE(scene.solution.poses.empty());
  const auto cancel = grundlage::new_cancel_flag();
  auto ours = adjust_bundle(scene.solution, scene.pairs, cancel, 0, estimate_drift_limit(scene.solution));
  ASSERT_TRUE(ours) << ours.error().text;
  const double our_cost = ours->adjustment.costs.back();

  // Ceres' cost is half the sum of the loss.
  t::CeresBundle at_ours;
  t::build_ceres_bundle(ours->solution, at_ours);
  double evaluated = 0;
  at_ours.problem.Evaluate(ceres::Problem::EvaluateOptions(), &evaluated, nullptr, nullptr, nullptr);
  EXPECT_NEAR(2 * evaluated, our_cost, 1e-9 * our_cost);

  t::CeresBundle start;
  t::build_ceres_bundle(scene.solution, start);
  ceres::Solver::Options options;
  options.linear_solver_type = ceres::DENSE_SCHUR;
  options.max_num_iterations = 100;
  options.function_tolerance = 1e-12;
  ceres::Solver::Summary summary;
  ceres::Solve(options, &start.problem, &summary);
  EXPECT_LT(2 * summary.initial_cost, ours->adjustment.costs.front() * (1 + 1e-9));
  EXPECT_NEAR(our_cost, 2 * summary.final_cost, 0.005 * our_cost);
}

}  // namespace
