// Building bodies and landing stairs in the export: slab, basement and roof products with their profiles,
// placements and quantities, basements in storeys of their own, the tessellated body writer, and landing
// stairs with their railings, each read back by the reference reader whose evaluated volumes and bounds
// must match the figures of the bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

// The search resumes one character after each hit, so overlapping hits count as well.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Storeys are counted from 0, and a body's level holds this token rather than the number.
std::string token(const projekt::Book& model, std::size_t n) {
  return identitaet::identity_token_u64(model.identities, "storey", n);
}

// Starts from the defaults of new_body and gives the body a label derived from its id, by which
// the tests find it again in the file.
Body body(const projekt::Book& model, std::string id, BodyKind kind, std::vector<Pt> ring) {
  Body b = new_body(kind, std::move(ring), model);
  b.id = std::move(id);
  // Reads b.id because the parameter id has already been moved from.
  b.label = "Körper " + b.id;
  return b;
}

// A failed read is recorded as a test failure and yields an empty model, so the caller goes on to
// failing lookups instead of dereferencing an error.
referenzen::ReferenceModel read_back(const std::string& text) {
  auto model = referenzen::read_reference_ifc(text, grundlage::new_cancel_flag());
  EXPECT_TRUE(model) << model.error().text;
  return model ? *model : referenzen::ReferenceModel{};
}

// Finds the first element with this class and name. The result refers into m, so m has to outlive
// it.
const referenzen::ReferenceElement& element(const referenzen::ReferenceModel& m, const std::string& cls,
                                            const std::string& name) {
  for (const auto& [key, e] : m.elements)
    if (e.ifc_class == cls && e.name == name) return e;
  // Static, so that the returned reference stays valid after a failed lookup.
  static const referenzen::ReferenceElement none;
  ADD_FAILURE() << cls << " " << name << " not read back";
  return none;
}

TEST(IfcBuildingBodies, SlabsBasementAndRoof) {
  auto f = fixtures::house_of(3);
  f.model.meta = ausgabe::Meta{};
  const projekt::Book& m = f.model;
  Body plain = body(m, "S-plain", BodyKind::slab, {{20, 0}, {24, 0}, {24, 3}, {20, 3}});
  plain.level = token(m, 1);
  // z is the top of a slab measured from its storey, and depth goes down from there: 3.0 and 0.25
  // put the body between 2.75 and 3.0 above storey 1.
  plain.z = 3.0;
  plain.depth = 0.25;
  Body holed = body(m, "S-holed", BodyKind::slab, {{30, 0}, {36, 0}, {36, 5}, {30, 5}});
  holed.level = token(m, 0);
  holed.z = 0;
  holed.depth = 0.2;
  // The two cuts take 1 × 1 = 1 m² and 1.5 × 2 = 3 m² out of the 30 m² outline, which leaves 26 m²
  // × 0.2 = 5.2 m³.
  holed.cuts = {{"C-1", {31, 1}, {32, 2}}, {"C-2", {33, 1}, {34.5, 3}}};
  Body cellar = body(m, "B-cellar", BodyKind::basement, {{0, 0}, {8, 0}, {8, 6}, {0, 6}});
  // The cellar has its floor top at -2.9 and the slab below it down to -3.2; the walls rise 2.5 m
  // from the floor.
  cellar.z = -2.9;
  cellar.depth = 0.3;
  cellar.clear = 2.5;
  cellar.wall = 0.3;
  Body roof = body(m, "R-gable", BodyKind::roof, {{40, 0}, {50, 0}, {50, 10}, {40, 10}});
  roof.level = token(m, 2);
  roof.z = 3.2;
  roof.depth = 0.2;
  roof.pitch = 30;
  roof.angle = 0;  // ridge along x: the outline is 10 m across it
  roof.ridge = 0.5;
  Body lopsided = roof;
  lopsided.id = "R-lopsided";
  lopsided.label = "Körper R-lopsided";
  lopsided.ring = {{60, 0}, {70, 0}, {70, 10}, {60, 10}};
  // The ridge is a fraction of the width across it: 0.05 of 10 m lies 0.5 m from one edge and 9.5
  // m from the other.
  lopsided.ridge = 0.05;
  lopsided.pitch = 20;
  f.model.volumes.bodies = {plain, holed, cellar, roof, lopsided};

  auto text = ifc::export_ifc4_step(f.working, f.model, f.model.meta, 0);
  ASSERT_TRUE(text) << text.error().text;
  const auto back = read_back(*text);
  const double cos30 = std::cos(std::numbers::pi / 6);

  // Profiles: one closed outline, one with two voids; the void counts go with them.
  EXPECT_NE(text->find("'VoidCount',$,IFCINTEGER(0)"), std::string::npos);
  EXPECT_NE(text->find("'VoidCount',$,IFCINTEGER(2)"), std::string::npos);
  EXPECT_TRUE(std::regex_search(
      *text, std::regex(R"(IFCARBITRARYPROFILEDEFWITHVOIDS\(\.AREA\.,\$,#\d+,\(#\d+,#\d+\)\))")));

  struct Row {
    const char* cls;
    const Body* b;
    double volume, bottom, top;
  };
  const double e1 = bezug::storey_elevation(*m.house, 1), e2 = bezug::storey_elevation(*m.house, 2);
  // The wall thickness of 0.3 comes off on both sides: 7.4 × 5.4 = 39.96 m² inside, so the wall
  // ring covers 8.04 m² and holds 20.1 m³ at 2.5 m height.
  const double inner = (8 - 0.6) * (6 - 0.6);
  // The roof thickness is measured square to the slope, so it counts 0.2 / cos 30° = 0.231 m
  // vertically. That gives 23.09 m³ over 100 m² of plan and puts the underside 0.231 m below the
  // eaves, while the ridge lies 5 × tan 30° = 2.887 m above them.
  const std::vector<Row> rows = {
      {"IFCSLAB", &plain, 12 * 0.25, e1 + 2.75, e1 + 3.0},
      {"IFCSLAB", &holed, (30 - 1 - 3) * 0.2, -0.2, 0.0},
      {"IFCSLAB", &cellar, 48 * 0.3, -3.2, -2.9},
      {"IFCROOF",
       &roof,
       100 * 0.2 / cos30,
       e2 + 3.2 - 0.2 / cos30,
       e2 + 3.2 + 5 * std::tan(std::numbers::pi / 6)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.b->id);
    // The cellar's slab and wall carry the same label, so the class has to be part of the lookup.
    const auto& e = element(back, r.cls, r.b->label);
    EXPECT_NEAR(e.volume.value_or(0), r.volume, 1e-6 * r.volume);  // the reader's float corners
    EXPECT_NEAR(e.centre[2] - e.size[2] / 2, r.bottom, 1e-6);
    EXPECT_NEAR(e.centre[2] + e.size[2] / 2, r.top, 1e-6);
    // The volume checked above is evaluated from the geometry, this one is the figure written as a
    // property; both have to agree with the same expected value.
    EXPECT_NEAR(e.properties.at("ORTVAL.Volume").number, r.volume, 1e-6);
  }
  const auto& walls = element(back, "IFCWALL", cellar.label);
  EXPECT_NEAR(walls.volume.value_or(0), (48 - inner) * 2.5, 1e-6 * 20);  // the reader's float corners
  // One basement body yields two products, and the suffix -W keeps the wall's id apart from the
  // slab's.
  EXPECT_EQ(walls.properties.at("ORTVAL.ORTVAL-ID").text, "B-cellar-W");
  EXPECT_NE(text->find(",.BASESLAB.)"), std::string::npos);
  EXPECT_EQ(count(*text, ",.GABLE_ROOF.)"), 2u);

  const auto& gable = element(back, "IFCROOF", roof.label);
  EXPECT_NEAR(gable.properties.at("ORTVAL.RidgeHeight").number, 5 * std::tan(std::numbers::pi / 6), 1e-9);
  // The gross area is measured along the slope: 100 / cos 30° = 115.47 m² for 100 m² of plan.
  EXPECT_NEAR(gable.properties.at("ORTVAL.GrossArea").number, 100 / cos30, 1e-9);
  EXPECT_NEAR(gable.properties.at("ORTVAL.Thickness").number, 0.2, 1e-12);
  // The ridge near one edge: its height comes from the wider side.
  EXPECT_NEAR(element(back, "IFCROOF", lopsided.label).properties.at("ORTVAL.RidgeHeight").number,
              9.5 * std::tan(20 * std::numbers::pi / 180),
              1e-9);

  // The basement's storey comes first, holds its wall before its slab, and leads the building aggregation.
  std::smatch basement;
  // Captures the storey's line number for the comparison with the aggregation. The ö of the label
  // stands in the file as the STEP escape for U+00F6.
  ASSERT_TRUE(std::regex_search(
      *text,
      basement,
      std::regex(R"(#(\d+)=IFCBUILDINGSTOREY\('[^']*',\$,'K\\X2\\00F6\\X0\\rper B-cellar')")));
  // Three storeys of the house and one for the cellar.
  EXPECT_EQ(count(*text, "IFCBUILDINGSTOREY("), 4u);
  std::smatch aggregation;
  // The comma after the first reference makes the pattern pass over aggregations with a single
  // member and stop at the first one that lists several.
  ASSERT_TRUE(std::regex_search(*text, aggregation, std::regex(R"(IFCRELAGGREGATES\([^;]*,\(#(\d+),)")));
  EXPECT_EQ(aggregation[1].str(), basement[1].str());
  // The search starts at the first mention of the cellar's name, so walls written before it cannot
  // match. If no wall follows, the position is npos and the comparison below fails.
  const auto wall_at = text->find("IFCWALL('", text->find("K\\X2\\00F6\\X0\\rper B-cellar"));
  const auto slab_at = text->find(",.BASESLAB.)");
  EXPECT_LT(wall_at, slab_at);
}

// A body without a level stands on storey 0 at its height above the project zero, also where storey 0
// itself does not lie at the project zero.
TEST(IfcBuildingBodies, WithoutLevelOnTheFirstStorey) {
  auto f = fixtures::house_of(2, 1);
  f.model.meta = ausgabe::Meta{};
  f.model.house->datum.offset = 0.5;
  Body b = body(f.model, "S-lost", BodyKind::slab, {{20, 0}, {22, 0}, {22, 2}, {20, 2}});
  // Without a level the height counts from the project zero, so the datum offset of 0.5 must not
  // be added: the top is expected at 1.0, not at 1.5.
  b.level.reset();
  b.z = 1.0;
  b.depth = 0.2;
  f.model.volumes.bodies = {b};
  auto text = ifc::export_ifc4_step(f.working, f.model, f.model.meta, 0);
  ASSERT_TRUE(text) << text.error().text;
  const auto back = read_back(*text);
  const auto& e = element(back, "IFCSLAB", b.label);
  EXPECT_NEAR(e.centre[2] + e.size[2] / 2, 1.0, 1e-6);
}

TEST(IfcTriangulatedBody, SharedVerticesSwappedFacesAndDroppedDegenerates) {
  ifc::IfcWriter w;
  std::vector<BodyTriangle> tris{
      {{P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}}, {}},
      {{P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}}, {}},
      {{P3{1, 0, 0}, P3{1.00000000001, 0, 0}, P3{0, 1, 0}}, {}},  // the same vertex after rounding
  };
  // Vertices are numbered from 1 in the order they first appear, with y negated. Negating y
  // mirrors the faces, so the last two corners of each are swapped: 1,2,3 becomes 1,3,2 and 2,4,3
  // becomes 2,3,4. The third triangle has two equal corners after rounding and is left out.
  ifc::write_triangulated_body(w, tris, 0x112233);
  EXPECT_NE(w.text.find("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(0.,-1.,0.),(1.,-1.,0.)))"),
            std::string::npos)
      << w.text;
  EXPECT_NE(w.text.find(",$,$,((1,3,2),(2,3,4)),$)"), std::string::npos) << w.text;
  EXPECT_NE(w.text.find("'Body','Tessellation'"), std::string::npos);

  // A box: twelve triangles; top sloping along x from start to end, bottom the thickness below.
  std::vector<BodyTriangle> box;
  // The first height is added to both ends of the slope: the top runs from 1.0 + 0.5 = 1.5 at x =
  // 0 to 1.0 + 1.5 = 2.5 at x = 2, and the bottom starts at 1.5 - 0.2 = 1.3.
  ifc::push_box_triangles(box, 1.0, 0, 0, 2, 1, 0.5, 1.5, true, 0.2, 0xABCDEF);
  ASSERT_EQ(box.size(), 12u);
  EXPECT_EQ(box[0].corners[0], (P3{0, 0, 1.5}));
  EXPECT_EQ(box[0].corners[1], (P3{2, 0, 2.5}));
  EXPECT_EQ(box[2].corners[0], (P3{0, 1, 1.3}));
  EXPECT_EQ(box[11].colour, (Rgb{0xAB, 0xCD, 0xEF}));
}

TEST(IfcTurnStairs, StairsRailingsAndTheirStorey) {
  auto f = fixtures::house_of(2);
  f.model.meta = ausgabe::Meta{};
  projekt::Book& m = f.model;
  Body low = body(m, "K-low", BodyKind::slab, {{20, -10}, {40, -10}, {40, 10}, {20, 10}});
  low.level = token(m, 1);
  low.z = 0;
  low.depth = 0.2;
  // The copy keeps the outline and the level, so both bodies lie on storey 1, one 3 m above the
  // other.
  Body up = low;
  up.id = "K-up";
  up.label = "Körper K-up";
  up.z = 3.0;
  m.volumes.bodies = {low, up};
  Turn t = new_turn(up);
  t.id = "T-1";
  t.form = TurnForm::L;
  t.base = "K-low";
  t.pivot = {30, 0};
  t.cut = "C-1";
  t.guard = {"G-1", 1.0, true};
  Turn u = t;
  // The second stair gets its own ids for itself, its guard and its cut. Its guard is switched
  // off, which is why only one railing is expected in the file.
  u.id = "T-2";
  u.form = TurnForm::U;
  u.guard.enabled = false;
  u.guard.id = "G-2";
  u.cut = "C-2";
  u.pivot = {25, 5};
  auto placed = place_turn(m.volumes, t);
  ASSERT_TRUE(placed) << placed.error().text;
  // place_turn returns new volumes and leaves its input alone, so the second stair is placed on
  // the result of the first, and the model takes over both at the end.
  auto both = place_turn(*placed, u);
  ASSERT_TRUE(both) << both.error().text;
  m.volumes = *both;

  auto text = ifc::export_ifc4_step(f.working, m, m.meta, 0);
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_EQ(count(*text, "IFCRAILING("), 1u);
  EXPECT_NE(text->find(",'T-1',.QUARTER_TURN_STAIR.)"), std::string::npos);
  EXPECT_NE(text->find(",'T-2',.HALF_TURN_STAIR.)"), std::string::npos);
  // The railing shares the stair's placement.
  std::smatch stair, rail;
  ASSERT_TRUE(
      std::regex_search(*text, stair, std::regex(R"(IFCSTAIR\('[^']*',\$,'L-Treppe',\$,\$,(#\d+),)")));
  ASSERT_TRUE(std::regex_search(
      *text, rail, std::regex(R"(IFCRAILING\('[^']*',\$,'Gel\\X2\\00E4\\X0\\nder',\$,\$,(#\d+),)")));
  EXPECT_EQ(stair[1].str(), rail[1].str());

  const auto back = read_back(*text);
  // The first turn is T-1, the L-shaped one. Its layout, built anew from the model, supplies the
  // figures the file is measured against.
  const auto layout = build_turn_body(m.volumes.turns[0], m.volumes.bodies, m);
  ASSERT_TRUE(layout);
  double volume = 0;
  for (const Tread& s : layout->treads)
    volume += (s.hi.x - s.lo.x) * (s.hi.y - s.lo.y) * (s.landing ? 0.16 : layout->rise + 0.035);
  const auto& l_stair = element(back, "IFCSTAIR", "L-Treppe");
  EXPECT_NEAR(l_stair.volume.value_or(0), volume, 1e-6);
  // Standing on storey 1 from its base body, its top tread at the upper body's top.
  const double e1 = bezug::storey_elevation(*m.house, 1);
  // The last rise leads onto the upper body itself, so the topmost tread ends one rise below that
  // body's top.
  EXPECT_NEAR(l_stair.centre[2] + l_stair.size[2] / 2, e1 + 3.0 - layout->rise, 1e-6);
  std::string upper;
  // Looks up the storey's key by its name, since an element lists its containers by key.
  for (const auto& [gid, e] : back.elements)
    if (e.ifc_class == "IFCBUILDINGSTOREY" && e.name == "1. OG") upper = gid;
  ASSERT_FALSE(upper.empty());
  EXPECT_EQ(l_stair.containers, std::vector<std::string>{upper});
}

}  // namespace
