// Value trees of the scan findings: keys in byte order, absent seeds as null, non-finite numbers as null.
#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/flaechen/plane.hpp"

namespace {
namespace json = grundlage::json;
using namespace duzurazoruz::flaechen;

TEST(FindingValues, PlaneAndEdgeKeysSorted) {
  // The values are matched to fields by position, so reordering the struct breaks this test. NAN
  // lands in peak and nullopt in seeds. The raster counts 7 points against two rows: writing does
  // not check that a plane is consistent.
  MeasuringPlane p{{0, 0, 1},
                   {0, 0, 1},
                   {1, 0, 0},
                   {0, 1, 0},
                   {-1, -2},
                   {3, 4},
                   0.002,
                   0.004,
                   NAN,
                   {2, 1, {7, 0}},
                   {1, 5},
                   std::nullopt,
                   0.01};
  // Whole-valued doubles keep their ".0" while counts and rows are written as plain integers.
  EXPECT_EQ(
      json::write(json::to_value(p)),
      R"({"max":[3.0,4.0],"min":[-1.0,-2.0],"normal":[0.0,0.0,1.0],"origin":[0.0,0.0,1.0],"p95":0.004,)"
      R"("peak":null,"rms":0.002,"rows":[1,5],"seeds":null,"support":{"columns":2,"counts":[7,0],"rows":1},)"
      R"("tolerance":0.01,"u":[1.0,0.0,0.0],"v":[0.0,1.0,0.0]})");
  // The largest 64-bit value has no exact double, so a detour through floating point would change
  // its digits.
  p.seeds = std::array<std::uint64_t, 3>{4, 9, 18446744073709551615u};
  EXPECT_NE(json::write(json::to_value(p)).find(R"("seeds":[4,9,18446744073709551615])"), std::string::npos);
  CutEdge e{{0, 0, 0}, {1, 0, 0}, 90, 90};
  EXPECT_EQ(json::write(json::to_value(e)),
            R"({"acute":90.0,"angle":90.0,"end":[1.0,0.0,0.0],"start":[0.0,0.0,0.0]})");
}

}  // namespace
