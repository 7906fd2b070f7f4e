// Survey coordinate systems: the grid placement and the point-pair list of scan registration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"

namespace {
using namespace ortval::vermessung;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// Reads JSON texts as SystemSource and Pair and holds the outcome of each to a fixed text. A
// column in an error message is where reading stopped: 31 is the bracket closing the two-number
// grid triple. The second test checks the placement arithmetic and the residuals on hand-computed
// points.
const Row rows[] = {
    {"source_object_form", outcome<SystemSource>, R"({"Manual": null})", R"("Manual")"},
    {"source_lower_case",
     outcome<SystemSource>,
     R"("manual")",
     "unknown variant `manual`, expected one of `Manual`, `Ties`, `Example` at line 1 column 8"},
    {"pair_grid_two",
     outcome<Pair>,
     R"(["P1", "Tie", [0, 0, 0], [1, 2]])",
     "invalid length 2, expected an array of length 3 at line 1 column 31"},
};
ORTVAL_RECORD_ROWS(SystemForms, rows);

TEST(GridPlacement, TurnsScalesAndShiftsHeights) {
  auto near = [](Triple a, Triple b) {
    return std::abs(a[0] - b[0]) < 1e-9 && std::abs(a[1] - b[1]) < 1e-9 && std::abs(a[2] - b[2]) < 1e-9;
  };
  // At 90 degrees local (1, 0) adds 1 to the second grid value and (0, 1) adds 1 to the first. At
  // 0 degrees the second local axis runs against the grid's, so 2 becomes -2 below.
  Placement turned{{0, 0, 0}, {100, 200, 10}, 90, 1};
  EXPECT_TRUE(near(grid_from_local(turned, {1, 0, 0}), {100, 201, 10}));
  EXPECT_TRUE(near(grid_from_local(turned, {0, 1, 5}), {101, 200, 15}));
  Placement plain{{0, 0, 0}, {670000, 5160000, 262}, 0, 1};
  EXPECT_TRUE(near(grid_from_local(plain, {1, 2, 3}), {670001, 5159998, 265}));
  // The scale acts on the plan values only: (2 - 1) * 2 = 2, while the height is just shifted, 3 -
  // 2 = 1.
  Placement scaled{{1, 1, 2}, {0, 0, 0}, 0, 2};
  EXPECT_TRUE(near(grid_from_local(scaled, {2, 1, 3}), {2, 0, 1}));
  // The residual is the placed local point minus the surveyed grid point, in millimetres: 5159998
  // - 5159998.002 gives -2 and 265 - 264.5 gives 500.
  Triple residual =
      pair_residual_mm(plain, {"K", PairRole::control, {1, 2, 3}, {670001, 5159998.002, 264.5}});
  EXPECT_NEAR(residual[0], 0, 1e-6);
  EXPECT_NEAR(residual[1], -2, 1e-6);
  EXPECT_NEAR(residual[2], 500, 1e-6);
}

}  // namespace
