// The synthetic building scan at its landmarks and the example control marks with their exact placement.
#include <gtest/gtest.h>

#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Duzurazoruz/src/passung/einpassung/registration.hpp"

namespace {
using namespace duzurazoruz::passung;

TEST(SyntheticScan, LandmarksOfTheFacades) {
  const auto first = synthetic_scan_point(1);
  EXPECT_EQ(first.x, 38'400'000.125);
  EXPECT_EQ(first.y, 5'189'000.25);
  EXPECT_EQ(first.z, 1450.375);
  EXPECT_EQ(first.station, 0);
  EXPECT_EQ(first.colour, 1u | (93u << 8) | (117u << 16) | (130u << 24));  // band
  const auto last = synthetic_scan_point(kSyntheticScanPoints);
  EXPECT_EQ(last.station, 3);
  EXPECT_EQ(last.z, 2499.0 / 128 + 1450.375);
  EXPECT_EQ(last.y, 5'189'000.25);  // column 9999 of wall 3
  const auto target = synthetic_scan_point(12'504'969);
  EXPECT_EQ(target.colour, 1u | (252u << 8) | (154u << 16) | (31u << 24));
  EXPECT_EQ(target.y, 5'189'000.25);
  // The two measuring targets lie 0.5 m apart at one height.
  const auto other = synthetic_scan_point(12'505'033);
  EXPECT_EQ(other.x - target.x, 0.5);
  EXPECT_EQ(other.z, target.z);
  // A pane of wall 1 sits 16 steps inside its facade line.
  const std::uint64_t n = 25'000'000 + 200 * 10'000 + 200 + 1;  // row 200, column 200
  const auto pane = synthetic_scan_point(n);
  EXPECT_EQ(pane.x, 38'400'000.125 + (9999.0 - 16) / 128);
  EXPECT_EQ(pane.station, 1);
  // The door keeps wall 0's position, 24 steps in.
  const auto door = synthetic_scan_point(100 * 10'000 + 2200 + 1);
  EXPECT_EQ(door.y, 5'189'000.25 + 24.0 / 128);

  const auto source = synthetic_scan_source();
  EXPECT_EQ(source.hash.size(), 64u);
  EXPECT_EQ(source.points, kSyntheticScanPoints);
  EXPECT_EQ(source.bounds.max[0], 38'400'078.2421875);
}

TEST(ExampleMarks, ExactPlacement) {
  const auto marks = example_control_marks();
  ASSERT_EQ(marks.size(), 8u);
  EXPECT_EQ(marks[4].id, "P5");
  EXPECT_EQ(marks[5].id, "K1");
  EXPECT_EQ(marks[5].role, Role::check);
  auto fit = check_control_marks(marks);
  ASSERT_TRUE(fit) << fit.error().text;
  for (const Mark& m : marks) EXPECT_LT(mark_residual_mm(m, *fit), 1e-6);
}

}  // namespace
