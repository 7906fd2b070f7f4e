// Wall frames, opening placements and the parameters value of an object row.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/oeffnung/opening.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::gebaeude;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// The input carries spaces and the expected output below does not, because values are written back
// compact. Error columns count into this text: its 30 characters put the closing bracket of
// `opening_array_five` at 1 + 30 + 22 + 1 = column 54, so any change in length here moves the
// columns expected in that row and in `opening_missing_center_first`.
#define HOST R"({"project": "p", "token": "7"})"
#define HOST_OUT R"({"project":"p","token":"7"})"
// Shared by `frame_object` and `parameters_wall`, so both inputs must describe the same frame.
// Whole numbers come back with a decimal point (6 becomes 6.0), and the negative zero in the
// normal keeps its sign.
#define FRAME_OUT \
  R"({"origin":{"x":0.0,"y":1.0},"tangent":{"x":1.0,"y":0.0},"normal":{"x":-0.0,"y":1.0},"length":6.0})"

// The last string of a row is either the text written back or the full error message with its
// position. An opening array may stop after six elements, since only `back_swing` is optional, yet
// the message for five still speaks of 7. Of several missing fields the first in declared order is
// named: `center`, although `width` and `sill` are absent too. An unknown key fails at its closing
// quote, before its value is read.
const Row rows[] = {
    {"opening_array_without_back_swing",
     outcome<Opening>,
     "[" HOST ", 1.0, 0.9, 0.85, 1.35, false]",
     "{\"host\":" HOST_OUT R"(,"center":1.0,"width":0.9,"sill":0.85,"height":1.35,"reversed":false})"},
    {"opening_back_swing_last",
     outcome<Opening>,
     R"({"back_swing": true, "reversed": true, "height": 2.1, "sill": 0, "width": 1.01, "center": 2.5, "host": )" HOST
     "}",
     "{\"host\":" HOST_OUT
     R"(,"center":2.5,"width":1.01,"sill":0.0,"height":2.1,"reversed":true,"back_swing":true})"},
    {"opening_array_five",
     outcome<Opening>,
     "[" HOST ", 1.0, 0.9, 0.85, 1.35]",
     "invalid length 5, expected struct Opening with 7 elements at line 1 column 54"},
    {"opening_missing_center_first",
     outcome<Opening>,
     R"({"height": 1, "host": )" HOST "}",
     "missing field `center` at line 1 column 53"},
    {"opening_bad_host",
     outcome<Opening>,
     R"({"host": {"project": "p"}})",
     "missing field `token` at line 1 column 25"},
    {"opening_unknown_key",
     outcome<Opening>,
     R"({"swing": true})",
     "unknown field `swing`, expected one of `host`, `center`, `width`, `sill`, `height`, `reversed`, "
     "`back_swing` at line 1 column 8"},

    {"frame_object",
     outcome<Frame>,
     R"({"origin": [0, 1], "tangent": {"x": 1, "y": 0}, "normal": {"x": -0.0, "y": 1}, "length": 6})",
     FRAME_OUT},
    {"frame_missing_length",
     outcome<Frame>,
     R"({"origin": {"x": 0, "y": 0}, "tangent": {"x": 1, "y": 0}, "normal": {"x": 0, "y": 1}})",
     "missing field `length` at line 1 column 85"},
    {"frame_short_array",
     outcome<Frame>,
     "[[0,0],[1,0]]",
     "invalid length 2, expected struct Frame with 4 elements at line 1 column 13"},
    {"frame_unknown_key",
     outcome<Frame>,
     R"({"axis": 1})",
     "unknown field `axis`, expected one of `origin`, `tangent`, `normal`, `length` at line 1 column 7"},
    {"frame_bad_vector",
     outcome<Frame>,
     R"({"origin": [0]})",
     "invalid length 1, expected struct Pt with 2 elements at line 1 column 14"},

    {"parameters_drawing", outcome<Parameters>, R"("drawing")", R"("drawing")"},
    {"parameters_drawing_object", outcome<Parameters>, R"({"drawing": null})", R"("drawing")"},
    {"parameters_wall",
     outcome<Parameters>,
     R"({"wall": [[0, 1], [1, 0], [-0.0, 1], 6]})",
     "{\"wall\":" FRAME_OUT "}"},
    {"parameters_opening",
     outcome<Parameters>,
     R"({"opening": [)" HOST ", 1, 0.9, 0.85, 1.35, false]}",
     "{\"opening\":{\"host\":" HOST_OUT
     R"(,"center":1.0,"width":0.9,"sill":0.85,"height":1.35,"reversed":false}})"},
    {"parameters_bare_wall",
     outcome<Parameters>,
     R"("wall")",
     "invalid type: unit variant, expected newtype variant at line 1 column 6"},
    {"parameters_unknown",
     outcome<Parameters>,
     R"("door")",
     "unknown variant `door`, expected one of `wall`, `opening`, `drawing` at line 1 column 6"},
    {"parameters_number", outcome<Parameters>, "3", "expected value at line 1 column 1"},
    {"parameters_empty_object", outcome<Parameters>, "{}", "expected value at line 1 column 2"},
    {"parameters_second_member",
     outcome<Parameters>,
     R"({"drawing": null, "wall": 1})",
     "expected value at line 1 column 16"},
    {"parameters_drawing_with_value",
     outcome<Parameters>,
     R"({"drawing": 0})",
     "invalid type: integer `0`, expected unit at line 1 column 13"},
};
ORTVAL_RECORD_ROWS(OpeningForms, rows);

// The value tree sorts keys by name, whereas the rows above expect the declared order starting
// with `host`. A false `back_swing` is left out; once true it comes first, because it sorts before
// `center`.
TEST(Opening, ValueTreeOrdersKeysAndDropsFalseBackSwing) {
  Opening o{{"p", "k" + std::string(40, '0')}, 2.75, 1.5, 0.9, 1.35, false, false};
  EXPECT_EQ(
      json::write(json::to_value(o)),
      R"({"center":2.75,"height":1.35,"host":{"project":"p","token":"k0000000000000000000000000000000000000000"},"reversed":false,"sill":0.9,"width":1.5})");
  o.back_swing = true;
  o.reversed = true;
  EXPECT_EQ(
      json::write(json::to_value(o)),
      R"({"back_swing":true,"center":2.75,"height":1.35,"host":{"project":"p","token":"k0000000000000000000000000000000000000000"},"reversed":true,"sill":0.9,"width":1.5})");
}

TEST(Opening, ParametersRoundTrip) {
  // One value for each of the three forms, with numbers that lose something if written carelessly:
  // 17 significant digits, very small and very large exponents, and a negative zero. The name with
  // an umlaut checks text outside ASCII, and `back_swing` is true so that the optional key is
  // really written.
  const Parameters values[] = {
      Frame{{0.5, -1}, {0.6, 0.8}, {-0.8, 0.6}, 12.345678901234567},
      Opening{{"Projekt ä", "item/3"}, 1e-9, 1e16, -0.0, 3.0, true, true},
      NoParameters{},
  };
  for (const Parameters& p : values) {
    for (bool pretty : {false, true}) {
      auto text = pretty ? json::write_pretty(p) : json::write(p);
      // Must stop the test on failure, because the text is dereferenced on the next line; the same
      // holds for the check on `back`.
      ASSERT_TRUE(text) << text.error().text;
      auto back = json::read<Parameters>(*text);
      ASSERT_TRUE(back) << back.error().text << " in " << *text;
      EXPECT_TRUE(json::equal(*back, p)) << *text;
    }
  }
}

}  // namespace
