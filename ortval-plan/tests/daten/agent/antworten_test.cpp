// The model's answers to the group offset and connection orders: enumeration forms, record forms, messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/profil/eigenschaften.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::agent;
using grundlage::testing::Row;

using grundlage::testing::outcome;

// The last column holds either the value as written again or the error message. A choice can be
// read as a string or as an object with one member whose value is null, and is written as a string
// in both cases; case matters, so `Copy` is refused. A record can be read as an object with keys
// in any order or as a full array in field order. If several fields are missing, the first in
// field order is named: with just `x_m` present it is `action`, not `y_m`. Whole numbers in
// floating point fields come back with a decimal, 2 as 2.0.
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
     outcome<JoinFace>,
     R"({"far": 0})",
     "invalid type: integer `0`, expected unit at line 1 column 9"},
    {"face_second_member",
     outcome<JoinFace>,
     R"({"axis": null, "near": null})",
     "expected value at line 1 column 13"},
    {"face_empty_object", outcome<JoinFace>, "{}", "expected value at line 1 column 2"},
    {"face_key_not_string", outcome<JoinFace>, "{1: null}", "key must be a string at line 1 column 2"},
    {"face_missing_colon", outcome<JoinFace>, R"({"far" null})", "expected `:` at line 1 column 8"},
    {"face_misspelt_null", outcome<JoinFace>, R"({"far": nul})", "expected ident at line 1 column 12"},
    {"face_eof_in_object",
     outcome<JoinFace>,
     R"({"far": null)",
     "EOF while parsing an object at line 1 column 12"},
    {"face_eof_where_null_due",
     outcome<JoinFace>,
     R"({"far": )",
     "EOF while parsing a value at line 1 column 8"},
    {"face_nesting_counts",
     outcome<JoinFace>,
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
// The whole table is handed over under one name. That name has to differ from the one used for the
// second table further down, as both end up in the same test program.
ORTVAL_RECORD_ROWS(AnswerForms, rows);

// Integer fields accept neither a fraction nor a sign nor a value beyond their width: 100.0 fails
// although it is whole, and 256 does not fit a u8. Reading checks the type and not the meaning, so
// a priority of 7 passes. Repeated keys are treated in two ways: in a record the second `dir` is
// an error, noticed at its closing quote in column 17, while in the free map `set` the later value
// wins, so `core` ends as 240. The keys of that map are written sorted: core, mat, wood.
const Row reply_rows[] = {
    {"output_reads",
     outcome<ausgabe::Reply>,
     R"({"lang":"de","paper":"A3","scale":100,"revision":"D"})",
     R"({"lang":"de","paper":"A3","scale":100,"revision":"D"})"},
    {"output_scale_fraction",
     outcome<ausgabe::Reply>,
     R"(["DE","A3",100.0,"D"])",
     "invalid type: floating point `100.0`, expected u32 at line 1 column 16"},
    {"output_scale_negative",
     outcome<ausgabe::Reply>,
     R"(["DE","A3",-1,"D"])",
     "invalid value: integer `-1`, expected u32 at line 1 column 13"},
    {"output_short",
     outcome<ausgabe::Reply>,
     R"(["DE","A3",100])",
     "invalid length 3, expected struct Reply with 4 elements at line 1 column 15"},
    {"move_reply",
     outcome<verschieben::Reply>,
     R"({"dir":{"left":null},"n":25,"unit":"cm"})",
     R"({"dir":"left","n":25.0,"unit":"cm"})"},
    {"move_dir_twice",
     outcome<verschieben::Reply>,
     R"({"dir":"up","dir":"up"})",
     "duplicate field `dir` at line 1 column 17"},
    {"move_dir_unknown",
     outcome<verschieben::Reply>,
     R"(["Right",1,"m"])",
     "unknown variant `Right`, expected one of `right`, `left`, `up`, `down`, `ask` at line 1 column 8"},
    {"change_set_later_wins",
     outcome<aufbau::Reply>,
     R"({"set":{"core":200,"wood":true,"core":240,"mat":{"k":[1,null]}},"reason":"Dicker.","check":"Sockel?"})",
     R"({"set":{"core":240,"mat":{"k":[1,null]},"wood":true},"reason":"Dicker.","check":"Sockel?"})"},
    {"change_set_array",
     outcome<aufbau::Reply>,
     R"({"set":[],"reason":"","check":""})",
     "invalid type: sequence, expected a map at line 1 column 7"},
    {"turn_extra_key",
     outcome<TurnMeasures>,
     R"({"form":"L","wangen":2})",
     "unknown field `wangen`, expected one of `form`, `steigungen`, `auftritt_mm`, `breite_mm`, "
     "`freiraum_mm`, "
     "`podest_mm` at line 1 column 20"},
    {"turn_array",
     outcome<TurnMeasures>,
     R"(["beide",18,270,1000,2100,1000])",
     R"({"form":"beide","steigungen":18,"auftritt_mm":270,"breite_mm":1000,"freiraum_mm":2100,"podest_mm":1000})"},
    {"stair_without_frage",
     outcome<Answer>,
     R"({"steigungen":17,"luft_mm":2000})",
     "missing field `frage` at line 1 column 32"},
    {"stair_empty_frage",
     outcome<Answer>,
     R"({"steigungen":17,"luft_mm":2000,"frage":""})",
     R"({"steigungen":17,"luft_mm":2000,"frage":""})"},
    {"rating_over",
     outcome<Rating>,
     R"({"priority":256,"first":1})",
     "invalid value: integer `256`, expected u8 at line 1 column 15"},
    {"rating_seven_reads", outcome<Rating>, "[7,2]", R"({"priority":7,"first":2})"},
    {"opening_any_order",
     outcome<oeffnung::Positions>,
     R"({"hoehe":5,"lage":2,"breite":1,"oberkante":4,"unterkante":3})",
     R"({"breite":1,"lage":2,"unterkante":3,"oberkante":4,"hoehe":5})"},
    {"opening_fraction",
     outcome<oeffnung::Positions>,
     "[1.0,0,0,0,0]",
     "invalid type: floating point `1.0`, expected u8 at line 1 column 4"},
    {"opening_extra",
     outcome<oeffnung::Positions>,
     R"({"tiefe":1})",
     "unknown field `tiefe`, expected one of `breite`, `lage`, `unterkante`, `oberkante`, `hoehe` at line 1 "
     "column 8"},
    {"axes_missing_z",
     outcome<achsen::Positions>,
     R"({"x":1,"y":2})",
     "missing field `z` at line 1 column 13"},
    {"axes_array", outcome<achsen::Positions>, "[1,2,3]", R"({"x":1,"y":2,"z":3})"},
    {"axes_second_value",
     outcome<achsen::Positions>,
     "[1,2,3] [4]",
     "trailing characters at line 1 column 9"},
    {"assignment_decimal",
     outcome<Assignment>,
     R"({"hoehe":1.0})",
     "invalid type: floating point `1.0`, expected u8 at line 1 column 12"},
    {"assignment_negative",
     outcome<Assignment>,
     R"({"hoehe":-1})",
     "invalid value: integer `-1`, expected u8 at line 1 column 11"},
    {"assignment_zeros",
     outcome<Assignment>,
     "[0,0,0,0,0,0,0,0]",
     R"({"unterkante":0,"hoehe":0,"x":0,"y":0,"innenradius":0,"startwinkel":0,"drehwinkel":0,"versatz":0})"},
    {"assignment_short",
     outcome<Assignment>,
     "[0,0,0]",
     "invalid length 3, expected struct Assignment with 8 elements at line 1 column 7"},
    {"assignment_not_record",
     outcome<Assignment>,
     "true",
     "invalid type: boolean `true`, expected struct Assignment at line 1 column 4"},
};
// A row added to the table needs no further code, but its name has to be new within this table.
ORTVAL_RECORD_ROWS(ReplyForms, reply_rows);

TEST(CommandWriting, PrettyTextAndValueTree) {
  // The values follow the field order, which is also the order of the array form. The two kept
  // ends differ on purpose for this check: with equal ends, swapping `keep_first` and
  // `keep_second` would go unnoticed.
  Command c{9, 8, JoinShape::cross, KeptEnd::b, KeptEnd::a, JoinFace::near, 250};
  // Writing the record directly keeps the field order, from `first` to `run_mm`, and indents by
  // two spaces.
  EXPECT_EQ(json::write_pretty(c).value(),
            "{\n  \"first\": 9,\n  \"second\": 8,\n  \"shape\": \"cross\",\n  \"keep_first\": \"b\",\n"
            "  \"keep_second\": \"a\",\n  \"face\": \"near\",\n  \"run_mm\": 250\n}");
  // The way through a value tree loses the field order: its keys come out sorted, `face` before
  // `first`. Text from the two ways therefore differs even for equal commands and must not be
  // compared byte by byte.
  EXPECT_EQ(
      json::write(json::to_value(c)),
      R"({"face":"near","first":9,"keep_first":"b","keep_second":"a","run_mm":250,"second":8,"shape":"cross"})");
  // An absent command is written as null and not as an empty text.
  EXPECT_EQ(json::write_pretty(std::optional<Command>{}).value(), "null");
  // Reading back the indented text must give an equal command, so the added line breaks and spaces
  // carry no meaning.
  auto back = json::read<Command>(json::write_pretty(c).value());
  // The result is dereferenced next, which is valid only if reading succeeded.
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
}

// The named entry points the junction tool, the stair orders and the transform order go through.
TEST(CommandWriting, EntryPoints) {
  // The wrong capital letter ends the reading at once. The column counts through the text before
  // it: `"Tee"` fills columns 31 to 35, and the message names its closing quote.
  EXPECT_EQ(read_command(R"({"first":1,"second":2,"shape":"Tee","keep_first":"a","keep_second":"a",)"
                         R"("face":"axis","run_mm":0})")
                .error()
                .text,
            "unknown variant `Tee`, expected one of `corner`, `tee`, `cross`, `unclear` at line 1 column 35");
  // All seven fields are missing here, yet the unknown key is reported, because it is met first;
  // missing fields are noticed only at the end of the object.
  EXPECT_EQ(read_command(R"({"note":1})").error().text,
            "unknown field `note`, expected one of `first`, `second`, `shape`, `keep_first`, `keep_second`, "
            "`face`, `run_mm` at line 1 column 7");
  // `JoinEnd` and `ConnectionFace` fill the same fields that took `KeptEnd` and `JoinFace` in the
  // test above, so both spellings have to remain usable for a command.
  Command c{12, 15, JoinShape::tee, JoinEnd::a, JoinEnd::b, ConnectionFace::near, 0};
  // The named function has to give the same sorted form as the general conversion to a value tree.
  EXPECT_EQ(
      json::write(command_to_value(c)),
      R"({"face":"near","first":12,"keep_first":"a","keep_second":"b","run_mm":0,"second":15,"shape":"tee"})");
  // The writer fills a string that the caller owns. Each call here gets its own empty one, so the
  // check for null does not depend on what the first call left.
  std::string text, none;
  write_command_indented(c, text);
  // What the named writer produces must be accepted by the named reader and give the same command.
  EXPECT_EQ(read_command(text).value(), c);
  // The writer also takes an absent command, and its text is then the word null.
  write_command_indented(std::nullopt, none);
  EXPECT_EQ(none, "null");
  // Taking the value directly is enough here: a failed read would end the test with an exception
  // or an abort, and the field is compared with what the text held.
  EXPECT_EQ(read_stair_answer(R"({"steigungen":16,"luft_mm":2000,"frage":""})").value().steigungen, 16u);
  // A bare number is neither an object nor an array, so it is refused by its kind before any field
  // is looked for. The message gives the type that was expected.
  EXPECT_EQ(read_turn_measures("3").error().text,
            "invalid type: integer `3`, expected struct TurnMeasures at line 1 column 1");

  // The kind of change is stored next to its measures under `art`, so that a reader can tell a
  // rotation from other changes.
  const auto turn = ortval::profil::change_to_value(geometriekern::Rotate{{1, 2}, 0.5});
  // Keys are sorted here too, which puts the angle before the kind and the centre. The centre was
  // given as whole numbers but holds floating point values, hence 1.0 and 2.0.
  EXPECT_EQ(json::write(turn), R"({"angle":0.5,"art":"rotate","center":{"x":1.0,"y":2.0}})");
}

}  // namespace
