// The building records: both forms, the defaulted keys of House and Datum, the written omissions, and
// failures deep inside a building.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::gebaeude;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// A macro rather than a constant, because the rows join it to their neighbouring literals at
// compile time. Its 71 characters count towards the expected error columns: in
// house_missing_active_first, 9 characters stand before it and one brace after it, which gives
// column 81. Changing its spacing or numbers moves those columns.
#define ROOF R"({"outline": [], "slab": 0.25, "finish": 0.0, "top": 0.0, "screed": 0.0})"
// The same plate as the writer puts it out, without spaces and with the keys in record order. It
// has to change together with ROOF.
#define ROOF_OUT R"({"outline":[],"slab":0.25,"finish":0.0,"top":0.0,"screed":0.0})"

// Each row holds a name, the record type to read, the input, and either the compact text written
// back or the error text. Columns count from 1 and point at the last character read, so `-1` in
// `{"active": -1}` fails at 13. In array form the elements follow the key order listed in the
// unknown-field message. Datum, stairs and stair_log may be absent from a House, so `[]` fails
// with length 3, at active. A Plane may lack its anchor as an object, but in an array 9.6 lands in
// the anchor's place and is refused.
const Row rows[] = {
    {"house_minimal",
     outcome<House>,
     R"({"active": 0, "levels": [], "roof": )" ROOF "}",
     R"({"stairs":[],"stair_log":[],"active":0,"levels":[],"roof":)" ROOF_OUT "}"},
    {"house_single_name_writes_datum_without_planes",
     outcome<House>,
     R"({"datum": {"ground": 0, "offset": 0, "names": {"0": "Keller"}}, "active": 0, "levels": [], "roof": )" ROOF
     "}",
     R"({"datum":{"ground":0,"offset":0.0,"names":{"0":"Keller"}},"stairs":[],"stair_log":[],"active":0,)"
     R"("levels":[],"roof":)" ROOF_OUT "}"},
    {"house_array_form",
     outcome<House>,
     R"([{"ground":0,"offset":0.0}, [], [], 0, [], )" ROOF "]",
     R"({"stairs":[],"stair_log":[],"active":0,"levels":[],"roof":)" ROOF_OUT "}"},
    {"house_empty_array",
     outcome<House>,
     "[]",
     "invalid length 3, expected struct House with 6 elements at line 1 column 2"},
    {"house_three_elements",
     outcome<House>,
     R"([{"ground":0,"offset":0}, [], []])",
     "invalid length 3, expected struct House with 6 elements at line 1 column 33"},
    {"house_bad_datum_element",
     outcome<House>,
     "[[]]",
     "invalid length 0, expected struct Datum with 4 elements at line 1 column 3"},
    {"house_roof_null",
     outcome<House>,
     R"({"active": 0, "levels": [], "roof": null})",
     "invalid type: null, expected struct Plate at line 1 column 40"},
    {"house_missing_active_first",
     outcome<House>,
     R"({"roof": )" ROOF "}",
     "missing field `active` at line 1 column 81"},
    {"house_missing_levels",
     outcome<House>,
     R"({"active": 1})",
     "missing field `levels` at line 1 column 13"},
    {"house_active_negative",
     outcome<House>,
     R"({"active": -1})",
     "invalid value: integer `-1`, expected usize at line 1 column 13"},
    {"house_active_fraction",
     outcome<House>,
     R"({"active": 1.5})",
     "invalid type: floating point `1.5`, expected usize at line 1 column 14"},
    {"house_active_null",
     outcome<House>,
     R"({"active": null})",
     "invalid type: null, expected usize at line 1 column 15"},
    {"house_unknown_key",
     outcome<House>,
     R"({"storeys": []})",
     "unknown field `storeys`, expected one of `datum`, `stairs`, `stair_log`, `active`, `levels`, `roof` at "
     "line 1 column 10"},
    {"house_bad_stair_deep_inside",
     outcome<House>,
     R"({"stairs": [[0, [0, 0], [0, 3], 1, 16, 2]]})",
     "invalid length 6, expected struct Stair with 7 elements at line 1 column 41"},
    {"house_bad_item_deep_inside",
     outcome<House>,
     R"({"active":0,"levels":[{"clear":2.5,"plate":)" ROOF
     R"(,"plan":{"items":[{"kind":"Door"}]}}],"roof":)" ROOF "}",
     "unknown variant `Door`, expected one of `wall`, `line`, `circle`, `door`, `window`, `dim`, `light`, "
     "`air` at line 1 column 146"},

    {"floor_object",
     outcome<Floor>,
     R"({"plan": {"items": [[1]]}, "clear": 2.5, "plate": [[[0,0],[1,0],[1,1]], 0.2, 0.1, 0.01, 0.05]})",
     R"({"clear":2.5,"plate":{"outline":[{"x":0.0,"y":0.0},{"x":1.0,"y":0.0},{"x":1.0,"y":1.0}],"slab":0.2,"finish":0.1,"top":0.01,"screed":0.05},"plan":{"items":[{"id":1,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":3.0,"sill":0.0,"host":0}]}})"},
    {"floor_duplicate_clear",
     outcome<Floor>,
     R"({"clear": 2.5, "clear": 2.6})",
     "duplicate field `clear` at line 1 column 22"},
    {"floor_missing_plan",
     outcome<Floor>,
     R"({"clear": 2.5, "plate": )" ROOF "}",
     "missing field `plan` at line 1 column 96"},
    {"floor_short_array",
     outcome<Floor>,
     "[2.5]",
     "invalid length 1, expected struct Floor with 3 elements at line 1 column 5"},
    {"floor_unknown_key",
     outcome<Floor>,
     R"({"height": 1})",
     "unknown field `height`, expected one of `clear`, `plate`, `plan` at line 1 column 9"},

    {"plate_missing_in_order",
     outcome<Plate>,
     R"({"slab": 0.2, "screed": 0})",
     "missing field `outline` at line 1 column 26"},
    {"plate_missing_screed",
     outcome<Plate>,
     "[[], 0.2, 0.1, 0.01]",
     "invalid length 4, expected struct Plate with 5 elements at line 1 column 20"},
    {"plate_unknown_key",
     outcome<Plate>,
     R"({"rest": 0})",
     "unknown field `rest`, expected one of `outline`, `slab`, `finish`, `top`, `screed` at line 1 column 7"},

    {"datum_names_before_planes",
     outcome<Datum>,
     R"({"planes": [{"label": "OK", "anchor": 1, "offset": 1.1}], "names": {"2": "OG"}, "offset": -0.5, "ground": 1})",
     R"({"ground":1,"offset":-0.5,"names":{"2":"OG"},"planes":[{"label":"OK","anchor":1,"offset":1.1}]})"},
    {"datum_names_in_index_order_later_wins",
     outcome<Datum>,
     R"({"ground": 0, "offset": 0, "names": {"10": "Dach", "9": "A", "9": "OG 8"}})",
     R"({"ground":0,"offset":0.0,"names":{"9":"OG 8","10":"Dach"}})"},
    {"datum_missing_offset",
     outcome<Datum>,
     "[0]",
     "invalid length 1, expected struct Datum with 4 elements at line 1 column 3"},
    {"datum_name_key_negative",
     outcome<Datum>,
     R"({"ground": 0, "offset": 0, "names": {"-1": "U"}})",
     "invalid value: integer `-1`, expected usize at line 1 column 40"},
    {"datum_name_key_leading_zero",
     outcome<Datum>,
     R"({"ground": 0, "offset": 0, "names": {"02": "OG"}})",
     R"({"ground":0,"offset":0.0,"names":{"2":"OG"}})"},
    {"datum_name_key_text",
     outcome<Datum>,
     R"({"ground": 0, "offset": 0, "names": {"x": "U"}})",
     "invalid value: expected key to be a number in quotes at line 1 column 39"},
    {"datum_name_key_fraction",
     outcome<Datum>,
     R"({"ground": 0, "offset": 0, "names": {"1.5": "U"}})",
     "invalid type: floating point `1.5`, expected usize at line 1 column 41"},
    {"datum_unknown_key",
     outcome<Datum>,
     R"({"zero": 0})",
     "unknown field `zero`, expected one of `ground`, `offset`, `names`, `planes` at line 1 column 7"},

    {"plane_without_anchor",
     outcome<Plane>,
     R"({"label": "Bezugsebene", "offset": 9.6})",
     R"({"label":"Bezugsebene","anchor":null,"offset":9.6})"},
    {"plane_array_needs_anchor_element",
     outcome<Plane>,
     R"(["Bezugsebene", 9.6])",
     "invalid type: floating point `9.6`, expected usize at line 1 column 19"},
    {"plane_anchor_negative",
     outcome<Plane>,
     R"(["E", -1, 0])",
     "invalid value: integer `-1`, expected usize at line 1 column 8"},
    {"plane_missing_offset",
     outcome<Plane>,
     R"({"label": "E"})",
     "missing field `offset` at line 1 column 14"},
    {"plane_unknown_key",
     outcome<Plane>,
     R"({"z": 1})",
     "unknown field `z`, expected one of `label`, `anchor`, `offset` at line 1 column 4"},
};
// The names rows above fix how storey numbers work as keys. They are parsed as numbers, so "02"
// becomes 2, and written in numeric order, so 9 comes before 10. When a number appears twice the
// later name stays. A new case needs only a row in the table.
ORTVAL_RECORD_ROWS(HouseForms, rows);

// Fills each list of the building and sets the optional datum, so a key lost in writing or reading
// shows up as a difference. Other tests rely on its three storeys and on the item numbers given in
// the loop.
House sample_house() {
  House h;
  h.datum.ground = 1;
  h.datum.offset = 0.125;
  // The quotation marks inside the name make the writer escape them and the reader undo it.
  h.datum.names = {{0, "Keller"}, {3, "Dach \"oben\""}};
  // One plane has an anchor and one has none, so both the number and the written null are covered.
  // The offset -1e-7 adds a negative number of very small size.
  h.datum.planes = {{"Brüstung", 1, 0.9}, {"Null", std::nullopt, -1e-7}};
  h.stairs = {{1, {0.5, 1}, {0.5, 4.2}, 1.1, 17, 3, 0.05}};
  // The log entry copies the stair set on the line before, so h.stairs must be filled first;
  // indexing the empty vector would be undefined.
  h.stair_log = {{std::nullopt, h.stairs[0], h.stairs[0], "Treppe ins OG", "", 2.96, 2.5}};
  h.active = 2;
  for (int i = 0; i < 3; ++i) {
    Floor f;
    f.clear = 2.5 + i;
    f.plate = {{{0, 0}, {10, 0}, {10, 8}, {0, 8}}, 0.2, 0.16, 0.015, 0.05};
    // The values follow the member order of Item, where id, host and kind come after the
    // measurements. The JSON array form is different and starts with id and kind.
    Item wall{{0, 0}, {10, 0}, 0.365, 2.5, 0, 10u + i, 0, Kind::wall, false};
    // The door's host is the id of the wall in the same storey. In the last storey, i = 2, the
    // wall is 12 and the door 22 with host 12, the text that FailedReadLeavesNothingBehind
    // searches for.
    Item door{{1, 0}, {2.01, 0}, 0.365, 2.01, 0, 20u + i, 10u + i, Kind::door, true};
    f.plan = std::make_shared<const Doc>(Doc{{wall, door}});
    h.levels.push_back(f);
  }
  h.roof = {{{0, 0}, {10, 0}, {10, 8}}, 0.22, 0, 0, 0};
  return h;
}

// Both layouts must lead back to the same building. Reading creates new drawings, so the plan
// pointers differ and the comparison has to look at their content. Writing both once more also
// compares the bytes. The ASSERT lines come before each dereference, since a failed result has no
// value to use.
TEST(House, RoundTripOfAFilledBuilding) {
  const House h = sample_house();
  for (bool pretty : {false, true}) {
    auto text = pretty ? json::write_pretty(h) : json::write(h);
    ASSERT_TRUE(text) << text.error().text;
    auto back = json::read<House>(*text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_TRUE(json::equal(*back, h)) << *text;
    EXPECT_EQ(json::write(*back).value(), json::write(h).value());
  }
}

TEST(House, PrettyDatumLayout) {
  const Datum d{1, 0.125, {{0, "Keller"}}, {{"E", std::nullopt, 0.9}}};
  EXPECT_EQ(json::write_pretty(d).value(),
            "{\n  \"ground\": 1,\n  \"offset\": 0.125,\n  \"names\": {\n    \"0\": \"Keller\"\n  },\n"
            "  \"planes\": [\n    {\n      \"label\": \"E\",\n      \"anchor\": null,\n      \"offset\": "
            "0.9\n    }\n  ]\n}");
  // An empty names map and an empty planes list are left out, while ground and offset are written
  // even at zero. The offset keeps its decimal point as 0.0.
  EXPECT_EQ(json::write_pretty(Datum{}).value(), "{\n  \"ground\": 0,\n  \"offset\": 0.0\n}");
}

// Storeys may share one drawing in memory, but the text holds a full copy for each of them. The
// reader must therefore build separate drawings. A use count of 1 also shows that nothing besides
// the storey still holds on to the drawing.
TEST(House, ReadingGivesEveryStoreyItsOwnDrawing) {
  House h = sample_house();
  auto shared = std::make_shared<const Doc>();
  for (auto& f : h.levels) f.plan = shared;  // as after copying the model
  auto back = json::read<House>(json::write(h).value());
  ASSERT_TRUE(back) << back.error().text;
  ASSERT_EQ(back->levels.size(), 3u);
  EXPECT_NE(back->levels[0].plan, back->levels[1].plan);
  EXPECT_EQ(back->levels[0].plan.use_count(), 1);
}

TEST(House, OptionalBuildingOfTheDocument) {
  // Success of the read and presence of a building are two separate questions: for null the result
  // is good, yet the optional inside it is empty.
  auto none = json::read<std::optional<House>>("null");
  ASSERT_TRUE(none) << none.error().text;
  EXPECT_FALSE(none->has_value());
  auto some = json::read<std::optional<House>>(json::write(sample_house()).value());
  ASSERT_TRUE(some) << some.error().text;
  EXPECT_TRUE(some->has_value());
}

TEST(House, FailedReadLeavesNothingBehind) {
  const std::string good = json::write(sample_house()).value();
  std::string bad = good;
  // Searching from the end hits the last storey, so two storeys have already been read when the
  // error comes. The 9 replaced characters are exactly `"host":12`. If the sample's numbers change
  // and the text is not found, replace throws std::out_of_range, so keep this line in step with
  // sample_house().
  bad.replace(bad.rfind("\"host\":12"), 9, "\"host\":-1");  // the last storey's door
  auto r = json::read<House>(bad);
  ASSERT_FALSE(r);
  // Only part of the message is compared, because its column would move with each change to the
  // sample building.
  EXPECT_NE(r.error().text.find("expected u32"), std::string::npos) << r.error().text;
}

}  // namespace
