// Profile sketches and their geometry: edge tags and variants, paths, profiles, sketches with their order and
// recipe, the omissions and the map of sketches.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace {
namespace json = grundlage::json;
using geometriekern::Edge;
using geometriekern::Path;
using geometriekern::Profile;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::profil::Drawing;
using ortval::profil::Recipe;
using ortval::profil::skizze::Origin;

// The written form to which the inputs below are compared: keys in declared order and coordinates
// with a decimal point even when whole. The outline has three lines and is a triangle with the
// corners (0, 0), (1, 0) and (1, 1).
const std::string kSquare =
    R"({"outside":{"start":{"x":0.0,"y":0.0},"edges":[{"kind":"line","end":{"x":1.0,"y":0.0}},)"
    R"({"kind":"line","end":{"x":1.0,"y":1.0}},{"kind":"line","end":{"x":0.0,"y":0.0}}]},"holes":[]})";
// The same outline in mixed input forms: points and edges as arrays, whole numbers without a
// decimal point, and the last edge as an object with its tag at the end. Reading it and writing it
// again must give the text above.
const std::string kSquareIn = R"([[0,0],[["line",[1,0]],["line",[1,1]],{"end":[0,0],"kind":"line"}]])";
// Seven of the eight recipe fields. The eighth, placement, is left out when unset, so this text
// also serves as the expected output for a recipe that gives it as null.
const std::string kRecipe =
    R"({"breite":6000.0,"tiefe":5000.0,"start_x":0.0,"start_y":0.0,"durchmesser":1300.0,"mitte_x":2000.0,)"
    R"("mitte_y":2000.0})";

// A row holds a name, the type to read, the input, and the expected rewritten text or error.
// Columns show when a rule is applied: an edge object's tag may come last, so "Line" is refused at
// the closing brace, column 35, while a second tag is refused at once, column 21. For short arrays
// of records the reported length is the index of the first required field not reached: ["A","0"]
// gives 3, because z has a default and shape is the next one. A negative zero counts as the
// default height and is not written.
const Row rows[] = {
    // Edges: the tag anywhere, either form, the variant's own fields only.
    {"line_tag_last",
     outcome<Edge>,
     R"({"end":{"x":1,"y":0},"kind":"line"})",
     R"({"kind":"line","end":{"x":1.0,"y":0.0}})"},
    {"arc_array",
     outcome<Edge>,
     R"(["arc",{"x":0,"y":1},[1,0]])",
     R"({"kind":"arc","through":{"x":0.0,"y":1.0},"end":{"x":1.0,"y":0.0}})"},
    {"cubic_object",
     outcome<Edge>,
     R"({"kind":"cubic","first":[0,1],"last":[1,1],"end":[1,0]})",
     R"({"kind":"cubic","first":{"x":0.0,"y":1.0},"last":{"x":1.0,"y":1.0},"end":{"x":1.0,"y":0.0}})"},
    {"tag_capitalised",
     outcome<Edge>,
     R"({"kind":"Line","end":{"x":1,"y":0}})",
     "unknown variant `Line`, expected one of `line`, `arc`, `cubic` at line 1 column 35"},
    {"tag_number",
     outcome<Edge>,
     R"([1,[0,0]])",
     "invalid type: integer `1`, expected variant identifier at line 1 column 2"},
    {"tag_missing", outcome<Edge>, R"({"end":[1,0]})", "missing field `kind` at line 1 column 13"},
    {"tag_twice",
     outcome<Edge>,
     R"({"kind":"line","kind":"line","end":[1,0]})",
     "duplicate field `kind` at line 1 column 21"},
    {"empty_array", outcome<Edge>, "[]", "missing field `kind` at line 1 column 2"},
    {"field_of_other_variant",
     outcome<Edge>,
     R"({"kind":"line","end":[1,0],"through":[0,0]})",
     "unknown field `through`, expected `end` at line 1 column 36"},
    {"arc_missing_end",
     outcome<Edge>,
     R"({"kind":"arc","through":[0,0]})",
     "missing field `end` at line 1 column 30"},
    {"cubic_short",
     outcome<Edge>,
     R"(["cubic",{"x":0,"y":1},{"x":1,"y":1}])",
     "invalid length 2, expected struct variant Edge::Cubic with 3 elements at line 1 column 37"},
    {"line_long",
     outcome<Edge>,
     R"(["line",{"x":0,"y":1},{"x":1,"y":1}])",
     "invalid length 2, expected 1 element in sequence at line 1 column 36"},
    {"not_object",
     outcome<Edge>,
     R"("line")",
     "invalid type: string \"line\", expected internally tagged enum Edge at line 1 column 6"},
    {"bad_point", outcome<Edge>, R"({"kind":"line","end":{"x":1}})", "missing field `y` at line 1 column 28"},
    // Paths and profiles: any chain reads, nothing is left out.
    {"path_open_empty",
     outcome<Path>,
     R"({"start":[2,-1],"edges":[]})",
     R"({"start":{"x":2.0,"y":-1.0},"edges":[]})"},
    {"path_missing_edges", outcome<Path>, R"({"start":[0,0]})", "missing field `edges` at line 1 column 15"},
    {"path_short_array",
     outcome<Path>,
     R"([[0,0]])",
     "invalid length 1, expected struct Path with 2 elements at line 1 column 7"},
    {"profile_arrays", outcome<Profile>, "[" + kSquareIn + ",[]]", kSquare},
    {"profile_no_holes_key",
     outcome<Profile>,
     R"({"outside":{"start":[0,0],"edges":[]}})",
     "missing field `holes` at line 1 column 38"},
    {"profile_hole_error_ends_read",
     outcome<Profile>,
     R"({"outside":[[0,0],[]],"holes":[[[0,0],[{"kind":"circle"}]]]})",
     "unknown variant `circle`, expected one of `line`, `arc`, `cubic` at line 1 column 56"},
    {"profile_three", outcome<Profile>, R"([[[0,0],[]],[],[]])", "trailing characters at line 1 column 16"},
    // Sketches: z and source take defaults and are left out when they carry nothing.
    {"drawing_three_keys",
     outcome<Drawing>,
     R"({"shape":)" + kSquare + R"(,"floor":"s-1","title":"Schacht"})",
     R"({"title":"Schacht","floor":"s-1","shape":)" + kSquare + "}"},
    {"drawing_z_written",
     outcome<Drawing>,
     R"({"title":"A","floor":"0","z":0.35,"shape":)" + kSquare + "}",
     R"({"title":"A","floor":"0","z":0.35,"shape":)" + kSquare + "}"},
    {"drawing_negative_zero",
     outcome<Drawing>,
     R"({"title":"A","floor":"0","z":-0.0,"shape":)" + kSquare + "}",
     R"({"title":"A","floor":"0","shape":)" + kSquare + "}"},
    {"drawing_source_null",
     outcome<Drawing>,
     R"({"title":"A","floor":"0","shape":)" + kSquare + R"(,"source":null})",
     R"({"title":"A","floor":"0","shape":)" + kSquare + "}"},
    {"drawing_array_four",
     outcome<Drawing>,
     R"(["A","0",0,)" + kSquare + "]",
     R"({"title":"A","floor":"0","shape":)" + kSquare + "}"},
    {"drawing_array_five",
     outcome<Drawing>,
     R"(["A","0",-1.5,)" + kSquare + R"(,["Schacht 1,3 m",null,)" + kRecipe + "]]",
     R"({"title":"A","floor":"0","z":-1.5,"shape":)" + kSquare +
         R"(,"source":{"task":"Schacht 1,3 m","model":null,"recipe":)" + kRecipe + "}}"},
    {"drawing_array_two",
     outcome<Drawing>,
     R"(["A","0"])",
     "invalid length 3, expected struct Drawing with 5 elements at line 1 column 9"},
    {"drawing_array_empty",
     outcome<Drawing>,
     "[]",
     "invalid length 0, expected struct Drawing with 5 elements at line 1 column 2"},
    {"drawing_z_null",
     outcome<Drawing>,
     R"(["A","0",null,)" + kSquare + "]",
     "invalid type: null, expected f64 at line 1 column 13"},
    {"drawing_title_capital",
     outcome<Drawing>,
     R"({"Title":"A"})",
     "unknown field `Title`, expected one of `title`, `floor`, `z`, `shape`, `source` at line 1 column 8"},
    {"drawing_missing_shape_first_in_order",
     outcome<Drawing>,
     R"({"z":1})",
     "missing field `title` at line 1 column 7"},
    {"drawing_not_record",
     outcome<Drawing>,
     "3",
     "invalid type: integer `3`, expected struct Drawing at line 1 column 1"},
    // The order a sketch was drawn from.
    {"origin_model_absent",
     outcome<Origin>,
     R"({"task":"t","recipe":[0,0,0,0,0,0,0]})",
     R"({"task":"t","model":null,"recipe":{"breite":0.0,"tiefe":0.0,"start_x":0.0,"start_y":0.0,)"
     R"("durchmesser":0.0,"mitte_x":0.0,"mitte_y":0.0}})"},
    {"origin_array_two",
     outcome<Origin>,
     R"(["t",null])",
     "invalid length 2, expected struct Origin with 3 elements at line 1 column 10"},
    {"recipe_integers", outcome<Recipe>, R"([6000,5000,0,0,1300,2000,2000])", kRecipe},
    {"recipe_placement_null", outcome<Recipe>, R"([6000,5000,0,0,1300,2000,2000,null])", kRecipe},
    {"recipe_placement_last",
     outcome<Recipe>,
     R"({"placement":[0.5,3],"breite":1,"tiefe":2,"start_x":3,"start_y":4,)"
     R"("durchmesser":0,"mitte_x":0,"mitte_y":0})",
     R"({"breite":1.0,"tiefe":2.0,"start_x":3.0,"start_y":4.0,"durchmesser":0.0,"mitte_x":0.0,"mitte_y":0.0,)"
     R"("placement":{"radians":0.5,"z":3.0}})"},
    {"recipe_short",
     outcome<Recipe>,
     R"([6000,5000,0])",
     "invalid length 3, expected struct Recipe with 8 elements at line 1 column 13"},
    {"recipe_extra_key",
     outcome<Recipe>,
     R"({"breite_mm":1})",
     "unknown field `breite_mm`, expected one of `breite`, `tiefe`, `start_x`, `start_y`, `durchmesser`, "
     "`mitte_x`, `mitte_y`, `placement` at line 1 column 12"},
    {"recipe_trailing_text",
     outcome<Recipe>,
     "[0,0,0,0,0,0,0] Rechteck",
     "trailing characters at line 1 column 17"},
    {"recipe_nine", outcome<Recipe>, "[0,0,0,0,0,0,0,null,0]", "trailing characters at line 1 column 21"},
};
// Nothing else here uses the table, so its rows are checked through this line alone. A new case
// needs just a new row.
ORTVAL_RECORD_ROWS(SketchRows, rows);

// Covers what the rows cannot show: the sorted tree form, the indented form and a map of drawings.
// The tree and the direct writer order keys differently, so a text taken from one cannot be
// expected from the other.
TEST(SketchForms, PrettyTreeAndMap) {
  // The source names no model, and the height is not zero. Both matter below: the model has to
  // reappear as null, and z has to be written.
  auto d = json::read<Drawing>(R"({"title":"A","floor":"0","z":0.25,"shape":)" + kSquare +
                               R"(,"source":{"task":"t","recipe":)" + kRecipe + "}}");
  // Stops here with the reader's own message, since the lines below dereference the result.
  ASSERT_TRUE(d) << d.error().text;
  // The tree orders every object's keys, the variant's tag among them.
  auto tree = json::write(json::to_value(*d));
  // The number is the exact length of the expected beginning, so both must change together. The
  // cut falls inside the first edge, where "end" comes before the tag "kind", which the direct
  // form writes first.
  EXPECT_EQ(tree.substr(0, 73),
            R"({"floor":"0","shape":{"holes":[],"outside":{"edges":[{"end":{"x":1.0,"y":)");
  // The absent model is written as null, unlike an absent source, which is left out altogether.
  // Within the source, sorting puts "model" before "recipe".
  EXPECT_NE(tree.find(R"("source":{"model":null,"recipe":{"breite":6000.0,)"), std::string::npos);
  // The last 21 characters end the outer object: "title" and then "z", the last key in sorted
  // order.
  EXPECT_EQ(tree.substr(tree.size() - 21), R"("title":"A","z":0.25})");
  // Indentation must not change the content: the drawing read back equals the first one in all
  // compared fields, the optional source included.
  EXPECT_EQ(json::read<Drawing>(json::write_pretty(*d).value()).value(), *d);

  // One arc from (0, 0) through (0, 1) to (1, 0), so the path is open; writing does not ask for a
  // closed outline. Height 0 and the empty source are chosen so that both keys are left out.
  Drawing plain{"P", "s", 0, {{{0, 0}, {geometriekern::Arc{{0, 1}, {1, 0}}}}, {}}, std::nullopt};
  // Here the keys keep their declared order, title before floor and shape. Nesting adds two spaces
  // per level, the empty list of holes stays on one line as [], and no line break follows the last
  // brace.
  EXPECT_EQ(json::write_pretty(plain).value(),
            "{\n  \"title\": \"P\",\n  \"floor\": \"s\",\n  \"shape\": {\n    \"outside\": {\n"
            "      \"start\": {\n        \"x\": 0.0,\n        \"y\": 0.0\n      },\n      \"edges\": [\n"
            "        {\n          \"kind\": \"arc\",\n          \"through\": {\n            \"x\": 0.0,\n"
            "            \"y\": 1.0\n          },\n          \"end\": {\n            \"x\": 1.0,\n"
            "            \"y\": 0.0\n          }\n        }\n      ]\n    },\n    \"holes\": []\n  }\n}");
  // The keys are inserted out of order and differ in case. std::map sorts strings by their
  // character codes, where "B" (66) comes before "a" (97) and "b" (98).
  std::map<std::string, Drawing> sketches{{"b", plain}, {"a", plain}, {"B", plain}};
  auto text = json::write(sketches).value();
  // Comparing positions tests the order without fixing the whole text. The quotes and the colon
  // keep the search from matching a letter elsewhere.
  EXPECT_LT(text.find("\"B\":"), text.find("\"a\":"));
  EXPECT_LT(text.find("\"a\":"), text.find("\"b\":"));
  using Sketches = std::map<std::string, Drawing>;
  // The map is read back as a whole, so keys and drawings must both survive, including the
  // defaults that were not written.
  EXPECT_EQ(json::read<Sketches>(text).value(), sketches);
}

}  // namespace
