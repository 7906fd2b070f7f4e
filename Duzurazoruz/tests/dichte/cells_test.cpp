// Value trees of the depth report: a cell without depth as its reason's text, a measured cell as an object
// with sorted keys and 32-bit numbers widened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Duzurazoruz/src/dichte/cells.hpp"

namespace {
namespace json = grundlage::json;
using namespace duzurazoruz::dichte;

TEST(DepthValues, CellsAndCrossCheckSamples) {
  std::vector<DepthCell> cells{DepthCell{DepthReason::match},
                               DepthCell{MeasuredCell{2.5, 3, 0.875f, 0.5f, 0.1f}},
                               DepthCell{DepthReason::isolated}};
  EXPECT_EQ(
      json::write(json::to_value(cells)),
      R"(["match",{"ncc":0.875,"offset_px":0.5,"span_px":0.10000000149011612,"views":3,"z":2.5},"isolated"])");
  CrossSupport s{7, 255, 0.25f, 1.5f, 8, {10.5, 20}, 3.25};
  EXPECT_EQ(
      json::write(json::to_value(s)),
      R"({"depth":3.25,"difference":0.25,"distance":1.5,"neighbor":8,"pivot":7,"pixel":[10.5,20.0],"samples":255})");
}

}  // namespace
