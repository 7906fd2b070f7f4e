// Room book records: every key required, both read forms, the state names, the errors with their positions,
// and the compact and indented written bytes.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/raeume/room_book.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::raeume;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// The written form of one info, shared by several rows. It is a macro because it is joined with
// neighbouring string literals, which a constant could not be.
#define INFO_JSON \
  R"({"number":"0.01","name":"Flur","usage":"Nebenfläche","target":0.0,"offset":-0.02,"finish":"Kork"})"

// Unlike the cost records, nothing here has a default: the array form needs its exact length, and
// an object lacking several keys reports the first in declared order, so `{"slot": "s"}` names
// `key`. Output follows that order too, whatever the order of the input. The state may also be
// given as `{"archived": null}` but is written as a plain name. An `ix` of 18446744073709551615 is
// the largest that fits 64 bits; one more is taken as a floating point number and refused, as are
// 1.0 and 1e2. One wrong element makes the whole book fail.
const Row rows[] = {
    {"empty_book", outcome<RoomBook>, R"({"records": []})", R"({"records":[]})"},
    {"empty_book_array_form", outcome<RoomBook>, "[[]]", R"({"records":[]})"},
    {"book_without_records", outcome<RoomBook>, "{}", "missing field `records` at line 1 column 2"},
    {"book_empty_array",
     outcome<RoomBook>,
     "[]",
     "invalid length 0, expected struct RoomBook with 1 element at line 1 column 2"},
    {"book_unknown_key",
     outcome<RoomBook>,
     R"({"records": [], "rooms": []})",
     "unknown field `rooms`, expected `records` at line 1 column 23"},
    {"book_records_map",
     outcome<RoomBook>,
     R"({"records": {}})",
     "invalid type: map, expected a sequence at line 1 column 12"},
    {"book_wrong_element_fails_whole",
     outcome<RoomBook>,
     R"({"records": [["k", "s", 0, ["1", "", "", 0, 0, ""], "linked", 0], 5]})",
     "invalid type: integer `5`, expected struct Record at line 1 column 67"},

    {"record_object",
     outcome<Record>,
     R"({"key": "room/k1/k2-k3/1", "slot": "room/k1/k2-k3/1", "ix": 2, "state": "review", "last_area": 12.5,
         "info": {"number": "0.01", "name": "Flur", "usage": "Nebenfläche", "target": 0, "offset": -0.02, "finish": "Kork"}})",
     R"({"key":"room/k1/k2-k3/1","slot":"room/k1/k2-k3/1","ix":2,"info":)" INFO_JSON
     R"(,"state":"review","last_area":12.5})"},
    {"record_array_with_info_array",
     outcome<Record>,
     R"(["k", "s", 18446744073709551615, ["0.01", "Flur", "Nebenfläche", 0, -0.02, "Kork"], {"archived": null}, 0])",
     R"({"key":"k","slot":"s","ix":18446744073709551615,"info":)" INFO_JSON
     R"(,"state":"archived","last_area":0.0})"},
    {"record_archived_without_last_area",
     outcome<Record>,
     R"({"key": "k", "slot": "s", "ix": 0, "info": ["1", "", "", 0, 0, ""], "state": "archived"})",
     "missing field `last_area` at line 1 column 88"},
    {"record_five_elements",
     outcome<Record>,
     R"(["k", "s", 0, ["1", "", "", 0, 0, ""], "linked"])",
     "invalid length 5, expected struct Record with 6 elements at line 1 column 48"},
    {"record_seven_elements",
     outcome<Record>,
     R"(["k", "s", 0, ["1", "", "", 0, 0, ""], "linked", 0, 0])",
     "trailing characters at line 1 column 53"},
    {"record_missing_key_first",
     outcome<Record>,
     R"({"slot": "s"})",
     "missing field `key` at line 1 column 13"},
    {"record_unknown_key",
     outcome<Record>,
     R"({"key": "k", "area": 1})",
     "unknown field `area`, expected one of `key`, `slot`, `ix`, `info`, `state`, `last_area` at line 1 "
     "column 19"},
    {"record_duplicate_key",
     outcome<Record>,
     R"({"ix": 1, "ix": 2})",
     "duplicate field `ix` at line 1 column 14"},
    {"ix_negative",
     outcome<Record>,
     R"({"ix": -1})",
     "invalid value: integer `-1`, expected u64 at line 1 column 9"},
    {"ix_fraction",
     outcome<Record>,
     R"({"ix": 1.0})",
     "invalid type: floating point `1.0`, expected u64 at line 1 column 10"},
    {"ix_exponent",
     outcome<Record>,
     R"({"ix": 1e2})",
     "invalid type: floating point `100.0`, expected u64 at line 1 column 10"},
    {"ix_beyond_64_bits",
     outcome<Record>,
     R"({"ix": 18446744073709551616})",
     "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 27"},
    {"state_capitalised",
     outcome<Record>,
     R"({"state": "Linked"})",
     "unknown variant `Linked`, expected one of `linked`, `review`, `archived` at line 1 column 18"},
    {"state_null", outcome<Record>, R"({"state": null})", "expected value at line 1 column 11"},
    {"record_not_a_record",
     outcome<Record>,
     "true",
     "invalid type: boolean `true`, expected struct Record at line 1 column 4"},

    {"info_target_integer",
     outcome<Info>,
     R"({"number": "1", "name": "", "usage": "", "target": 22, "offset": 0, "finish": ""})",
     R"({"number":"1","name":"","usage":"","target":22.0,"offset":0.0,"finish":""})"},
    {"info_array_like_object",
     outcome<Info>,
     R"(["0.01", "Flur", "Nebenfläche", 0, -0.02, "Kork"])",
     INFO_JSON},
    {"info_five_elements",
     outcome<Info>,
     R"(["1", "", "", 0, 0])",
     "invalid length 5, expected struct Info with 6 elements at line 1 column 19"},
    {"info_without_finish",
     outcome<Info>,
     R"({"number": "1", "name": "", "usage": "", "target": 1, "offset": 0})",
     "missing field `finish` at line 1 column 66"},
    {"info_target_string",
     outcome<Info>,
     R"({"target": "22"})",
     "invalid type: string \"22\", expected f64 at line 1 column 15"},
    {"info_number_is_text",
     outcome<Info>,
     R"({"number": 1})",
     "invalid type: integer `1`, expected a string at line 1 column 12"},
    {"info_unknown_key",
     outcome<Info>,
     R"({"Number": "1"})",
     "unknown field `Number`, expected one of `number`, `name`, `usage`, `target`, `offset`, `finish` at "
     "line 1 column 9"},
    {"info_bad_escape", outcome<Info>, R"({"number": "1\x"})", "invalid escape at line 1 column 15"},
};
#undef INFO_JSON
ORTVAL_RECORD_ROWS(RoomBookForms, rows);

// One record for each state, with values that are easy to lose on the way through text. Comparing
// the whole book after reading covers them together.
RoomBook sample() {
  RoomBook b;
  b.records.push_back({"room/k1/k2-k3/1",
                       "room/k1/k2-k3/1",
                       0,
                       {"0.01", "Wohnen und Essen", "Aufenthalt", 31.25, 0.15, "Parkett"},
                       RecordState::linked,
                       30.875});
  // The slot differs from the key here, so swapping the two would show. Name and usage are empty,
  // the target is negative, and 0.1 has no exact binary value.
  b.records.push_back({"room/k1/k4-k5/2",
                       "room/k1/k4-k5/2~2",
                       3,
                       {"1.07", "", "", -1, -0.5, "Beton"},
                       RecordState::review,
                       0.1});
  // Large numbers and an empty finish: 1e8 and 4.1e10 must come back as the same doubles,
  // whichever notation the writer picks.
  b.records.push_back({"room/k9/k7/1",
                       "room/k9/k7/1",
                       511,
                       {"K.1", "Kellerflur", "Nebenfläche", 1e8, 1000, ""},
                       RecordState::archived,
                       4.1e10});
  return b;
}

TEST(RoomBookWriting, IndentedForm) {
  RoomBook b;
  b.records.push_back(
      {"k", "s", 1, {"1", "Bad", "Aufenthalt", 6.5, 0, "Feinsteinzeug"}, RecordState::linked, 6.25});
  // Two spaces per level and no line feed at the end. Whole numbers show the difference between
  // the types: `ix` is written as 1, while the offset of 0 becomes 0.0.
  EXPECT_EQ(json::write_pretty(b).value(),
            "{\n"
            "  \"records\": [\n"
            "    {\n"
            "      \"key\": \"k\",\n"
            "      \"slot\": \"s\",\n"
            "      \"ix\": 1,\n"
            "      \"info\": {\n"
            "        \"number\": \"1\",\n"
            "        \"name\": \"Bad\",\n"
            "        \"usage\": \"Aufenthalt\",\n"
            "        \"target\": 6.5,\n"
            "        \"offset\": 0.0,\n"
            "        \"finish\": \"Feinsteinzeug\"\n"
            "      },\n"
            "      \"state\": \"linked\",\n"
            "      \"last_area\": 6.25\n"
            "    }\n"
            "  ]\n"
            "}");
  // An empty list stays on one line as `[]` instead of being opened over two.
  EXPECT_EQ(json::write_pretty(RoomBook{}).value(), "{\n  \"records\": []\n}");
}

TEST(RoomBookWriting, RoundTripsInBothForms) {
  const RoomBook b = sample();
  for (bool pretty : {false, true}) {
    // Both layouts go through the same reader, so indentation must not change what is read.
    auto text = pretty ? json::write_pretty(b) : json::write(b);
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<RoomBook>(*text);
    ASSERT_TRUE(back) << back.error().text;
    // Equality covers every stored number exactly, so the writer has to give enough digits for
    // 0.15 and 0.1 to return as the same doubles. The text is printed on failure to show which
    // layout lost something.
    EXPECT_EQ(*back, b) << *text;
  }
}

}  // namespace
