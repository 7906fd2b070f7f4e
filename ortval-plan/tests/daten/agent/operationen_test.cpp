// Edit operations: the tag and variant forms with their texts, the item defaults by kind, the written forms,
// and the answer reader with its list bounds, question and per-step messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/daten/profil/point.hpp"

namespace {
namespace json = grundlage::json;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using namespace ortval::agent;

// Decodes through a parsed JSON tree instead of straight from text, so the error texts carry no
// line and column. The text has to be well-formed JSON because the parse result is unwrapped at
// once; only the error of the second stage, op_from_value, reaches the caller as text.
std::string from_value(std::string_view text) {
  auto op = op_from_value(json::parse_value(text).value());
  // A decoded operation is written back compactly, so a row compares the whole normalised
  // operation. Numbers show the conversion: dx given as 1 comes back as 1.0.
  return op ? json::write(*op).value() : op.error().text;
}

// Folds the three outcomes of parse_ops_reply into one string that a row can compare: the error
// text, a question, or the operation list as compact JSON.
std::string reply(std::string_view text) {
  auto r = parse_ops_reply(text);
  if (!r) return r.error().text;
  // The added "? " keeps a question distinguishable from an error text, since both are plain
  // sentences. The pointer form of get_if yields null when the variant holds the list, and control
  // then falls through to the last return.
  if (auto* q = std::get_if<Question>(&*r)) return "? " + q->message;
  return json::write(std::get<std::vector<Op>>(*r)).value();
}

// Columns are row name, function to run, input and expected text. The rows through outcome<Op>
// expect errors with a place. In the array form the tag is not counted: ["move",7,0.5] gives
// length 2 of 3, reported at the closing bracket in column 14. A null or absent item height takes
// the default of the kind, 2.1 for a door and 1.5 for a window. The reply rows are stricter:
// ["delete",1] and back_swing are refused there although the operation reader takes both. Step
// numbers count from 1, so a bad second entry is "Schritt 2".
const Row rows[] = {
    {"move_tag_anywhere",
     outcome<Op>,
     R"({"dx":0.5,"op":"move","dy":-0.1,"id":7})",
     R"({"op":"move","id":7,"dx":0.5,"dy":-0.1})"},
    {"move_array", outcome<Op>, R"(["move",7,0.5,-0.1])", R"({"op":"move","id":7,"dx":0.5,"dy":-0.1})"},
    {"delete_array", outcome<Op>, R"(["delete",7])", R"({"op":"delete","id":7})"},
    {"add_line_array",
     outcome<Op>,
     R"(["add",{"kind":"line"}])",
     R"({"op":"add","item":{"id":0,"kind":"line","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,)"
     R"("height":3.0,"sill":0.0,"host":0}})"},
    {"add_window_defaults",
     outcome<Op>,
     R"({"op":"add","item":{"kind":"window"}})",
     R"({"op":"add","item":{"id":0,"kind":"window","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,)"
     R"("height":1.5,"sill":0.9,"host":0}})"},
    {"set_door_height_null",
     outcome<Op>,
     R"({"op":"set","item":{"id":4,"kind":"door","height":null,"back_swing":true}})",
     R"({"op":"set","item":{"id":4,"kind":"door","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,)"
     R"("height":2.1,"sill":0.0,"host":0,"back_swing":true}})"},
    {"empty_array", outcome<Op>, "[]", "missing field `op` at line 1 column 2"},
    {"move_short",
     outcome<Op>,
     R"(["move",7,0.5])",
     "invalid length 2, expected struct variant Op::Move with 3 elements at line 1 column 14"},
    {"move_long",
     outcome<Op>,
     R"(["move",7,0.5,-0.1,0])",
     "invalid length 4, expected 3 elements in sequence at line 1 column 21"},
    {"item_point_long",
     outcome<Op>,
     R"({"op":"add","item":{"a":[1,2,3]}})",
     "invalid length 3, expected 2 elements in sequence at line 1 column 31"},
    {"item_tenth_element",
     outcome<Op>,
     R"(["add",[0,"wall",[0,0],[1,0],0.2,3,0,0,false,1]])",
     "invalid length 10, expected 9 elements in sequence at line 1 column 47"},
    {"tag_capital",
     outcome<Op>,
     R"({"op":"Move","id":7})",
     "unknown variant `Move`, expected one of `add`, `set`, `move`, `delete` at line 1 column 20"},
    {"tag_not_text",
     outcome<Op>,
     R"([3,7])",
     "invalid type: integer `3`, expected variant identifier at line 1 column 2"},
    {"not_object",
     outcome<Op>,
     "7",
     "invalid type: integer `7`, expected internally tagged enum Op at line 1 column 1"},
    {"move_missing_dy",
     outcome<Op>,
     R"({"op":"move","id":7,"dx":1})",
     "missing field `dy` at line 1 column 27"},
    {"move_extra_dz",
     outcome<Op>,
     R"({"op":"move","id":7,"dx":1,"dy":0,"dz":0})",
     "unknown field `dz`, expected one of `id`, `dx`, `dy` at line 1 column 38"},
    {"op_twice",
     outcome<Op>,
     R"({"op":"delete","op":"delete","id":1})",
     "duplicate field `op` at line 1 column 19"},
    {"id_fraction",
     outcome<Op>,
     R"(["delete",7.0])",
     "invalid type: floating point `7.0`, expected u32 at line 1 column 13"},
    {"id_negative",
     outcome<Op>,
     R"(["delete",-1])",
     "invalid value: integer `-1`, expected u32 at line 1 column 12"},
    {"id_max", outcome<Op>, R"(["delete",4294967295])", R"({"op":"delete","id":4294967295})"},
    {"dx_null", outcome<Op>, R"(["move",1,null,0])", "invalid type: null, expected f64 at line 1 column 14"},
    {"back_swing_number",
     outcome<Op>,
     R"(["add",{"back_swing":1}])",
     "invalid type: integer `1`, expected a boolean at line 1 column 22"},
    {"kind_unit_object",
     outcome<Op>,
     R"(["add",{"kind":{"circle":null}}])",
     R"({"op":"add","item":{"id":0,"kind":"circle","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,)"
     R"("height":3.0,"sill":0.0,"host":0}})"},
    {"kind_capital",
     outcome<Op>,
     R"(["add",{"kind":"Circle"}])",
     "unknown variant `Circle`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, `light`, "
     "`air` at line 1 column 23"},
    // From a parsed value the texts carry no place.
    {"value_kind_number",
     from_value,
     R"(["add",{"kind":3}])",
     "invalid type: integer `3`, expected string or map"},
    {"value_kind_two_keys",
     from_value,
     R"({"op":"set","item":{"id":1,"kind":{"door":null,"wall":null}}})",
     "invalid value: map, expected map with a single key"},
    {"value_point_short",
     from_value,
     R"(["add",{"a":[1]}])",
     "invalid length 1, expected struct Pt with 2 elements"},
    {"value_missing_dy", from_value, R"({"op":"move","id":7,"dx":1})", "missing field `dy`"},
    {"value_move",
     from_value,
     R"({"op":"move","id":7,"dx":1,"dy":2})",
     R"({"op":"move","id":7,"dx":1.0,"dy":2.0})"},
    // The answer reader.
    {"reply_ops",
     reply,
     R"({"ops":[{"op":"delete","id":3},{"op":"move","id":2,"dx":1,"dy":0}]})",
     R"([{"op":"delete","id":3},{"op":"move","id":2,"dx":1.0,"dy":0.0}])"},
    {"reply_bare_list_bom",
     reply,
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     R"([{"op":"delete","id":3}])",
     R"([{"op":"delete","id":3}])"},
    {"reply_question", reply, R"({"frage":"Welche Wand?"})", "? Rückfrage des Modells – Welche Wand?"},
    {"reply_question_extra",
     reply,
     R"({"frage":"Welche Wand?","ops":[]})",
     "Unbekanntes Feld „ops“. Erlaubt sind frage."},
    {"reply_other_key", reply, R"({"ops":[],"notiz":"x"})", "Unbekanntes Feld „notiz“. Erlaubt sind ops."},
    {"reply_no_list", reply, R"({"ops":{}})", "Eine Liste unter „ops“ wird benötigt."},
    {"reply_scalar", reply, "3", "Eine Liste unter „ops“ wird benötigt."},
    {"reply_empty", reply, R"({"ops":[]})", "Bitte 1 bis 128 Operationen liefern."},
    {"reply_not_json", reply, "ops: []", "Reines JSON erwartet. expected value at line 1 column 1"},
    {"reply_bad_tag",
     reply,
     R"([{"op":"delete","id":1},{"op":"rotate"}])",
     "Schritt 2 – Erlaubte Operationen sind add, set, move und delete."},
    {"reply_array_op",
     reply,
     R"([["delete",1]])",
     "Schritt 1 – Erlaubte Operationen sind add, set, move und delete."},
    {"reply_move_extra",
     reply,
     R"([{"op":"move","id":1,"dx":0,"dy":0,"dz":0}])",
     "Schritt 1 – Unbekanntes Feld „dz“. Erlaubt sind op, id, dx, dy."},
    {"reply_item_missing", reply, R"([{"op":"add"}])", "Schritt 1 – JSON-Objekt erwartet."},
    {"reply_item_back_swing",
     reply,
     R"([{"op":"add","item":{"kind":"door","back_swing":true}}])",
     "Schritt 1 – Unbekanntes Feld „back_swing“. Erlaubt sind id, kind, a, b, thick, height, sill, host."},
    {"reply_no_kind",
     reply,
     R"([{"op":"add","item":{"a":{"x":0,"y":0}}}])",
     "Schritt 1 – Der Objekttyp kind fehlt."},
    {"reply_set_id_zero",
     reply,
     R"([{"op":"set","item":{"id":0,"kind":"wall"}}])",
     "Schritt 1 – set braucht eine bestehende ID."},
    {"reply_point_without_y",
     reply,
     R"([{"op":"add","item":{"kind":"wall","a":{"x":0},"b":{"x":1,"y":0}}}])",
     "Schritt 1 – Punkt a braucht die Zahlen x und y."},
    {"reply_point_extra",
     reply,
     R"([{"op":"add","item":{"kind":"wall","a":{"x":0,"y":0,"z":1},"b":{"x":1,"y":0}}}])",
     "Schritt 1 – Unbekanntes Feld „z“. Erlaubt sind x, y."},
    {"reply_light_without_b",
     reply,
     R"([{"op":"add","item":{"kind":"light","a":{"x":1,"y":2}}}])",
     R"([{"op":"add","item":{"id":0,"kind":"light","a":{"x":1.0,"y":2.0},"b":{"x":0.0,"y":0.0},"thick":0.24,)"
     R"("height":3.0,"sill":0.0,"host":0}}])"},
    {"reply_wall_without_b",
     reply,
     R"([{"op":"add","item":{"kind":"wall","a":{"x":1,"y":2}}}])",
     "Schritt 1 – Punkt b braucht die Zahlen x und y."},
    {"reply_typed_failure",
     reply,
     R"([{"op":"add","item":{"kind":"tür","a":{"x":1,"y":2},"b":{"x":1,"y":2}}}])",
     "Schritt 1 – unknown variant `tür`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, "
     "`light`, `air`"},
};
ORTVAL_RECORD_ROWS(OpRows, rows);

// The list length is tested on both sides of its upper bound, followed by the size limit of the
// whole text and the cut applied to a long question.
TEST(OpReply, ListBoundsAndSize) {
  // The closing bracket is left off so that the same text can end after 128 entries or take one
  // more.
  std::string ops = "[";
  // The comma goes before each entry except the first, because a leading comma would make the list
  // invalid JSON and test a different message.
  for (int i = 0; i < 128; ++i) ops += std::string(i ? "," : "") + R"({"op":"delete","id":1})";
  // 128 entries are still accepted. The result is unwrapped directly, so a refusal or a question
  // here ends the test with an exception instead of a compared text.
  EXPECT_EQ(std::get<std::vector<Op>>(parse_ops_reply(ops + "]").value()).size(), 128u);
  // The 129th entry gives the same message as the empty list in the rows above; one text states
  // both bounds.
  EXPECT_EQ(reply(ops + R"(,{"op":"delete","id":1}])"), "Bitte 1 bis 128 Operationen liefern.");
  // 131073 is 128 * 1024 + 1, one byte past the limit. Blanks alone are not JSON either, so
  // getting the size message shows that the length is tested before the parser's complaint could
  // be reported.
  EXPECT_EQ(reply(std::string(131073, ' ')), "Der Vorschlag überschreitet 128 KiB.");
  // An overlong question is shortened, not refused: of the 400 characters 300 remain after the
  // fixed lead-in. The letter x takes one byte, so this case does not tell a limit in bytes from
  // one in characters.
  std::string long_question(400, 'x');
  EXPECT_EQ(reply(R"({"frage":")" + long_question + R"("})"),
            "? Rückfrage des Modells – " + std::string(300, 'x'));
}

// Compares the two ways out of an operation: the direct writer, which keeps a fixed field order,
// and the value tree, which orders keys by name.
TEST(OpForms, IndentedList) {
  // Move takes id, dx, dy in this order, and both structs convert implicitly to the Op variant.
  std::vector<Op> ops{Move{7, 0.5, -0.1}, Delete{7}};
  // The indented form uses two blanks per level and ends without a line break. The tag op comes
  // first, ahead of the fields of the variant.
  EXPECT_EQ(json::write_pretty(ops).value(),
            "[\n  {\n    \"op\": \"move\",\n    \"id\": 7,\n    \"dx\": 0.5,\n    \"dy\": -0.1\n  },\n"
            "  {\n    \"op\": \"delete\",\n    \"id\": 7\n  }\n]");
  // The same move sent through a value tree comes out as dx, dy, id, op. Text meant to match the
  // direct writer byte for byte therefore can't take this route.
  EXPECT_EQ(json::write(json::to_value(Op{Move{7, 0.5, -0.1}})),
            R"({"dx":0.5,"dy":-0.1,"id":7,"op":"move"})");
}

// A proposal keeps its operations as text even when a move is not finite: the writer puts null there, and
// that text is refused when read again instead of moving the item somewhere.
TEST(OpForms, NonFiniteMoveIsWrittenAsNullAndRefusedOnReading) {
  // The string starts non-empty to show that write_op_compact appends to what is there instead of
  // replacing it.
  std::string out = "x";
  write_op_compact(Op{Move{7, std::nan(""), 1}}, out);
  // Only the non-finite dx turns into null; the id stays an integer and dy is written as 1.0. The
  // operation still has all its keys.
  EXPECT_EQ(out, R"(x{"op":"move","id":7,"dx":null,"dy":1.0})");
  // substr(1) drops the leading x so that the rest is JSON again. A null does not count as a
  // missing field here but as a wrong type, which keeps it from being read as zero.
  EXPECT_EQ(from_value(out.substr(1)), "invalid type: null, expected f64");
}

// The item, kind, point and drawing entry points that the operations and storey records use.
TEST(ItemForms, BufferedReadersAndWriters) {
  namespace g = ortval::gebaeude;
  // Shared shortcut from text to JSON tree. The inputs below are all well-formed, so the errors
  // that are compared come from the record readers and not from the parser.
  auto value = [](std::string_view t) { return json::parse_value(t).value(); };
  // A null height is treated like an absent one and filled from the kind. The same item is written
  // and read back further down, so its back_swing must be true for the checks of that field.
  g::Item door =
      g::read_buffered_input_item(value(R"({"kind":"door","height":null,"back_swing":true})")).value();
  EXPECT_EQ(door.height, 2.1);
  EXPECT_EQ(door.sill, 0.0);
  // The item reader lists back_swing among its known fields, unlike the answer reader with its
  // shorter list. The unknown z is refused even though the kind itself is valid.
  EXPECT_EQ(g::read_buffered_input_item(value(R"({"kind":"wall","z":1})")).error().text,
            "unknown field `z`, expected one of `id`, `kind`, `a`, `b`, `thick`, `height`, `sill`, `host`, "
            "`back_swing`");
  // A kind may be a bare name or a map whose single key is the name with a null payload; both lead
  // to the same enum value.
  EXPECT_EQ(g::read_buffered_kind(value(R"({"circle":null})")).value(), g::Kind::circle);
  EXPECT_EQ(g::read_buffered_kind(value("3")).error().text,
            "invalid type: integer `3`, expected string or map");
  // Both keys are valid kinds, so the refusal is about the number of keys and not about their
  // names.
  EXPECT_EQ(g::read_buffered_kind(value(R"({"door":null,"wall":null})")).error().text,
            "invalid value: map, expected map with a single key");
  // Names are case-sensitive. The payload {} is not null either, but the message is about the
  // unknown name.
  EXPECT_EQ(
      g::read_buffered_kind(value(R"({"Door":{}})")).error().text,
      "unknown variant `Door`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, `light`, "
      "`air`");
  // Both point readers take a list of two numbers. Their messages differ only in the type name, Pt
  // here and Point in the profile reader.
  EXPECT_EQ(g::read_buffered_pt(value("[1]")).error().text,
            "invalid length 1, expected struct Pt with 2 elements");
  EXPECT_EQ(ortval::profil::read_buffered_point(value("[1]")).error().text,
            "invalid length 1, expected struct Point with 2 elements");

  std::string compact, indented, kind;
  g::write_input_item(door, compact);
  // The door's back_swing is written because it is true, as the last key. Items with false omit
  // it, as the expected texts of the rows show. The height is the filled-in 2.1, so the default
  // becomes a stored number after one write.
  EXPECT_EQ(compact,
            R"({"id":0,"kind":"door","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":2.1,)"
            R"("sill":0.0,"host":0,"back_swing":true})");
  // Item has an equality operator over its contents, so this checks the complete round trip,
  // including the values that came from defaults.
  EXPECT_EQ(g::read_input_item(compact).value(), door);
  g::write_input_item_indented(door, indented);
  EXPECT_EQ(g::read_input_item(indented).value(), door);
  // Matching the line break before the closing brace proves that back_swing is the last key in the
  // indented form as well.
  EXPECT_NE(indented.find("\n  \"back_swing\": true\n}"), std::string::npos);
  g::write_kind(g::Kind::air, kind);
  EXPECT_EQ(kind, R"("air")");

  // The outer braces build the Doc and the inner ones its item list, here with the door alone.
  g::Doc doc{{door}};
  std::string doc_text;
  g::write_doc_compact(doc, doc_text);
  // The document writer embeds the item exactly as write_input_item wrote it, so the two writers
  // have to stay in step.
  EXPECT_EQ(doc_text, R"({"items":[)" + compact + "]}");
  // The named function and the generic conversion must give the same tree, whichever of them a
  // caller uses.
  EXPECT_EQ(json::write(g::doc_to_value(doc)), json::write(json::to_value(doc)));
}

}  // namespace
