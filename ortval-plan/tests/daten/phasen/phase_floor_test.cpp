// The phase record of a storey: both forms, its required keys and the item-id map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/phasen/phase_floor.hpp"

namespace {
namespace json = grundlage::json;
using grundlage::testing::outcome;
using grundlage::testing::Row;
using ortval::phasen::Floor;

// All four fields are required in both forms, even when `keys` is empty. In `array_form` the three
// brackets are the document, its item list and the item; the door gives only id and kind, and the
// rest is filled with defaults such as height 2.1. Keys sort as numbers, so 9 comes before 10
// where text order would reverse them, and the second "10" replaces "b" with "c". 4294967295 is
// the largest id accepted; one more is refused.
const Row rows[] = {
    {"empty_storey",
     outcome<Floor>,
     R"({"uid": "storey/0", "z": 0, "doc": {"items": []}, "keys": {}})",
     R"({"uid":"storey/0","z":0.0,"doc":{"items":[]},"keys":{}})"},
    {"array_form",
     outcome<Floor>,
     R"(["k0123", -2.75, [[[7, "door"]]], {"7": "item/7"}])",
     R"({"uid":"k0123","z":-2.75,"doc":{"items":[{"id":7,"kind":"door","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":2.1,"sill":0.0,"host":0}]},"keys":{"7":"item/7"}})"},
    {"keys_by_id_later_wins",
     outcome<Floor>,
     R"({"uid": "u", "z": 1, "doc": [[]], "keys": {"10": "b", "9": "a", "10": "c", "4294967295": "m"}})",
     R"({"uid":"u","z":1.0,"doc":{"items":[]},"keys":{"9":"a","10":"c","4294967295":"m"}})"},
    {"two_elements",
     outcome<Floor>,
     R"(["u", 0])",
     "invalid length 2, expected struct Floor with 4 elements at line 1 column 8"},
    {"missing_keys",
     outcome<Floor>,
     R"({"uid": "u", "z": 0, "doc": {"items": []}})",
     "missing field `keys` at line 1 column 42"},
    {"missing_first_in_order",
     outcome<Floor>,
     R"({"keys": {}, "z": 0})",
     "missing field `uid` at line 1 column 20"},
    {"key_negative",
     outcome<Floor>,
     R"({"uid": "u", "z": 0, "doc": [[]], "keys": {"-1": "t"}})",
     "invalid value: integer `-1`, expected u32 at line 1 column 46"},
    {"key_too_large",
     outcome<Floor>,
     R"({"uid": "u", "z": 0, "doc": [[]], "keys": {"4294967296": "t"}})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 54"},
    {"key_not_a_number",
     outcome<Floor>,
     R"({"uid": "u", "z": 0, "doc": [[]], "keys": {"item/1": "t"}})",
     "invalid value: expected key to be a number in quotes at line 1 column 45"},
    {"unknown_key",
     outcome<Floor>,
     R"({"uid": "u", "level": 0})",
     "unknown field `level`, expected one of `uid`, `z`, `doc`, `keys` at line 1 column 20"},
    {"bad_item_fails_record",
     outcome<Floor>,
     R"(["u", 0, {"items": [{"back_swing": 0}]}, {}])",
     "invalid type: integer `0`, expected a boolean at line 1 column 36"},
};
ORTVAL_RECORD_ROWS(PhaseFloorForms, rows);

TEST(PhaseFloor, ListRoundTrip) {
  using ortval::gebaeude::Item;
  using ortval::gebaeude::Kind;
  std::vector<Floor> phases(2);
  // The item lists its end points, thickness, height and sill before id, host and kind, so 3 is
  // the id here and the following 0 the host. The id matches the entry in the key map.
  phases[0] = {"k" + std::string(40, 'a'),
               -3.0,
               {{Item{{0, 0}, {5, 0}, 0.3, 2.4, 0, 3, 0, Kind::wall, false}}},
               {{3, "k" + std::string(40, 'b')}}};
  // The window's host 3 is an item of the first record, not of this one; the list is still read
  // back, so reading does not tie a host to its own storey.
  phases[1] = {"storey/1",
               2.96,
               {{Item{{1, 0}, {2, 0}, 0.3, 1.2, 1.0, 12, 3, Kind::window, true}}},
               {{12, "item/12"}}};
  const std::string text = json::write(phases).value();
  json::Reader r(text);
  std::vector<Floor> back;
  ASSERT_TRUE(ortval::phasen::read_phase_floor_list(r, back)) << r.error_text();
  EXPECT_EQ(back, phases);
  // Comparing the written text as well catches differences that `==` passes over, such as 0.0
  // against -0.0.
  EXPECT_EQ(json::write_pretty(back).value(), json::write_pretty(phases).value());

  // A bad second record fails the whole list and keeps what the caller held.
  std::string bad = text;
  // The five replaced characters are the quoted key and its colon. Searching from the end hits the
  // key map of the second record, so the first record stays valid and the failure comes only after
  // one good record has been read.
  bad.replace(bad.rfind("\"12\":"), 5, "\"x\":");
  json::Reader r2(bad);
  EXPECT_FALSE(ortval::phasen::read_phase_floor_list(r2, back));
  EXPECT_NE(r2.error_text().find("expected key to be a number in quotes"), std::string::npos)
      << r2.error_text();
  // `back` still holds the list from the first read: neither the good first record of the failed
  // text nor an emptied list may reach the caller.
  EXPECT_EQ(back, phases);
}

}  // namespace
