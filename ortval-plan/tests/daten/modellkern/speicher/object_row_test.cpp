// The object row body: both forms, missing item measures by kind, the parameters value, exact bytes.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/object_row.hpp"

namespace {
namespace json = grundlage::json;
using ortval::modellkern::speicher::Object;
namespace g = ortval::gebaeude;

// Gives the object written again in compact form, or the error text if reading fails, so one
// string comparison covers both kinds of row.
std::string reread(std::string_view text) {
  return grundlage::testing::outcome<Object>(text);
}

struct Row {
  const char* name;
  const char* input;
  const char* expected;
};
// Found by argument-dependent lookup, so it must stay in the namespace of Row. Without it
// GoogleTest would print the parameter's raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

class ObjectRowForms : public ::testing::TestWithParam<Row> {};
TEST_P(ObjectRowForms, ReadThenWritten) {
  const Row& r = GetParam();
  EXPECT_EQ(reread(r.input), r.expected) << "input: " << r.input;
}

// The full written item for a line given by id, kind and end point alone: the start falls to (0,
// 0), the thickness to 0.24 and the height to 3.0. back_swing is left out while it is false.
#define LINE_ITEM \
  R"({"id":4,"kind":"line","a":{"x":0.0,"y":0.0},"b":{"x":1.0,"y":0.0},"thick":0.24,"height":3.0,"sill":0.0,"host":0})"

const Row rows[] = {
    {"object_form",
     R"({"parameters": "drawing", "item": {"id": 4, "kind": "line", "b": {"x": 1, "y": 0}}})",
     "{\"item\":" LINE_ITEM ",\"parameters\":\"drawing\"}"},
    {"array_form",
     R"([{"id": 4, "kind": "line", "b": [1, 0]}, "drawing"])",
     "{\"item\":" LINE_ITEM ",\"parameters\":\"drawing\"}"},
    {"drawing_as_unit_object",
     R"({"item": {"id": 4, "kind": "line", "b": [1, 0]}, "parameters": {"drawing": null}})",
     "{\"item\":" LINE_ITEM ",\"parameters\":\"drawing\"}"},
    {"window_measures_by_kind",
     R"([{"id": 2, "kind": "window", "host": 1}, "drawing"])",
     R"({"item":{"id":2,"kind":"window","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":1.5,)"
     R"("sill":0.9,"host":1},"parameters":"drawing"})"},
    {"door_measures_by_kind",
     R"([{"kind": "door", "thick": null, "back_swing": true}, "drawing"])",
     R"({"item":{"id":0,"kind":"door","a":{"x":0.0,"y":0.0},"b":{"x":0.0,"y":0.0},"thick":0.24,"height":2.1,)"
     R"("sill":0.0,"host":0,"back_swing":true},"parameters":"drawing"})"},
    {"wall_with_frame",
     R"([{"id": 1, "b": [6, 0]}, {"wall": [[0, 0], [1, 0], [-0.0, 1], 6]}])",
     R"({"item":{"id":1,"kind":"wall","a":{"x":0.0,"y":0.0},"b":{"x":6.0,"y":0.0},"thick":0.24,"height":3.0,)"
     R"("sill":0.0,"host":0},"parameters":{"wall":{"origin":{"x":0.0,"y":0.0},"tangent":{"x":1.0,"y":0.0},)"
     R"("normal":{"x":-0.0,"y":1.0},"length":6.0}}})"},
    {"window_with_opening",
     R"([{"id": 2, "kind": "window", "a": [2, 1], "b": [3.5, 1], "host": 1},)"
     R"( {"opening": [{"project": "p", "token": "7"}, 2.75, 1.5, 0.9, 1.5, false]}])",
     R"({"item":{"id":2,"kind":"window","a":{"x":2.0,"y":1.0},"b":{"x":3.5,"y":1.0},"thick":0.24,"height":1.5,)"
     R"("sill":0.9,"host":1},"parameters":{"opening":{"host":{"project":"p","token":"7"},"center":2.75,)"
     R"("width":1.5,"sill":0.9,"height":1.5,"reversed":false}}})"},
    {"only_item", R"([{}])", "invalid length 1, expected struct Object with 2 elements at line 1 column 4"},
    {"three_elements", R"([{}, "drawing", 1])", "trailing characters at line 1 column 17"},
    {"missing_parameters", R"({"item": {}})", "missing field `parameters` at line 1 column 12"},
    {"missing_item", R"({"parameters": "drawing"})", "missing field `item` at line 1 column 25"},
    {"unknown_key",
     R"({"item": {}, "parameters": "drawing", "note": 1})",
     "unknown field `note`, expected `item` or `parameters` at line 1 column 44"},
    {"duplicate_item", R"({"item": {}, "item": {}})", "duplicate field `item` at line 1 column 19"},
    {"parameters_number", R"({"item": {}, "parameters": 0})", "expected value at line 1 column 28"},
    {"parameters_second_member",
     R"({"item": {}, "parameters": {"drawing": null, "wall": null}})",
     "expected value at line 1 column 43"},
    {"parameters_bare_wall",
     R"({"item": {}, "parameters": "wall"})",
     "invalid type: unit variant, expected newtype variant at line 1 column 33"},
    {"parameters_unknown",
     R"({"item": {}, "parameters": "door"})",
     "unknown variant `door`, expected one of `wall`, `opening`, `drawing` at line 1 column 33"},
    {"frame_without_length",
     R"([{}, {"wall": {"origin": [0, 0], "tangent": [1, 0], "normal": [0, 1]}}])",
     "missing field `length` at line 1 column 69"},
    {"item_unknown_key",
     R"([{"width": 1}, "drawing"])",
     "unknown field `width`, expected one of `id`, `kind`, `a`, `b`, `thick`, `height`, `sill`, `host`, "
     "`back_swing` at line 1 column 9"},
    {"not_a_record",
     R"("drawing")",
     "invalid type: string \"drawing\", expected struct Object at line 1 column 9"},
};
// The row name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ObjectRowForms, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectRowRoundTrip, EveryParametersVariant) {
  // The values follow the field order a, b, thick, height, sill, id, host, kind, back_swing. The
  // number after the sill is therefore the id and the next one the host.
  g::Item wall{{0, 1}, {6, 1}, 0.3, 2.75, 0, 1, 0, g::Kind::wall, false};
  // The door runs against its wall, from x = 3.5 to x = 2, which is why its opening below is
  // marked reversed. Its center is (3.5 + 2) / 2 = 2.75 and its width 1.5, measured from the
  // wall's origin at x = 0.
  g::Item door{{3.5, 1}, {2, 1}, 0.3, 2.01, 0.02, 2, 1, g::Kind::door, true};
  g::Item lamp{{1, 1}, {1, 1}, 0.1, 0.2, 2.5, 3, 0, g::Kind::light, false};
  // One object for each of the three parameter variants. The wall's normal holds -0.0, which
  // compares equal to 0.0, so this test would not notice a lost sign; the exact text in the
  // wall_with_frame row does.
  Object rows[] = {
      {wall, g::Parameters{g::Frame{{0, 1}, {1, 0}, {-0.0, 1}, 6}}},
      {door, g::Parameters{g::Opening{{"p", "element/k0"}, 2.75, 1.5, 0.02, 2.01, true, true}}},
      {lamp, g::Parameters{g::NoParameters{}}},
  };
  for (const Object& o : rows) {
    for (bool pretty : {false, true}) {
      // Declared inside the loop so that the compact and the indented text each start from an
      // empty string.
      std::string text;
      ASSERT_TRUE(json::write_into(text, o, pretty));
      auto back = json::read<Object>(text);
      ASSERT_TRUE(back) << back.error().text;
      EXPECT_EQ(*back, o) << text;
    }
  }
}

}  // namespace
