// Analysis result values: key order of the trees, nulls for what is absent or not finite, integers kept.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::analyse;

// Checks trees of the building envelope: keys sorted by name, and null for an optional that is
// empty.
TEST(AnalysisValues, EnvelopeTrees) {
  EXPECT_EQ(json::write(json::to_value(EnvelopeModel{"r3", "f", {}, {}, {}, {}})),
            R"({"faces":[],"fingerprint":"f","gaps":[],"horizontal":[],"revision":"r3","zones":[]})");
  // The fields are initialised in declaration order but appear sorted in the tree. An absent upper
  // end stays visible as "to":null instead of dropping out.
  EXPECT_EQ(json::write(json::to_value(EnvelopeDeck{false, 2, std::nullopt, true, 12.5})),
            R"({"area":12.5,"from":2,"junction":false,"to":null,"top":true})");
  // Coordinates become floating-point numbers, 1 to 1.0, while the floor keeps its integer form 0.
  EXPECT_EQ(json::write(json::to_value(EnvelopeGap{0, std::nullopt, {1, 2}, "Wand fehlt"})),
            R"({"floor":0,"position":{"x":1.0,"y":2.0},"reason":"Wand fehlt","wall":null})");
  EnvelopeFace face{};
  // The opening gets its own token so that it can be told from the empty token of the face around
  // it.
  face.openings.push_back({0, "t", ortval::gebaeude::Kind::window, {}, {}, 0.9, 1.2, 1.5});
  std::string f = json::write(json::to_value(face));
  // Only the tail is compared, which pins the last four keys without spelling out the whole face.
  EXPECT_EQ(f.substr(f.size() - 46), R"("thickness":0.0,"to":null,"token":"","wall":0})");
  EXPECT_NE(f.find(R"("id":0,"kind":"window","sill":0.9,"token":"t"})"), std::string::npos);
  EnvelopeZone zone{};
  // The stair opening is an optional pair of corner points; when set, it is written as a list of
  // two point objects.
  zone.stair_opening = std::array<ortval::gebaeude::Pt, 2>{{{0, 0}, {1, 1}}};
  EXPECT_NE(
      json::write(json::to_value(zone)).find(R"("stair_opening":[{"x":0.0,"y":0.0},{"x":1.0,"y":1.0}])"),
      std::string::npos);
}

// The result records are value-initialised, so the fields not set here are zero, empty or absent,
// which the expected texts rely on.
TEST(AnalysisValues, ResultTrees) {
  SunResult sun{};
  // JSON has no form for NaN, so it is written as null, while the finite angle beside it stays
  // 0.0.
  sun.altitude_deg = NAN;
  EXPECT_EQ(json::write(json::to_value(sun)),
            R"({"altitude_deg":null,"azimuth_deg":0.0,"clear_m2":0.0,"north_deg":0.0,"pole_m":0.0,)"
            R"("reference_triangles":0,"shadow":{"x":0.0,"y":0.0},"site_m2":0.0,"windows":[]})");
  // The base area is given as the integer 1 but stored as floating point and written as 1.0; id
  // and zone remain integers.
  EXPECT_EQ(json::write(json::to_value(WindowSun{7, 1, {2, 3}, 1.5, 1, 0.5})),
            R"({"area_m2":1.5,"base_m2":1.0,"center":{"x":2.0,"y":3.0},"id":7,"site_m2":0.5,"zone":1})");
  // The scope is an enumeration and is written by its name, not by its number.
  ComparisonRow row{"W-01", "Wand", CheckScope::partition, {"Dicke"}, {"a", "b"}};
  EXPECT_EQ(
      json::write(json::to_value(row)),
      R"({"changes":["Dicke"],"checks":["a","b"],"object":"Wand","reference":"W-01","scope":"partition"})");
  FlowPath flow{};
  flow.model.unit = "l/s";
  std::string t = json::write(json::to_value(flow));
  // Even an untouched flow path has an entry in its computed list, so readers of the tree can't
  // take a non-empty list as a sign of a finished calculation.
  EXPECT_EQ(t.substr(0, 27), R"({"computed":[{"friction":0.)");
  EXPECT_NE(t.find(R"("model":{"air":false,"child":0,"design":0.0,"id":0,)"), std::string::npos);
  HeatResult heat{};
  // The heat result behaves alike: its variants are present with zeros before anything is
  // calculated.
  EXPECT_NE(json::write(json::to_value(heat)).find(R"("variants":[{"energy_kwh":0.0,"h_w_k":0.0,"mm":0.0,)"),
            std::string::npos);
  ItemRow item{4, "item/4", {}};
  // The tree begins with part although the row number is the first field initialised; only the key
  // name decides the order.
  EXPECT_EQ(json::write(json::to_value(item)).substr(0, 25), R"({"part":{"a":{"x":0.0,"y")");
}

}  // namespace
