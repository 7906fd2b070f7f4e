// Analysis inputs and stored runs: the defaults of the whole record, the five groups, the history's omission,
// the parts map and the tree's key order.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"

namespace {
namespace json = grundlage::json;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using namespace ortval::analyse;

// The written form of five untouched groups. The number is fixed: the rows below refuse four and
// six. Within a group the written order is source, version, values.
const std::string kEmptyGroups =
    R"([{"source":"","version":"","values":[]},{"source":"","version":"","values":[]},)"
    R"({"source":"","version":"","values":[]},{"source":"","version":"","values":[]},)"
    R"({"source":"","version":"","values":[]}])";
// The complete text of a default record. It has no history key, because an empty history is left
// out when writing, while empty strings and empty groups are written.
const std::string kDefault =
    R"({"groups":)" + kEmptyGroups + R"(,"date":"","model_hash":"","inputs_hash":""})";
// 64 characters, the length of a SHA-256 digest in hexadecimal. The rows only carry it through, so
// its content does not matter.
const std::string kHash = std::string(64, 'a');
// A wall with its fields in written order and its numbers already in written form (0.0 instead of
// 0), so that it can serve as input and as expected output. The constants below build on it and
// must stay after it, since initialisation runs from top to bottom.
const std::string kWall = R"({"id":3,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":4.0,"y":0.0},"thick":0.3,)"
                          R"("height":2.5,"sill":0.0,"host":0})";
// A trace with a single part under the key w-3. It is also the expected result of the row that
// gives this key twice, where the later part replaces the earlier one.
const std::string kTrace =
    R"({"parts":{"w-3":{"floor":0,"item":)" + kWall + R"(,"detail_hash":")" + kHash +
    R"(","outer":true}},"site":"s","volumes":"v","network":"n","rooms":"r","slabs":"p"})";
// A full stored run in canonical written form: reading it and writing it again must return the
// same bytes, which the record_round row checks.
const std::string kRecord = R"({"id":"i","fingerprint":")" + kHash +
                            R"(","revision":"r1","inputs":"x","groups":)" + kEmptyGroups +
                            R"(,"date":"2026-06-21","trace":)" + kTrace + "}";

// Settings fills missing fields with defaults, even in the array form, where two elements are
// enough. Value, Record, Trace and Part are stricter: their arrays need every element. In a Value
// object an absent number becomes null, yet the array ["Minute","min"] fails with length 2 of 3.
// Nested errors come first: [[],[],[],[]] as groups fails on the empty first group before the
// count of four is noticed. A sixth group is reported as trailing characters, not as a wrong
// length.
const Row rows[] = {
    {"settings_empty_object", outcome<Settings>, "{}", kDefault},
    {"settings_empty_array", outcome<Settings>, "[]", kDefault},
    {"settings_two_elements",
     outcome<Settings>,
     "[" + kEmptyGroups + R"(,"2026-03-20"])",
     R"({"groups":)" + kEmptyGroups + R"(,"date":"2026-03-20","model_hash":"","inputs_hash":""})"},
    {"settings_history_written",
     outcome<Settings>,
     R"({"history":[)" + kRecord + "]}",
     kDefault.substr(0, kDefault.size() - 1) + R"(,"history":[)" + kRecord + "]}"},
    {"settings_four_groups",
     outcome<Settings>,
     R"({"groups":[[],[],[],[]]})",
     "invalid length 0, expected struct Group with 3 elements at line 1 column 13"},
    {"settings_groups_short",
     outcome<Settings>,
     R"({"groups":[["","",[]],["","",[]],["","",[]],["","",[]]]})",
     "invalid length 4, expected an array of length 5 at line 1 column 55"},
    {"settings_groups_six",
     outcome<Settings>,
     R"({"groups":[["","",[]],["","",[]],["","",[]],["","",[]],["","",[]],["","",[]]]})",
     "trailing characters at line 1 column 67"},
    {"settings_groups_object",
     outcome<Settings>,
     R"({"groups":{}})",
     "invalid type: map, expected an array of length 5 at line 1 column 10"},
    {"settings_unknown",
     outcome<Settings>,
     R"({"sun":""})",
     "unknown field `sun`, expected one of `groups`, `date`, `model_hash`, `inputs_hash`, `history` at line "
     "1 "
     "column 6"},
    {"settings_null_date",
     outcome<Settings>,
     R"({"date":null})",
     "invalid type: null, expected a string at line 1 column 12"},
    {"settings_not_record",
     outcome<Settings>,
     R"("")",
     "invalid type: string \"\", expected struct Settings at line 1 column 2"},
    {"value_number_absent",
     outcome<Value>,
     R"j({"name":"U Dach","unit":"W/(m²K)"})j",
     R"j({"name":"U Dach","unit":"W/(m²K)","number":null})j"},
    {"value_number_null",
     outcome<Value>,
     R"(["Minute","min",null])",
     R"({"name":"Minute","unit":"min","number":null})"},
    {"value_number_integer",
     outcome<Value>,
     R"(["Minute","min",30])",
     R"({"name":"Minute","unit":"min","number":30.0})"},
    {"value_two_elements",
     outcome<Value>,
     R"(["Minute","min"])",
     "invalid length 2, expected struct Value with 3 elements at line 1 column 16"},
    {"value_number_text",
     outcome<Value>,
     R"(["Minute","min","30"])",
     "invalid type: string \"30\", expected f64 at line 1 column 20"},
    {"group_missing_values",
     outcome<Group>,
     R"({"source":"DIN","version":"2020"})",
     "missing field `values` at line 1 column 33"},
    {"record_round", outcome<Record>, kRecord, kRecord},
    {"record_missing_trace",
     outcome<Record>,
     R"({"id":"i","fingerprint":"f","revision":"r","inputs":"x","groups":)" + kEmptyGroups + R"(,"date":""})",
     "missing field `trace` at line 1 column 272"},
    {"record_key_case",
     outcome<Record>,
     R"({"Trace":{}})",
     "unknown field `Trace`, expected one of `id`, `fingerprint`, `revision`, `inputs`, `groups`, `date`, "
     "`trace` at line 1 column 8"},
    {"trace_from_text",
     outcome<Trace>,
     R"("t")",
     "invalid type: string \"t\", expected struct Trace at line 1 column 3"},
    {"trace_later_part_wins",
     outcome<Trace>,
     R"({"parts":{"w-3":{"floor":1,"item":{"id":3},"detail_hash":"","outer":false},"w-3":{"floor":0,"item":)" +
         kWall + R"(,"detail_hash":")" + kHash +
         R"(","outer":true}},"site":"s","volumes":"v","network":"n",)"
         R"("rooms":"r","slabs":"p"})",
     kTrace},
    {"trace_short",
     outcome<Trace>,
     R"([{},"s","v","n","r"])",
     "invalid length 5, expected struct Trace with 6 elements at line 1 column 20"},
    {"part_floor_negative",
     outcome<Part>,
     R"([-1,{},"",false])",
     "invalid value: integer `-1`, expected u64 at line 1 column 3"},
    {"part_floor_fraction",
     outcome<Part>,
     R"([0.5,{},"",false])",
     "invalid type: floating point `0.5`, expected u64 at line 1 column 4"},
    {"part_short",
     outcome<Part>,
     R"([0,{},""])",
     "invalid length 3, expected struct Part with 4 elements at line 1 column 9"},
};
ORTVAL_RECORD_ROWS(SettingsRows, rows);

// Covers the tree form, whose keys are sorted by name, and the equality with the default record.
TEST(SettingsForms, TreeOrderAndDefault) {
  // The record gets a history, so the tree must contain that key, and a model_hash, whose value
  // marks the end of the text. Everything else stays at its default.
  Settings s = json::read<Settings>(R"({"history":[)" + kRecord + R"(],"model_hash":"m"})").value();
  std::string tree = json::write(json::to_value(s));
  // The first 20 characters reach just past the key groups. In the direct form groups comes before
  // date, so this prefix tells the two orders apart.
  EXPECT_EQ(tree.substr(0, 20), R"({"date":"","groups":)");
  // By name history sorts before inputs_hash, although the direct form writes it last.
  EXPECT_LT(tree.find(R"("history":)"), tree.find(R"("inputs_hash":)"));
  // 37 is the length of the expected tail, which starts with the end of the history list. Changing
  // that text means changing the number too.
  EXPECT_EQ(tree.substr(tree.size() - 37), R"(}],"inputs_hash":"","model_hash":"m"})");
  // The project document leaves the section out exactly when it equals the default record.
  EXPECT_FALSE(s == Settings{});
  // A single value in one of the five groups is enough to differ from the default. The groups
  // exist from the start, so index 2 needs no preparation.
  Settings one_value;
  one_value.groups[2].values.push_back({"Betrachtete Tage", "d", 150});
  EXPECT_FALSE(one_value == Settings{});
  // The reverse direction: the written default text is read as a record equal to a freshly
  // constructed one, so writing a default out does not turn it into a filled section.
  EXPECT_TRUE(json::read<Settings>(kDefault).value() == Settings{});
  // Sorting applies inside the groups as well: values comes before version here, the opposite of
  // kEmptyGroups.
  std::string group = R"({"source":"","values":[],"version":""})";
  EXPECT_EQ(json::write(json::to_value(Settings{})),
            R"({"date":"","groups":[)" + group + "," + group + "," + group + "," + group + "," + group +
                R"(],"inputs_hash":"","model_hash":""})");
}

}  // namespace
