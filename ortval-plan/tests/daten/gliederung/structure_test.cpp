// Project structure records: both read forms, map order and repeated map keys, the kind names, the errors
// with their positions, and the compact and indented written bytes.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/gliederung/structure.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::gliederung;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Each row gives the reader, the input and what must come out: the compact text written back, or
// the error with its position. A missing field is reported at the closing brace, an unknown or
// repeated one at the closing quote of its name, so areas ends at column 40. A sequence in place
// of a map is reported ahead of its bracket: the bracket is column 11, the error says 10. A field
// given twice is refused even when the first value was null, whereas a repeated key inside nodes
// or assignments keeps the later value.
const Row rows[] = {
    {"empty", outcome<Structure>, R"({"nodes": {}, "assignments": {}})", R"({"nodes":{},"assignments":{}})"},
    {"empty_array_form", outcome<Structure>, "[{}, {}]", R"({"nodes":{},"assignments":{}})"},
    {"missing_nodes", outcome<Structure>, "{}", "missing field `nodes` at line 1 column 2"},
    {"missing_assignments",
     outcome<Structure>,
     R"({"nodes": {}})",
     "missing field `assignments` at line 1 column 13"},
    {"short_array",
     outcome<Structure>,
     "[{}]",
     "invalid length 1, expected struct Structure with 2 elements at line 1 column 4"},
    {"third_element", outcome<Structure>, "[{}, {}, {}]", "trailing characters at line 1 column 10"},
    {"duplicate_nodes",
     outcome<Structure>,
     R"({"nodes": {}, "nodes": {}})",
     "duplicate field `nodes` at line 1 column 21"},
    {"unknown_key",
     outcome<Structure>,
     R"({"nodes": {}, "assignments": {}, "areas": {}})",
     "unknown field `areas`, expected `nodes` or `assignments` at line 1 column 40"},
    {"escaped_key_matches",
     outcome<Structure>,
     R"({"\u006eodes": {}, "assignments": {}})",
     R"({"nodes":{},"assignments":{}})"},
    {"not_a_record",
     outcome<Structure>,
     "null",
     "invalid type: null, expected struct Structure at line 1 column 4"},
    {"nodes_not_a_map",
     outcome<Structure>,
     R"({"nodes": []})",
     "invalid type: sequence, expected a map at line 1 column 10"},
    {"one_top_level_building",
     outcome<Structure>,
     R"({"nodes": {"B1": {"kind": "building", "title": "Haus A"}}, "assignments": {}})",
     R"({"nodes":{"B1":{"kind":"building","parent":null,"title":"Haus A"}},"assignments":{}})"},
    {"keys_written_ascending",
     outcome<Structure>,
     R"({"nodes": {"Z2": ["zone", "W1", "Nord"], "W1": ["wing", "B1", "Flügel"], "B1": ["building", "P1", "Haus"]},
         "assignments": {"room/x": "Z2", "level/3": "B1", "element/k9": "W1"}})",
     R"({"nodes":{"B1":{"kind":"building","parent":"P1","title":"Haus"},"W1":{"kind":"wing","parent":"B1","title":"Flügel"},)"
     R"("Z2":{"kind":"zone","parent":"W1","title":"Nord"}},"assignments":{"element/k9":"W1","level/3":"B1","room/x":"Z2"}})"},
    {"repeated_node_key_keeps_later",
     outcome<Structure>,
     R"({"nodes": {"B1": ["building", null, "Erst"], "B1": ["wing", "X", "Zweit"]}, "assignments": {"a": "B1", "a": "B2"}})",
     R"({"nodes":{"B1":{"kind":"wing","parent":"X","title":"Zweit"}},"assignments":{"a":"B2"}})"},
    {"assignment_null",
     outcome<Structure>,
     R"({"nodes": {}, "assignments": {"level/0": null}})",
     "invalid type: null, expected a string at line 1 column 45"},
    {"assignment_number",
     outcome<Structure>,
     R"({"nodes": {}, "assignments": {"level/0": 7}})",
     "invalid type: integer `7`, expected a string at line 1 column 42"},
    {"failing_node_fails_structure",
     outcome<Structure>,
     R"({"nodes": {"Z": ["zone", null]}, "assignments": {}})",
     "invalid length 2, expected struct Node with 3 elements at line 1 column 30"},

    {"node_array_null_parent",
     outcome<Node>,
     R"(["zone", null, "Z1"])",
     R"({"kind":"zone","parent":null,"title":"Z1"})"},
    {"node_array_without_parent",
     outcome<Node>,
     R"(["zone", "Z1"])",
     "invalid length 2, expected struct Node with 3 elements at line 1 column 14"},
    {"node_array_four",
     outcome<Node>,
     R"(["zone", null, "Z1", 1])",
     "trailing characters at line 1 column 22"},
    {"node_parent_absent",
     outcome<Node>,
     R"({"title": "P", "kind": "parcel"})",
     R"({"kind":"parcel","parent":null,"title":"P"})"},
    {"node_without_title",
     outcome<Node>,
     R"({"kind": "zone", "parent": "W1"})",
     "missing field `title` at line 1 column 32"},
    {"node_without_kind", outcome<Node>, R"({"title": "Z"})", "missing field `kind` at line 1 column 14"},
    {"node_unknown_key",
     outcome<Node>,
     R"({"kind": "zone", "name": "Z"})",
     "unknown field `name`, expected one of `kind`, `parent`, `title` at line 1 column 23"},
    {"node_duplicate_after_null",
     outcome<Node>,
     R"({"parent": null, "parent": "B"})",
     "duplicate field `parent` at line 1 column 25"},
    {"node_string",
     outcome<Node>,
     R"("zone")",
     "invalid type: string \"zone\", expected struct Node at line 1 column 6"},
    {"kind_capitalised",
     outcome<Node>,
     R"({"kind": "Zone", "title": "Z"})",
     "unknown variant `Zone`, expected one of `parcel`, `building`, `wing`, `zone` at line 1 column 15"},
    {"kind_one_key_object",
     outcome<Node>,
     R"({"kind": {"zone": null}, "title": "Z"})",
     R"({"kind":"zone","parent":null,"title":"Z"})"},
    {"kind_object_with_value",
     outcome<Node>,
     R"({"kind": {"zone": 1}, "title": "Z"})",
     "invalid type: integer `1`, expected unit at line 1 column 19"},
    {"kind_number", outcome<Node>, R"({"kind": 3, "title": "Z"})", "expected value at line 1 column 10"},
    {"title_escapes_written",
     outcome<Node>,
     R"(["parcel", null, "Flur\n\u001f/\u00e4"])",
     "{\"kind\":\"parcel\",\"parent\":null,\"title\":\"Flur\\n\\u001f/\xc3\xa4\"}"},
};
// Rows for Structure and Node can share this table because each names its own reader. The array
// form of a node needs all three elements, with null written out for a missing parent; the object
// form may leave parent out and gets null.
ORTVAL_RECORD_ROWS(StructureForms, rows);

// Covers what the written text could lose: a parent that is absent, quotes and umlauts in titles,
// an id with a hyphen and an underscore, and references with three different prefixes. The round
// trip compares the value as a whole, so a loss in any of these fails it.
Structure sample() {
  Structure s;
  s.nodes["P1"] = {NodeKind::parcel, std::nullopt, "Grundstück Süd"};
  s.nodes["B1"] = {NodeKind::building, "P1", "Haus \"A\""};
  s.nodes["W1"] = {NodeKind::wing, "B1", "Ostflügel"};
  s.nodes["Z-1_a"] = {NodeKind::zone, "W1", "Zone 1"};
  s.assignments["level/0"] = "B1";
  s.assignments["element/k0123456789abcdef0123456789abcdef01234567"] = "W1";
  s.assignments["room/~x"] = "Z-1_a";
  return s;
}

TEST(StructureWriting, IndentedForm) {
  Structure s;
  // B1 goes in before A, yet A is written first because the map is written by ascending key. The
  // parent P1 is not among the nodes, and the writer puts it out all the same: it does not look
  // references up.
  s.nodes["B1"] = {NodeKind::building, "P1", "Haus"};
  s.nodes["A"] = {NodeKind::parcel, std::nullopt, "Grund"};
  s.assignments["level/1"] = "B1";
  // The layout is fixed to the byte: two blanks per level, one blank after a colon and no line
  // break at the end. Record fields keep their own order, nodes ahead of assignments, while map
  // keys are sorted.
  EXPECT_EQ(json::write_pretty(s).value(),
            "{\n"
            "  \"nodes\": {\n"
            "    \"A\": {\n"
            "      \"kind\": \"parcel\",\n"
            "      \"parent\": null,\n"
            "      \"title\": \"Grund\"\n"
            "    },\n"
            "    \"B1\": {\n"
            "      \"kind\": \"building\",\n"
            "      \"parent\": \"P1\",\n"
            "      \"title\": \"Haus\"\n"
            "    }\n"
            "  },\n"
            "  \"assignments\": {\n"
            "    \"level/1\": \"B1\"\n"
            "  }\n"
            "}");
  // An empty map stays on one line as a pair of braces, without a line break between them.
  EXPECT_EQ(json::write_pretty(Structure{}).value(), "{\n  \"nodes\": {},\n  \"assignments\": {}\n}");
}

TEST(StructureWriting, RoundTripsInBothForms) {
  const Structure s = sample();
  // Reading does not depend on the layout, so the compact and the indented text have to give the
  // same value.
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(s) : json::write(s);
    // These assertions must stop the test: the lines after them dereference the result, which
    // holds no value after an error.
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<Structure>(*text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, s) << *text;
    // The value is compared twice, by the operator and by json::equal, so the two notions of
    // equality have to agree on the same pair.
    EXPECT_TRUE(json::equal(*back, s));
  }
}

}  // namespace
