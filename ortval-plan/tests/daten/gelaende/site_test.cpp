// Site, terrain, mesh and earthworks records: forms, omissions, key lists, the site, terrain, variant and
// mesh checks, and the terrain CSV text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/check_rows.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/gelaende/freiform.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::gelaende;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Pins the record forms, the rule checks and the terrain CSV of a Site and its parts. The rows
// table reads JSON as one record type and expects either its canonical writing or an exact error
// with its position. The site_cases table edits an empty Site and expects a message from
// check_site, where an empty message means accepted. Those edits and several single tests start
// from wedge, roof and hof, which return fresh samples by value. Reading and checking are separate
// stages: a mesh unit "M" can be read as Meta, yet check_site refuses it.
#define TOTALS_ARRAY "[12,0,0,4,8,0,1.5,2.5,-1,-0.5,0.75]"
// Canonical writing of TOTALS_ARRAY: same numbers in the same field order, with whole numbers
// gaining ".0". The sample is consistent in itself: cut 1.5 minus fill 2.5 is the surplus -1, and
// the areas 4 + 8 + 0 add up to the common 12.
#define TOTALS_JSON                                                                                            \
  R"({"common":12.0,"outside_before":0.0,"outside_after":0.0,"cut_area":4.0,"fill_area":8.0,"same_area":0.0,)" \
  R"("cut":1.5,"fill":2.5,"surplus":-1.0,"min_rise":-0.5,"max_rise":0.75})"
// Written form of the short input {"plane":[0,0,129.15,1.5,0]} used in work_with_origin.
#define PLANE_JSON R"({"plane":{"x":0.0,"y":0.0,"z":129.15,"sx":1.5,"sy":0.0}})"
// Starts at "interval" so that a row can put an "origin" key between the design and this tail. It
// also brings the brace that closes the Work object.
#define WORK_TAIL \
  R"("interval":0.5,"lines":true,"display":"earth","design_3d":false,"totals":)" TOTALS_JSON "}"
// Has no "origin" key, because an absent origin is left out of the writing. The row with
// "origin":null therefore expects this same text.
#define WORK_JSON R"({"version":1,"source":"f","design":)" PLANE_JSON "," WORK_TAIL
#define IDENTITY "[[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]"
// Its length counts in the error columns: the text is 128 characters long, so in free_short the
// closing bracket stands at 1 + 128 + 1 = 130. Editing a value here can shift the columns of the
// two refused Free rows.
#define META_JSON \
  R"({"source":"Dach.obj","unit":"cm","version":3,"matrix":[[1.0,0.0,0.0,0.0],[0.0,1.0,0.0,0.0],[0.0,0.0,1.0,0.0],[0.0,0.0,0.0,1.0]]})"

// Records read from an object or from an array in field order, and are written as objects. A Site
// without land, generated or free writes them as null, whereas an empty work is omitted. In arrays
// a missing origin is passed over: three Work elements fill slots 0 to 2, slot 3 becomes the empty
// origin, and the interval in slot 4 is the first one lacking, hence "invalid length 4". Expected
// columns count characters of the input, so reformatting an input changes its expected error.
const Row rows[] = {
    {"site_minimal_object",
     outcome<Site>,
     R"({"variants":[],"selected":0,"datum":0,"show_land":false,"show_free":true})",
     R"({"land":null,"variants":[],"selected":0,"datum":0.0,"generated":null,"free":null,"show_land":false,"show_free":true})"},
    {"site_without_show_free",
     outcome<Site>,
     R"({"variants":[],"selected":0,"datum":0,"show_land":false})",
     "missing field `show_free` at line 1 column 56"},
    {"site_unknown_key",
     outcome<Site>,
     R"({"terrain":null})",
     "unknown field `terrain`, expected one of `land`, `work`, `variants`, `selected`, `datum`, `generated`, "
     "`free`, `show_land`, `show_free` at line 1 column 10"},
    {"site_array_eight",
     outcome<Site>,
     R"([null,null,[],0,0,null,null,false])",
     "invalid length 8, expected struct Site with 9 elements at line 1 column 34"},
    {"site_with_work",
     outcome<Site>,
     "[null," WORK_JSON R"(,[],0,0,null,null,false,false])",
     R"({"land":null,"work":)" WORK_JSON
     R"(,"variants":[],"selected":0,"datum":0.0,"generated":null,"free":null,"show_land":false,"show_free":false})"},
    {"variant_array",
     outcome<Variant>,
     R"(["A · Hofhaus",[1,2],12,10.5,3,3,235.4])",
     R"({"name":"A · Hofhaus","p":{"x":1.0,"y":2.0},"width":12.0,"depth":10.5,"count":3,"height":3.0,"base":235.4})"},
    {"variant_count_negative",
     outcome<Variant>,
     R"(["a",[0,0],1,1,-1])",
     "invalid value: integer `-1`, expected usize at line 1 column 17"},
    {"variant_unknown_key",
     outcome<Variant>,
     R"({"storeys":1})",
     "unknown field `storeys`, expected one of `name`, `p`, `width`, `depth`, `count`, `height`, `base` at "
     "line 1 column 10"},
    {"variant_width_null",
     outcome<Variant>,
     R"(["a",[0,0],null,1,1,1,1])",
     "invalid type: null, expected f64 at line 1 column 15"},
    {"terrain_one_point",
     outcome<Terrain>,
     R"([[["P1",[0,0],0.35]],[],[],"Hofwiese.csv"])",
     R"({"points":[{"code":"P1","p":{"x":0.0,"y":0.0},"z":0.35}],"limits":[],"breaks":[],"source":"Hofwiese.csv"})"},
    {"terrain_without_source",
     outcome<Terrain>,
     R"({"points":[],"limits":[],"breaks":[]})",
     "missing field `source` at line 1 column 37"},
    {"terrain_unknown_key",
     outcome<Terrain>,
     R"({"name":""})",
     "unknown field `name`, expected one of `points`, `limits`, `breaks`, `source` at line 1 column 7"},
    {"terrain_break_three",
     outcome<Terrain>,
     R"([[],[],[[0,1,2]],""])",
     "trailing characters at line 1 column 14"},
    {"terrain_break_one",
     outcome<Terrain>,
     R"([[],[],[[0]],""])",
     "invalid length 1, expected an array of length 2 at line 1 column 11"},
    {"terrain_limit_negative",
     outcome<Terrain>,
     R"([[],[-1],[],""])",
     "invalid value: integer `-1`, expected usize at line 1 column 7"},
    {"terrain_limit_float",
     outcome<Terrain>,
     R"([[],[1.0],[],""])",
     "invalid type: floating point `1.0`, expected usize at line 1 column 8"},
    {"node_short",
     outcome<Node>,
     R"(["P1",[0,0]])",
     "invalid length 2, expected struct Node with 3 elements at line 1 column 12"},
    {"meta_odd_unit_reads",
     outcome<Meta>,
     R"(["Dach.obj","M",0,)" IDENTITY "]",
     R"({"source":"Dach.obj","unit":"M","version":0,"matrix":[[1.0,0.0,0.0,0.0],[0.0,1.0,0.0,0.0],[0.0,0.0,1.0,0.0],[0.0,0.0,0.0,1.0]]})"},
    {"meta_three_rows",
     outcome<Meta>,
     R"(["a","m",1,[[1,0,0,0],[0,1,0,0],[0,0,1,0]]])",
     "invalid length 3, expected an array of length 4 at line 1 column 42"},
    {"meta_version_too_large",
     outcome<Meta>,
     R"(["a","m",4294967296,)" IDENTITY "]",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 19"},
    {"free_triangle_short",
     outcome<Free>,
     "[" META_JSON R"(,[[0,0,0]],[[0,1]]])",
     "invalid length 2, expected an array of length 3 at line 1 column 146"},
    {"free_short",
     outcome<Free>,
     "[" META_JSON "]",
     "invalid length 1, expected struct Free with 3 elements at line 1 column 130"},
    {"work_without_origin", outcome<Work>, WORK_JSON, WORK_JSON},
    {"work_origin_null",
     outcome<Work>,
     R"({"version":1,"source":"f","design":)" PLANE_JSON R"(,"origin":null,)" WORK_TAIL,
     WORK_JSON},
    {"work_with_origin",
     outcome<Work>,
     R"([1,"f",{"plane":[0,0,129.15,1.5,0]},["Planum auf 129,15 m, X 1,5 %, Y 0 %",[0,0,129.15,1.5,0],false,[0,0,120,0,0]],)"
     R"(0.5,true,{"earth":null},false,)" TOTALS_ARRAY "]",
     R"({"version":1,"source":"f","design":)" PLANE_JSON
     R"(,"origin":{"task":"Planum auf 129,15 m, X 1,5 %, Y 0 %","request":{"x":0.0,"y":0.0,"z":129.15,"sx":1.5,"sy":0.0},)"
     R"("balance":false,"initial":{"x":0.0,"y":0.0,"z":120.0,"sx":0.0,"sy":0.0}},)" WORK_TAIL},
    {"work_without_totals",
     outcome<Work>,
     R"({"version":1,"source":"f","design":)" PLANE_JSON
     R"(,"interval":0.5,"lines":true,"display":"earth","design_3d":false})",
     "missing field `totals` at line 1 column 156"},
    {"work_eight_elements",
     outcome<Work>,
     R"([1,"f",{"plane":[0,0,0,0,0]},null,0.5,true,"earth",false])",
     "invalid length 8, expected struct Work with 9 elements at line 1 column 57"},
    {"work_three_elements_skips_origin",
     outcome<Work>,
     R"([1,"f",{"plane":[0,0,0,0,0]}])",
     "invalid length 4, expected struct Work with 9 elements at line 1 column 29"},
    {"work_unknown_key",
     outcome<Work>,
     R"({"note":1})",
     "unknown field `note`, expected one of `version`, `source`, `design`, `origin`, `interval`, `lines`, "
     "`display`, `design_3d`, `totals` at line 1 column 7"},
    {"work_version_too_large",
     outcome<Work>,
     R"([70000])",
     "invalid value: integer `70000`, expected u16 at line 1 column 6"},
    {"work_design_bare_name",
     outcome<Work>,
     R"([1,"f","plane"])",
     "invalid type: unit variant, expected newtype variant at line 1 column 14"},
    {"work_design_other_name",
     outcome<Work>,
     R"([1,"f",{"slope":{}}])",
     "unknown variant `slope`, expected `plane` or `points` at line 1 column 15"},
    {"display_capital",
     outcome<WorkDisplay>,
     R"("Earth")",
     "unknown variant `Earth`, expected one of `stock`, `design`, `earth` at line 1 column 7"},
    {"display_number", outcome<WorkDisplay>, "2", "expected value at line 1 column 1"},
    {"trace_balance_text",
     outcome<Trace>,
     R"(["t",[0,0,0,0,0],"true",[0,0,0,0,0]])",
     "invalid type: string \"true\", expected a boolean at line 1 column 23"},
    {"totals_extra_key_dropped",
     outcome<Totals>,
     R"({"common":12,"outside_before":0,"outside_after":0,"cut_area":4,"fill_area":8,"same_area":0,"cut":1.5,)"
     R"("fill":2.5,"surplus":-1,"min_rise":-0.5,"max_rise":0.75,"volume":{"x":[1]}})",
     TOTALS_JSON},
    {"totals_without_surplus",
     outcome<Totals>,
     R"({"common":0,"outside_before":0,"outside_after":0,"cut_area":0,"fill_area":0,"same_area":0,"cut":0,)"
     R"("fill":0,"min_rise":0,"max_rise":0})",
     "missing field `surplus` at line 1 column 133"},
    {"totals_short",
     outcome<Totals>,
     "[1,2]",
     "invalid length 2, expected struct Totals with 11 elements at line 1 column 5"},
};
ORTVAL_RECORD_ROWS(SiteForms, rows);

// Valid 8 by 6 rectangle whose limits run through the four corners and whose one break is the
// diagonal P1 to P3. The expected CSV text and several messages depend on these codes and numbers,
// so a change here reaches many cases.
Terrain wedge() {
  return Terrain{
      {Node{"P1", {0, 0}, 0.35}, Node{"P2", {8, 0}, 1}, Node{"P3", {8, 6}, 2.25}, Node{"P4", {0, 6}, -0.125}},
      {0, 1, 2, 3},
      {{0, 2}},
      "Hofwiese.csv"};
}

// Valid open mesh: a 10 by 8 rectangle rising from 3 to 5.5, split into two triangles along the
// edge 0 to 2. Its node indexes are 0 to 3, so 4 is the first missing one.
Free roof() {
  Free f{new_free_meta("Pultdach-Nord.obj"),
         {{0, 0, 3}, {10, 0, 3}, {10, 8, 5.5}, {0, 8, 5.5}},
         {{0, 1, 2}, {0, 2, 3}}};
  return f;
}

// Valid variant in which the name alone varies, so that cases with several variants can test
// naming, number and selection without a second cause of refusal.
Variant hof(std::string name) {
  return Variant{std::move(name), {2, 3}, 12, 10, 3, 3, 235};
}

// Fills each optional part of the Site, then writes, reads and writes again, both compact and
// pretty. Equal values show that nothing was lost, and equal bytes show that the writing is
// stable.
TEST(SiteForms, FullSiteRoundTripsToSameBytes) {
  Site s;
  s.land = wedge();
  // The target is a Terrain here, so the points form of a target is nested in a full site as well.
  s.work = Work{1,
                terrain_fingerprint(wedge()),
                Target{wedge()},
                std::nullopt,
                0.5,
                true,
                WorkDisplay::design,
                true,
                {}};
  s.variants = {hof("A · Hofhaus"), hof("B")};
  s.selected = 1;
  s.datum = 235.4;
  s.generated = hof("A · Hofhaus");
  s.free = roof();
  s.show_land = s.show_free = true;
  for (bool pretty : {false, true}) {
    std::string text;
    // Writing can fail, so its result is checked before the text is read back.
    ASSERT_TRUE(json::write_into(text, s, pretty));
    auto back = json::read<Site>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, s);
    std::string again;
    ASSERT_TRUE(json::write_into(again, *back, pretty));
    EXPECT_EQ(again, text);
  }
  // The other extreme: a default Site with its optional parts empty must also survive the round
  // trip.
  EXPECT_EQ(json::read<Site>(json::write(Site{}).value()).value(), Site{});
  // Guards the comparisons above against an equality that would hold for different sites.
  EXPECT_FALSE(s == Site{});
  // A width that is not finite would be written as null and the site could not be read back.
  s.variants[0].width = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(json::write(s));
}

// A value tree sorts its keys by name, unlike the records, which keep field order: "cut" follows
// "common" here, while TOTALS_JSON has "outside_before" in that place.
TEST(SiteForms, ValueTreesOfTheExport) {
  EXPECT_EQ(
      json::write(json::to_value(Totals{})),
      R"({"common":0.0,"cut":0.0,"cut_area":0.0,"fill":0.0,"fill_area":0.0,"max_rise":0.0,"min_rise":0.0,)"
      R"("outside_after":0.0,"outside_before":0.0,"same_area":0.0,"surplus":0.0})");
  geometriekern::erdarbeit::Earthwork e;
  // Distinct numbers show where each one lands: the rim entry 1, 2, 3, 4 becomes at.x, at.y,
  // before and after, then 5 is the origin, 6 the target, 0.5 the area and 0.25 the volume.
  e.pieces.push_back({{{1, 2, 3, 4}}, 5, 6, geometriekern::erdarbeit::Kind::same, 0.5, 0.25});
  std::string tree = json::write(earthwork_value(e));
  // Compares just the beginning, up to the first total, which is enough to fix the piece and its
  // place ahead of the totals.
  EXPECT_TRUE(tree.starts_with(
      R"({"pieces":[{"area":0.5,"kind":"same","origin":5,"rim":[{"after":4.0,"at":{"x":1.0,"y":2.0},"before":3.0}],)"
      R"("target":6,"volume":0.25}],"totals":{"common":0.0,)"))
      << tree;
  // An empty origin is left out of the tree too, not written as null.
  EXPECT_EQ(json::write(json::to_value(Work{})).find("origin"), std::string::npos);
}

TEST(SiteForms, GradeHeightAndPlacement) {
  // Slopes are percentages: 10 m along X at 2 % gives 100 + 10 * 2 / 100 = 100.2, and 10 m along Y
  // at -1 % gives 99.9.
  Grade g{0, 0, 100, 2, -1};
  EXPECT_NEAR(grade_height(g, 10, 0), 100.2, 1e-12);
  EXPECT_NEAR(grade_height(g, 0, 10), 99.9, 1e-12);
  // The fourth matrix column is a shift in metres, applied after the unit is converted: 1000 mm
  // become 1 m, plus 5 gives 6. Scaling the shift as well would give 1.005.
  Meta mm{"a.obj", "mm", 1, {{{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
  EXPECT_EQ(free_world_point(mm, {1000, 0, 0})[0], 6);
  Meta cm = new_free_meta("a.obj");
  cm.unit = "cm";
  // The default placement mirrors Y: 100, 200, 50 in cm become 1, 2, 0.5 in metres, and then Y
  // turns to -2.
  auto p = free_world_point(cm, {100, 200, 50});
  EXPECT_EQ(p, (std::array<double, 3>{1, -2, 0.5}));
}

using SiteCase = grundlage::testing::CheckRow<Site>;
// Shared answer for a selection out of range, a datum that is not finite and too many variants.
constexpr const char* kChoice = "Bezugshöhe und Variantenauswahl prüfen.";
// Also the answer to a width or height out of range, and it applies to the generated variant as
// well as to the listed ones.
constexpr const char* kVariant =
    "Für jede Variante sind ein Name, die Lage und 1 bis 512 Geschosse erforderlich.";
constexpr const char* kPoints = "Für das Gelände sind 3 bis 128 Punkte und bis zu 384 Bruchlinien möglich.";
// One message covers source, unit, version and the fourth matrix row; a matrix that cannot be
// inverted has its own.
constexpr const char* kHeaderMsg = "Quelle, Einheit, Version und Transformationsmatrix prüfen.";
constexpr const char* kTriangle = "Das Netz enthält ein doppeltes oder leeres Dreieck.";
// Each row holds a name, an edit and the expected message. The edit should introduce a single
// fault, since a second one could be reported in its place.
const SiteCase site_cases[] = {
    {"empty", [](Site&) {}, ""},
    {"selected_0_of_two",
     [](Site& s) {
       s.variants = {hof("A"), hof("B")};
     },
     ""},
    {"selected_2_of_two",
     [](Site& s) {
       s.variants = {hof("A"), hof("B")};
       // Two variants have the indexes 0 and 1, so 2 is the first one past the end.
       s.selected = 2;
     },
     kChoice},
    {"selected_1_of_none", [](Site& s) { s.selected = 1; }, kChoice},
    {"datum_nan", [](Site& s) { s.datum = NAN; }, kChoice},
    {"twelve_variants",
     [](Site& s) {
       // Twelve is the largest accepted number; the numbered names keep the variants distinct.
       for (int i = 0; i < 12; ++i) s.variants.push_back(hof(std::to_string(i)));
     },
     ""},
    {"thirteen_variants",
     [](Site& s) {
       for (int i = 0; i < 13; ++i) s.variants.push_back(hof(std::to_string(i)));
     },
     kChoice},
    {"names_differ_by_blank",
     [](Site& s) {
       // Names are compared without their outer blanks, so both of these count as "Hof".
       s.variants = {hof("Hof "), hof(" Hof")};
     },
     "Varianten eindeutig benennen."},
    {"names_differ_by_case_and_blank",
     [](Site& s) {
       // Trimmed, these are "Hof" and "hof": case still tells names apart.
       s.variants = {hof("Hof "), hof(" hof")};
     },
     ""},
    {"umlaut_names_by_case",
     [](Site& s) {
       s.variants = {hof("Öde"), hof("öde")};
     },
     ""},
    {"count_0",
     [](Site& s) {
       s.variants = {hof("A")};
       s.variants[0].count = 0;
     },
     kVariant},
    {"count_512",
     [](Site& s) {
       s.variants = {hof("A")};
       // The upper bound itself is accepted; 513 in the next case is the first count refused.
       s.variants[0].count = 512;
     },
     ""},
    {"count_513",
     [](Site& s) {
       s.variants = {hof("A")};
       s.variants[0].count = 513;
     },
     kVariant},
    {"height_20",
     [](Site& s) {
       s.variants = {hof("A")};
       s.variants[0].height = 20;
     },
     ""},
    {"height_half",
     [](Site& s) {
       s.variants = {hof("A")};
       s.variants[0].height = 0.5;
     },
     kVariant},
    {"width_2000_5",
     [](Site& s) {
       s.variants = {hof("A")};
       s.variants[0].width = 2000.5;
     },
     kVariant},
    {"generated_blank_name", [](Site& s) { s.generated = hof(" "); }, kVariant},
    {"work_without_land", [](Site& s) { s.work = Work{}; }, "Das Ausgangsgelände fehlt."},
    {"terrain_wedge", [](Site& s) { s.land = wedge(); }, ""},
    {"terrain_two_points",
     [](Site& s) {
       // Limits and breaks shrink along with the points, because indexes 2 and 3 would otherwise
       // dangle and add a second fault.
       s.land = wedge();
       s.land->points.resize(2);
       s.land->limits = {0, 1};
       s.land->breaks.clear();
     },
     kPoints},
    {"terrain_129_points",
     [](Site& s) {
       s.land = wedge();
       // Four points plus the 125 added for i = 4 to 128 make 129. Codes and positions stay
       // distinct, which leaves the number as the one fault.
       for (int i = 4; i < 129; ++i)
         s.land->points.push_back(Node{"Q" + std::to_string(i), {double(i), 20}, 0});
     },
     kPoints},
    {"terrain_384_breaks",
     [](Site& s) {
       s.land = wedge();
       // The same break repeated 384 times passes, so repetition is no fault and just the number
       // is limited.
       s.land->breaks.assign(384, {0, 2});
     },
     ""},
    {"terrain_385_breaks",
     [](Site& s) {
       s.land = wedge();
       s.land->breaks.assign(385, {0, 2});
     },
     kPoints},
    {"code_signs",
     [](Site& s) {
       s.land = wedge();
       // A letter beyond ASCII, a hyphen, a point and an underscore are accepted in a code; the
       // blank in the next case is not.
       s.land->points[1].code = "Ä-1.b_2";
     },
     ""},
    {"code_blank",
     [](Site& s) {
       s.land = wedge();
       s.land->points[1].code = "P 2";
     },
     "Punkt P 2 ist ungültig oder mehrfach belegt."},
    {"code_29_bytes",
     [](Site& s) {
       s.land = wedge();
       s.land->points[1].code = std::string(29, 'a');
     },
     "Punkt aaaaaaaaaaaaaaaaaaaaaaaaaaaaa ist ungültig oder mehrfach belegt."},
    {"code_twice",
     [](Site& s) {
       s.land = wedge();
       s.land->points[2].code = "P1";
     },
     "Punkt P1 ist ungültig oder mehrfach belegt."},
    {"points_too_close",
     [](Site& s) {
       s.land = wedge();
       // P4 moves to 0.000005 m from P2 at (8, 0). Points this close count as the same place, and
       // the message names the later one.
       s.land->points[3].p = {8, 0.000005};
     },
     "Punkt P4 ist ungültig oder mehrfach belegt."},
    {"limit_out_of_range",
     [](Site& s) {
       s.land = wedge();
       // Four points have the indexes 0 to 3, so 4 is the first one out of range.
       s.land->limits.push_back(4);
     },
     "Ungültige Grundstücksgrenze."},
    {"break_to_itself",
     [](Site& s) {
       s.land = wedge();
       s.land->breaks = {{1, 1}};
     },
     "Ungültige Linienenden im Gelände."},
    {"work_on_changed_terrain",
     [](Site& s) {
       s.land = wedge();
       // The fingerprint is taken from the unedited terrain. Raising P1 from 0.35 to 0.36
       // afterwards leaves the work tied to a terrain that no longer exists.
       s.work =
           Work{1, terrain_fingerprint(wedge()), Target{Grade{}}, std::nullopt, 0.5, false, {}, false, {}};
       s.land->points[0].z = 0.36;
     },
     "Der Höhenbezug der Erdarbeiten passt nicht zum Bestand."},
    {"work_version_2",
     [](Site& s) {
       s.land = wedge();
       // The fingerprint matches here, so the version alone causes the refusal, with the same
       // message as a changed terrain.
       s.work =
           Work{2, terrain_fingerprint(wedge()), Target{Grade{}}, std::nullopt, 0.5, false, {}, false, {}};
     },
     "Der Höhenbezug der Erdarbeiten passt nicht zum Bestand."},
    {"interval_0_005",
     [](Site& s) {
       s.land = wedge();
       // The smallest interval accepted in these rows; 0.004 in the next case is refused.
       s.work =
           Work{1, terrain_fingerprint(wedge()), Target{Grade{}}, std::nullopt, 0.005, false, {}, false, {}};
     },
     ""},
    {"interval_0_004",
     [](Site& s) {
       s.land = wedge();
       s.work =
           Work{1, terrain_fingerprint(wedge()), Target{Grade{}}, std::nullopt, 0.004, false, {}, false, {}};
     },
     "Abstand der Höhenlinien ungültig."},
    {"order_on_points",
     [](Site& s) {
       s.land = wedge();
       // A Trace records an order for a plane, so it cannot go with a target made of points, even
       // when the fingerprint matches.
       s.work = Work{1, terrain_fingerprint(wedge()), Target{wedge()}, Trace{}, 250, false, {}, false, {}};
     },
     "Auftrag gehört zu einem Planum."},
    {"mesh_roof", [](Site& s) { s.free = roof(); }, ""},
    {"mesh_unit_capital",
     [](Site& s) {
       s.free = roof();
       s.free->meta.unit = "M";
     },
     kHeaderMsg},
    {"mesh_version_0",
     [](Site& s) {
       s.free = roof();
       s.free->meta.version = 0;
     },
     kHeaderMsg},
    // The mesh's source names the file it came from: blank is no name.
    {"mesh_source_empty",
     [](Site& s) {
       s.free = roof();
       s.free->meta.source.clear();
     },
     kHeaderMsg},
    {"mesh_source_blank",
     [](Site& s) {
       s.free = roof();
       s.free->meta.source = "  ";
     },
     kHeaderMsg},
    {"mesh_source_with_a_tab",
     [](Site& s) {
       s.free = roof();
       // A control character inside the name is refused, although the rest of the name is not
       // blank.
       s.free->meta.source = "Dach\t.obj";
     },
     kHeaderMsg},
    {"mesh_fourth_row",
     [](Site& s) {
       s.free = roof();
       // The last row must stay 0, 0, 0, 1 for the matrix to be a plain placement. This matrix
       // could still be inverted, so the header message is expected.
       s.free->meta.matrix[3][3] = 2;
     },
     kHeaderMsg},
    {"mesh_rows_equal",
     [](Site& s) {
       s.free = roof();
       // Two equal rows make the determinant zero, while the fourth row stays valid and the header
       // check passes.
       s.free->meta.matrix[1] = s.free->meta.matrix[0];
     },
     "Die Transformationsmatrix ist nicht umkehrbar."},
    {"mesh_two_nodes",
     [](Site& s) {
       s.free = roof();
       // The triangles still refer to nodes 2 and 3, yet the size message is expected: sizes are
       // checked before node indexes.
       s.free->nodes.resize(2);
     },
     "Die Referenz braucht 3 bis 25.000 Punkte und bis zu 50.000 Dreiecke."},
    {"mesh_node_far",
     [](Site& s) {
       s.free = roof();
       s.free->nodes[1][0] = 100001;
     },
     "Netzpunkte oder Projektlage außerhalb des lokalen Bereichs."},
    {"mesh_missing_node",
     [](Site& s) {
       s.free = roof();
       s.free->triangles[1] = {0, 1, 4};
     },
     "Ein Punkt der Referenz fehlt."},
    {"mesh_triangle_turned",
     [](Site& s) {
       s.free = roof();
       // 2, 0, 1 is the first triangle 0, 1, 2 begun at another corner, so duplicates are found
       // whatever the starting corner.
       s.free->triangles[1] = {2, 0, 1};
     },
     kTriangle},
    {"mesh_triangle_flat",
     [](Site& s) {
       s.free = roof();
       // A repeated corner leaves a triangle without area.
       s.free->triangles[1] = {0, 1, 1};
     },
     kTriangle},
};
// Passes Site{} as the starting value for the edits and check_site as the rule under test.
ORTVAL_CHECK_ROWS(SiteRules, Site, site_cases, Site{}, check_site);

TEST(SiteRules, GradeLimits) {
  // The bounds are inclusive: 100000 m for the reference point and 500 % for the slopes, with
  // either sign.
  EXPECT_TRUE(check_grade(Grade{100000, -100000, 0, 500, -500}));
  EXPECT_FALSE(check_grade(Grade{0, 0, 0, 500.5, 0}));
  EXPECT_EQ(check_grade(Grade{0, 0, NAN, 0, 0}).error().text,
            "Bezugspunkt, Bezugshöhe und Neigung in Prozent prüfen.");
  Totals a{}, b{};
  b.cut = 0;
  // Totals match within a small tolerance: a difference of 1e-10 passes and 2e-9 does not. NaN
  // matches nothing, so a damaged total cannot pass as equal.
  a.cut = 1e-10;
  EXPECT_TRUE(totals_match(a, b));
  a.cut = 2e-9;
  EXPECT_FALSE(totals_match(a, b));
  a.cut = NAN;
  EXPECT_FALSE(totals_match(a, b));
}

TEST(TerrainCsv, TextAndFingerprint) {
  std::string csv = write_terrain_csv(wedge());
  // Breaks and limits are written with point codes in place of indexes, so the break 0, 2 becomes
  // "B;P1;P3". Lines end in CR LF, and the source name does not appear in the text.
  EXPECT_EQ(
      csv,
      "# ORTVAL Gelände 1 · lokale Meter · X rechts · Y abwärts · Z aufwärts\r\n"
      "P;P1;0;0;0.35\r\nP;P2;8;0;1\r\nP;P3;8;6;2.25\r\nP;P4;0;6;-0.125\r\nB;P1;P3\r\nG;P1;P2;P3;P4\r\n");
  // The fingerprint is the hash of exactly this text. Any change to the CSV format, even to the
  // header or line ends, would make saved works fail their check against an unchanged terrain.
  EXPECT_EQ(terrain_fingerprint(wedge()), grundlage::hashing::sha256_hex(csv));
  Terrain tiny = wedge();
  // Very small and very large numbers are written in full, without an exponent: 1e-7 becomes
  // 0.0000001.
  tiny.points[0].z = 1e-7;
  tiny.points[1].p.x = 1e16;
  EXPECT_NE(write_terrain_csv(tiny).find("P;P1;0;0;0.0000001\r\nP;P2;10000000000000000;0;1\r\n"),
            std::string::npos);
  Terrain unchecked = wedge();
  // The writer also takes terrains that have not been checked: index 99 has no point and yields an
  // empty field, hence the final semicolon after P4.
  unchecked.limits.push_back(99);
  EXPECT_TRUE(write_terrain_csv(unchecked).ends_with("G;P1;P2;P3;P4;\r\n"));
}

}  // namespace
