// The saved camera: 32-bit floats read and written, the two-number pan, and every key required.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/raum/view.hpp"
#include "ortval-plan/tests/gebaeude/record_rows.hpp"

namespace {
namespace json = grundlage::json;
using ortval::raum::View;
using ortval::testing::outcome;
using ortval::testing::Row;

// The pan text is pasted between two raw literals, so it must itself be a string literal. The part
// before it is 39 characters long and pan therefore starts at column 40: "[1]" fails at its
// closing bracket in column 42, "[1,2,3]" at the third number in column 45.
#define VIEW_IN(pan) R"({"yaw":0.5,"pitch":0.69,"zoom":1,"pan":)" pan R"(,"gap":0,"cap":false,"single":true,"level":2})"

// Each row holds a name, the reader, the input and either the JSON written back or the exact error
// text. Whole numbers come back as floats ("zoom":1 as 1.0) except for level, which accepts
// integers only. A missing field is reported at the closing brace, an unknown one at the end of
// its key.
const Row rows[] = {
    {"view_object", outcome<View>, VIEW_IN("[0,0]"),
     R"({"yaw":0.5,"pitch":0.69,"zoom":1.0,"pan":[0.0,0.0],"gap":0.0,"cap":false,"single":true,"level":2})"},
    {"view_array_nearest_f32", outcome<View>, "[0.1, 1.5800000001, 2048, [-10000, 1e-7], 50, true, false, 511]",
     R"({"yaw":0.1,"pitch":1.58,"zoom":2048.0,"pan":[-10000.0,1e-7],"gap":50.0,"cap":true,"single":false,"level":511})"},
    {"view_pan_one_number", outcome<View>, VIEW_IN("[1]"),
     "invalid length 1, expected an array of length 2 at line 1 column 42"},
    {"view_pan_three_numbers", outcome<View>, VIEW_IN("[1,2,3]"), "trailing characters at line 1 column 45"},
    {"view_missing_level", outcome<View>, R"({"yaw":0,"pitch":0,"zoom":1,"pan":[0,0],"gap":0,"cap":false,"single":false})",
     "missing field `level` at line 1 column 75"},
    {"view_short_array", outcome<View>, "[0, 0, 1]", "invalid length 3, expected struct View with 8 elements at line 1 column 9"},
    {"view_unknown_roll", outcome<View>, R"({"roll": 0})",
     "unknown field `roll`, expected one of `yaw`, `pitch`, `zoom`, `pan`, `gap`, `cap`, `single`, `level` at line 1 column 7"},
    {"view_level_negative", outcome<View>, "[0, 0, 1, [0, 0], 0, false, false, -1]",
     "invalid value: integer `-1`, expected usize at line 1 column 37"},
    {"view_level_fraction", outcome<View>, "[0, 0, 1, [0, 0], 0, false, false, 1.0]",
     "invalid type: floating point `1.0`, expected usize at line 1 column 38"},
    {"view_yaw_null", outcome<View>, R"({"yaw": null})", "invalid type: null, expected f32 at line 1 column 12"},
};
ORTVAL_RECORD_ROWS(ViewForms, rows);

// Each float must be written with just enough digits to read back as the same 32-bit value;
// printing it as a double would give longer digits. The comparison at the end is therefore exact.
TEST(View, RoundTripHoldsThe32BitValues) {
  const View v{6.2831855f, 0.035f, 0.01f, {1234.5677f, -0.3f}, 3.3333333f, true, true, 7};
  auto text = json::write(v);
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_EQ(*text, R"({"yaw":6.2831855,"pitch":0.035,"zoom":0.01,"pan":[1234.5677,-0.3],"gap":3.3333333,"cap":true,"single":true,"level":7})");
  auto back = json::read<View>(*text);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, v);
}

TEST(View, NonFiniteCameraIsNotWritten) {
  View v{};
  v.zoom = std::numeric_limits<float>::infinity();
  // JSON has no form for infinity. The preset text shows that a refused write leaves the caller's
  // string untouched instead of half filled.
  std::string out = "kept";
  EXPECT_FALSE(json::write_into(out, v, false));
  EXPECT_EQ(out, "kept");
}

}  // namespace
