// Station atlas and survey coordinate system: read forms, enumeration spellings, omissions, exact bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::uebergaenge;
using ortval::laserscan::Unit;
namespace vm = ortval::vermessung;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Each row reads its third string as the type named in outcome<T>; the last string is either that
// value written back compactly or the reader's error text. Records may come as objects in any key
// order or as arrays in declared order, yet they are written as objects in declared order. An
// absent or null point is left out, while an absent convergence is written as null. The point
// number ends at 4294967295, the largest 32-bit value, so 4294967296 is refused. Columns count
// from 1: in `["T", "Anchor"]` the closing bracket is character 15.
const Row rows[] = {
    {"tie_without_point",
     outcome<Tie>,
     R"({"code": "T01", "role": "Anchor", "at": [1, 2, 3.5]})",
     R"({"code":"T01","role":"Anchor","at":[1.0,2.0,3.5]})"},
    {"tie_point_null",
     outcome<Tie>,
     R"({"code": "T01", "role": {"Check": null}, "at": [0, 0, 0], "point": null})",
     R"({"code":"T01","role":"Check","at":[0.0,0.0,0.0]})"},
    {"tie_point_written_last",
     outcome<Tie>,
     R"({"point": 4294967295, "code": "T", "role": "Check", "at": [0, 0, 0]})",
     R"({"code":"T","role":"Check","at":[0.0,0.0,0.0],"point":4294967295})"},
    {"tie_array_stops_after_at",
     outcome<Tie>,
     R"(["T", "Anchor", [1, 1, 1]])",
     R"({"code":"T","role":"Anchor","at":[1.0,1.0,1.0]})"},
    {"tie_array_too_short",
     outcome<Tie>,
     R"(["T", "Anchor"])",
     "invalid length 2, expected struct Tie with 4 elements at line 1 column 15"},
    {"tie_point_negative",
     outcome<Tie>,
     R"(["T", "Anchor", [1, 1, 1], -1])",
     "invalid value: integer `-1`, expected u32 at line 1 column 29"},
    {"tie_point_too_large",
     outcome<Tie>,
     R"(["T", "Anchor", [1, 1, 1], 4294967296])",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 37"},
    {"tie_point_fraction",
     outcome<Tie>,
     R"(["T", "Anchor", [1, 1, 1], 1.5])",
     "invalid type: floating point `1.5`, expected u32 at line 1 column 30"},
    {"tie_at_two_numbers",
     outcome<Tie>,
     R"(["T", "Anchor", [1, 1]])",
     "invalid length 2, expected an array of length 3 at line 1 column 22"},
    {"tie_at_four_numbers",
     outcome<Tie>,
     R"(["T", "Anchor", [1, 1, 1, 1]])",
     "trailing characters at line 1 column 27"},
    {"tie_role_lower_case",
     outcome<Tie>,
     R"(["T", "anchor", [1, 1, 1]])",
     "unknown variant `anchor`, expected `Anchor` or `Check` at line 1 column 14"},
    {"station_unknown_key",
     outcome<Station>,
     R"({"label": "", "relative": false, "ties": [], "unit": "Metre"})",
     "unknown field `unit`, expected one of `label`, `relative`, `ties` at line 1 column 51"},
    {"station_array_short",
     outcome<Station>,
     R"(["EG", true])",
     "invalid length 2, expected struct Station with 3 elements at line 1 column 12"},
    {"atlas_nodes_without_bindings",
     outcome<Atlas>,
     R"({"nodes": [["Treppenhaus · EG", false, []]], "bindings": []})",
     R"({"nodes":[{"label":"Treppenhaus · EG","relative":false,"ties":[]}],"bindings":[]})"},
    {"atlas_missing_bindings",
     outcome<Atlas>,
     R"({"nodes": []})",
     "missing field `bindings` at line 1 column 13"},
    {"atlas_every_binding",
     outcome<Atlas>,
     R"({"nodes": [], "bindings": [{"Project": null}, {"Note": "Maßband \"Süd\""}, "Example",)"
     R"( {"Photo": ["a", "b"]}, {"Scan": {"unit": {"Millimetre": null}, "hash": "f0"}}]})",
     R"({"nodes":[],"bindings":["Project",{"Note":"Maßband \"Süd\""},"Example",{"Photo":{"id":"a","state":"b"}},)"
     R"({"Scan":{"hash":"f0","unit":"Millimetre"}}]})"},
    {"binding_bare_note",
     outcome<Binding>,
     R"("Note")",
     "invalid type: unit variant, expected newtype variant at line 1 column 6"},
    {"binding_bare_photo",
     outcome<Binding>,
     R"("Photo")",
     "invalid type: unit variant, expected struct variant at line 1 column 7"},
    {"binding_unknown",
     outcome<Binding>,
     R"("project")",
     "unknown variant `project`, expected one of `Project`, `Note`, `Example`, `Photo`, `Scan` at line 1 "
     "column 9"},
    {"binding_project_with_value",
     outcome<Binding>,
     R"({"Project": 1})",
     "invalid type: integer `1`, expected unit at line 1 column 13"},
    {"binding_scan_without_unit",
     outcome<Binding>,
     R"({"Scan": {"hash": "f0"}})",
     "missing field `unit` at line 1 column 23"},
    {"binding_scan_foot_lower_case",
     outcome<Binding>,
     R"({"Scan": ["f0", "foot"]})",
     "unknown variant `foot`, expected one of `Metre`, `Centimetre`, `Millimetre`, `Foot` at line 1 column "
     "22"},
    {"binding_photo_short_array",
     outcome<Binding>,
     R"({"Photo": ["a"]})",
     "invalid length 1, expected struct variant Binding::Photo with 2 elements at line 1 column 15"},
    {"binding_photo_wrong_kind",
     outcome<Binding>,
     R"({"Photo": "a"})",
     "invalid type: string \"a\", expected struct variant Binding::Photo at line 1 column 13"},
    {"binding_two_members",
     outcome<Binding>,
     R"({"Note": "a", "Example": null})",
     "expected value at line 1 column 12"},
    {"binding_neither_string_nor_object", outcome<Binding>, "[]", "expected value at line 1 column 1"},
    {"system_without_convergence",
     outcome<vm::System>,
     R"({"crs": "EPSG:25832", "height": "DHHN2016", "evidence": "Plan 7", "source": "Ties",)"
     R"( "placement": [[0, 0, 0], [670000, 5160000, 262], 0, 1], "pairs": [["P1", "Control", [1, 2, 3], [4, 5, 6]]]})",
     R"({"crs":"EPSG:25832","height":"DHHN2016","evidence":"Plan 7","convergence":null,)"
     R"("placement":{"local":[0.0,0.0,0.0],"grid":[670000.0,5160000.0,262.0],"angle":0.0,"scale":1.0},)"
     R"("pairs":[{"name":"P1","role":"Control","local":[1.0,2.0,3.0],"grid":[4.0,5.0,6.0]}],"source":"Ties"})"},
    {"system_array_needs_convergence",
     outcome<vm::System>,
     R"(["a", "b", "c"])",
     "invalid length 3, expected struct System with 7 elements at line 1 column 15"},
    {"system_source_unknown",
     outcome<vm::System>,
     R"(["a", "b", "c", 0.5, [[0, 0, 0], [0, 0, 0], 0, 1], [], "Auto"])",
     "unknown variant `Auto`, expected one of `Manual`, `Ties`, `Example` at line 1 column 61"},
    {"pair_role_lower_case",
     outcome<vm::Pair>,
     R"({"name": "P1", "role": "control", "local": [0,0,0], "grid": [0,0,0]})",
     "unknown variant `control`, expected `Tie` or `Control` at line 1 column 32"},
    {"pair_role_tie_lower_case",
     outcome<vm::Pair>,
     R"(["P1", "tie", [0,0,0], [0,0,0]])",
     "unknown variant `tie`, expected `Tie` or `Control` at line 1 column 12"},
    {"placement_short",
     outcome<vm::Placement>,
     R"([[0, 0, 0], [0, 0, 0], 0])",
     "invalid length 3, expected struct Placement with 4 elements at line 1 column 25"},
};
// Hands the whole table to the shared row harness under the suite name StationForms. A further
// form needs just one more row, since outcome<T> already fixes the type to read, and a changed
// error text shows up here as a changed string.
ORTVAL_RECORD_ROWS(StationForms, rows);

// Writes a filled atlas and a filled system, reads both back and compares them with the originals,
// once per layout. The comparison is on values, so it leaves key order and spacing to the
// exact-byte rows above and catches lost digits, dropped optionals and confused variants instead.
TEST(StationRoundTrip, FilledAtlasAndSystemCompactAndPretty) {
  // Covers the five binding alternatives, a tie with and one without a point number, a line break
  // that must be escaped, and numbers such as 0.1 and 1e-7 whose digits must survive. Two stations
  // stand against five bindings: reading and writing do not compare the two lists, that is the job
  // of check_atlas_bindings, which would refuse this atlas.
  Atlas atlas{
      {Station{"Treppenhaus · Erdgeschoss", false, {Tie{"T01", TieRole::anchor, 12, {1.5, -2, 1e-7}}}},
       Station{"Keller", true, {Tie{"T01", TieRole::check, std::nullopt, {0.1, 0.2, 0.3}}}}},
      {Binding{Project{}},
       Binding{std::string("Band\n1")},
       Binding{Example{}},
       Binding{Photo{"p", "s"}},
       Binding{Scan{"h", Unit::foot}}}};
  // Positional initialisation follows the declared order crs, height, evidence, convergence,
  // placement, pairs, source, the order in which the keys are written too. Convergence is set here
  // because the row table already covers its null form, and the source is manual although a pass
  // point is present, so the reader cannot be deriving it from the pairs.
  vm::System system{"c",
                    "h",
                    "e",
                    -0.25,
                    {{1, 2, 3}, {4, 5, 6}, 12.5, 0.9996},
                    {{"P", vm::PairRole::tie, {}, {}}},
                    vm::SystemSource::manual};
  // The reader has to accept the indented layout as well as the compact one, with the same result.
  for (bool pretty : {false, true}) {
    // Declared inside the loop, so the pretty pass starts with empty buffers and cannot read text
    // left by the compact pass.
    std::string a, s;
    // ASSERT and not EXPECT: if the write is refused there is no text to read, and the checks
    // below would only report follow-on errors.
    ASSERT_TRUE(json::write_into(a, atlas, pretty));
    ASSERT_TRUE(json::write_into(s, system, pretty));
    auto atlas_back = json::read<Atlas>(a);
    auto system_back = json::read<vm::System>(s);
    // Has to stand before the comparisons, which dereference both results; on a failed read the
    // test ends here and prints the reader's message.
    ASSERT_TRUE(atlas_back) << atlas_back.error().text;
    ASSERT_TRUE(system_back) << system_back.error().text;
    // Equality covers the doubles without tolerance, so a coordinate written with too few digits
    // fails here. The text is printed with the failure because it shows whether the writer or the
    // reader lost the value.
    EXPECT_EQ(*atlas_back, atlas) << a;
    EXPECT_EQ(*system_back, system) << s;
  }
}

// Going through the generic value tree gives keys in alphabetical order, whereas writing the
// record directly keeps its declared order. For a tie that is at, code, point, role against code,
// role, at, point.
TEST(StationRoundTrip, ValueTreeSortsKeys) {
  // The member names and the JSON keys cross over: the third member, `at`, is the optional point
  // number and is written as "point", while the fourth, `point`, holds the coordinates and is
  // written as "at". Here 5 therefore ends up under "point" and {1, 2, 3} under "at".
  Tie tie{"T", TieRole::check, 5, {1, 2, 3}};
  EXPECT_EQ(json::write(json::to_value(tie)), R"({"at":[1.0,2.0,3.0],"code":"T","point":5,"role":"Check"})");
  // A binding with content becomes an object with a single key, the variant's name, around the
  // sorted fields of the variant.
  Binding scan{Scan{"h", Unit::metre}};
  EXPECT_EQ(json::write(json::to_value(scan)), R"({"Scan":{"hash":"h","unit":"Metre"}})");
}

// A non-finite coordinate would be written as null, which no reader takes back: the write is refused and
// the buffer keeps what it held.
TEST(StationRoundTrip, NonFiniteCoordinateRefused) {
  // The NaN sits in the innermost record, a coordinate of a tie, so the refusal has to travel up
  // through the tie and the station to the caller.
  Station s{"EG", false, {Tie{"T", TieRole::anchor, std::nullopt, {NAN, 0, 0}}}};
  // Filled beforehand, so a buffer that was cleared and one that was partly written would both be
  // noticed.
  std::string out = "kept";
  EXPECT_FALSE(json::write_into(out, s, false));
  EXPECT_EQ(out, "kept");
}

}  // namespace
