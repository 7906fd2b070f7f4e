// Building bodies, cut-outs and landing stairs: both forms, missing, repeated and undeclared keys, the body
// kind and stair form spellings, the written bytes with the omitted empty `turns`, round trips and the value
// tree.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::baukoerper;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Expected bytes of the slab body, shared by its object and its array form. Coordinates and sizes
// given as integers come back with a decimal point, 28 as 28.0, and a level that was absent or
// null is written as null.
#define SLAB_WRITTEN                                                                \
  R"({"id":"K-1","label":"Decke","kind":"slab","level":null,"z":0.0,"depth":0.24,)" \
  R"("ring":[{"x":0.0,"y":0.0},{"x":4.0,"y":0.0},{"x":4.0,"y":3.0}],)"              \
  R"("cuts":[{"id":"C-1","lo":{"x":1.0,"y":1.0},"hi":{"x":2.0,"y":2.0}}],)"         \
  R"("pitch":28.0,"angle":0.0,"ridge":0.5,"clear":2.6,"wall":0.24})"
// Expected bytes of a U stair without a base. The direction and the two step numbers stay
// integers, while start_z is written as 0.0. It is a macro and not a string object because one row
// joins it with neighbouring literals to put the stair inside a Volumes text.
#define TURN_WRITTEN                                                                                        \
  R"({"id":"T-1","form":"U","host":"K-1","base":null,"cut":"C-1","start_z":0.0,"pivot":{"x":2.0,"y":3.5},)" \
  R"("direction":1,"right":true,"width":1.1,"count":18,"first":9,"going":0.27,"landing":1.2,"gap":0.1,)"    \
  R"("head":2.1,"guard":{"id":"G-1","height":1.0,"enabled":true}})"
// Expected bytes of a roof with a level. Its row gives the kind as {"roof": null}, which is read
// like the plain string "roof" and written back as that string.
#define ROOF_WRITTEN                                                                                  \
  R"({"id":"K-2","label":"Dach","kind":"roof","level":"k0","z":3.2,"depth":0.2,"ring":[],"cuts":[],)" \
  R"("pitch":30.0,"angle":90.0,"ridge":0.5,"clear":2.6,"wall":0.24})"

// Rows expect either the rewritten record or the exact error. In Volumes only bodies is required:
// turns may be missing from an object or from the end of an array, but may not be null, and an
// empty list is not written. The length error still names both elements. Body and Turn may leave
// out level or base in an object, but an array needs null there to keep later values in place.
// Some inputs run over several lines, and their indentation counts: the missing wall is reported
// at column 47, eight of which are leading blanks. Indenting such a string differently changes the
// expected column.
const Row kRows[] = {
    {"volumes without bodies", outcome<Volumes>, R"({"bodies": []})", R"({"bodies":[]})"},
    {"volumes array of one", outcome<Volumes>, "[[]]", R"({"bodies":[]})"},
    {"volumes with empty turns written out",
     outcome<Volumes>,
     R"({"bodies": [], "turns": []})",
     R"({"bodies":[]})"},
    {"volumes turns null",
     outcome<Volumes>,
     R"({"bodies": [], "turns": null})",
     "invalid type: null, expected a sequence at line 1 column 28"},
    {"volumes empty array",
     outcome<Volumes>,
     "[]",
     "invalid length 0, expected struct Volumes with 2 elements at line 1 column 2"},
    {"volumes empty object", outcome<Volumes>, "{}", "missing field `bodies` at line 1 column 2"},
    {"volumes undeclared key",
     outcome<Volumes>,
     R"({"bodies": [], "stairs": []})",
     "unknown field `stairs`, expected `bodies` or `turns` at line 1 column 23"},
    {"volumes repeated bodies",
     outcome<Volumes>,
     R"({"bodies": [], "bodies": []})",
     "duplicate field `bodies` at line 1 column 23"},
    {"volumes bodies null",
     outcome<Volumes>,
     R"({"bodies": null})",
     "invalid type: null, expected a sequence at line 1 column 15"},
    {"volumes with one stair writes both keys",
     outcome<Volumes>,
     R"({"turns": [["T-1", "U", "K-1", null, "C-1", 0, [2, 3.5], 1, true, 1.1, 18, 9, 0.27, 1.2, 0.1, 2.1,
        ["G-1", 1, true]]], "bodies": []})",
     R"({"bodies":[],"turns":[)" TURN_WRITTEN "]}"},
    {"volumes failing body ends the read",
     outcome<Volumes>,
     R"({"bodies": [["K-1", "Decke", "slab", null, 0, 0.24, [], [], 28, 0, 0.5, 2.6]]})",
     "invalid length 12, expected struct Body with 13 elements at line 1 column 76"},

    {"body object without level",
     outcome<Body>,
     R"({"id": "K-1", "label": "Decke", "kind": "slab", "z": 0, "depth": 0.24, "ring": [[0, 0], [4, 0], [4, 3]],
        "cuts": [["C-1", [1, 1], [2, 2]]], "pitch": 28, "angle": 0, "ridge": 0.5, "clear": 2.6, "wall": 0.24})",
     SLAB_WRITTEN},
    {"body array with null level",
     outcome<Body>,
     R"(["K-1", "Decke", "slab", null, 0, 0.24, [[0, 0], [4, 0], [4, 3]], [{"hi": [2, 2], "id": "C-1", "lo": [1, 1]}],
        28, 0, 0.5, 2.6, 0.24])",
     SLAB_WRITTEN},
    {"body array of 12",
     outcome<Body>,
     R"(["K-1", "Decke", "slab", null, 0, 0.24, [], [], 28, 0, 0.5, 2.6])",
     "invalid length 12, expected struct Body with 13 elements at line 1 column 64"},
    {"body array without level",
     outcome<Body>,
     R"(["K-1", "Decke", "slab"])",
     "invalid length 3, expected struct Body with 13 elements at line 1 column 24"},
    {"body slab without wall",
     outcome<Body>,
     R"({"id": "K-1", "label": "Decke", "kind": "slab", "z": 0, "depth": 0.24, "ring": [], "cuts": [], "pitch": 28,
        "angle": 0, "ridge": 0.5, "clear": 2.6})",
     "missing field `wall` at line 2 column 47"},
    {"body pitch as integer, kind as unit object",
     outcome<Body>,
     R"(["K-2", "Dach", {"roof": null}, "k0", 3.2, 0.2, [], [], 30, 90, 0.5, 2.6, 0.24])",
     ROOF_WRITTEN},
    {"body kind with capital",
     outcome<Body>,
     R"(["K-2", "Dach", "Roof"])",
     "unknown variant `Roof`, expected one of `slab`, `basement`, `roof` at line 1 column 22"},
    {"body kind unit object with a value",
     outcome<Body>,
     R"(["K-2", "Dach", {"roof": 1}])",
     "invalid type: integer `1`, expected unit at line 1 column 26"},
    {"body kind as number", outcome<Body>, R"(["K-2", "Dach", 2])", "expected value at line 1 column 17"},
    {"body kind as empty object",
     outcome<Body>,
     R"(["K-2", "Dach", {}])",
     "expected value at line 1 column 18"},
    {"body kind object with two members",
     outcome<Body>,
     R"(["K-2", "Dach", {"roof": null, "slab": null}])",
     "expected value at line 1 column 29"},
    {"body undeclared key",
     outcome<Body>,
     R"({"id": "K-1", "height": 3})",
     "unknown field `height`, expected one of `id`, `label`, `kind`, `level`, `z`, `depth`, `ring`, `cuts`, "
     "`pitch`, `angle`, `ridge`, `clear`, `wall` at line 1 column 22"},
    {"body level as number",
     outcome<Body>,
     R"(["K-2", "Dach", "roof", 7])",
     "invalid type: integer `7`, expected a string at line 1 column 25"},
    {"body corner with three coordinates",
     outcome<Body>,
     R"(["K-1", "Decke", "slab", null, 0, 0.24, [[0, 0, 1]], [], 28, 0, 0.5, 2.6, 0.24])",
     "trailing characters at line 1 column 49"},
    {"body ring as object",
     outcome<Body>,
     R"(["K-1", "Decke", "slab", null, 0, 0.24, {}])",
     "invalid type: map, expected a sequence at line 1 column 40"},

    {"cut array",
     outcome<Cut>,
     R"(["a", [0, 0], [1, 2]])",
     R"({"id":"a","lo":{"x":0.0,"y":0.0},"hi":{"x":1.0,"y":2.0}})"},
    {"cut array of two",
     outcome<Cut>,
     R"(["a", [0, 0]])",
     "invalid length 2, expected struct Cut with 3 elements at line 1 column 13"},
    {"cut undeclared key",
     outcome<Cut>,
     R"({"id": "a", "lo": [0, 0], "hi": [1, 2], "w": 1})",
     "unknown field `w`, expected one of `id`, `lo`, `hi` at line 1 column 43"},
    {"cut corner with three coordinates",
     outcome<Cut>,
     R"(["a", [0, 0], [1, 2, 3]])",
     "trailing characters at line 1 column 22"},
    {"cut corner missing y",
     outcome<Cut>,
     R"(["a", {"x": 0}, [1, 2]])",
     "missing field `y` at line 1 column 14"},

    {"turn object without base",
     outcome<Turn>,
     R"({"id": "T-1", "form": "U", "host": "K-1", "cut": "C-1", "start_z": 0, "pivot": [2, 3.5], "direction": 1,
        "right": true, "width": 1.1, "count": 18, "first": 9, "going": 0.27, "landing": 1.2, "gap": 0.1,
        "head": 2.1, "guard": {"id": "G-1", "height": 1.0, "enabled": true}})",
     TURN_WRITTEN},
    {"turn with base",
     outcome<Turn>,
     R"(["T-1", "L", "K-1", "K-0", "C-1", 0, [2, 3.5], 3, false, 1.1, 18, 9, 0.27, 1.2, 0.1, 2.1, ["G-1", 1, true]])",
     R"({"id":"T-1","form":"L","host":"K-1","base":"K-0","cut":"C-1","start_z":0.0,"pivot":{"x":2.0,"y":3.5},)"
     R"("direction":3,"right":false,"width":1.1,"count":18,"first":9,"going":0.27,"landing":1.2,"gap":0.1,)"
     R"("head":2.1,"guard":{"id":"G-1","height":1.0,"enabled":true}})"},
    {"turn L without gap",
     outcome<Turn>,
     R"({"id": "T-1", "form": "L", "host": "K-1", "cut": "C-1", "start_z": 0, "pivot": [2, 3.5], "direction": 1,
        "right": true, "width": 1.1, "count": 18, "first": 9, "going": 0.27, "landing": 1.2,
        "head": 2.1, "guard": {"id": "G-1", "height": 1.0, "enabled": true}})",
     "missing field `gap` at line 3 column 76"},
    {"turn array of 16",
     outcome<Turn>,
     R"(["T-1", "U", "K-1", null, "C-1", 0, [2, 3.5], 1, true, 1.1, 18, 9, 0.27, 1.2, 0.1, 2.1])",
     "invalid length 16, expected struct Turn with 17 elements at line 1 column 87"},
    {"turn form in lower case",
     outcome<Turn>,
     R"(["T-1", "u"])",
     "unknown variant `u`, expected `L` or `U` at line 1 column 11"},
    {"turn form as unit object",
     outcome<Turn>,
     R"(["T-1", {"U": null}, "K-1", null, "C-1", 0, [2, 3.5], 1, true, 1.1, 18, 9, 0.27, 1.2, 0.1, 2.1,
        ["G-1", 1, true]])",
     TURN_WRITTEN},
    {"turn undeclared key",
     outcome<Turn>,
     R"({"flights": 2})",
     "unknown field `flights`, expected one of `id`, `form`, `host`, `base`, `cut`, `start_z`, `pivot`, "
     "`direction`, `right`, `width`, `count`, `first`, `going`, `landing`, `gap`, `head`, `guard` at line 1 "
     "column 10"},
    {"turn repeated form",
     outcome<Turn>,
     R"({"form": "L", "form": "U"})",
     "duplicate field `form` at line 1 column 20"},
    {"turn direction negative",
     outcome<Turn>,
     R"(["T-1", "U", "K-1", null, "C-1", 0, [2, 3.5], -1])",
     "invalid value: integer `-1`, expected usize at line 1 column 48"},
    {"turn right as number",
     outcome<Turn>,
     R"(["T-1", "U", "K-1", null, "C-1", 0, [2, 3.5], 1, 1])",
     "invalid type: integer `1`, expected a boolean at line 1 column 50"},

    {"guard array", outcome<Guard>, R"(["g", 1.0, true])", R"({"id":"g","height":1.0,"enabled":true})"},
    {"guard array out of order",
     outcome<Guard>,
     R"([1.0, "g", true])",
     "invalid type: floating point `1.0`, expected a string at line 1 column 4"},
    {"guard undeclared key",
     outcome<Guard>,
     R"({"id": "g", "posts": 4})",
     "unknown field `posts`, expected one of `id`, `height`, `enabled` at line 1 column 19"},
    {"guard misspelt literal", outcome<Guard>, R"(["g", 1.0, tru])", "expected ident at line 1 column 15"},
};

// Runs the whole table in one test. Expectations do not stop the loop, so a single run shows the
// failures of all rows.
TEST(BodyRecords, ReadThenWritten) {
  for (const Row& r : kRows) {
    // Adds the row name to a failure message, since the loop gives all rows the same source line.
    SCOPED_TRACE(r.name);
    // The outcome is one string whether the read succeeds or fails, so an unexpected error appears
    // in the comparison as its message.
    EXPECT_EQ(r.read(r.input), r.expected) << "input: " << r.input;
  }
}

// Builds a Volumes with both stair forms and two of the three body kinds. Optional fields occur
// both set and unset, so a round trip passes through each branch. The initialisers are positional
// and follow the order of the written keys; a field added in the middle of a record has to be
// added at the same place here.
Volumes sample() {
  Volumes v;
  // Basement with no level, a negative height, a ring of four corners and one cut. The value tree
  // test takes this body by its index 0, so it has to stay first.
  v.bodies.push_back({"K-7-1",
                      "UG · Keller",
                      BodyKind::basement,
                      std::nullopt,
                      -2.95,
                      0.3,
                      {{0, 0}, {8, 0}, {8, 8}, {0, 8}},
                      {{"K-7-2", {1.2, 3.8}, {2.2, 5.1}}},
                      28,
                      0,
                      0.5,
                      2.6,
                      0.24});
  // The counterpart to the first body: its level is set, its cuts are empty and its ring has three
  // corners, two of them with negative coordinates.
  v.bodies.push_back({"K-7-3",
                      "L-Dach",
                      BodyKind::roof,
                      "k1f2e",
                      0.32,
                      0.24,
                      {{-0.25, -0.25}, {8.25, -0.25}, {8.25, 8.25}},
                      {},
                      35.5,
                      179.9,
                      0.05,
                      0.3,
                      1.5});
  // An L stair without a base, with a gap of zero and the guard disabled. Its host is the second
  // body, while its cut K-7-2 belongs to the first. Reading does not resolve such references: in
  // the table above a stair with host K-1 is read beside an empty list of bodies.
  v.turns.push_back({"T-1",
                     TurnForm::L,
                     "K-7-3",
                     std::nullopt,
                     "K-7-2",
                     -0.5,
                     {1.5, 4.25},
                     2,
                     true,
                     1.0,
                     17,
                     8,
                     0.28,
                     1.1,
                     0.0,
                     2.05,
                     {"G-1", 0.9, false}});
  // A U stair with the base set. The pivot holds a negative whole number and 1e-7, a value so
  // small that the writer may choose an exponent for it; either spelling must read back to the
  // same double.
  v.turns.push_back({"T-2",
                     TurnForm::U,
                     "K-7-3",
                     "K-7-1",
                     "K-7-2",
                     12.75,
                     {-3, 1e-7},
                     0,
                     false,
                     0.4,
                     60,
                     57,
                     0.6,
                     4.0,
                     2.0,
                     4.0,
                     {"G-2", 1.1, true}});
  return v;
}

// Writes the sample, reads the text and compares the records. The bytes themselves are not checked
// here, so a change of layout alone would pass; the table and the pretty layout test cover them.
TEST(BodyRecords, RoundTripsInBothLayouts) {
  const Volumes v = sample();
  for (bool pretty : {false, true}) {
    // Names the layout in a failure, as both passes share the same lines.
    SCOPED_TRACE(pretty ? "pretty" : "compact");
    auto text = pretty ? json::write_pretty(v) : json::write(v);
    // Writing can fail as well as reading. The assertion ends the test before the missing text
    // would be dereferenced.
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<Volumes>(*text);
    ASSERT_TRUE(back) << back.error().text;
    // Numbers are compared as doubles without a tolerance. The writer therefore has to give enough
    // digits: 179.9 or 5.1 must return as exactly the same value.
    EXPECT_EQ(*back, v);
  }
}

// Pins the indented layout of a whole Volumes. The turns list is empty, so its key is missing and
// no comma follows the closing bracket of bodies.
TEST(BodyRecords, PrettyLayoutLeavesOutEmptyTurns) {
  Volumes v;
  // The smallest body that shows the layout rules together: an absent level, an empty ring, and a
  // cut whose corners are records inside a record inside a list.
  v.bodies.push_back({"K-1",
                      "Platte",
                      BodyKind::slab,
                      std::nullopt,
                      0,
                      0.24,
                      {},
                      {{"C", {0, 0}, {1, 1}}},
                      28,
                      0,
                      0.5,
                      2.6,
                      0.24});
  // Nesting adds two blanks per step. An empty list stays on the line of its key, as ring shows,
  // while a filled one puts its elements on lines of their own. Whole numbers keep their .0, and
  // there is no line break after the last brace.
  EXPECT_EQ(json::write_pretty(v).value(),
            "{\n"
            "  \"bodies\": [\n"
            "    {\n"
            "      \"id\": \"K-1\",\n"
            "      \"label\": \"Platte\",\n"
            "      \"kind\": \"slab\",\n"
            "      \"level\": null,\n"
            "      \"z\": 0.0,\n"
            "      \"depth\": 0.24,\n"
            "      \"ring\": [],\n"
            "      \"cuts\": [\n"
            "        {\n"
            "          \"id\": \"C\",\n"
            "          \"lo\": {\n"
            "            \"x\": 0.0,\n"
            "            \"y\": 0.0\n"
            "          },\n"
            "          \"hi\": {\n"
            "            \"x\": 1.0,\n"
            "            \"y\": 1.0\n"
            "          }\n"
            "        }\n"
            "      ],\n"
            "      \"pitch\": 28.0,\n"
            "      \"angle\": 0.0,\n"
            "      \"ridge\": 0.5,\n"
            "      \"clear\": 2.6,\n"
            "      \"wall\": 0.24\n"
            "    }\n"
            "  ]\n"
            "}");
}

// The value tree of a body orders its keys by byte and keeps the kind and the absent level as the text does.
TEST(BodyRecords, ValueTreeOfABody) {
  // Takes a copy because sample() returns a temporary. A reference to its first body would dangle
  // after this statement.
  const Body b = sample().bodies[0];
  // Sorting applies inside nested objects too: a cut comes out as hi, id, lo instead of its field
  // order id, lo, hi. Lists keep their order, which matters for the ring since its corners form a
  // sequence. Writing a tree gives the text directly, whereas writing a record gives a result that
  // has to be unwrapped.
  EXPECT_EQ(
      json::write(json::to_value(b)),
      R"({"angle":0.0,"clear":2.6,"cuts":[{"hi":{"x":2.2,"y":5.1},"id":"K-7-2","lo":{"x":1.2,"y":3.8}}],)"
      R"("depth":0.3,"id":"K-7-1","kind":"basement","label":"UG · Keller","level":null,"pitch":28.0,)"
      R"("ridge":0.5,"ring":[{"x":0.0,"y":0.0},{"x":8.0,"y":0.0},{"x":8.0,"y":8.0},{"x":0.0,"y":8.0}],)"
      R"("wall":0.24,"z":-2.95})");
}

}  // namespace
