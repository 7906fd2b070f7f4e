// A route's tube against a slab 0.24 m thick with its top at 3.00 m and a 1 m square cut-out: below, above,
// beside and through the slab, through the cut-out, risers, and the near case with a clearance.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/netze/trasse/body_clash.hpp"

namespace {
using namespace ortval;
using namespace ortval::gebaeude;

baukoerper::Body slab() {
  baukoerper::Body b;
  b.id = "K-1";
  b.kind = baukoerper::BodyKind::slab;
  b.z = 3.0;
  b.depth = 0.24;
  b.ring = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  b.cuts = {{"A-1", {4, 4}, {5, 5}}};
  return b;
}

struct Case {
  const char* what;
  RouteSegment segment;
  double half_width, half_height, clearance;
  bool clash;
};

TEST(RouteBodyClash, TubeAgainstSlab) {
  const projekt::Book model;
  const Case cases[] = {
      {"5 cm below the underside", {{-2, 2}, {12, 2}, 2.71, 2.71}, 0.05, 0.04, 0.0, false},
      {"5 cm below, 2 cm reserve", {{-2, 2}, {12, 2}, 2.71, 2.71}, 0.05, 0.04, 0.02, true},
      {"touching the top face", {{-2, 2}, {12, 2}, 3.04, 3.04}, 0.05, 0.04, 0.0, false},
      {"inside the slab", {{-2, 2}, {12, 2}, 2.9, 2.9}, 0.05, 0.04, 0.0, true},
      {"rising through the slab", {{-2, 2}, {12, 2}, 2.0, 4.0}, 0.05, 0.04, 0.0, true},
      {"beside the outline, farther than w", {{-2, -0.1}, {12, -0.1}, 2.9, 2.9}, 0.05, 0.04, 0.0, false},
      {"beside the outline, its edge inside", {{-2, -0.03}, {12, -0.03}, 2.9, 2.9}, 0.05, 0.04, 0.0, true},
      {"through the cut-out", {{4.5, -2}, {4.5, 12}, 2.9, 2.9}, 0.05, 0.04, 0.0, true},
      {"in the cut-out only", {{4.5, 4.2}, {4.5, 4.8}, 2.9, 2.9}, 0.05, 0.04, 0.0, false},
      {"in the cut-out, wider than it", {{4.5, 4.2}, {4.5, 4.8}, 2.9, 2.9}, 0.6, 0.04, 0.0, true},
      {"riser through the slab", {{2, 2}, {2, 2}, 2.0, 4.0}, 0.05, 0.05, 0.0, true},
      {"riser of no height on the top face", {{2, 2}, {2, 2}, 3.0, 3.0}, 0.05, 0.05, 0.0, false},
      {"riser of no height inside", {{2, 2}, {2, 2}, 2.9, 2.9}, 0.05, 0.05, 0.0, true},
      {"riser through the cut-out", {{4.5, 4.5}, {4.5, 4.5}, 2.0, 4.0}, 0.05, 0.05, 0.0, false},
      {"riser beside the slab", {{-0.08, 2}, {-0.08, 2}, 2.0, 4.0}, 0.05, 0.05, 0.0, false},
      {"riser beside the slab, reserve reaching it",
       {{-0.08, 2}, {-0.08, 2}, 2.0, 4.0},
       0.05,
       0.05,
       0.04,
       true},
  };
  const baukoerper::Body body = slab();
  for (const Case& c : cases) {
    auto test = route_segment_hits_body(c.segment, c.half_width, c.half_height, body, model);
    EXPECT_EQ(test(c.clearance), c.clash) << c.what;
  }
}

// Under a 30° roof (eaves 6.00 m, ridge along x at y = 4) the top rises towards the ridge: a pipe at 6.10 m
// lies in the roof near the eaves and runs free in the attic under the ridge.
TEST(RouteBodyClash, PitchedRoofTop) {
  baukoerper::Body roof;
  roof.id = "K-2";
  roof.kind = baukoerper::BodyKind::roof;
  roof.z = 6.0;
  roof.depth = 0.2;
  roof.pitch = 30;
  roof.ridge = 0.5;
  roof.ring = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
  const projekt::Book model;
  auto near_eaves = route_segment_hits_body({{-1, 0.3}, {11, 0.3}, 6.1, 6.1}, 0.05, 0.05, roof, model);
  auto under_ridge = route_segment_hits_body({{-1, 4}, {11, 4}, 6.1, 6.1}, 0.05, 0.05, roof, model);
  EXPECT_TRUE(near_eaves(0.0));
  EXPECT_FALSE(under_ridge(0.0));
}

}  // namespace
