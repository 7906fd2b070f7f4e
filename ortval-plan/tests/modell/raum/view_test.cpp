// The saved camera: 32-bit floats read and written, the two-number pan, and every key required.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/modell/raum/view.hpp"

namespace {
namespace json = grundlage::json;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::raum::Header;
using ortval::raum::View;

// The error columns below count through this text and CAM, so a character added to either shifts
// them. REV has 29 characters and CAM 39: in header_strokes_one, 4 + 29 + 2 + 39 reaches column
// 74, and the bracket closing the one-element strokes array falls on 83, the column in the
// message.
#define REV R"({"number": 3, "digest": "ab"})"
// The array form gives the fields by position, in the order of the keys in CAM_OUT.
#define CAM "[0, 0.5, 1, [0, 0], 0, false, false, 0]"
// Floats are written with a decimal point even when the input was a whole number, while the
// integer level stays 0.
#define CAM_OUT \
  R"({"yaw":0.0,"pitch":0.5,"zoom":1.0,"pan":[0.0,0.0],"gap":0.0,"cap":false,"single":false,"level":0})"
// The text before the pan value is 39 characters long, so the bracket closing [1] is column 42 and
// the third number of [1,2,3] is column 45.
#define VIEW_IN(pan) \
  R"({"yaw":0.5,"pitch":0.69,"zoom":1,"pan":)" pan R"(,"gap":0,"cap":false,"single":true,"level":2})"

// A row's last string is either the record written back or the error text with its position. Too
// few array elements give an invalid length, a surplus one in a pair gives trailing characters,
// and an object names the first absent key in field order: with only raw given, that is schema.
const Row rows[] = {
    {"view_object",
     outcome<View>,
     VIEW_IN("[0,0]"),
     R"({"yaw":0.5,"pitch":0.69,"zoom":1.0,"pan":[0.0,0.0],"gap":0.0,"cap":false,"single":true,"level":2})"},
    {"view_array_nearest_f32",
     outcome<View>,
     "[0.1, 1.5800000001, 2048, [-10000, 1e-7], 50, true, false, 511]",
     R"({"yaw":0.1,"pitch":1.58,"zoom":2048.0,"pan":[-10000.0,1e-7],"gap":50.0,"cap":true,"single":false,"level":511})"},
    {"view_pan_one_number",
     outcome<View>,
     VIEW_IN("[1]"),
     "invalid length 1, expected an array of length 2 at line 1 column 42"},
    {"view_pan_three_numbers", outcome<View>, VIEW_IN("[1,2,3]"), "trailing characters at line 1 column 45"},
    {"view_missing_level",
     outcome<View>,
     R"({"yaw":0,"pitch":0,"zoom":1,"pan":[0,0],"gap":0,"cap":false,"single":false})",
     "missing field `level` at line 1 column 75"},
    {"view_short_array",
     outcome<View>,
     "[0, 0, 1]",
     "invalid length 3, expected struct View with 8 elements at line 1 column 9"},
    {"view_unknown_roll",
     outcome<View>,
     R"({"roll": 0})",
     "unknown field `roll`, expected one of `yaw`, `pitch`, `zoom`, `pan`, `gap`, `cap`, `single`, `level` "
     "at line 1 column 7"},
    {"view_level_negative",
     outcome<View>,
     "[0, 0, 1, [0, 0], 0, false, false, -1]",
     "invalid value: integer `-1`, expected usize at line 1 column 37"},
    {"view_level_fraction",
     outcome<View>,
     "[0, 0, 1, [0, 0], 0, false, false, 1.0]",
     "invalid type: floating point `1.0`, expected usize at line 1 column 38"},
    {"view_yaw_null",
     outcome<View>,
     R"({"yaw": null})",
     "invalid type: null, expected f32 at line 1 column 12"},

    {"header_object",
     outcome<Header>,
     R"({"schema":4,"revision":)" REV R"(,"view":)" CAM R"(,"ranges":[],"strokes":[0,0],"raw":0})",
     R"({"schema":4,"revision":{"number":3,"digest":"ab"},"view":)" CAM_OUT
     R"(,"ranges":[],"strokes":[0,0],"raw":0})"},
    {"header_array",
     outcome<Header>,
     "[2, [0, \"\"], " CAM ", [[0.25, 7], [1e30, 4294967295]], [1, 2], 100663296]",
     R"({"schema":2,"revision":{"number":0,"digest":""},"view":)" CAM_OUT
     R"(,"ranges":[[0.25,7],[1e30,4294967295]],"strokes":[1,2],"raw":100663296})"},
    {"header_strokes_one",
     outcome<Header>,
     "[4, " REV ", " CAM ", [], [0], 0]",
     "invalid length 1, expected a tuple of size 2 at line 1 column 83"},
    {"header_range_three",
     outcome<Header>,
     "[4, " REV ", " CAM ", [[1, 2, 3]], [0, 0], 0]",
     "trailing characters at line 1 column 85"},
    {"header_pair_count_negative",
     outcome<Header>,
     "[4, " REV ", " CAM ", [[1, -1]], [0, 0], 0]",
     "invalid value: integer `-1`, expected u32 at line 1 column 83"},
    {"header_schema_negative",
     outcome<Header>,
     "[-1]",
     "invalid value: integer `-1`, expected u32 at line 1 column 3"},
    {"header_raw_negative",
     outcome<Header>,
     "[4, " REV ", " CAM ", [], [0, 0], -1]",
     "invalid value: integer `-1`, expected usize at line 1 column 90"},
    {"header_revision_fraction",
     outcome<Header>,
     R"({"revision": {"number": 1.0, "digest": ""}})",
     "invalid type: floating point `1.0`, expected u64 at line 1 column 27"},
    {"header_missing_raw",
     outcome<Header>,
     "[4, " REV ", " CAM ", [], [0, 0]]",
     "invalid length 5, expected struct Header with 6 elements at line 1 column 87"},
    {"header_missing_schema_first",
     outcome<Header>,
     R"({"raw": 0})",
     "missing field `schema` at line 1 column 10"},
    {"header_unknown_key",
     outcome<Header>,
     R"({"magic": 4})",
     "unknown field `magic`, expected one of `schema`, `revision`, `view`, `ranges`, `strokes`, `raw` at "
     "line 1 column 8"},
};
ORTVAL_RECORD_ROWS(ViewForms, rows);

TEST(View, RoundTripHoldsThe32BitValues) {
  // The expected text has short decimals that still read back as the same 32-bit float, so
  // 6.2831855f is written as 6.2831855 and not with the longer digits of its widened double.
  const View v{6.2831855f, 0.035f, 0.01f, {1234.5677f, -0.3f}, 3.3333333f, true, true, 7};
  auto text = json::write(v);
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_EQ(
      *text,
      R"({"yaw":6.2831855,"pitch":0.035,"zoom":0.01,"pan":[1234.5677,-0.3],"gap":3.3333333,"cap":true,"single":true,"level":7})");
  auto back = json::read<View>(*text);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, v);
}

TEST(View, HeaderRoundTrip) {
  // Two counts sit at their upper limits, 18446744073709551615 for 64 bits and 4294967295 for 32
  // bits, so passing them through a narrower type would change them.
  const Header h{4,
                 {18446744073709551615u, std::string(64, 'f')},
                 {1.5f, 0.7f, 3.25f, {-2.5f, 9999.999f}, 0.5f, false, true, 3},
                 {{0.1f, 3}, {-0.0f, 0}},
                 {12, 4294967295u},
                 96};
  auto text = json::write(h);
  ASSERT_TRUE(text) << text.error().text;
  auto back = json::read<Header>(*text);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, h);
  // -0.0f and 0.0f compare equal as floats, so the texts are compared as well as the values.
  EXPECT_EQ(json::write(*back).value(), *text);
}

TEST(View, NonFiniteCameraIsNotWritten) {
  View v{};
  // JSON has no number for infinity, so this one field must make the whole write fail.
  v.zoom = std::numeric_limits<float>::infinity();
  // The preset text shows that a failed write leaves the caller's string as it was, with no
  // half-written record in it.
  std::string out = "kept";
  EXPECT_FALSE(json::write_into(out, v, false));
  EXPECT_EQ(out, "kept");
}

}  // namespace
