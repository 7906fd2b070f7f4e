// Reference model records: forms, defaults and left-out keys of the tree; placement by point pairs; the
// value rules of sources, properties, requirements and adopted walls; the counter-check form.
#include <gtest/gtest.h>
#include <limits>

#include <cmath>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/referenzen/gegenprobe.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::referenzen;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::gebaeude::Kind;

// Plain literals, so the compiler joins them with the raw strings beside them in the rows. The
// input has whole numbers; PTS_OUT is the same list as the writer gives it, without blanks and
// with ".0".
#define PTS "[[0, 0, 0], [10, 0, 0], [0, 10, 0]]"
#define PTS_OUT "[[0.0,0.0,0.0],[10.0,0.0,0.0],[0.0,10.0,0.0]]"
// The expected text ends in "registered":false although the matching input leaves that element
// out: it is filled in on reading and written again.
#define ALIGN_OUT                                                                        \
  R"({"origin":[0.0,0.0,0.0],"north_deg":0.0,"local":)" PTS_OUT R"(,"project":)" PTS_OUT \
  R"(,"registered":false})"

// A row holds a name, the type to read, the input and the outcome, which is either the record
// written back or the error text. Records can be read from an object or from an array in field
// order. References has six elements and accepts three, the later ones taking their defaults; with
// two it fails. Error positions are exact: "[[null, null], 1]" has 17 characters and is refused at
// its closing bracket, column 17. A change in the order or number of fields therefore alters
// several messages here.
const Row rows[] = {
    {"references_three_keys",
     outcome<References>,
     R"({"sources": [null, null], "tolerance_mm": 2, "properties": ["ORTVAL.Width"]})",
     R"({"sources":[null,null],"tolerance_mm":2.0,"properties":["ORTVAL.Width"]})"},
    {"references_array_three",
     outcome<References>,
     "[[null, null], 1, []]",
     R"({"sources":[null,null],"tolerance_mm":1.0,"properties":[]})"},
    {"references_array_two",
     outcome<References>,
     "[[null, null], 1]",
     "invalid length 2, expected struct References with 6 elements at line 1 column 17"},
    {"references_one_source",
     outcome<References>,
     R"({"sources": [null]})",
     "invalid length 1, expected an array of length 2 at line 1 column 18"},
    {"references_three_sources",
     outcome<References>,
     R"({"sources": [null, null, null]})",
     "trailing characters at line 1 column 26"},
    {"references_one_trial_text_written",
     outcome<References>,
     R"([[null, null], 1, [], [], [], [[], [["", 0, "", ["", "", "", "", "", "", "", "", "", ""]], )"
     R"(["", 0, "x", ["", "", "", "", "", "", "", "", "", ""]]]]])",
     R"({"sources":[null,null],"tolerance_mm":1.0,"properties":[],"requirements":{"rules":[],"trials":[)"
     R"({"version":"","unit":0,"notes":"","values":["","","","","","","","","",""]},)"
     R"({"version":"","unit":0,"notes":"x","values":["","","","","","","","","",""]}]}})"},
    {"source_with_alignment_without_registered",
     outcome<Source>,
     R"(["a.ifc", "f", "mm", {"origin": [0, 0, 0], "north_deg": 0, "local": )" PTS R"(, "project": )" PTS
     "}]",
     R"({"path":"a.ifc","fingerprint":"f","unit":"mm","alignment":)" ALIGN_OUT "}"},
    {"source_three_elements",
     outcome<Source>,
     R"(["a.ifc", "f", "mm"])",
     "invalid length 3, expected struct Source with 4 elements at line 1 column 20"},
    {"alignment_origin_two",
     outcome<Alignment>,
     "[[0, 0]]",
     "invalid length 2, expected an array of length 3 at line 1 column 7"},
    {"alignment_points_of_two",
     outcome<Alignment>,
     "[[0, 0, 0], 0, [[0, 0], [1, 0], [0, 1]]]",
     "invalid length 2, expected an array of length 3 at line 1 column 22"},
    {"alignment_local_null",
     outcome<Alignment>,
     "[[0, 0, 0], 0, null]",
     "invalid type: null, expected an array of length 3 at line 1 column 19"},
    {"requirements_missing_trials",
     outcome<Requirements>,
     R"({"rules": []})",
     "missing field `trials` at line 1 column 13"},
    {"requirements_nine_values",
     outcome<Requirements>,
     R"([[], [["", 0, "", ["", "", "", "", "", "", "", "", ""]]]])",
     "invalid length 9, expected an array of length 10 at line 1 column 54"},
    {"need_without_value",
     outcome<Need>,
     R"({"set": "Pset", "name": "N", "data_type": ""})",
     R"({"set":"Pset","name":"N","data_type":"","value":null})"},
    {"rule_short",
     outcome<Rule>,
     R"(["n", "IFCWALL", "IFC4", true])",
     "invalid length 4, expected struct Rule with 5 elements at line 1 column 30"},
    {"imported_slot_negative",
     outcome<Imported>,
     R"(["w", "l", -1])",
     "invalid value: integer `-1`, expected u64 at line 1 column 13"},
    {"imported_slot_fraction",
     outcome<Imported>,
     R"(["w", "l", 1.5])",
     "invalid type: floating point `1.5`, expected u64 at line 1 column 14"},
    {"assignment_without_opening",
     outcome<Assignment>,
     R"({"guid": "g", "initial": {"id": 4, "kind": "door"}, "token": "t"})",
     R"({"guid":"g","opening":null,"initial":{"id":4,"kind":"door","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},)"
     R"("thick":0.24,"height":2.1,"sill":0.0,"host":0},"token":"t"})"},
    {"assignment_three",
     outcome<Assignment>,
     R"(["g", null, {}])",
     "invalid length 3, expected struct Assignment with 4 elements at line 1 column 15"},
    {"issue_without_camera",
     outcome<Issue>,
     R"({"id": "i", "view": "v", "title": "t", "description": "", "status": "Open", "author": "a",)"
     R"( "date": "2024-05-01T08:03:09Z", "ids": [], "notes": [], "png": ""})",
     R"({"id":"i","view":"v","title":"t","description":"","status":"Open","author":"a",)"
     R"("date":"2024-05-01T08:03:09Z","ids":[],"notes":[],"camera":null,"png":""})"},
    {"issue_without_png",
     outcome<Issue>,
     R"({"id": "i", "view": "v", "title": "t", "description": "", "status": "", "author": "", "date": "",)"
     R"( "ids": [], "notes": []})",
     "missing field `png` at line 1 column 121"},
    {"issue_ten_elements",
     outcome<Issue>,
     R"(["i", "v", "t", "", "", "", "", [], [], null])",
     "invalid length 10, expected struct Issue with 11 elements at line 1 column 45"},
    {"issue_extra_key",
     outcome<Issue>,
     R"({"guid": "i"})",
     "unknown field `guid`, expected one of `id`, `view`, `title`, `description`, `status`, `author`, "
     "`date`, "
     "`ids`, `notes`, `camera`, `png` at line 1 column 7"},
    {"camera_integer_scale",
     outcome<Camera>,
     "[[1, 2, 3], [0, 0, -1], [0, 1, 0], 2]",
     R"({"pos":[1.0,2.0,3.0],"direction":[0.0,0.0,-1.0],"up":[0.0,1.0,0.0],"scale":2.0})"},
    {"camera_pos_four", outcome<Camera>, "[[1, 2, 3, 4]]", "trailing characters at line 1 column 12"},
    {"camera_null_number",
     outcome<Camera>,
     "[[1, null, 3]]",
     "invalid type: null, expected f64 at line 1 column 9"},
    {"note_three",
     outcome<Note>,
     R"(["i", "d", "a"])",
     "invalid length 3, expected struct Note with 4 elements at line 1 column 15"},
    {"references_tolerance_twice",
     outcome<References>,
     R"({"tolerance_mm": 1, "tolerance_mm": 2})",
     "duplicate field `tolerance_mm` at line 1 column 34"},
    {"references_lone_minus",
     outcome<References>,
     R"({"tolerance_mm": -})",
     "invalid number at line 1 column 19"},
};
ORTVAL_RECORD_ROWS(ReferenceForms, rows);

std::string hex(char c) {
  // Has the 64 characters that a fingerprint needs. Tests use capital and small letters, and both
  // are accepted.
  return std::string(64, c);
}

TEST(DefaultReferences, WrittenWithThreeKeysAndReadBack) {
  References d = default_references();
  // Issues, requirements and links are empty by default and do not appear in the text. Older
  // readers of the tree or comparisons of saved text depend on exactly these three keys and their
  // order.
  EXPECT_EQ(json::write(d).value(),
            R"({"sources":[null,null],"tolerance_mm":1.0,"properties":["ORTVAL.Height","ORTVAL.Thickness",)"
            R"("ORTVAL.Width","Pset_WallCommon.FireRating","Pset_WallCommon.LoadBearing"]})");
  EXPECT_TRUE(check_references(d));
  References full = d;
  // Goes into the second slot while the first stays null, so the round trip also covers a source
  // that is absent.
  Source s{"C:/Modelle/A.ifc", hex('A'), "mm", reset_alignment()};
  full.sources[1] = s;
  // The values follow the order of the fields. The ids have the dashed form the check demands of a
  // topic and its notes; the entry in the ids list is a 22-character IFC id instead.
  full.issues = {{"0a1b2c3d-0000-4000-8000-000000000001",
                  "0a1b2c3d-0000-4000-8000-000000000002",
                  "T",
                  "D",
                  "Open",
                  "a",
                  "d",
                  {"2O2Fr$t4X7Zf8NOew3FLOH"},
                  {{"0a1b2c3d-0000-4000-8000-000000000003", "d", "a", "x"}},
                  Camera{{1, 2, 3}, {0, 0, -1}, {0, 1, 0}, 12.5},
                  "89504e47"}};
  full.requirements.rules = {
      {"Übergabe Wand", "IFCWALL", "IFC4", true, {{"Pset_WallCommon", "FireRating", "IFCLABEL", {}}}}};
  // The bare numbers are, in order: thickness 0.3, height 2.8, sill 0, number 7 and host 0. A wall
  // has no host.
  ortval::gebaeude::Item wall{{0, 0}, {4, 0}, 0.3, 2.8, 0, 7, 0, Kind::wall, false};
  // The link's wall id must equal that of its first member, which is the wall itself and so has no
  // opening. Its 64-character text differs from the fingerprint of the source in slot 1 and is
  // still accepted: the check does not compare the two.
  full.links = {
      {std::string(22, 'w'), "EG", 1, hex('b'), true, {{std::string(22, 'w'), std::nullopt, wall, "k1"}}}};
  EXPECT_TRUE(check_references(full));
  References bad_topic = full;
  // "v" lacks the form of an id. The change is made on a copy, because the sound record is needed
  // for the round trip below.
  bad_topic.issues[0].view = "v";
  EXPECT_EQ(check_references(bad_topic).error().text, "Ungültiges oder zu umfangreiches BCF-Thema.");
  // Both layouts must read back to an equal record, including the empty opening and the fractional
  // camera scale.
  for (bool pretty : {false, true}) {
    std::string text;
    ASSERT_TRUE(json::write_into(text, full, pretty));
    auto back = json::read<References>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, full);
  }
}

TEST(Alignment, PlacementByPointPairs) {
  Alignment a = reset_alignment();
  // The local pair runs 10 m along x and the project pair 10 m along y, so the turn is 90°. The
  // first local point is the origin, so the shift is simply the first project point, (5, 5, 1).
  a.local[0] = {0, 0, 0};
  a.local[1] = {10, 0, 0};
  a.project[0] = {5, 5, 1};
  a.project[1] = {5, 15, 1};
  ASSERT_TRUE(align_reference_by_two_points(a));
  EXPECT_NEAR(a.north_deg, 90, 1e-12);
  EXPECT_NEAR(a.origin[0], 5, 1e-12);
  EXPECT_NEAR(a.origin[1], 5, 1e-12);
  // Height takes no part in the turn, so it comes out exact and needs no tolerance.
  EXPECT_EQ(a.origin[2], 1);
  EXPECT_TRUE(a.registered);
  // Turned by 90°, (10, 0) becomes (0, 10); the shift by (5, 5) gives (5, 15), the second project
  // point.
  Point p = place_in_project(a, {10, 0, 0});
  EXPECT_NEAR(p[0], 5, 1e-9);
  EXPECT_NEAR(p[1], 15, 1e-9);
  Alignment close = reset_alignment();
  // The points lie 5 mm apart, under the 1 cm minimum. From so short a base a small error in
  // picking would swing the direction widely.
  close.local[1] = {0.005, 0, 0};
  Alignment before = close;
  auto r = align_reference_by_two_points(close);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Die zwei Bezugspunkte müssen in der Ebene mindestens 1 cm auseinanderliegen.");
  // A refusal must leave the alignment as it was, including its points and the registered mark.
  EXPECT_EQ(close, before);
  Alignment far = reset_alignment();
  // The pair is 10 m apart, so it passes the test of distance and is refused for the size of its
  // coordinates.
  far.project[0] = {2e9, 0, 0};
  far.project[1] = {2e9 + 10, 0, 0};
  EXPECT_EQ(align_reference_by_two_points(far).error().text, "Ungültige Koordinaten oder Nordrichtung.");
  EXPECT_FALSE(far.registered);
  // A missing value is no distance: the project pair decides, and the check names the value.
  Alignment missing = reset_alignment();
  // Comparisons with a value that is not a number are false, so it must not be mistaken for a
  // short distance and reported with the wrong message.
  missing.local[1][0] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(align_reference_by_two_points(missing).error().text, "Ungültige Koordinaten oder Nordrichtung.");
  EXPECT_FALSE(missing.registered);
  // The second fixture's pairs: B's building axes onto the project's, 36.87° back and 20 m, 10 m over.
  Alignment b = reset_alignment();
  // The local pair differs by (4.8, 3.6), which is 6 long at 36.87°; the project pair differs by
  // (6, 0). The turn is thus -36.87°, with cosine 0.8 and sine -0.6. It takes (10, 20) to (8 + 12,
  // -6 + 16) = (20, 10), and the shift to (0, 0) is (-20, -10).
  b.local = {Point{10, 20, 0}, Point{14.8, 23.6, 0}, Point{7.6, 23.2, 0}};
  b.project = {Point{0, 0, 0}, Point{6, 0, 0}, Point{0.003, 4.004, 0}};
  ASSERT_TRUE(align_reference_by_two_points(b));
  EXPECT_NEAR(b.north_deg, -36.8698976458, 1e-9);
  EXPECT_NEAR(b.origin[0], -20, 1e-9);
  EXPECT_NEAR(b.origin[1], -10, 1e-9);
  // The third pair takes no part in the fit and is left as entered. The result maps it to (0, 4),
  // while the project point says (0.003, 4.004), a distance of 5 mm that does not prevent
  // registration.
  EXPECT_EQ(b.local[2], (Point{7.6, 23.2, 0}));
}

TEST(CheckReferences, SourcesToleranceAndProperties) {
  struct Case {
    const char* name;
    // Plain function pointers, so the edits cannot capture anything and depend on the record they
    // are given alone.
    void (*apply)(References&);
    const char* expected;  // empty: accepted
  };
  // Limits are tested from both sides: 0.01 and 500 mm pass, 0.005 and 500.5 do not. A turn of
  // 360° passes, while a coordinate of 1e9 is already too large. The last two cases spoil two
  // parts at once to fix the order of the checks: topics come before requirements, and
  // requirements before the tolerance. Moving a check changes which message the user sees.
  const Case cases[] = {
      {"tolerance_0_01", [](References& r) { r.tolerance_mm = 0.01; }, ""},
      {"tolerance_500", [](References& r) { r.tolerance_mm = 500; }, ""},
      {"tolerance_0_005",
       [](References& r) { r.tolerance_mm = 0.005; },
       "IFC-Toleranz zwischen 0,01 und 500 mm wählen."},
      {"tolerance_500_5",
       [](References& r) { r.tolerance_mm = 500.5; },
       "IFC-Toleranz zwischen 0,01 und 500 mm wählen."},
      {"tolerance_nan",
       [](References& r) { r.tolerance_mm = NAN; },
       "IFC-Toleranz zwischen 0,01 und 500 mm wählen."},
      {"no_properties", [](References& r) { r.properties.clear(); }, ""},
      {"property_257",
       [](References& r) { r.properties = {std::string(257, 'p')}; },
       "Ungültige IFC-Eigenschaftsliste."},
      {"property_tab", [](References& r) { r.properties = {"a\tb"}; }, "Ungültige IFC-Eigenschaftsliste."},
      {"properties_33",
       [](References& r) { r.properties.assign(33, "p"); },
       "Ungültige IFC-Eigenschaftsliste."},
      {"unit_upper", [](References& r) { r.sources[0]->unit = "M"; }, "Ungültiger IFC-Dateiverweis."},
      {"unit_inch", [](References& r) { r.sources[0]->unit = "inch"; }, "Ungültiger IFC-Dateiverweis."},
      {"fingerprint_63",
       [](References& r) { r.sources[0]->fingerprint.pop_back(); },
       "Ungültiger IFC-Dateiverweis."},
      {"path_empty", [](References& r) { r.sources[0]->path.clear(); }, "Ungültiger IFC-Dateiverweis."},
      {"north_360", [](References& r) { r.sources[0]->alignment.north_deg = 360; }, ""},
      {"north_past_360",
       [](References& r) { r.sources[0]->alignment.north_deg = 360.0001; },
       "Ungültige Koordinaten oder Nordrichtung."},
      {"coordinate_1e9",
       [](References& r) { r.sources[0]->alignment.local[2][1] = 1e9; },
       "Ungültige Koordinaten oder Nordrichtung."},
      {"requirements_first",
       [](References& r) { r.tolerance_mm = 0, r.requirements.trials[1].unit = 2; },
       "Ungültiges Prüfprotokoll."},
      {"topics_before_requirements",
       [](References& r) { r.requirements.trials[1].unit = 2, r.issues.push_back(Issue{}); },
       "Ungültiges oder zu umfangreiches BCF-Thema."},
  };
  for (const Case& c : cases) {
    References r = default_references();
    // Slot 0 is filled before the edit, because many cases reach through it without testing for
    // null. The unit "km" is accepted here, as the cases with an empty expectation show.
    r.sources[0] = Source{"a.ifc", hex('C'), "km", reset_alignment()};
    c.apply(r);
    auto result = check_references(r);
    // Success is turned into an empty text, so accepted and refused cases share one comparison.
    EXPECT_EQ(result ? std::string() : result.error().text, c.expected) << c.name;
  }
}

TEST(CheckRequirements, RulesNeedsAndTrials) {
  // The version may list several schemas separated by a blank; this rule, with two of them, is the
  // sound starting point for the cases.
  Rule rule{"Fensterliste", "IFCWINDOW", "IFC4 IFC2X3", true, {{"ORTVAL", "Width", "IFCLENGTHMEASURE", {}}}};
  struct Case {
    const char* name;
    void (*apply)(Requirements&);
    const char* expected;
  };
  // One text covers the class, the version and the number of needs, so the case's name is what
  // tells these failures apart.
  const char* rule_message = "Ungültige IDS-Klasse, Version oder Anforderungsliste.";
  const char* need_message = "Ungültige IDS-Eigenschaft.";
  // The class must be in capitals and longer than two letters, and a version of nothing but blanks
  // is refused like an unknown one. An empty value that is present is allowed and differs from no
  // value.
  const Case cases[] = {
      {"sound", [](Requirements&) {}, ""},
      {"rules_33",
       [](Requirements& r) { r.rules.assign(33, r.rules[0]); },
       "Höchstens 32 IDS-Spezifikationen."},
      {"class_lower", [](Requirements& r) { r.rules[0].class_ = "IfcWall"; }, rule_message},
      {"class_short", [](Requirements& r) { r.rules[0].class_ = "IF"; }, rule_message},
      {"version_ifc4x3", [](Requirements& r) { r.rules[0].version = "IFC4X3"; }, rule_message},
      {"version_blank", [](Requirements& r) { r.rules[0].version = "   "; }, rule_message},
      {"needs_empty", [](Requirements& r) { r.rules[0].needs.clear(); }, rule_message},
      {"needs_65", [](Requirements& r) { r.rules[0].needs.assign(65, r.rules[0].needs[0]); }, rule_message},
      {"set_and_name_256",
       [](Requirements& r) {
         // The limit applies to set and name together: 200 + 56 = 256 is refused, although neither
         // part is too long for itself. The next case, 200 + 55 = 255, is accepted.
         r.rules[0].needs[0].set = std::string(200, 's'), r.rules[0].needs[0].name = std::string(56, 'n');
       },
       need_message},
      {"set_and_name_255",
       [](Requirements& r) {
         r.rules[0].needs[0].set = std::string(200, 's'), r.rules[0].needs[0].name = std::string(55, 'n');
       },
       ""},
      {"value_empty_present", [](Requirements& r) { r.rules[0].needs[0].value = ""; }, ""},
      {"trial_unit_2", [](Requirements& r) { r.trials[0].unit = 2; }, "Ungültiges Prüfprotokoll."},
      {"reading_65",
       [](Requirements& r) { r.trials[1].values[9] = std::string(65, '1'); },
       "Ungültiges Prüfprotokoll."},
  };
  for (const Case& c : cases) {
    Requirements r;
    // Just the rules are filled in. The two trials keep their empty defaults, which must pass the
    // check.
    r.rules = {rule};
    c.apply(r);
    auto result = check_requirements(r);
    EXPECT_EQ(result ? std::string() : result.error().text, c.expected) << c.name;
  }
  Requirements samples;
  // The ready-made rules have to satisfy the same check as rules entered by hand.
  samples.rules = {wall_handover_rule(), window_list_rule()};
  EXPECT_TRUE(check_requirements(samples));
  // The member is called class_ because class is a C++ keyword; the key in the text is "class". A
  // need without a value is written with null and not left out.
  EXPECT_EQ(json::write(window_list_rule()).value(),
            R"({"name":"Fensterliste","class":"IFCWINDOW","version":"IFC4","required":true,"needs":[)"
            R"({"set":"ORTVAL","name":"Width","data_type":"IFCLENGTHMEASURE","value":null},)"
            R"({"set":"ORTVAL","name":"Height","data_type":"IFCLENGTHMEASURE","value":null},)"
            R"({"set":"ORTVAL","name":"SillHeight","data_type":"IFCLENGTHMEASURE","value":null}]})");
  EXPECT_EQ(wall_handover_rule().needs.size(), 5u);
  EXPECT_EQ(wall_handover_rule().needs[4].data_type, "IFCTHERMALTRANSMITTANCEMEASURE");
  // The default requirements are left out of the written tree; one rule brings them in.
  References refs = default_references();
  refs.requirements.rules = {rule};
  // The search text includes the opening bracket of the rules, so it proves that the list is
  // written and not just that the word occurs.
  EXPECT_NE(json::write(refs).value().find(R"("requirements":{"rules":[)"), std::string::npos);
}

TEST(CheckLinks, AdoptedWallsAndTheirMembers) {
  using ortval::gebaeude::Item;
  // Ids of the wall, the door and the door's opening. They must differ, as the check refuses an id
  // that is used twice.
  std::string g1(22, 'a'), g2(22, 'b'), o2(22, 'c');
  Item wall{{0, 0}, {4, 0}, 0.3, 2.8, 0, 7, 0, Kind::wall, false};
  Item door{{1, 0}, {2, 0}, 0.3, 2.1, 0, 8, 7, Kind::door, false};
  // The sound link sits at two limits: its level has 200 characters and the wall's token 64. The
  // cases level_201 and token_65 append one character and are refused.
  Imported link{g1,
                std::string(200, 'l'),
                0,
                hex('e'),
                false,
                {{g1, std::nullopt, wall, std::string(64, 't')}, {g2, o2, door, "k"}}};
  struct Case {
    const char* name;
    void (*apply)(std::vector<Imported>&);
    const char* expected;
  };
  const char* wall_message = "Ungültige IFC-Wandzuordnung.";
  const char* member_message = "Fehlerhafte oder doppelte IFC-Zuordnung.";
  // Faults of the link itself, such as a slot other than 0 or 1, give the wall message; faults of
  // a member give the other one. Swapping the members puts a door first, where the wall has to
  // stand. The door needs an opening id of 22 characters and must name wall 7 as its host.
  const Case cases[] = {
      {"sound", [](std::vector<Imported>&) {}, ""},
      {"no_members", [](std::vector<Imported>& l) { l[0].members.clear(); }, "Leere IFC-Zuordnung."},
      {"slot_2", [](std::vector<Imported>& l) { l[0].slot = 2; }, wall_message},
      {"level_201", [](std::vector<Imported>& l) { l[0].level += 'x'; }, wall_message},
      {"first_member_a_door",
       [](std::vector<Imported>& l) { std::swap(l[0].members[0], l[0].members[1]); },
       wall_message},
      {"guid_in_two_links",
       [](std::vector<Imported>& l) {
         l.push_back(l[0]);
         l[1].members.resize(1);
         // The copied wall gets a new item number, so the repeated global id is the one clash left
         // between the two links.
         l[1].members[0].initial.id = 99;
       },
       member_message},
      {"item_in_two_links",
       [](std::vector<Imported>& l) {
         l.push_back(l[0]);
         l[1].members.resize(1);
         // The reverse case: the id is new, and item 7 appears twice. The link's wall and its
         // member's guid change together, as they have to agree.
         l[1].wall = l[1].members[0].guid = std::string(22, 'z');
       },
       member_message},
      {"door_without_opening",
       [](std::vector<Imported>& l) { l[0].members[1].opening.reset(); },
       member_message},
      {"opening_21",
       [](std::vector<Imported>& l) { l[0].members[1].opening = std::string(21, 'c'); },
       member_message},
      {"door_on_other_wall",
       [](std::vector<Imported>& l) { l[0].members[1].initial.host = 6; },
       member_message},
      {"token_65", [](std::vector<Imported>& l) { l[0].members[0].token += 't'; }, member_message},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, since several edits add links or remove members.
    std::vector<Imported> links{link};
    c.apply(links);
    auto result = check_links(links);
    EXPECT_EQ(result ? std::string() : result.error().text, c.expected) << c.name;
  }
}

TEST(Trial, CounterCheckForm) {
  Trial t{"2024.1", 1, "Import mit Standardeinstellungen", {}};
  // The readings in the trial are empty here and it still counts as complete. The number of good
  // readings is passed in by the caller, and 9 is one too few.
  EXPECT_TRUE(trial_complete(t, 10));
  EXPECT_FALSE(trial_complete(t, 9));
  // A note made of blanks counts as missing, even with ten readings.
  t.notes = " ";
  EXPECT_FALSE(trial_complete(t, 10));
}

TEST(Trial, DeviationOfOneEntry) {
  struct Case {
    const char* entry;
    // 0 reads the entry as millimetres and 1 as metres.
    std::uint64_t unit;
    std::optional<double> deviation;
  };
  // The first entry is measured against 6000 mm. "6,003" with unit 1 takes the decimal comma and
  // gives 6.003 m, or 6003 mm, hence 3. A short reading gives a negative result: 5987.5 - 6000 =
  // -12.5. Zero, negative numbers, words, a number too large for a double and a number followed by
  // a unit give no result instead of a wrong one.
  const Case cases[] = {{"6003", 0, 3.0},
                        {"6,003", 1, 3.0},
                        {"5987.5", 0, -12.5},
                        {"", 0, std::nullopt},
                        {"0", 0, std::nullopt},
                        {"-5", 0, std::nullopt},
                        {"abc", 0, std::nullopt},
                        {"1e400", 0, std::nullopt},
                        {"6000 mm", 0, std::nullopt}};
  for (const Case& c : cases) {
    // Version and notes stay empty, so a deviation can be worked out before the form is complete.
    Trial t;
    t.unit = c.unit;
    t.values[0] = c.entry;
    const auto d = trial_deviation_mm(t, 0);
    // Stops the test if one side has a value and the other has none, so that both can be read
    // below.
    ASSERT_EQ(d.has_value(), c.deviation.has_value()) << c.entry;
    if (d) {
      EXPECT_NEAR(*d, *c.deviation, 1e-9) << c.entry;
    }
  }
}

}  // namespace
