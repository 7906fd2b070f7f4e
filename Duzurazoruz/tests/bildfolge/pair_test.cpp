// Image pair, match and image quality records: both read forms, the errors with their positions, and the
// written bytes.
#include <gtest/gtest.h>

#include <string>

#include "Duzurazoruz/src/bildfolge/pair.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"

namespace {
namespace json = grundlage::json;
using namespace duzurazoruz::bildfolge;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// Fixes the JSON form of pairs, matches and image quality in both directions. Each table row reads
// a text as one record type and expects either the text written back or the exact error with its
// position; a separate test starts from values in memory. Records may be read as objects with keys
// in free order or as arrays in field order, but they are written as objects in one fixed order.
#define MATCH R"({"a": [10, 20.5], "b": [12, 19], "ia": 3, "ib": 7, "distance": 41, "error": 0.75})"
// The same match as it is written back: no spaces, and whole numbers in floating-point fields gain
// ".0" while integer fields do not. A change to MATCH has to be repeated here.
#define MATCH_JSON R"({"a":[10.0,20.5],"b":[12.0,19.0],"ia":3,"ib":7,"distance":41,"error":0.75})"
// d must be a string literal, because neighbouring literals are joined into one text. The distance
// comes last, after 69 characters, so "65536" ends at column 74 and "12.5" at column 73, the
// positions the rows below expect.
#define MATCH_FROM(d) R"({"a": [0, 0], "b": [0, 0], "ia": 0, "ib": 0, "error": 0, "distance": )" d "}"

// Columns count from 1, so even an added space in an input moves the expected position. An object
// may leave out "fundamental" and gets null, but an array must hold all six elements, since it has
// only the order to go by. Wrong types, unknown keys and duplicates are reported where they are
// met. Missing fields are noticed only at the closing brace, and the first one in field order is
// named: {"coverage": 1} complains about "size" at column 15.
const Row rows[] = {
    {"pair_without_fundamental",
     outcome<Pair>,
     R"({"candidates": 180, "inliers": [)" MATCH R"(], "coverage": 0.25, "motion": 14, "planar": true})",
     R"({"candidates":180,"inliers":[)" MATCH_JSON R"(],"coverage":0.25,"motion":14.0,"fundamental":null,)"
     R"("planar":true})"},
    {"pair_fundamental_null",
     outcome<Pair>,
     R"({"candidates": 0, "inliers": [], "coverage": 0, "motion": 0, "fundamental": null, "planar": false})",
     R"({"candidates":0,"inliers":[],"coverage":0.0,"motion":0.0,"fundamental":null,"planar":false})"},
    {"pair_array_with_matrix",
     outcome<Pair>,
     "[12, [" MATCH "], 0.5, 2.5, [[0, -1e-6, 0.003], [1e-6, 0, -0.01], [-0.003, 0.01, 1]], false]",
     R"({"candidates":12,"inliers":[)" MATCH_JSON R"(],"coverage":0.5,"motion":2.5,)"
     R"("fundamental":[[0.0,-1e-6,0.003],[1e-6,0.0,-0.01],[-0.003,0.01,1.0]],"planar":false})"},
    {"pair_without_planar",
     outcome<Pair>,
     R"({"candidates": 1, "inliers": [], "coverage": 0, "motion": 0})",
     "missing field `planar` at line 1 column 60"},
    {"pair_array_five",
     outcome<Pair>,
     "[1, [], 0, 0, null]",
     "invalid length 5, expected struct Pair with 6 elements at line 1 column 19"},
    {"pair_array_fundamental_left_out",
     outcome<Pair>,
     "[1, [], 0, 0]",
     "invalid length 4, expected struct Pair with 6 elements at line 1 column 13"},
    {"pair_short_row",
     outcome<Pair>,
     R"({"fundamental": [[1, 0, 0], [0, 1, 0], [0, 1]]})",
     "invalid length 2, expected an array of length 3 at line 1 column 45"},
    {"pair_two_rows",
     outcome<Pair>,
     R"({"fundamental": [[1, 0, 0], [0, 1, 0]]})",
     "invalid length 2, expected an array of length 3 at line 1 column 38"},
    {"pair_unknown_key",
     outcome<Pair>,
     R"({"model": "F"})",
     "unknown field `model`, expected one of `candidates`, `inliers`, `coverage`, `motion`, `fundamental`, "
     "`planar` at line 1 column 8"},
    {"pair_duplicate",
     outcome<Pair>,
     R"({"fundamental": null, "fundamental": null})",
     "duplicate field `fundamental` at line 1 column 35"},
    {"pair_planar_number",
     outcome<Pair>,
     R"({"planar": 1})",
     "invalid type: integer `1`, expected a boolean at line 1 column 12"},
    {"pair_bad_match_fails_whole",
     outcome<Pair>,
     R"({"inliers": [[[0, 0], [0, 0], 0, 0, 0]]})",
     "invalid length 5, expected struct Match with 6 elements at line 1 column 38"},
    {"pair_null", outcome<Pair>, "null", "invalid type: null, expected struct Pair at line 1 column 4"},

    {"match_array", outcome<Match>, "[[10, 20.5], [12, 19], 3, 7, 41, 0.75]", MATCH_JSON},
    {"match_largest_distance",
     outcome<Match>,
     MATCH_FROM("65535"),
     R"({"a":[0.0,0.0],"b":[0.0,0.0],"ia":0,"ib":0,"distance":65535,"error":0.0})"},
    {"match_distance_too_large",
     outcome<Match>,
     MATCH_FROM("65536"),
     "invalid value: integer `65536`, expected u16 at line 1 column 74"},
    {"match_distance_fraction",
     outcome<Match>,
     MATCH_FROM("12.5"),
     "invalid type: floating point `12.5`, expected u16 at line 1 column 73"},

    {"quality_object",
     outcome<Quality>,
     R"({"coverage": 0.8125, "features": 950, "contrast": 41.5, "focus": 212, "size": [4032, 3024]})",
     R"({"size":[4032,3024],"focus":212.0,"contrast":41.5,"features":950,"coverage":0.8125})"},
    {"quality_array",
     outcome<Quality>,
     "[[960, 720], 12.25, 0, 0, 0]",
     R"({"size":[960,720],"focus":12.25,"contrast":0.0,"features":0,"coverage":0.0})"},
    {"quality_size_long",
     outcome<Quality>,
     R"({"size": [4032, 3024, 3]})",
     "trailing characters at line 1 column 23"},
    {"quality_size_float",
     outcome<Quality>,
     R"({"size": [4032.0, 3024]})",
     "invalid type: floating point `4032.0`, expected u32 at line 1 column 16"},
    {"quality_size_short",
     outcome<Quality>,
     R"({"size": [4032]})",
     "invalid length 1, expected an array of length 2 at line 1 column 15"},
    {"quality_negative_features",
     outcome<Quality>,
     R"({"features": -1})",
     "invalid value: integer `-1`, expected u32 at line 1 column 15"},
    {"quality_array_four",
     outcome<Quality>,
     "[[1, 1], 0, 0, 0]",
     "invalid length 4, expected struct Quality with 5 elements at line 1 column 17"},
    {"quality_unknown_key",
     outcome<Quality>,
     R"({"sharpness": 1})",
     "unknown field `sharpness`, expected one of `size`, `focus`, `contrast`, `features`, `coverage` at line "
     "1 "
     "column 12"},
    {"quality_missing_first",
     outcome<Quality>,
     R"({"coverage": 1})",
     "missing field `size` at line 1 column 15"},
    {"pair_misspelt_literal", outcome<Pair>, R"({"planar": tru})", "expected ident at line 1 column 15"},
    {"quality_trailing_comma",
     outcome<Quality>,
     "[[1, 1], 0, 0, 0, 0,]",
     "trailing comma at line 1 column 21"},
};
ORTVAL_RECORD_ROWS(PairRecords, rows);

TEST(PairWriting, PrettyAndRoundTrip) {
  // The values follow the order of the members, which is also the order of the array form.
  // Swapping coverage and motion would still compile, as both are plain numbers. The second match
  // holds the largest u32 and u16, and its ia of 0 follows 11: reading checks the form of a
  // record, not the order of its inliers.
  Pair p{240,
         {{{100.25, 50.5}, {102.0, 49.75}, 11, 19, 37, 0.375},
          {{7.0, 8.0}, {9.5, 10.5}, 0, 4294967295u, 65535, 1.5}},
         0.3125,
         3.75,
         Matrix3{{{1e-7, -2e-6, 0.001}, {2e-6, 0.0, -0.02}, {-0.001, 0.02, 1.0}}},
         false};
  for (bool pretty : {false, true}) {
    std::string text = pretty ? json::write_pretty(p).value() : json::write(p).value();
    // Exact equality also covers values such as 1e-7 that binary cannot hold exactly, so the
    // written digits must be enough to restore the same double.
    EXPECT_EQ(json::read<Pair>(text).value(), p) << text;
  }
  // An empty matrix is written as null and must come back empty, not as a matrix of zeros.
  p.fundamental.reset();
  p.planar = true;
  EXPECT_EQ(json::read<Pair>(json::write(p).value()).value(), p);

  const Quality q{{960, 720}, 35.5, 48.25, 812, 0.9375};
  // The expected text fixes the layout byte for byte: two spaces per level, one array element per
  // line, a space after each colon and no line break at the end. The numbers 35.5, 48.25 and
  // 0.9375 are exact in binary, so their digits leave no room for rounding.
  EXPECT_EQ(json::write_pretty(q).value(),
            "{\n  \"size\": [\n    960,\n    720\n  ],\n  \"focus\": 35.5,\n  \"contrast\": 48.25,\n"
            "  \"features\": 812,\n  \"coverage\": 0.9375\n}");
  EXPECT_EQ(json::read<Quality>(json::write(q).value()).value(), q);
}

}  // namespace
