// Points, drawing items and storey drawings: both read forms, the fill by kind, the written bytes and the
// value tree.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::gebaeude;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// The written form of an item for which nothing was given. Several rows expect it, because an
// empty object, an empty array, a null thickness and the one-key form of the kind all end in the
// same default wall. A changed wall default has to be changed here too.
constexpr const char* kWall0 =
    R"({"id":0,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":3.0,"sill":0.0,"host":0})";

const Row rows[] = {
    {"pt_object", outcome<Pt>, R"({"x": 1, "y": 2})", R"({"x":1.0,"y":2.0})"},
    {"pt_array", outcome<Pt>, "[1, 2]", R"({"x":1.0,"y":2.0})"},
    {"pt_missing_y", outcome<Pt>, R"({"x": 1})", "missing field `y` at line 1 column 8"},
    {"pt_short_array",
     outcome<Pt>,
     "[1]",
     "invalid length 1, expected struct Pt with 2 elements at line 1 column 3"},
    {"pt_unknown_z",
     outcome<Pt>,
     R"({"x":1,"y":2,"z":3})",
     "unknown field `z`, expected `x` or `y` at line 1 column 16"},
    {"pt_null_coordinate",
     outcome<Pt>,
     R"({"x":null,"y":2})",
     "invalid type: null, expected f64 at line 1 column 9"},
    {"axis_array",
     outcome<Axis>,
     "[[0,1],{\"y\":3,\"x\":2}]",
     R"({"a":{"x":0.0,"y":1.0},"b":{"x":2.0,"y":3.0}})"},
    {"axis_short",
     outcome<Axis>,
     "[[0,1]]",
     "invalid length 1, expected struct Axis with 2 elements at line 1 column 7"},

    {"item_empty_object_is_wall", outcome<Item>, "{}", kWall0},
    {"item_empty_array_is_wall", outcome<Item>, "[]", kWall0},
    {"item_thick_null_is_absent", outcome<Item>, R"({"thick": null})", kWall0},
    {"item_door_by_kind",
     outcome<Item>,
     R"({"kind": "door"})",
     R"({"id":0,"kind":"door","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":2.1,"sill":0.0,"host":0})"},
    {"item_window_sill_null",
     outcome<Item>,
     R"({"kind": "window", "sill": null})",
     R"({"id":0,"kind":"window","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":1.5,"sill":0.9,"host":0})"},
    {"item_window_sill_zero_kept",
     outcome<Item>,
     R"({"kind": "window", "sill": 0})",
     R"({"id":0,"kind":"window","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":1.5,"sill":0.0,"host":0})"},
    {"item_height_without_kind",
     outcome<Item>,
     R"({"height": 2.5})",
     R"({"id":0,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":2.5,"sill":0.0,"host":0})"},
    {"item_kind_one_key_object", outcome<Item>, R"({"kind": {"wall": null}})", kWall0},
    {"item_short_array",
     outcome<Item>,
     R"([12, "door", [0, 0], [0.9, 0]])",
     R"({"id":12,"kind":"door","a":{"x":0.0,"y":0.0},"b":{"x":0.9,"y":0.0},"thick":0.24,"height":2.1,"sill":0.0,"host":0})"},
    {"item_line_two_elements",
     outcome<Item>,
     R"([7, "line"])",
     R"({"id":7,"kind":"line","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":3.0,"sill":0.0,"host":0})"},
    {"item_full_array_back_swing_last",
     outcome<Item>,
     R"([3,"door",[1,2],[1.9,2],0.3,2.2,0.1,9,true])",
     R"({"id":3,"kind":"door","a":{"x":1.0,"y":2.0},"b":{"x":1.9,"y":2.0},"thick":0.3,"height":2.2,"sill":0.1,"host":9,"back_swing":true})"},
    {"item_back_swing_false_left_out",
     outcome<Item>,
     R"({"back_swing": false, "host": 4294967295})",
     R"({"id":0,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":3.0,"sill":0.0,"host":4294967295})"},
    {"item_ten_elements",
     outcome<Item>,
     R"([1,"wall",[0,0],[1,0],0.2,3,0,0,false,1])",
     "trailing characters at line 1 column 39"},
    {"item_string_id",
     outcome<Item>,
     R"(["x"])",
     "invalid type: string \"x\", expected u32 at line 1 column 4"},
    {"item_id_negative",
     outcome<Item>,
     R"({"id": -1})",
     "invalid value: integer `-1`, expected u32 at line 1 column 9"},
    {"item_id_too_large",
     outcome<Item>,
     R"({"id": 4294967296})",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 17"},
    {"item_id_fraction",
     outcome<Item>,
     R"({"id": 1.5})",
     "invalid type: floating point `1.5`, expected u32 at line 1 column 10"},
    {"item_host_float",
     outcome<Item>,
     R"({"host": 2.0})",
     "invalid type: floating point `2.0`, expected u32 at line 1 column 12"},
    {"item_id_null",
     outcome<Item>,
     R"({"id": null})",
     "invalid type: null, expected u32 at line 1 column 11"},
    {"item_back_swing_number",
     outcome<Item>,
     R"({"back_swing": 1})",
     "invalid type: integer `1`, expected a boolean at line 1 column 16"},
    {"item_duplicate_id", outcome<Item>, R"({"id": 1, "id": 2})", "duplicate field `id` at line 1 column 14"},
    {"item_kind_capital",
     outcome<Item>,
     R"({"kind": "Wall"})",
     "unknown variant `Wall`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, `light`, "
     "`air` at line 1 column 15"},
    {"item_kind_number", outcome<Item>, R"({"kind": 0})", "expected value at line 1 column 10"},
    {"item_kind_null", outcome<Item>, R"({"kind": null})", "expected value at line 1 column 10"},
    {"item_kind_object_with_value",
     outcome<Item>,
     R"({"kind": {"door": 1}})",
     "invalid type: integer `1`, expected unit at line 1 column 19"},
    {"item_unknown_key",
     outcome<Item>,
     R"({"width": 1})",
     "unknown field `width`, expected one of `id`, `kind`, `a`, `b`, `thick`, `height`, `sill`, `host`, "
     "`back_swing` at line 1 column 8"},

    {"doc_empty_list", outcome<Doc>, R"({"items": []})", R"({"items":[]})"},
    {"doc_missing_items", outcome<Doc>, "{}", "missing field `items` at line 1 column 2"},
    {"doc_empty_array",
     outcome<Doc>,
     "[]",
     "invalid length 0, expected struct Doc with 1 element at line 1 column 2"},
    {"doc_unknown_key",
     outcome<Doc>,
     R"({"items": [], "x": 1})",
     "unknown field `x`, expected `items` at line 1 column 17"},
    {"doc_bad_element_fails_all",
     outcome<Doc>,
     R"({"items": [{}, {"id": -1}]})",
     "invalid value: integer `-1`, expected u32 at line 1 column 24"},
    {"doc_array_form",
     outcome<Doc>,
     R"([[[5, "light", [1, 1], [1, 1]]]])",
     R"({"items":[{"id":5,"kind":"light","a":{"x":1.0,"y":1.0},"b":{"x":1.0,"y":1.0},"thick":0.24,"height":3.0,"sill":0.0,"host":0}]})"},
};
// The number rows mark the range of u32: 4294967295 is accepted as host and 4294967296 refused as
// id. A decimal point is refused even when the value is whole, as with 2.0. In a Doc one bad item
// fails the whole read, and its message gives the place of that item's value, not of the list.
ORTVAL_RECORD_ROWS(ItemForms, rows);

// There are two ways to text, and they order keys differently. Writing the record follows its own
// order, starting with id and kind; going through the value tree sorts the keys by name, starting
// with a and b. Both have to leave out back_swing while it is false.
TEST(Item, ValueTreeOrdersKeysAndDropsFalseBackSwing) {
  // Positional values in member order: the two points, thick, height, sill, then id 12, host 3,
  // kind and back_swing. Swapping id and host would still compile, as both are unsigned numbers.
  Item window{{2, 1}, {3.5, 1}, 0.24, 1.5, 0.9, 12, 3, Kind::window, false};
  EXPECT_EQ(
      json::write(window).value(),
      R"({"id":12,"kind":"window","a":{"x":2.0,"y":1.0},"b":{"x":3.5,"y":1.0},"thick":0.24,"height":1.5,"sill":0.9,"host":3})");
  EXPECT_EQ(
      json::write(json::to_value(window)),
      R"({"a":{"x":2.0,"y":1.0},"b":{"x":3.5,"y":1.0},"height":1.5,"host":3,"id":12,"kind":"window","sill":0.9,"thick":0.24})");
  // Now that it is true, the key must appear, and in the tree it sorts between b and height.
  // Wrapping the window in a Doc shows that the same rules hold for an item inside a list.
  window.back_swing = true;
  EXPECT_EQ(
      json::write(json::to_value(Doc{{window}})),
      R"({"items":[{"a":{"x":2.0,"y":1.0},"b":{"x":3.5,"y":1.0},"back_swing":true,"height":1.5,"host":3,"id":12,"kind":"window","sill":0.9,"thick":0.24}]})");
}

// No measurement here equals a default of its kind, apart from the zero sill, so a reader that
// filled in defaults over given values would be noticed. For a window the zero sill matters too,
// since its default is 0.9.
TEST(Item, RoundTripOfEveryKindWithNonDefaultValues) {
  Doc doc;
  // The bound of 8 matches the eight kind names in the error text of item_kind_capital, and the
  // cast below relies on their values running from 0 to 7. A new kind needs a higher bound to be
  // covered. The numbers are hard ones for a text format: 1e-7 and 1e16 differ widely in size, 2.0
  // / 3 has no short decimal form, and the host is the largest u32. Odd values of k set
  // back_swing, so the list mixes items with and without that key.
  for (std::uint8_t k = 0; k < 8; ++k)
    doc.items.push_back({{-1.25, 1e-7},
                         {1e16, 3},
                         0.175 + k,
                         2.0 / 3,
                         -0.0,
                         100u + k,
                         4294967295u,
                         static_cast<Kind>(k),
                         k % 2 == 1});
  // The spaces and line breaks of the pretty form must not change what is read, so both texts are
  // compared with the same doc. Each ASSERT guards the dereference after it and prints the error
  // if the step failed.
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(doc) : json::write(doc);
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<Doc>(*text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, doc) << *text;
  }
}

}  // namespace
