// Door and window templates with their anchor spellings, the profile geometry's point and the section line:
// both forms, missing, repeated and undeclared keys, the written bytes and round trips.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/daten/profil/point.hpp"
#include "ortval-plan/src/daten/serie/profile.hpp"

namespace {
namespace json = grundlage::json;
using ortval::gebaeude::Axis;
using ortval::gebaeude::Kind;
using ortval::serie::AnchorPoint;
using ortval::serie::Profile;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Records are read from JSON text and written back, and the result is compared byte for byte with
// the expected text or error message. A table drives single inputs through this path, good and
// bad, while a second test starts from values in memory and goes through both the compact and the
// pretty writer. The macro holds the written form of one door as a string literal, so that the
// list row can join it with brackets at compile time.
#define DOOR_WRITTEN \
  R"({"name":"T1 Innen","kind":"door","width":1.0,"height":2.1,"sill":0.0,"anchor":"center","hold":true})"

// Each row holds a name, the reader for its type, the input and the expected outcome, which is
// either the rewritten JSON or the error text. Input keys may come in any order, but output
// follows the field order, and whole numbers gain a decimal: width 1 becomes 1.0. Error columns
// count from 1 and point at the last character read: in ["F1", "Window"] the closing quote of
// "Window" is column 15. A missing field is only noticed at the closing brace, hence column 83 for
// the template without hold.
const Row kRows[] = {
    {"template object",
     outcome<Profile>,
     R"({"hold": true, "anchor": "center", "sill": 0, "height": 2.1, "width": 1, "kind": "door", "name": "T1 Innen"})",
     DOOR_WRITTEN},
    {"template array", outcome<Profile>, R"(["T1 Innen", "door", 1, 2.1, 0, "center", true])", DOOR_WRITTEN},
    {"template anchor as unit object",
     outcome<Profile>,
     R"(["F2", {"window": null}, 1.26, 1.385, 0.9, {"b": null}, false])",
     R"({"name":"F2","kind":"window","width":1.26,"height":1.385,"sill":0.9,"anchor":"b","hold":false})"},
    {"template anchor capitalised",
     outcome<Profile>,
     R"(["T1", "door", 1, 2.1, 0, "Center", true])",
     "unknown variant `Center`, expected one of `a`, `center`, `b` at line 1 column 34"},
    {"template kind capitalised",
     outcome<Profile>,
     R"(["F1", "Window"])",
     "unknown variant `Window`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, `light`, "
     "`air` "
     "at line 1 column 15"},
    {"template without hold",
     outcome<Profile>,
     R"({"name": "T1", "kind": "door", "width": 1, "height": 2.1, "sill": 0, "anchor": "a"})",
     "missing field `hold` at line 1 column 83"},
    {"template array of 6",
     outcome<Profile>,
     R"(["T1", "door", 1, 2.1, 0, "a"])",
     "invalid length 6, expected struct Profile with 7 elements at line 1 column 30"},
    {"template undeclared key",
     outcome<Profile>,
     R"({"name": "T1", "depth": 0.2})",
     "unknown field `depth`, expected one of `name`, `kind`, `width`, `height`, `sill`, `anchor`, `hold` at "
     "line 1 "
     "column 22"},
    {"template repeated anchor",
     outcome<Profile>,
     R"({"anchor": "a", "anchor": "b"})",
     "duplicate field `anchor` at line 1 column 24"},
    {"template hold as number",
     outcome<Profile>,
     R"(["T1", "door", 1, 2.1, 0, "a", 1])",
     "invalid type: integer `1`, expected a boolean at line 1 column 32"},
    {"template width as text",
     outcome<Profile>,
     R"(["T1", "door", "1"])",
     "invalid type: string \"1\", expected f64 at line 1 column 18"},
    {"template null",
     outcome<Profile>,
     "null",
     "invalid type: null, expected struct Profile at line 1 column 4"},
    {"template list",
     outcome<std::vector<Profile>>,
     R"([["T1 Innen", "door", 1, 2.1, 0, "center", true]])",
     "[" DOOR_WRITTEN "]"},

    {"point object", outcome<geometriekern::Point>, R"({"y": -2.5, "x": 1})", R"({"x":1.0,"y":-2.5})"},
    {"point array", outcome<geometriekern::Point>, "[0.5, 1e-7]", R"({"x":0.5,"y":1e-7})"},
    {"point missing y", outcome<geometriekern::Point>, R"({"x": 1})", "missing field `y` at line 1 column 8"},
    {"point array of 1",
     outcome<geometriekern::Point>,
     "[1]",
     "invalid length 1, expected struct Point with 2 elements at line 1 column 3"},
    {"point undeclared key",
     outcome<geometriekern::Point>,
     R"({"x": 1, "y": 2, "z": 0})",
     "unknown field `z`, expected `x` or `y` at line 1 column 20"},
    {"point as text",
     outcome<geometriekern::Point>,
     R"("1,2")",
     "invalid type: string \"1,2\", expected struct Point at line 1 column 5"},

    {"section line written a then b",
     outcome<Axis>,
     R"({"b": [2, 3], "a": {"y": 1, "x": 0}})",
     R"({"a":{"x":0.0,"y":1.0},"b":{"x":2.0,"y":3.0}})"},
    {"section line missing b", outcome<Axis>, R"({"a": [0, 1]})", "missing field `b` at line 1 column 13"},
    {"section line undeclared key",
     outcome<Axis>,
     R"({"a": [0, 1], "c": 1})",
     "unknown field `c`, expected `a` or `b` at line 1 column 17"},
    {"absent section line written as null", outcome<std::optional<Axis>>, "null", "null"},
};

TEST(TemplateRecords, ReadThenWritten) {
  for (const Row& r : kRows) {
    // Adds the row name to a failure message, since all rows share the one expectation below.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.read(r.input), r.expected) << "input: " << r.input;
  }
}

TEST(TemplateRecords, RoundTripsInBothLayouts) {
  // The values cover what a writer could spoil: escaped quotes and non-ASCII letters in a name, an
  // empty name, a small fraction, a whole number held as a double and a negative sill. All three
  // anchors and both hold values occur.
  const std::vector<Profile> series = {
      {"T1 · Innentür \"breit\"", Kind::door, 1.135, 2.135, 0.0, AnchorPoint::center, true},
      {"F3", Kind::window, 2.51, 1.01, 0.875, AnchorPoint::b, false},
      {"", Kind::window, 1e-3, 12, -0.25, AnchorPoint::a, true},
  };
  for (bool pretty : {false, true}) {
    SCOPED_TRACE(pretty ? "pretty" : "compact");
    auto text = pretty ? json::write_pretty(series) : json::write(series);
    // Text and the value read back are both results that may hold an error, so each is asserted
    // before it is dereferenced; a failure prints the error text and ends the test.
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<std::vector<Profile>>(*text);
    ASSERT_TRUE(back) << back.error().text;
    // The numbers must come back equal without a tolerance, so the writer has to print enough
    // digits for 1.135 or 2.135 to be read as the same double.
    EXPECT_EQ(*back, series);
  }
  // A round trip would also pass with other spacing or key order, so the pretty layout is pinned
  // here: two spaces of indent, one field per line and no newline after the closing brace.
  EXPECT_EQ(json::write_pretty(series[1]).value(),
            "{\n"
            "  \"name\": \"F3\",\n"
            "  \"kind\": \"window\",\n"
            "  \"width\": 2.51,\n"
            "  \"height\": 1.01,\n"
            "  \"sill\": 0.875,\n"
            "  \"anchor\": \"b\",\n"
            "  \"hold\": false\n"
            "}");
}

}  // namespace
