// Point-cloud source summary: both record forms, enumeration spellings, number kinds, exact bytes.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Duzurazoruz/src/wolke/info.hpp"
#include "Grundlage/tests/support/record_rows.hpp"

namespace {
namespace json = grundlage::json;
using namespace duzurazoruz::wolke;
using grundlage::testing::outcome;
using grundlage::testing::Row;

// A text point list: no quantisation, no stations.
#define XYZ_HEAD R"("format": "xyz", "unit": "Metre", "bytes": 1200, "records": 40, "points": 40, )"
// XYZ_HEAD ends in a comma and a space, so another field must follow it directly. With this box it
// gives the first eight of the ten fields and leaves `las` and `poses` to the row. As macros they
// can be joined with neighbouring string literals, which a constant could not.
#define XYZ_BOX R"("min": [0, 0, 0], "max": [1.5, 2, 3], "colors": 0)"
// The one text that all accepted spellings of this list come down to: no spaces, a fixed field
// order, counts as plain integers, whole coordinates with `.0`, and an absent `las` as null. A
// coordinate given as 2 is written as 2.0.
constexpr const char* xyz_written =
    R"({"format":"xyz","unit":"Metre","bytes":1200,"records":40,"points":40,"min":[0.0,0.0,0.0],)"
    R"("max":[1.5,2.0,3.0],"colors":0,"las":null,"poses":[]})";

// The columns are the row's name, the type it reads, the input, and the expected outcome: the text
// written back, or the message if the input is refused. Positions in messages count from 1 and
// depend on every character before them, so adding a space to an input moves them. In
// `array_form_ends_after_colors` the closing bracket is character 57, which is the column
// reported. The array form needs all ten elements, even a null `las`, while the object form may
// leave `las` out.
const Row rows[] = {
    {"xyz_object", outcome<Info>, "{" XYZ_HEAD XYZ_BOX R"(, "poses": []})", xyz_written},
    {"xyz_las_null_same_as_absent",
     outcome<Info>,
     "{" XYZ_HEAD XYZ_BOX R"(, "las": null, "poses": []})",
     xyz_written},
    {"keys_in_any_order",
     outcome<Info>,
     R"({"poses": [], "colors": 0, "max": [1.5, 2, 3], "min": [0, 0, 0], "points": 40, "records": 40,)"
     R"( "bytes": 1200, "unit": {"Metre": null}, "format": {"xyz": null}})",
     xyz_written},
    {"array_form",
     outcome<Info>,
     R"(["xyz", "Metre", 1200, 40, 40, [0, 0, 0], [1.5, 2, 3], 0, null, []])",
     xyz_written},
    {"array_form_ends_after_colors",
     outcome<Info>,
     R"(["xyz", "Metre", 1200, 40, 40, [0, 0, 0], [1.5, 2, 3], 0])",
     "invalid length 8, expected struct Info with 10 elements at line 1 column 57"},
    {"array_form_without_poses",
     outcome<Info>,
     R"(["xyz", "Metre", 1200, 40, 40, [0, 0, 0], [1.5, 2, 3], 0, null])",
     "invalid length 9, expected struct Info with 10 elements at line 1 column 63"},
    {"array_form_eleven",
     outcome<Info>,
     R"(["xyz", "Metre", 1200, 40, 40, [0, 0, 0], [1.5, 2, 3], 0, null, [], 0])",
     "trailing characters at line 1 column 69"},
    {"las_quantisation",
     outcome<Info>,
     R"({"format": "las", "unit": "Foot", "bytes": 18446744073709551615, "records": 3, "points": 2,)"
     R"( "min": [-1e-7, 0.1, 1e16], "max": [2, 3, 4], "colors": 2, "las": [[0.001, 0.001, 0.01], [100, -200, 0]],)"
     R"( "poses": []})",
     R"({"format":"las","unit":"Foot","bytes":18446744073709551615,"records":3,"points":2,)"
     R"("min":[-1e-7,0.1,1e16],"max":[2.0,3.0,4.0],"colors":2,"las":[[0.001,0.001,0.01],[100.0,-200.0,0.0]],)"
     R"("poses":[]})"},
    {"las_one_triple",
     outcome<Info>,
     "{" XYZ_HEAD XYZ_BOX R"(, "las": [[1, 1, 1]], "poses": []})",
     "invalid length 1, expected an array of length 2 at line 1 column 148"},
    {"las_triple_null",
     outcome<Info>,
     "{" XYZ_HEAD XYZ_BOX R"(, "las": [[1, 1, 1], null], "poses": []})",
     "invalid type: null, expected an array of length 3 at line 1 column 153"},
    {"las_triple_short",
     outcome<Info>,
     "{" XYZ_HEAD XYZ_BOX R"(, "las": [[1, 1, 1], [1, 1]], "poses": []})",
     "invalid length 2, expected an array of length 3 at line 1 column 155"},
    {"unit_lower_case",
     outcome<Info>,
     R"({"format": "xyz", "unit": "metre"})",
     "unknown variant `metre`, expected one of `Metre`, `Centimetre`, `Millimetre`, `Foot` at line 1 column "
     "33"},
    {"format_upper_case",
     outcome<Info>,
     R"({"format": "LAS"})",
     "unknown variant `LAS`, expected one of `xyz`, `ply`, `e57`, `las`, `laz` at line 1 column 16"},
    {"unit_object_with_value",
     outcome<Info>,
     R"({"format": "xyz", "unit": {"Metre": 1}})",
     "invalid type: integer `1`, expected unit at line 1 column 37"},
    {"bytes_with_exponent",
     outcome<Info>,
     R"({"format": "xyz", "unit": "Metre", "bytes": 1e3})",
     "invalid type: floating point `1000.0`, expected u64 at line 1 column 47"},
    {"points_with_fraction",
     outcome<Info>,
     R"({"format": "xyz", "unit": "Metre", "bytes": 1, "records": 1, "points": 10.0})",
     "invalid type: floating point `10.0`, expected u64 at line 1 column 75"},
    {"points_negative",
     outcome<Info>,
     R"({"format": "xyz", "unit": "Metre", "bytes": 1, "records": 1, "points": -1})",
     "invalid value: integer `-1`, expected u64 at line 1 column 73"},
    {"bytes_beyond_64_bits",
     outcome<Info>,
     R"({"format": "xyz", "unit": "Metre", "bytes": 18446744073709551616})",
     "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 64"},
    {"missing_poses", outcome<Info>, "{" XYZ_HEAD XYZ_BOX "}", "missing field `poses` at line 1 column 129"},
    {"first_missing_reported",
     outcome<Info>,
     R"({"poses": [], "unit": "Metre"})",
     "missing field `format` at line 1 column 30"},
    {"duplicate_key",
     outcome<Info>,
     R"({"format": "xyz", "format": "ply"})",
     "duplicate field `format` at line 1 column 26"},
    {"extra_key",
     outcome<Info>,
     R"({"format": "xyz", "hash": "ab"})",
     "unknown field `hash`, expected one of `format`, `unit`, `bytes`, `records`, `points`, `min`, `max`, "
     "`colors`, `las`, `poses` at line 1 column 24"},
    {"min_short",
     outcome<Info>,
     R"(["xyz", "Metre", 1, 1, 1, [0, 0]])",
     "invalid length 2, expected an array of length 3 at line 1 column 32"},
    {"min_null",
     outcome<Info>,
     R"(["xyz", "Metre", 1, 1, 1, null])",
     "invalid type: null, expected an array of length 3 at line 1 column 30"},
    {"not_a_record",
     outcome<Info>,
     R"("xyz")",
     "invalid type: string \"xyz\", expected struct Info at line 1 column 5"},
    {"e57_stations",
     outcome<Info>,
     "{"
     R"("format": "e57", "unit": "Metre", "bytes": 9000, "records": 5, "points": 4, )" XYZ_BOX
     R"(, "poses": [{"count": 2, "t": [1, 2, 3], "q": [1, 0, 0, 0]}, [3, [0, 0, 0], [0.5, 0.5, 0.5, 0.5]]]})",
     R"({"format":"e57","unit":"Metre","bytes":9000,"records":5,"points":4,"min":[0.0,0.0,0.0],)"
     R"("max":[1.5,2.0,3.0],"colors":0,"las":null,"poses":[{"count":2,"t":[1.0,2.0,3.0],"q":[1.0,0.0,0.0,0.0]},)"
     R"({"count":3,"t":[0.0,0.0,0.0],"q":[0.5,0.5,0.5,0.5]}]})"},
    {"pose_q_three",
     outcome<Pose>,
     R"({"count": 1, "t": [0, 0, 0], "q": [1, 0, 0]})",
     "invalid length 3, expected an array of length 4 at line 1 column 43"},
    {"pose_t_four",
     outcome<Pose>,
     R"({"count": 1, "t": [0, 0, 0, 0]})",
     "trailing characters at line 1 column 29"},
    {"pose_extra_key",
     outcome<Pose>,
     R"({"count": 1, "t": [0, 0, 0], "q": [1, 0, 0, 0], "frame": 0})",
     "unknown field `frame`, expected one of `count`, `t`, `q` at line 1 column 55"},
    {"pose_array_short",
     outcome<Pose>,
     "[1, [0, 0, 0]]",
     "invalid length 2, expected struct Pose with 3 elements at line 1 column 14"},
    {"pose_wrong_kind",
     outcome<Pose>,
     "7",
     "invalid type: integer `7`, expected struct Pose at line 1 column 1"},
    {"bytes_leading_zero",
     outcome<Info>,
     R"({"format": "xyz", "unit": "Metre", "bytes": 01})",
     "invalid number at line 1 column 46"},
    {"unclosed",
     outcome<Info>,
     R"({"format": "xyz", "unit": "Metre")",
     "EOF while parsing an object at line 1 column 33"},
};
ORTVAL_RECORD_ROWS(InfoForms, rows);

// A value with stations whose numbers are hard on the text form: large counts, negative and tiny
// fractions, and both ends of the double range.
Info e57_sample() {
  Info i;
  i.format = PointFormat::e57;
  i.unit = PointUnit::metre;
  // 2^37: cut to 32 bits this would come back as 0.
  i.bytes = 137438953472;
  i.records = 2000000000;
  i.points = 1999999999;
  i.min = {-1e8, -0.000123, 3.25};
  // 5e-324 is the smallest positive double and 1.7976931348623157e308 the largest finite one.
  // Rounding either while writing or reading could turn it into zero or infinity.
  i.max = {1e8, 5e-324, 1.7976931348623157e308};
  i.colors = 7;
  // The station counts add up to `records` (1999999999 + 1 = 2000000000), not to `points`, which
  // is one less.
  i.poses = {{1999999999, {1.5, -2.25, 1e-7}, {0.7071067811865476, 0, 0.7071067811865475, 0}},
             {1, {0, 0, 0}, {1, 0, 0, 0}}};
  return i;
}

// First one fixed text pins down the indented layout, then three values go out and come back
// through both layouts.
TEST(InfoWritten, PrettyFormAndRoundTrips) {
  Info ply;
  ply.format = PointFormat::ply;
  ply.unit = PointUnit::millimetre;
  ply.bytes = 5;
  ply.records = 2;
  ply.points = 1;
  // `min`, `colors`, `las` and `poses` are left at their defaults, which the text below expects as
  // zeros, 0, null and an empty list.
  ply.max = {0.5, 0.25, 0.125};
  // Two spaces per level, one array element per line, empty lists kept as `[]`, and no line break
  // at the end.
  EXPECT_EQ(json::write_pretty(ply).value(),
            "{\n  \"format\": \"ply\",\n  \"unit\": \"Millimetre\",\n  \"bytes\": 5,\n  \"records\": 2,\n"
            "  \"points\": 1,\n  \"min\": [\n    0.0,\n    0.0,\n    0.0\n  ],\n  \"max\": [\n    0.5,\n"
            "    0.25,\n    0.125\n  ],\n  \"colors\": 0,\n  \"las\": null,\n  \"poses\": []\n}");

  // Turns the station sample into a LAZ summary: the stations go and a scale with its offset comes
  // in, so the round trip also covers a filled `las`.
  Info laz = e57_sample();
  laz.format = PointFormat::laz;
  laz.unit = PointUnit::centimetre;
  laz.poses.clear();
  // -0.0 equals 0.0 when doubles are compared, so comparing values cannot show a lost sign. The
  // comparison of the written texts below can.
  laz.las = LasScale{{{0.01, 0.01, 0.001}, {-500000.5, 5e6, -0.0}}};
  for (const Info& i : {ply, e57_sample(), laz}) {
    for (bool pretty : {false, true}) {
      std::string text = pretty ? json::write_pretty(i).value() : json::write(i).value();
      auto back = json::read<Info>(text);
      // Must stop here on a failed read, since the next lines dereference `back`.
      ASSERT_TRUE(back) << back.error().text;
      EXPECT_EQ(*back, i) << text;
      // Written compactly in both rounds, so a value read from the indented text has to give the
      // same bytes as the original.
      EXPECT_EQ(json::write(*back).value(), json::write(i).value());
    }
  }
}

TEST(InfoWritten, OpenBoxIsRefusedNotWrittenAsNull) {
  // A box still at its start values would be written as null and could not be read back.
  Info i = e57_sample();
  // A single infinite bound among finite numbers has to be enough for the refusal.
  i.min[1] = std::numeric_limits<double>::infinity();
  // Filled beforehand, so the last check can tell an untouched string from one that was cleared or
  // partly written.
  std::string out = "kept";
  auto w = json::write_into(out, i, false);
  ASSERT_FALSE(w);
  // The message names the field, not which of its three numbers is to blame.
  EXPECT_EQ(w.error().text, "Der Wert von `min` ist keine endliche Zahl und kann nicht gespeichert werden.");
  EXPECT_EQ(out, "kept");
}

}  // namespace
