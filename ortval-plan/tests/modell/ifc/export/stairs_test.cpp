// The straight stair in the export: stair and flight with their counts, tread and riser boards and the two
// stringers, read back with a body whose volume is the sum of its parts.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(IfcExportStairs, StraightStairWithItsFlight) {
  for (std::size_t rises : {16u, 12u}) {
    SCOPED_TRACE(rises);
    auto f = fixtures::house_of(2);
    f.model.meta = ausgabe::Meta{};
    stufen::Stair stair{0, {2, 5}, {5, 5}, 1.0, rises, 2, 0.05};
    f.model.house->stairs = {stair};
    auto text = ifc::export_ifc4_step(f.working, f.model, f.model.meta, 0);
    ASSERT_TRUE(text) << text.error().text;
    EXPECT_EQ(count(*text, "IFCSTAIR('"), 1u);
    EXPECT_EQ(count(*text, "IFCSTAIRFLIGHT('"), 1u);
    EXPECT_NE(text->find(",'FLIGHT-0'," + std::to_string(rises) + "," + std::to_string(rises - 1) + ","),
              std::string::npos);
    EXPECT_NE(text->find(",'STAIR-0',.STRAIGHT_RUN_STAIR.)"), std::string::npos);

    auto model = referenzen::read_reference_ifc(*text, grundlage::new_cancel_flag());
    ASSERT_TRUE(model) << model.error().text;
    const referenzen::ReferenceElement* flight = nullptr;
    for (const auto& [key, e] : model->elements)
      if (e.ifc_class == "IFCSTAIRFLIGHT") flight = &e;
    ASSERT_TRUE(flight);
    double R = bezug::storey_elevation(*f.model.house, 1) - bezug::storey_elevation(*f.model.house, 0);
    double r = R / static_cast<double>(rises), L = 3,
           g = L / static_cast<double>(std::max<std::size_t>(rises - 1, 1));
    double t = std::min(0.48 * r, 0.04), w = 1.0 - 0.09;
    double n = static_cast<double>(rises - 1);
    // The side profile (0,0), (0.1 g / r, 0), (L, R - r - 0.1), (L, R), (0, r) by the shoelace formula.
    std::vector<std::array<double, 2>> side{{0, 0}};
    if (0.1 * g / r < L - 1e-8) side.push_back({0.1 * g / r, 0});
    side.push_back({L, std::max(0.0, R - r - 0.1)});
    side.push_back({L, R});
    side.push_back({0, r});
    double area = 0;
    for (std::size_t i = 0; i < side.size(); ++i) {
      const auto& p = side[i];
      const auto& q = side[(i + 1) % side.size()];
      area += p[0] * q[1] - q[0] * p[1];
    }
    area = std::fabs(area) / 2;
    double expected = n * g * w * t + n * 0.02 * w * (r - t) + 0.02 * w * r + 2 * 0.045 * area;
    EXPECT_NEAR(flight->volume.value_or(0), expected, 1e-6);
    EXPECT_NEAR(flight->size[2], R, 1e-6);
    EXPECT_EQ(flight->containers.size(), 0u);  // aggregated under the stair, not contained
  }
}

}  // namespace
