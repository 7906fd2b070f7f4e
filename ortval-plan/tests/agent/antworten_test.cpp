// The model's answers to the group offset and connection orders: enumeration forms, record forms, messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ortval-plan/src/agent/antworten.hpp"
#include "Grundlage/tests/support/record_rows.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::agent;
using grundlage::testing::Row;

using grundlage::testing::outcome;

// Each row names a case, picks the answer type through outcome<T>, and pairs an input text with
// the one text expected from it. An accepted input is expected back as compact JSON in a single
// spelling, so `{"move": null}` comes back as `"move"` and a record given as an array comes back
// as an object. A refused input is expected as its message with line and column. The enumeration
// rows come first, then the records that contain enumerations, and the test after the table covers
// the writing direction.
const Row rows[] = {
    {"action_string", outcome<OffsetAction>, R"("move")", R"("move")"},
    {"action_unit_object", outcome<OffsetAction>, R"({"move": null})", R"("move")"},
    {"action_spaced_object", outcome<OffsetAction>, " { \"move\" : null } ", R"("move")"},
    {"action_capitalised",
     outcome<OffsetAction>,
     R"("Copy")",
     "unknown variant `Copy`, expected one of `copy`, `move`, `unclear` at line 1 column 6"},
    {"action_unknown_in_object",
     outcome<OffsetAction>,
     R"({"shift": null})",
     "unknown variant `shift`, expected one of `copy`, `move`, `unclear` at line 1 column 8"},
    {"action_number", outcome<OffsetAction>, "1", "expected value at line 1 column 1"},
    {"action_null", outcome<OffsetAction>, "null", "expected value at line 1 column 1"},
    {"action_array", outcome<OffsetAction>, R"(["move"])", "expected value at line 1 column 1"},
    {"action_eof", outcome<OffsetAction>, "  ", "EOF while parsing a value at line 1 column 2"},
    {"face_value_not_null",
     outcome<ConnectionFace>,
     R"({"far": 0})",
     "invalid type: integer `0`, expected unit at line 1 column 9"},
    {"face_second_member",
     outcome<ConnectionFace>,
     R"({"axis": null, "near": null})",
     "expected value at line 1 column 13"},
    {"face_empty_object", outcome<ConnectionFace>, "{}", "expected value at line 1 column 2"},
    {"face_key_not_string", outcome<ConnectionFace>, "{1: null}", "key must be a string at line 1 column 2"},
    {"face_missing_colon", outcome<ConnectionFace>, R"({"far" null})", "expected `:` at line 1 column 8"},
    {"face_misspelt_null", outcome<ConnectionFace>, R"({"far": nul})", "expected ident at line 1 column 12"},
    {"face_eof_in_object",
     outcome<ConnectionFace>,
     R"({"far": null)",
     "EOF while parsing an object at line 1 column 12"},
    {"face_eof_where_null_due",
     outcome<ConnectionFace>,
     R"({"far": )",
     "EOF while parsing a value at line 1 column 8"},
    {"face_nesting_counts",
     outcome<ConnectionFace>,
     R"({"near": {}})",
     "invalid type: map, expected unit at line 1 column 9"},
    {"reply_object",
     outcome<gruppe::Reply>,
     R"({"y_m": -0.5, "action": "copy", "x_m": 2})",
     R"({"action":"copy","x_m":2.0,"y_m":-0.5})"},
    {"reply_array",
     outcome<gruppe::Reply>,
     R"([{"unclear": null}, 0, 0])",
     R"({"action":"unclear","x_m":0.0,"y_m":0.0})"},
    {"reply_missing_first_in_order",
     outcome<gruppe::Reply>,
     R"({"x_m": 1})",
     "missing field `action` at line 1 column 10"},
    {"reply_short_array",
     outcome<gruppe::Reply>,
     R"(["move", 1])",
     "invalid length 2, expected struct Reply with 3 elements at line 1 column 11"},
    {"reply_unknown_key",
     outcome<gruppe::Reply>,
     R"({"action": "move", "x_m": 1, "y_m": 0, "why": ""})",
     "unknown field `why`, expected one of `action`, `x_m`, `y_m` at line 1 column 44"},
    {"reply_bad_action_ends_read",
     outcome<gruppe::Reply>,
     R"({"action": "Move", "x_m": 1, "y_m": 0})",
     "unknown variant `Move`, expected one of `copy`, `move`, `unclear` at line 1 column 17"},
    {"reply_offset_null",
     outcome<gruppe::Reply>,
     R"({"action": "move", "x_m": null, "y_m": 0})",
     "invalid type: null, expected f64 at line 1 column 30"},
    {"command_object",
     outcome<Command>,
     R"({"first": 9, "second": 8, "shape": "corner", "keep_first": "a", "keep_second": "a", "face": "axis", "run_mm": 1000})",
     R"({"first":9,"second":8,"shape":"corner","keep_first":"a","keep_second":"a","face":"axis","run_mm":1000})"},
    {"command_array",
     outcome<Command>,
     R"([1, 2, "tee", "b", {"a": null}, "near", 0])",
     R"({"first":1,"second":2,"shape":"tee","keep_first":"b","keep_second":"a","face":"near","run_mm":0})"},
    {"command_short_array",
     outcome<Command>,
     R"([1, 2, "tee", "b", "a", "near"])",
     "invalid length 6, expected struct Command with 7 elements at line 1 column 31"},
    {"command_unknown_shape",
     outcome<Command>,
     R"([1, 2, "miter", "b", "a", "near", 0])",
     "unknown variant `miter`, expected one of `corner`, `tee`, `cross`, `unclear` at line 1 column 14"},
    {"command_unknown_end",
     outcome<Command>,
     R"([1, 2, "tee", "c", "a", "near", 0])",
     "unknown variant `c`, expected `a` or `b` at line 1 column 17"},
    {"command_face_null",
     outcome<Command>,
     R"([1, 2, "tee", "a", "a", null, 0])",
     "expected value at line 1 column 25"},
    {"command_negative_id",
     outcome<Command>,
     R"([-1, 2, "tee", "a", "a", "far", 0])",
     "invalid value: integer `-1`, expected u32 at line 1 column 3"},
    {"command_wrong_kind",
     outcome<Command>,
     R"("corner")",
     "invalid type: string \"corner\", expected struct Command at line 1 column 8"},
};
// The table reaches the test runner only through this line, so a further form needs just another
// row above. A refused row fixes wording and position together: `["move", 1]` is 11 characters
// long and is reported at column 11, its closing bracket, because the length is known only there.
// For an unknown name the column is that of the closing quote, 6 for `"Copy"`.
ORTVAL_RECORD_ROWS(AnswerForms, rows);

// One command is written as indented text and as a value tree, and the indented text is then read
// back. The two writers order the keys differently, so each has its own expected text.
TEST(CommandWriting, PrettyTextAndValueTree) {
  // The members are given in the order first, second, shape, keep_first, keep_second, face,
  // run_mm. The two ids differ and so do the two ends, so a swap of first and second would show in
  // the texts below.
  Command c{9, 8, JoinShape::cross, JoinEnd::b, JoinEnd::a, ConnectionFace::near, 250};
  // The indented form keeps the member order of the record, with two spaces per level and
  // enumerations as plain strings.
  EXPECT_EQ(json::write_pretty(c).value(),
            "{\n  \"first\": 9,\n  \"second\": 8,\n  \"shape\": \"cross\",\n  \"keep_first\": \"b\",\n"
            "  \"keep_second\": \"a\",\n  \"face\": \"near\",\n  \"run_mm\": 250\n}");
  // Through the value tree the keys come out alphabetically, from face to shape, whatever their
  // order in the record. Text from this path therefore can't be compared character by character
  // with text written straight from the record.
  EXPECT_EQ(
      json::write(json::to_value(c)),
      R"({"face":"near","first":9,"keep_first":"b","keep_second":"a","run_mm":250,"second":8,"shape":"cross"})");
  // An empty optional is written as the literal null; it is neither an error nor an empty text.
  EXPECT_EQ(json::write_pretty(std::optional<Command>{}).value(), "null");
  // Reading takes the indented text, so line breaks and spaces between the tokens pass through the
  // reader as well.
  auto back = json::read<Command>(json::write_pretty(c).value());
  ASSERT_TRUE(back);
  // Comparing the whole record catches a member that is written but not read back.
  EXPECT_EQ(*back, c);
}

}  // namespace
