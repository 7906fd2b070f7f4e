// Room detection beside CGAL's arrangement of the same axes: room count and axis areas on random plans.
#include <gtest/gtest.h>

#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/tests/support/cgal_rooms.hpp"

namespace {
using namespace ortval;

TEST(RoomDetectionOracle, AgreesWithArrangementOnRandomPlans) {
  auto& rng = grundlage::testing::rng();
  for (int plan = 0; plan < 300; ++plan) {
    const auto items = fixtures::cgal_rooms::random_walls(rng);
    const auto want = fixtures::cgal_rooms::room_areas(fixtures::cgal_rooms::arrangement_of(items));
    std::vector<double> got;
    for (const auto& r : raeume::detect_rooms(items)) got.push_back(raeume::signed_polygon_area(r.axis));
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), want.size()) << "plan " << plan;
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_NEAR(got[k], want[k], 1e-9 * want[k]) << "plan " << plan;
  }
}

}  // namespace
