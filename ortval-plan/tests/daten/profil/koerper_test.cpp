// Profile bodies: the motion tag and variants, the form, the purpose and its omission, the body's order with
// its eight numbers, and the quantities' tree.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"

namespace {
namespace json = grundlage::json;
using geometriekern::Form;
using geometriekern::Motion;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::profil::Body;
using ortval::profil::Purpose;
using ortval::profil::koerper::Origin;

// Text in exactly the form the writer produces, so it serves both as input and as expected output.
// Whole numbers end in ".0" because the fields are floating point.
const std::string kExtrude =
    R"({"base":0.0,"motion":{"operation":"extrude","height":3.0,"offset":{"x":0.0,"y":0.0}}})";
// A negative base checks that a form may start below zero.
const std::string kRevolve =
    R"({"base":-0.5,"motion":{"operation":"revolve","axis":{"x":5.4,"y":4.2},"inner":1.25,"start":0.0,"angle":3.14}})";
// The shortest body: purpose, guide and origin are absent, and a purpose of custom or a null guide
// or origin comes back in this same form.
const std::string kBody3 = R"({"name":"Stütze","sketch":"s1","form":)" + kExtrude + "}";

// Each row gives a name, the type to read, the input, and then either the rewritten text or the
// error message. An object may hold the motion's tag anywhere, an array must start with it, and
// lengths count only what follows the tag. Optional fields missing from an array are passed over
// but still counted: ["Stütze"] lacks purpose, takes the default, and fails at sketch with length
// 2. With three entries the guide is passed over as well, so form fails with length 4. The list of
// eight numbers differs: seven report their length, nine report trailing characters.
const Row rows[] = {
    {"extrude_tag_last",
     outcome<Motion>,
     R"({"height":3.0,"offset":{"x":0,"y":0},"operation":"extrude"})",
     R"({"operation":"extrude","height":3.0,"offset":{"x":0.0,"y":0.0}})"},
    {"sweep_array", outcome<Motion>, R"(["sweep",0.12])", R"({"operation":"sweep","offset":0.12})"},
    {"sweep_object",
     outcome<Motion>,
     R"({"operation":"sweep","offset":0.12})",
     R"({"operation":"sweep","offset":0.12})"},
    {"revolve_short",
     outcome<Motion>,
     R"(["revolve",{"x":1,"y":2},0.5,0.0])",
     "invalid length 3, expected struct variant Motion::Revolve with 4 elements at line 1 column 33"},
    {"sweep_foreign_field",
     outcome<Motion>,
     R"({"operation":"sweep","offset":0.1,"height":2.0})",
     "unknown field `height`, expected `offset` at line 1 column 42"},
    {"extrude_capital",
     outcome<Motion>,
     R"({"operation":"Extrude","height":1,"offset":{"x":0,"y":0}})",
     "unknown variant `Extrude`, expected one of `extrude`, `revolve`, `sweep` at line 1 column 57"},
    {"motion_empty_array", outcome<Motion>, "[]", "missing field `operation` at line 1 column 2"},
    {"sweep_array_long",
     outcome<Motion>,
     R"(["sweep",0.1,0.2])",
     "invalid length 2, expected 1 element in sequence at line 1 column 17"},
    {"motion_tag_number",
     outcome<Motion>,
     R"([1,0.1])",
     "invalid type: integer `1`, expected variant identifier at line 1 column 2"},
    {"motion_number",
     outcome<Motion>,
     "0",
     "invalid type: integer `0`, expected internally tagged enum Motion at line 1 column 1"},
    {"form_negative_base", outcome<Form>, kRevolve, kRevolve},
    {"form_array", outcome<Form>, R"([0,["extrude",3,[0,0]]])", kExtrude},
    {"form_one",
     outcome<Form>,
     "[0]",
     "invalid length 1, expected struct Form with 2 elements at line 1 column 3"},
    {"form_missing_motion", outcome<Form>, R"({"base":0})", "missing field `motion` at line 1 column 10"},
    {"purpose_unit_object", outcome<Purpose>, R"({"floor":null})", R"("floor")"},
    {"purpose_capital",
     outcome<Purpose>,
     R"("Floor")",
     "unknown variant `Floor`, expected `custom` or `floor` at line 1 column 7"},
    {"body_three_keys", outcome<Body>, kBody3, kBody3},
    {"body_custom_left_out",
     outcome<Body>,
     R"({"name":"Stütze","purpose":"custom","sketch":"s1","form":)" + kExtrude + "}",
     kBody3},
    {"body_floor_written",
     outcome<Body>,
     R"({"sketch":"s1","form":)" + kExtrude + R"(,"purpose":"floor","name":"Decke"})",
     R"({"name":"Decke","purpose":"floor","sketch":"s1","form":)" + kExtrude + "}"},
    {"body_nulls",
     outcome<Body>,
     R"({"name":"Stütze","sketch":"s1","guide":null,"origin":null,"form":)" + kExtrude + "}",
     kBody3},
    {"body_array_five", outcome<Body>, R"(["Stütze","custom","s1",null,)" + kExtrude + "]", kBody3},
    {"body_array_sweep",
     outcome<Body>,
     R"(["Rohr","custom","s1","g1",[0,["sweep",-0.1]]])",
     R"({"name":"Rohr","sketch":"s1","guide":"g1","form":{"base":0.0,"motion":{"operation":"sweep","offset":-0.1}}})"},
    {"body_array_one",
     outcome<Body>,
     R"(["Stütze"])",
     "invalid length 2, expected struct Body with 6 elements at line 1 column 11"},
    {"body_array_three",
     outcome<Body>,
     R"(["Stütze","custom","s1"])",
     "invalid length 4, expected struct Body with 6 elements at line 1 column 25"},
    {"body_array_four",
     outcome<Body>,
     R"(["Stütze","custom","s1",null])",
     "invalid length 4, expected struct Body with 6 elements at line 1 column 30"},
    {"body_purpose_null", outcome<Body>, R"({"purpose":null})", "expected value at line 1 column 12"},
    {"body_not_record",
     outcome<Body>,
     R"("Stütze")",
     "invalid type: string \"Stütze\", expected struct Body at line 1 column 9"},
    {"origin_model_absent",
     outcome<Origin>,
     R"({"task":"1) 3000 mm hoch","original":)" + kExtrude + R"(,"request":)" + kExtrude +
         R"(,"numbers":[0,1,0,0,0,0,0,0]})",
     R"({"task":"1) 3000 mm hoch","model":null,"original":)" + kExtrude + R"(,"request":)" + kExtrude +
         R"(,"numbers":[0,1,0,0,0,0,0,0]})"},
    {"origin_numbers_seven",
     outcome<Origin>,
     R"(["t",null,)" + kExtrude + "," + kExtrude + ",[0,0,0,0,0,0,0]]",
     "invalid length 7, expected an array of length 8 at line 1 column 197"},
    {"origin_numbers_nine",
     outcome<Origin>,
     R"(["t",null,)" + kExtrude + "," + kExtrude + ",[0,0,0,0,0,0,0,0,0]]",
     "trailing characters at line 1 column 200"},
    {"origin_number_over",
     outcome<Origin>,
     R"(["t",null,)" + kExtrude + "," + kExtrude + ",[256,0,0,0,0,0,0,0]]",
     "invalid value: integer `256`, expected u8 at line 1 column 186"},
    {"origin_number_decimal",
     outcome<Origin>,
     R"(["t",null,)" + kExtrude + "," + kExtrude + ",[1.0,0,0,0,0,0,0,0]]",
     "invalid type: floating point `1.0`, expected u8 at line 1 column 186"},
    {"origin_array_short",
     outcome<Origin>,
     R"(["t",null])",
     "invalid length 2, expected struct Origin with 5 elements at line 1 column 10"},
};
ORTVAL_RECORD_ROWS(BodyRows, rows);

// Covers what the rows above cannot show, since they compare compact direct writes: the sorted
// tree, the indented form and the quantities.
TEST(BodyForms, TreeAndPretty) {
  // The origin is given as an array and the body as an object, so one input mixes both read forms.
  // All optional fields are set, which makes every key appear in the tree.
  Body b = json::read<Body>(R"({"name":"B","purpose":"floor","sketch":"s","guide":"g","form":)" + kRevolve +
                            R"(,"origin":["t","m",)" + kRevolve + "," + kRevolve + ",[1,2,0,0,0,0,0,0]]}")
               .value();
  std::string tree = json::write(json::to_value(b));
  // Sorting applies at every level: form leads the body, base comes before motion, and angle leads
  // the motion, ahead of its operation tag.
  EXPECT_EQ(tree.substr(0, 45), R"({"form":{"base":-0.5,"motion":{"angle":3.14,")");
  // Guide, name and origin must stand before purpose and sketch, and model must lead the origin.
  // If the first text were absent, find would return npos, the largest value, and the comparison
  // would fail.
  EXPECT_LT(tree.find(R"("guide":"g","name":"B","origin":{"model":"m")"),
            tree.find(R"("purpose":"floor","sketch":"s"})"));
  // Reading the indented text back must give an equal body, so the added whitespace and the field
  // order of the direct write lose nothing.
  EXPECT_EQ(json::read<Body>(json::write_pretty(b).value()).value(), b);
  // The empty braces set every number to zero; without them the fields could hold indeterminate
  // values and the full text below could not be compared.
  geometriekern::Quantities q{};
  q.volume = 2.5;
  // Zero quantities are written out rather than left out, so all eleven keys are present. A new
  // field in the struct's tree has to be added here at its sorted place.
  EXPECT_EQ(json::write(json::to_value(q)),
            R"({"deduction":0.0,"effective_length":0.0,"full_area":0.0,"gross":0.0,"height":0.0,)"
            R"("section_area":0.0,"section_perimeter":0.0,"travel":0.0,"volume":2.5,"z0":0.0,"z1":0.0})");
}

}  // namespace
