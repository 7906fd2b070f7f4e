// Stored scan reference: both record forms, the nested summary's messages, exact bytes and round trip.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/laserscan/scan.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::laserscan;
using grundlage::testing::outcome;
using grundlage::testing::Row;
namespace wolke = duzurazoruz::wolke;

// Positional form of the ten info fields. It stands both as an object member and as an array
// element in the rows below.
#define INFO R"(["ply", "Foot", 80, 2, 2, [0, 0, 0], [1, 1, 1], 2, null, []])"
#define INFO_WRITTEN                                                                                            \
  R"({"format":"ply","unit":"Foot","bytes":80,"records":2,"points":2,"min":[0.0,0.0,0.0],"max":[1.0,1.0,1.0],)" \
  R"("colors":2,"las":null,"poses":[]})"

// Keys may come in either order, but hash is always written first. Errors inside the nested info
// keep the column of the whole text: in the lower-case unit row, "foot" ends at column 21 of the
// full input.
const Row rows[] = {
    {"object",
     outcome<Scan>,
     R"({"info": )" INFO R"(, "hash": "ab"})",
     R"({"hash":"ab","info":)" INFO_WRITTEN "}"},
    {"array", outcome<Scan>, R"(["ab", )" INFO "]", R"({"hash":"ab","info":)" INFO_WRITTEN "}"},
    {"array_short",
     outcome<Scan>,
     R"(["ab"])",
     "invalid length 1, expected struct Scan with 2 elements at line 1 column 6"},
    {"missing_info", outcome<Scan>, R"({"hash": "ab"})", "missing field `info` at line 1 column 14"},
    {"extra_key",
     outcome<Scan>,
     R"({"hash": "ab", "frame": "Station"})",
     "unknown field `frame`, expected `hash` or `info` at line 1 column 22"},
    {"info_unit_lower_case",
     outcome<Scan>,
     R"(["ab", ["ply", "foot"]])",
     "unknown variant `foot`, expected one of `Metre`, `Centimetre`, `Millimetre`, `Foot` at line 1 column "
     "21"},
    {"hash_null", outcome<Scan>, "[null]", "invalid type: null, expected a string at line 1 column 5"},
    {"wrong_kind",
     outcome<Scan>,
     R"("ab")",
     "invalid type: string \"ab\", expected struct Scan at line 1 column 4"},
};
ORTVAL_RECORD_ROWS(ScanForms, rows);

TEST(ScanWritten, RoundTrip) {
  Scan s;
  s.hash = std::string(64, 'e');
  s.info.format = wolke::PointFormat::e57;
  s.info.bytes = 1u << 20;
  // Records and points differ on purpose, so swapping the two fields would break the comparison.
  s.info.records = 7;
  s.info.points = 6;
  // 0.1 has no exact binary form, so the written text must carry enough digits to give back the
  // identical double.
  s.info.min = {-3.5, 0.1, 2.0};
  s.info.max = {4.0, 8.25, 2.5};
  s.info.colors = 6;
  // The squares of the four ±0.5 values add up to 1, and the alternating signs would reveal a
  // changed order.
  s.info.poses = {{7, {1.0, 2.0, 0.5}, {0.5, -0.5, 0.5, -0.5}}};
  for (bool pretty : {false, true}) {
    // The compact and the indented text must read back to the same value, so the layout carries no
    // meaning.
    std::string text = pretty ? json::write_pretty(s).value() : json::write(s).value();
    auto back = json::read<Scan>(text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, s);
  }
}

}  // namespace
