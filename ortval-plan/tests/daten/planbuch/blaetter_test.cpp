// Plan book records: defaults, the view source forms, the issue state maps and log, the sheet slot of a wall
// state, exact written bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/planbuch/drawing.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::planbuch;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// The written form of a book with nothing set: all eight keys appear, with null for the unset
// ones, so reading `{}` and writing it again gives this longer text.
#define EMPTY_BOOK \
  R"({"pages":[],"secondary":null,"ui":0,"terms":null,"dates":null,"numbers":null,"last":null,"log":[]})"
// Expected output for the view in `sheet_with_view`, whose input stops after six elements; the
// empty `marks` list is the default for the seventh.
#define VIEW_JSON \
  R"({"source":{"Plan":0},"token":"storey/0","x":18.0,"y":32.0,"scale":100,"pen":0.25,"marks":[]})"

// The records differ in what they may leave out. A book may omit everything, and a short array
// fills its fields from the front: `[[], 1, 2]` sets `secondary` and `ui`. A view may omit only
// `marks`, while a sheet needs all five fields. Too few elements give a length error at the
// closing bracket, but too many give trailing characters at the first surplus one, as with the 4
// in `[12, 3, 4]` at column 20. A repeated map key replaces the whole earlier entry, without
// merging, and map keys are written in byte order whatever the input order.
const Row rows[] = {
    {"book_empty_object", outcome<Sheets>, "{}", EMPTY_BOOK},
    {"book_empty_array", outcome<Sheets>, "[]", EMPTY_BOOK},
    {"book_array_of_empty_pages", outcome<Sheets>, "[[]]", EMPTY_BOOK},
    {"book_short_array",
     outcome<Sheets>,
     "[[], 1, 2]",
     R"({"pages":[],"secondary":1,"ui":2,"terms":null,"dates":null,"numbers":null,"last":null,"log":[]})"},
    {"book_nine_elements",
     outcome<Sheets>,
     "[[], null, 0, null, null, null, null, [], 1]",
     "trailing characters at line 1 column 43"},
    {"book_unknown_key",
     outcome<Sheets>,
     R"({"sheets": []})",
     "unknown field `sheets`, expected one of `pages`, `secondary`, `ui`, `terms`, `dates`, `numbers`, "
     "`last`, "
     "`log` at line 1 column 9"},
    {"book_language_fraction",
     outcome<Sheets>,
     R"({"ui": 1.5})",
     "invalid type: floating point `1.5`, expected u64 at line 1 column 10"},
    {"sheet_without_views",
     outcome<Sheet>,
     R"({"nr": "A-1", "name": "EG", "index": "", "format": 1})",
     "missing field `views` at line 1 column 53"},
    {"sheet_four_elements",
     outcome<Sheet>,
     R"(["A-1", "EG", "", 1])",
     "invalid length 4, expected struct Sheet with 5 elements at line 1 column 20"},
    {"sheet_with_view",
     outcome<Sheet>,
     R"(["A-1", "Grundriss", "b", 2, [[{"Plan": 0}, "storey/0", 18, 32, 100, 0.25]]])",
     R"({"nr":"A-1","name":"Grundriss","index":"b","format":2,"views":[)" VIEW_JSON "]}"},
    {"view_source_bare_name",
     outcome<View>,
     R"([ "Plan", "t", 0, 0, 100, 0.25])",
     "invalid type: unit variant, expected newtype variant at line 1 column 8"},
    {"view_source_two_keys",
     outcome<View>,
     R"([{"Plan": 0, "Section": 0}, "t", 0, 0, 100, 0.25])",
     "expected value at line 1 column 11"},
    {"view_source_unknown",
     outcome<View>,
     R"([{"Grundriss": 0}, "t", 0, 0, 100, 0.25])",
     "unknown variant `Grundriss`, expected one of `Plan`, `Section`, `Elevation`, `Detail` at line 1 column "
     "13"},
    {"view_five_elements",
     outcome<View>,
     R"([{"Plan": 0}, "t", 0, 0, 100])",
     "invalid length 5, expected struct View with 7 elements at line 1 column 29"},
    {"view_pen_f32_shortest",
     outcome<View>,
     R"({"source": {"Elevation": 3}, "token": "", "x": -0.1, "y": 1e-6, "scale": 50, "pen": 0.1})",
     R"({"source":{"Elevation":3},"token":"","x":-0.1,"y":0.000001,"scale":50,"pen":0.1,"marks":[]})"},
    {"view_elevation_out_of_u8",
     outcome<View>,
     R"([{"Elevation": 256}, "", 0, 0, 50, 0.1])",
     "invalid value: integer `256`, expected u8 at line 1 column 18"},
    {"view_detail",
     outcome<View>,
     R"([{"Detail": [12, 3]}, "k0123", 0, 0, 5, 0.5, [[[1, 2], [3.5, 4], "Sturz", "ab", "f00"]]])",
     R"({"source":{"Detail":[12,3]},"token":"k0123","x":0.0,"y":0.0,"scale":5,"pen":0.5,)"
     R"("marks":[{"a":[1.0,2.0],"b":[3.5,4.0],"text":"Sturz","author":"ab","basis":"f00"}]})"},
    {"detail_not_array",
     outcome<Source>,
     R"({"Detail": 12})",
     "invalid type: integer `12`, expected tuple variant Source::Detail at line 1 column 13"},
    {"detail_one_number",
     outcome<Source>,
     R"({"Detail": [12]})",
     "invalid length 1, expected tuple variant Source::Detail with 2 elements at line 1 column 15"},
    {"detail_three_numbers",
     outcome<Source>,
     R"({"Detail": [12, 3, 4]})",
     "trailing characters at line 1 column 20"},
    {"detail_bare_name",
     outcome<Source>,
     R"("Detail")",
     "invalid type: unit variant, expected tuple variant at line 1 column 8"},
    {"detail_as_object",
     outcome<Source>,
     R"({"Detail": {"id": 12, "kind": 3}})",
     "invalid type: map, expected tuple variant Source::Detail at line 1 column 11"},
    {"addition_short",
     outcome<Addition>,
     R"([[1, 2], [3, 4], "", ""])",
     "invalid length 4, expected struct Addition with 5 elements at line 1 column 24"},
    {"record_empty_maps", outcome<Record>, R"({"parts": {}, "pages": {}})", R"({"parts":{},"pages":{}})"},
    {"record_keys_in_byte_order",
     outcome<Record>,
     R"({"pages": {}, "parts": {"B": ["Wand 07", "h", [1, 2], 0], "A": ["Fenster 05", "g", [0.5, -1], 3]}})",
     R"({"parts":{"A":{"code":"Fenster 05","hash":"g","center":[0.5,-1.0],"floor":3},)"
     R"("B":{"code":"Wand 07","hash":"h","center":[1.0,2.0],"floor":0}},"pages":{}})"},
    {"record_repeated_key_keeps_later",
     outcome<Record>,
     R"({"parts": {}, "pages": {"A-1": ["x", "", []], "A-1": ["y", "b", ["v"]]}})",
     R"({"parts":{},"pages":{"A-1":{"hash":"y","index":"b","views":["v"]}}})"},
    {"record_missing_pages",
     outcome<Record>,
     R"({"parts": {}})",
     "missing field `pages` at line 1 column 13"},
    {"part_center_three_numbers",
     outcome<Part>,
     R"(["Wand 07", "h", [1, 2, 3], 0])",
     "trailing characters at line 1 column 25"},
    {"part_center_one_number",
     outcome<Part>,
     R"(["Wand 07", "h", [1], 0])",
     "invalid length 1, expected an array of length 2 at line 1 column 20"},
    {"sheet_state_short",
     outcome<SheetState>,
     R"(["h", "a"])",
     "invalid length 2, expected struct SheetState with 3 elements at line 1 column 10"},
    {"entry_without_sheets",
     outcome<Entry>,
     R"({"number": 1, "date": "2026-12-12", "manifest": "m"})",
     "missing field `sheets` at line 1 column 52"},
    {"entry_array",
     outcome<Entry>,
     R"([1, "2026-12-12", "m", ["A-1", "A-2"]])",
     R"({"number":1,"date":"2026-12-12","manifest":"m","sheets":["A-1","A-2"]})"},
    {"entry_unknown_key",
     outcome<Entry>,
     R"({"nr": 1})",
     "unknown field `nr`, expected one of `number`, `date`, `manifest`, `sheets` at line 1 column 5"},
    {"drawing_array",
     outcome<Drawing>,
     R"([0,1,"l",true,null,"A-101","B","Grundriss EG"])",
     R"({"page":0,"slot":1,"layout":"l","direct":true,"id":null,"nr":"A-101","index":"B","label":"Grundriss EG"})"},
    {"drawing_seven",
     outcome<Drawing>,
     R"([0,1,"l",true,null,"A-101","B"])",
     "invalid length 7, expected struct Drawing with 8 elements at line 1 column 31"},
};
ORTVAL_RECORD_ROWS(PlanBookForms, rows);

// A book that uses each of the four view sources, a mark, the last issue state and the log. The
// round-trip test needs this breadth, and the refusal test below relies on `last` being set with a
// part under "k1".
Sheets filled_book() {
  Sheets s;
  View plan{Source::plan_of(2), "storey/2", 18.5f, 32, 100, 0.25f, {}};
  // 0.7f and 0.1f have no exact binary value, so they come back equal only if the written digits
  // lead to the same float again. The mark's text adds quotation marks outside ASCII.
  View detail{Source::detail_of(7, 4),
              "k",
              23,
              38,
              10,
              0.7f,
              {Addition{{1.5f, -2}, {99999, 0.1f}, "Sockel „neu“", "ORTVAL", "f0"}}};
  View side{Source::elevation_of(1), "", 0, 0, 200, 1, {}};
  View cut{Source::section_of(0), "storey/0", -5, 7, 50, 0.35f, {}};
  s.pages = {Sheet{"A-1", "Grundriss", "a", 1, {plan, detail}},
             Sheet{"A-2", "Ansichten", "", 0, {side, cut}}};
  s.secondary = 1;
  s.ui = 3;
  // Zero is set on purpose: it must come back as 0 and not as the null of an unset field. `terms`
  // and `dates` stay unset, so the same book covers null as well.
  s.numbers = 0;
  // Both maps are filled, with the page key "A-1" equal to the number of the first sheet. The
  // centre uses 1.25 and -3, which are exact in binary.
  s.last =
      Record{{{"k1", Part{"Wand 07", "aa", {1.25, -3}, 2}}}, {{"A-1", SheetState{"bb", "a", {"v1", "v2"}}}}};
  // The second entry names no sheets, so an empty list inside a filled log is covered too.
  s.log = {Entry{1, "2026-12-12", "cc", {"A-1"}}, Entry{2, "2027-01-02", "dd", {}}};
  return s;
}

// Reading must not depend on layout: the compact and the indented text both have to give back an
// equal book.
TEST(PlanBookRoundTrip, FilledBookCompactAndPretty) {
  Sheets s = filled_book();
  for (bool pretty : {false, true}) {
    // Declared inside the loop so that each pass starts from empty text; the last test shows that
    // content already in the output is kept, not cleared, when a write is refused.
    std::string text;
    ASSERT_TRUE(json::write_into(text, s, pretty));
    auto back = json::read<Sheets>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, s) << text;
  }
}

TEST(PlanBookRoundTrip, EmptyBookWritesAllEightKeysPretty) {
  // Empty lists stay on one line as `[]` even in the indented form, and no line break follows the
  // closing brace.
  EXPECT_EQ(
      json::write_pretty(Sheets{}).value(),
      "{\n  \"pages\": [],\n  \"secondary\": null,\n  \"ui\": 0,\n  \"terms\": null,\n  \"dates\": null,\n"
      "  \"numbers\": null,\n  \"last\": null,\n  \"log\": []\n}");
  EXPECT_EQ(Sheets{}, json::read<Sheets>("{}").value());
  // Guards the comparison itself: if `==` called any two books equal, the round-trip checks above
  // would pass whatever was read.
  EXPECT_FALSE(filled_book() == Sheets{});
}

// A centre that is not finite would be written as null, and then the whole plan book could not be read
// back: the write is refused instead and the output keeps what it held.
TEST(PlanBookRoundTrip, NonFiniteCentreRefused) {
  Sheets s = filled_book();
  // The key has to be the one used in `filled_book`. With another key, `operator[]` on a map would
  // add a new part instead of spoiling the existing one.
  s.last->parts["k1"].center[0] = NAN;
  // The output starts with a character of its own, so the check can tell "left as it was" from
  // "emptied". In the written order `pages` comes before `last`, so a good part of the book
  // precedes the bad number, and none of it may remain.
  std::string out = "[";
  auto r = json::write_into(out, s, false);
  // Stops here if the write succeeded, since the error text read below exists only after a
  // refusal.
  ASSERT_FALSE(r);
  EXPECT_EQ(out, "[");
  // Only the field name is looked for, so the message may be reworded as long as it still says
  // which value was refused.
  EXPECT_NE(r.error().text.find("center"), std::string::npos) << r.error().text;
}

}  // namespace
