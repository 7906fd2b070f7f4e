// Point-tile index: both record forms, the lenient box, integer widths, exact compact bytes.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "Duzurazoruz/src/kacheln/box.hpp"
#include "Duzurazoruz/src/kacheln/index.hpp"
#include "Grundlage/tests/support/record_rows.hpp"

namespace {
namespace json = grundlage::json;
using namespace duzurazoruz::kacheln;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// Being a macro, the box joins the raw literals around it at compile time, so its 36 characters
// count towards the error columns below. In page_missing_comma the bracket takes column 1, the box
// columns 2 to 37 and the space 38, which puts the unexpected 1 at column 39. Changing even a
// space in here moves every column behind it.
#define BOX R"({"min": [0, 0, 0], "max": [1, 1, 1]})"
// The written form of a page: no spaces, box numbers with a decimal part, and the fields in this
// fixed order even when the input names them in another, as page_object does. The arguments are
// string literals, so the largest 64-bit start is compared digit by digit without passing through
// a number in the test.
#define PAGE_WRITTEN(count, start, bytes, sha)                                                 \
  R"({"bounds":{"min":[0.0,0.0,0.0],"max":[1.0,1.0,1.0]},"count":)" count R"(,"start":)" start \
  R"(,"bytes":)" bytes R"(,"sha":")" sha R"("})"
// 106 characters long; the columns expected in the index rows build on that. In index_array_short
// one bracket, these 106 and the five characters behind them end at column 112.
#define SOURCE R"({"hash": "ab", "unit": "Metre", "bounds": )" BOX R"(, "points": 3, "records": 3})"
// What SOURCE must become when written. Keep the two in step: a value changed in one has to change
// in the other.
#define SOURCE_WRITTEN \
  R"({"hash":"ab","unit":"Metre","bounds":{"min":[0.0,0.0,0.0],"max":[1.0,1.0,1.0]},"points":3,"records":3})"

// The last text of a row is the compact rewriting of accepted input, or the exact error for
// refused input. Reading stops at the first problem in input order: page_extra_key names the
// unknown key although four fields are still missing, and bounds_min_four complains at the fourth
// number before it can miss `max`. Only the box skips unknown keys, even repeated ones, but what
// it skips must still be valid JSON; page, source and index refuse them.
const Row rows[] = {
    {"bounds_extra_key_skipped",
     outcome<Bounds>,
     R"({"min": [0, 0, 0], "note": {"deep": [1, {"x": null}]}, "max": [1, 1, 1], "note": "again"})",
     R"({"min":[0.0,0.0,0.0],"max":[1.0,1.0,1.0]})"},
    {"bounds_skipped_value_still_json",
     outcome<Bounds>,
     R"({"min": [0, 0, 0], "note": [1,], "max": [1, 1, 1]})",
     "trailing comma at line 1 column 31"},
    {"bounds_duplicate_key",
     outcome<Bounds>,
     R"({"min": [0, 0, 0], "min": [1, 1, 1]})",
     "duplicate field `min` at line 1 column 24"},
    {"bounds_array",
     outcome<Bounds>,
     "[[0, 0, 0], [1, 2, 3]]",
     R"({"min":[0.0,0.0,0.0],"max":[1.0,2.0,3.0]})"},
    {"bounds_array_short",
     outcome<Bounds>,
     "[[0, 0, 0]]",
     "invalid length 1, expected struct Bounds with 2 elements at line 1 column 11"},
    {"bounds_missing_max",
     outcome<Bounds>,
     R"({"min": [0, 0, 0]})",
     "missing field `max` at line 1 column 18"},
    {"bounds_min_four",
     outcome<Bounds>,
     R"({"min": [0, 0, 0, 0]})",
     "trailing characters at line 1 column 19"},
    {"bounds_wrong_kind",
     outcome<Bounds>,
     "null",
     "invalid type: null, expected struct Bounds at line 1 column 4"},
    {"page_object",
     outcome<Page>,
     R"({"sha": "", "bytes": 4294967295, "start": 18446744073709551615, "count": 4294967295, "bounds": )" BOX
     "}",
     PAGE_WRITTEN("4294967295", "18446744073709551615", "4294967295", "")},
    {"page_count_beyond_32_bits",
     outcome<Page>,
     R"({"bounds": )" BOX R"(, "count": 4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 68"},
    {"page_bytes_beyond_32_bits",
     outcome<Page>,
     R"([)" BOX R"(, 1, 8, 4294967296, "ab"])",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 55"},
    {"page_count_float",
     outcome<Page>,
     R"([)" BOX R"(, 1.0, 8, 1, "ab"])",
     "invalid type: floating point `1.0`, expected u32 at line 1 column 42"},
    {"page_start_negative",
     outcome<Page>,
     R"([)" BOX R"(, 1, -8, 1, "ab"])",
     "invalid value: integer `-8`, expected u64 at line 1 column 44"},
    {"page_extra_key",
     outcome<Page>,
     R"({"bounds": )" BOX R"(, "points": 1})",
     "unknown field `points`, expected one of `bounds`, `count`, `start`, `bytes`, `sha` at line 1 column "
     "57"},
    {"page_sha_number",
     outcome<Page>,
     R"([)" BOX R"(, 1, 8, 1, 12])",
     "invalid type: integer `12`, expected a string at line 1 column 50"},
    {"page_array_short",
     outcome<Page>,
     R"([)" BOX R"(, 1, 8, 1])",
     "invalid length 4, expected struct Page with 5 elements at line 1 column 47"},
    {"source_foot",
     outcome<Source>,
     R"(["ab", "Foot", [[0, 0, 0], [1, 1, 1]], 3, 3])",
     R"({"hash":"ab","unit":"Foot","bounds":{"min":[0.0,0.0,0.0],"max":[1.0,1.0,1.0]},"points":3,"records":3})"},
    {"source_foot_lower_case",
     outcome<Source>,
     R"(["ab", "foot"])",
     "unknown variant `foot`, expected one of `Metre`, `Centimetre`, `Millimetre`, `Foot` at line 1 column "
     "13"},
    {"source_array_short",
     outcome<Source>,
     R"(["ab", "Foot", [[0, 0, 0], [1, 1, 1]], 3])",
     "invalid length 4, expected struct Source with 5 elements at line 1 column 41"},
    {"source_extra_key",
     outcome<Source>,
     R"({"hash": "ab", "format": "las"})",
     "unknown field `format`, expected one of `hash`, `unit`, `bounds`, `points`, `records` at line 1 column "
     "23"},
    {"source_wrong_kind",
     outcome<Source>,
     R"("ab")",
     "invalid type: string \"ab\", expected struct Source at line 1 column 4"},
    {"index_empty_pages",
     outcome<Index>,
     R"({"source": )" SOURCE R"(, "pages": [], "first": [)" BOX R"(, 3, 8, 60, "cd"]})",
     R"({"source":)" SOURCE_WRITTEN R"(,"pages":[],"first":)" PAGE_WRITTEN("3", "8", "60", "cd") "}"},
    {"index_array_form",
     outcome<Index>,
     R"([)" SOURCE R"(, [[)" BOX R"(, 3, 8, 60, "cd"]], [)" BOX R"(, 3, 68, 60, "ef"]])",
     R"({"source":)" SOURCE_WRITTEN R"(,"pages":[)" PAGE_WRITTEN(
         "3", "8", "60", "cd") R"(],"first":)" PAGE_WRITTEN("3", "68", "60", "ef") "}"},
    {"index_array_short",
     outcome<Index>,
     R"([)" SOURCE R"(, []])",
     "invalid length 2, expected struct Index with 3 elements at line 1 column 112"},
    {"index_missing_first",
     outcome<Index>,
     R"({"source": )" SOURCE R"(, "pages": []})",
     "missing field `first` at line 1 column 131"},
    {"index_extra_key",
     outcome<Index>,
     R"({"version": 1})",
     "unknown field `version`, expected one of `source`, `pages`, `first` at line 1 column 10"},
    {"index_duplicate_pages",
     outcome<Index>,
     R"({"pages": [], "pages": []})",
     "duplicate field `pages` at line 1 column 21"},
    {"index_text_behind",
     outcome<Index>,
     R"({"source": )" SOURCE R"(, "pages": [], "first": [)" BOX R"(, 3, 8, 60, "cd"]} x)",
     "trailing characters at line 1 column 198"},
    {"index_whitespace_behind",
     outcome<Index>,
     "{\"source\": " SOURCE ", \"pages\": [], \"first\": [" BOX ", 3, 8, 60, \"cd\"]}\r\n\t ",
     R"({"source":)" SOURCE_WRITTEN R"(,"pages":[],"first":)" PAGE_WRITTEN("3", "8", "60", "cd") "}"},
    {"index_wrong_kind",
     outcome<Index>,
     "true",
     "invalid type: boolean `true`, expected struct Index at line 1 column 4"},
    {"page_missing_comma", outcome<Page>, R"([)" BOX R"( 1])", "expected `,` or `]` at line 1 column 39"},
};
ORTVAL_RECORD_ROWS(IndexForms, rows);

// The numbers are chosen to strain the decimal text: with x = 0.2 the upper corner becomes
// 0.30000000000000004, which is lost if the writer rounds to fewer digits, and 7e-5 is small
// enough to invite an exponent. A different digit per page makes swapped pages visible.
Page page(double x, std::uint32_t count, std::uint64_t start, std::uint32_t bytes, char digit) {
  return {{{x, -2.5, 0.125}, {x + 0.1, 7e-5, 3.0}}, count, start, bytes, std::string(64, digit)};
}

TEST(IndexWritten, RoundTripKeepsFileOrder) {
  Index i;
  i.source = {std::string(64, 'F'),
              PointUnit::millimetre,
              {{0.0, -2.5, 0.125}, {0.30000000000000004, 7e-5, 3.0}},
              9,
              12};
  // Out of spatial order on purpose: the file order is kept.
  i.pages = {page(0.2, 4, 8, 100, 'a'), page(0.0, 3, 108, 90, 'b'), page(0.1, 2, 198, 80, 'c')};
  // The overview page follows the last tile page: 8 + 100 = 108, 108 + 90 = 198, 198 + 80 = 278.
  // Its count is the sum 4 + 3 + 2 = 9, the same as the points of the source.
  i.first = page(0.0, 9, 278, 300, 'd');
  std::string written = json::write(i).value();
  // The pretty text must give the same value as the compact one, so white space carries no
  // meaning.
  for (const std::string& text : {written, json::write_pretty(i).value()}) {
    auto back = json::read<Index>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, i);
    // Both layouts are measured against the compact text, so reading and writing again must
    // reproduce it byte for byte, whichever layout came in.
    EXPECT_EQ(json::write(*back).value(), written);
  }
}

TEST(Box, SizeExtentAndCentre) {
  const Bounds room{{0, 0, 0}, {6, 4, 3}};
  EXPECT_EQ(box_size(room), (std::array<double, 3>{6, 4, 3}));
  EXPECT_EQ(box_center(room), (std::array<double, 3>{3, 2, 1.5}));
  // The sides are 2, 5 and 3, and the longest one counts.
  EXPECT_EQ(box_max_extent(Bounds{{1, 1, 1}, {3, 6, 4}}), 5);
  EXPECT_EQ(box_max_extent(Bounds{{0, 0, 0}, {-1, -2, -3}}), 0);  // inverted: no extent
  // The size keeps the sign of an inverted box, while the largest extent above stops at 0. Code
  // that divides by a side or takes its root must not rely on the size being positive.
  EXPECT_EQ(box_size(Bounds{{0, 0, 0}, {-1, -2, -3}}), (std::array<double, 3>{-1, -2, -3}));
  // Faces count as inside; a coordinate that is not a number does not.
  EXPECT_TRUE(point_in_bounds(room, {6, 0, 1.5}));
  // No tolerance is added at the faces: a millionth beyond 6 is already outside.
  EXPECT_FALSE(point_in_bounds(room, {6.000001, 2, 1}));
  // Comparisons with NaN are false, so the check has to ask whether a coordinate lies inside.
  // Asking whether it lies below the minimum or above the maximum would let NaN pass.
  EXPECT_FALSE(point_in_bounds(room, {3, std::nan(""), 1}));
}

}  // namespace
