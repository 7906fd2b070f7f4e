// As-built element records: both forms, the optional faces of a room, fixed-length arrays, integer widths,
// non-finite numbers and round trips.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Duzurazoruz/src/bestand/elements.hpp"
#include "Grundlage/tests/support/record_rows.hpp"

namespace {
namespace json = grundlage::json;
using namespace duzurazoruz::bestand;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// The inputs use the array form, with fields in declaration order, and the _OUT texts are the
// object form expected back, where floating-point fields gain a decimal point (1 becomes 1.0) and
// integers do not. These are macros so that neighbouring string literals join at compile time.
// Keep the space between a literal and a macro name, since without it the name would be read as a
// literal suffix.
#define W "[5, 0, [1, 2, 3.5]]"
#define W_OUT R"({"row":5,"scan":0,"xyz":[1.0,2.0,3.5]})"
// The length of these inputs matters too: wall_missing_gaps expects column 227, and its text holds
// W four times, once of them inside S. One more character in W would move that column to 231.
#define S "[2, [0, 0, 1], [0, 0, 0], 10, 0.002, " W "]"
#define S_OUT \
  R"({"face":2,"normal":[0.0,0.0,1.0],"origin":[0.0,0.0,0.0],"support":10,"p95":0.002,"reference":)" W_OUT "}"
#define WALL "[" S ", [0, 0], [4, 0], 3, [" W ", " W "], " W ", 0.01, [], 0, 2.9]"
#define WALL_OUT                                                                               \
  R"({"plane":)" S_OUT R"(,"a":[0.0,0.0],"b":[4.0,0.0],"height":3.0,"ends":[)" W_OUT "," W_OUT \
  R"(],"top":)" W_OUT R"(,"spacing":0.01,"gaps":[],"low":0.0,"high":2.9})"

// Each row gives a name, the record type, the input and the expected outcome, which is either the
// rewritten object or the error text. Columns count from 1. A number that does not fit is reported
// at its last character, so 65536 in columns 20 to 24 gives 24, and a wrong array length at the
// closing bracket. Limits are tested from both sides: 4294967295 is kept as a u32 and 4294967296
// refused. An absent base or ceiling reads as null, whereas an absent gaps list is an error.
const Row rows[] = {
    {"witness_object", outcome<Witness>, R"({"row":5,"scan":0,"xyz":[1,2,3.5]})", W_OUT},
    {"witness_array", outcome<Witness>, "[7, 1, [0, 0, 2.5]]", R"({"row":7,"scan":1,"xyz":[0.0,0.0,2.5]})"},
    {"witness_scan_too_large",
     outcome<Witness>,
     R"({"row": 5, "scan": 65536, "xyz": [0, 0, 0]})",
     "invalid value: integer `65536`, expected u16 at line 1 column 24"},
    {"witness_negative_row",
     outcome<Witness>,
     "[-1, 0, [0, 0, 0]]",
     "invalid value: integer `-1`, expected u64 at line 1 column 3"},
    {"witness_fractional_row",
     outcome<Witness>,
     "[1.5, 0, [0, 0, 0]]",
     "invalid type: floating point `1.5`, expected u64 at line 1 column 4"},
    {"surface_extra_key",
     outcome<Surface>,
     R"({"face": 1, "note": ""})",
     "unknown field `note`, expected one of `face`, `normal`, `origin`, `support`, `p95`, `reference` at "
     "line 1 "
     "column 18"},
    {"surface_p95_null",
     outcome<Surface>,
     R"([2, [0, 0, 1], [0, 0, 0], 10, null, )" W "]",
     "invalid type: null, expected f64 at line 1 column 34"},
    {"opening_three_witnesses",
     outcome<Opening>,
     "[0, 1, 0, 2, 0.01, [null, null, null], [0, 0, 0, 0]]",
     "invalid length 3, expected an array of length 4 at line 1 column 37"},
    {"opening_bottom_null",
     outcome<Opening>,
     "[0, 1, 0, 2, 0.01, [" W ", " W ", null, " W "], [1, 2, 0, 4294967295]]",
     R"({"start":0.0,"end":1.0,"sill":0.0,"head":2.0,"step":0.01,"evidence":[)" W_OUT "," W_OUT ",null," W_OUT
     R"(],"support":[1,2,0,4294967295]})"},
    {"opening_support_too_large",
     outcome<Opening>,
     "[0, 1, 0, 2, 0.01, [null, null, null, null], [0, 0, 0, 4294967296]]",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 65"},
    {"wall_array", outcome<Wall>, WALL, WALL_OUT},
    {"wall_missing_gaps",
     outcome<Wall>,
     R"({"plane": )" S R"(, "a": [0, 0], "b": [4, 0], "height": 3, "ends": [)" W ", " W R"(], "top": )" W
     R"(, "spacing": 0.01, "low": 0, "high": 2.9})",
     "missing field `gaps` at line 1 column 227"},
    {"wall_height_twice",
     outcome<Wall>,
     R"({"height": 3, "height": 3})",
     "duplicate field `height` at line 1 column 22"},
    {"room_without_faces",
     outcome<Room>,
     R"({"walls": [], "closed": true, "floor": -0.5, "height": 2.5})",
     R"({"walls":[],"closed":true,"floor":-0.5,"base":null,"ceiling":null,"height":2.5})"},
    {"room_array_short",
     outcome<Room>,
     "[[], false, 0, null]",
     "invalid length 4, expected struct Room with 6 elements at line 1 column 20"},
    {"room_with_base",
     outcome<Room>,
     "[[" WALL "], false, 0, " S ", null, 3]",
     R"({"walls":[)" WALL_OUT R"(],"closed":false,"floor":0.0,"base":)" S_OUT
     R"(,"ceiling":null,"height":3.0})"},
    {"support_array", outcome<Support>, "[3,[[1,10],[20,25]]]", R"({"face":3,"spans":[[1,10],[20,25]]})"},
    {"support_span_three_rows",
     outcome<Support>,
     "[3,[[1,10,11]]]",
     "trailing characters at line 1 column 11"},
    {"support_unknown_key",
     outcome<Support>,
     R"({"face": 1, "spans": [], "p95": 0})",
     "unknown field `p95`, expected `face` or `spans` at line 1 column 30"},
    {"witness_malformed_number",
     outcome<Witness>,
     "[5, 0, [1, 2, 3.5e]]",
     "invalid number at line 1 column 19"},
};
ORTVAL_RECORD_ROWS(ElementForms, rows);

// A text with null for the height would not read back; the write is refused instead, naming the field.
TEST(ElementsWritten, NonFiniteHeightRefused) {
  Wall w;
  w.height = std::numeric_limits<double>::quiet_NaN();
  auto text = json::write(w);
  // Stops the test here if the write succeeded, because the next check reads the error, which
  // exists only after a failure.
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().text,
            "Der Wert von `height` ist keine endliche Zahl und kann nicht gespeichert werden.");
  // The way through a json value is not refused: the NaN becomes null there, which is the text
  // that the direct write prevents.
  EXPECT_EQ(json::write(json::to_value(w)).find(R"("height":null)") != std::string::npos, true);
}

// The comparison at the end is exact, so values such as 1e-7 and 0.0035 must be written with
// enough digits to give the same double again. The scan number 65535 is the largest a u16 holds.
TEST(ElementsWritten, RoundTripWithValues) {
  Witness a{7, 65535, {1.25, -2.5, 1e-7}};
  Surface s{24, {0, 1, 0}, {1, 2, 3}, 1234, 0.0035, a};
  // The third witness is empty with a support of 0, so null has to keep its place between the
  // filled ones.
  Opening o{0.5, 1.4, 0.9, 2.1, 0.015, {a, a, std::nullopt, a}, {10, 11, 0, 12}};
  // One optional face is set and the other empty, so a single record covers both cases, and the
  // wall carries two gaps to test a nested list with more than one entry.
  Room r{{Wall{s, {0, 0}, {5, 0.5}, 2.75, {a, a}, a, 0.02, {o, o}, -0.01, 2.74}},
         true,
         0.125,
         s,
         std::nullopt,
         2.8};
  // The compact and the indented text must both read back to the same room.
  for (bool pretty : {false, true}) {
    std::string text;
    ASSERT_TRUE(json::write_into(text, r, pretty));
    auto back = json::read<Room>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, r);
  }
}

}  // namespace
