// Stair runs and stair log entries: both forms, missing, repeated and undeclared keys, integer kinds, the
// written bytes and round trips.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/stufen/stair.hpp"

namespace {
namespace json = grundlage::json;
using ortval::stufen::Log;
using ortval::stufen::Stair;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// The compact form in which a run is written, whichever way it was read: fixed key order, points
// as objects, no spaces, measures with a decimal part and counts without one. The object,
// shuffled-key and array rows all expect these exact bytes, so a change to key order or number
// format fails all three.
constexpr const char* kStair =
    R"({"lower":0,"start":{"x":0.0,"y":0.0},"end":{"x":3.0,"y":0.0},"width":1.0,"rises":16,"covered":5,"margin":0.05})";
// Flights that are absent are written as `null` rather than left out, so an entry read without
// them gets three keys more on writing. Four rows below meet in this text.
constexpr const char* kBareLog =
    R"({"original":null,"proposed":null,"applied":null,"task":"Treppe kürzen","question":"","height":2.8,"clear":2.1})";

// A row's last text is either the written record or the error message. Columns count from 1 and
// show where the reader stopped: an array of 6 at its closing bracket (31), an array of 8 at the
// surplus element (39), an undeclared key at its closing quote (21). Counts must be spelled as
// integers, so `16.0` and `1e1` fail although whole, and 18446744073709551616, one above the
// 64-bit range, turns into a floating point value. A run refuses undeclared keys, while a log
// entry skips them but still checks their syntax. A log object may omit its flights; a log array
// needs all seven elements.
const Row kRows[] = {
    {"stair object",
     outcome<Stair>,
     R"({"lower": 0, "start": {"x": 0, "y": 0}, "end": {"x": 3, "y": 0}, "width": 1.0, "rises": 16,
        "covered": 5, "margin": 0.05})",
     kStair},
    {"stair keys in any order, written from lower",
     outcome<Stair>,
     R"({"margin": 0.05, "covered": 5, "rises": 16, "width": 1, "end": [3, 0], "start": [0, 0], "lower": 0})",
     kStair},
    {"stair array", outcome<Stair>, "[0, [0, 0], [3, 0], 1.0, 16, 5, 0.05]", kStair},
    {"stair array of 6",
     outcome<Stair>,
     "[0, [0, 0], [3, 0], 1.0, 16, 5]",
     "invalid length 6, expected struct Stair with 7 elements at line 1 column 31"},
    {"stair array of 8",
     outcome<Stair>,
     "[0, [0, 0], [3, 0], 1.0, 16, 5, 0.05, 1]",
     "trailing characters at line 1 column 39"},
    {"stair undeclared key",
     outcome<Stair>,
     R"({"lower": 0, "flight": 2})",
     "unknown field `flight`, expected one of `lower`, `start`, `end`, `width`, `rises`, `covered`, `margin` "
     "at line 1 "
     "column 21"},
    {"stair missing margin",
     outcome<Stair>,
     R"({"lower": 0, "start": [0, 0], "end": [3, 0], "width": 1, "rises": 16, "covered": 5})",
     "missing field `margin` at line 1 column 83"},
    {"stair repeated lower",
     outcome<Stair>,
     R"({"lower": 0, "lower": 1})",
     "duplicate field `lower` at line 1 column 20"},
    {"stair rises negative",
     outcome<Stair>,
     "[0, [0, 0], [3, 0], 1.0, -1, 5, 0.05]",
     "invalid value: integer `-1`, expected usize at line 1 column 27"},
    {"stair rises with fraction",
     outcome<Stair>,
     "[0, [0, 0], [3, 0], 1.0, 16.0, 5, 0.05]",
     "invalid type: floating point `16.0`, expected usize at line 1 column 29"},
    {"stair rises with exponent",
     outcome<Stair>,
     "[0, [0, 0], [3, 0], 1.0, 1e1, 5, 0.05]",
     "invalid type: floating point `10.0`, expected usize at line 1 column 28"},
    {"stair lower beyond 64 bits",
     outcome<Stair>,
     "[18446744073709551616, [0, 0], [3, 0], 1.0, 16, 5, 0.05]",
     "invalid type: floating point `18446744073709552000.0`, expected usize at line 1 column 21"},
    {"stair width as text",
     outcome<Stair>,
     R"([0, [0, 0], [3, 0], "1", 16, 5, 0.05])",
     "invalid type: string \"1\", expected f64 at line 1 column 23"},
    {"stair start with three coordinates",
     outcome<Stair>,
     "[0, [0, 0, 0], [3, 0], 1.0, 16, 5, 0.05]",
     "trailing characters at line 1 column 12"},
    {"stair null", outcome<Stair>, "null", "invalid type: null, expected struct Stair at line 1 column 4"},
    {"stair leading zero",
     outcome<Stair>,
     "[01, [0, 0], [3, 0], 1.0, 16, 5, 0.05]",
     "invalid number at line 1 column 3"},
    {"stair trailing comma",
     outcome<Stair>,
     "[0, [0, 0], [3, 0], 1.0, 16, 5, 0.05,]",
     "trailing comma at line 1 column 38"},

    {"log without flights",
     outcome<Log>,
     R"({"task": "Treppe kürzen", "question": "", "height": 2.8, "clear": 2.1})",
     kBareLog},
    {"log with null flights",
     outcome<Log>,
     R"({"original": null, "task": "Treppe kürzen", "question": "", "applied": null, "height": 2.8, "clear": 2.1})",
     kBareLog},
    {"log array", outcome<Log>, R"([null, null, null, "Treppe kürzen", "", 2.8, 2.1])", kBareLog},
    {"log array without its last element",
     outcome<Log>,
     R"([null, null, null, "Treppe kürzen", "", 2.8])",
     "invalid length 6, expected struct Log with 7 elements at line 1 column 45"},
    {"log array without the flights",
     outcome<Log>,
     R"([])",
     "invalid length 0, expected struct Log with 7 elements at line 1 column 2"},
    {"log skips undeclared keys, twice and deeply nested",
     outcome<Log>,
     R"({"note": {"a": [1, [2, {"b": null}]]}, "task": "Treppe kürzen", "note": "x", "question": "",
        "height": 2.8, "clear": 2.1})",
     kBareLog},
    {"log skipped value must be well formed",
     outcome<Log>,
     R"({"note": [1, ], "task": "t"})",
     "trailing comma at line 1 column 14"},
    {"log missing height",
     outcome<Log>,
     R"({"task": "t", "question": "", "clear": 2.1})",
     "missing field `height` at line 1 column 43"},
    {"log repeated flight after null",
     outcome<Log>,
     R"({"original": null, "original": null})",
     "duplicate field `original` at line 1 column 29"},
    {"log flight as array and object",
     outcome<Log>,
     R"({"original": [0, [0, 0], [3, 0], 1, 16, 5, 0.05], "applied": )"
     R"({"lower": 0, "start": [0, 0], "end": [3, 0], "width": 1, "rises": 16, "covered": 5,
        "margin": 0.05}, "task": "t", "question": "q", "height": 0, "clear": -0.0})",
     R"({"original":)"
     "{\"lower\":0,\"start\":{\"x\":0.0,\"y\":0.0},\"end\":{\"x\":3.0,\"y\":0.0},\"width\":1.0,"
     "\"rises\":16,\"covered\":5,\"margin\":0.05}"
     R"(,"proposed":null,"applied":)"
     "{\"lower\":0,\"start\":{\"x\":0.0,\"y\":0.0},\"end\":{\"x\":3.0,\"y\":0.0},"
     "\"width\":1.0,\"rises\":16,\"covered\":5,\"margin\":0.05}"
     R"(,"task":"t","question":"q","height":0.0,"clear":-0.0})"},
    {"log bad flight ends the read",
     outcome<Log>,
     R"({"applied": [0, [0, 0], [3, 0], 1, 16, -5, 0.05], "task": "t"})",
     "invalid value: integer `-5`, expected usize at line 1 column 41"},
    {"log texts escaped on writing",
     outcome<Log>,
     R"({"task": "Lauf \"A\"\n\u00e4\u001f/", "question": "", "height": 1, "clear": 2})",
     R"({"original":null,"proposed":null,"applied":null,"task":"Lauf \"A\"\nä\u001f/","question":"","height":1.0,"clear":2.0})"},
    {"log task as number",
     outcome<Log>,
     R"({"task": 5})",
     "invalid type: integer `5`, expected a string at line 1 column 10"},
    {"log as string",
     outcome<Log>,
     R"("log")",
     "invalid type: string \"log\", expected struct Log at line 1 column 5"},
};

TEST(StairRecords, ReadThenWritten) {
  for (const Row& r : kRows) {
    // The comparison below does not stop the loop, so the trace is what ties a failure to its row.
    SCOPED_TRACE(r.name);
    // Reading yields one string for success and failure alike, so a row that should fail but is
    // accepted shows up as a plain text difference.
    EXPECT_EQ(r.read(r.input), r.expected) << "input: " << r.input;
  }
}

// The flight of the built-in example house and a log entry around it.
Stair example_flight() {
  // The values are positional and follow the written key order: lower, start, end, width, rises,
  // covered, margin. A field added in the middle of the struct would shift the ones after it, here
  // 18 rises, 4 covered and a margin of 0.04.
  return {0, {10.65, 7.1}, {10.65, 3.02}, 1.04, 18, 4, 0.04};
}

TEST(StairRecords, RoundTripsInBothLayouts) {
  Stair changed = example_flight();
  changed.lower = 3;
  changed.covered = 7;
  // Neither -0.1 nor 1e-7 has an exact binary form. The equality checks below therefore hold only
  // if the written digits lead back to the very same double, and the small value also tests how
  // tiny numbers are spelled.
  changed.end = {-0.1, 1e-7};
  // One flight is empty between two that differ, so a reader that mixed up the three places would
  // not get an equal entry back.
  const Log log{
      example_flight(), std::nullopt, changed, "Treppe um 0,2 m kürzen", "Übergang zum Belag?", 2.95, 2.2};
  for (bool pretty : {false, true}) {
    SCOPED_TRACE(pretty ? "pretty" : "compact");
    auto stair_text = pretty ? json::write_pretty(example_flight()) : json::write(example_flight());
    // The text is dereferenced on the next line, so a failed write has to end the test here. An
    // ASSERT leaves the whole test function, which means a failure in the compact pass also skips
    // the pretty one.
    ASSERT_TRUE(stair_text) << stair_text.error().text;
    auto stair = json::read<Stair>(*stair_text);
    ASSERT_TRUE(stair) << stair.error().text;
    EXPECT_EQ(*stair, example_flight());

    auto log_text = pretty ? json::write_pretty(log) : json::write(log);
    ASSERT_TRUE(log_text) << log_text.error().text;
    auto back = json::read<Log>(*log_text);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(*back, log);
  }
  // A round trip alone would still pass if writer and reader changed in the same way. Comparing
  // the bytes as well pins key order and number spelling for files that already exist.
  EXPECT_EQ(
      json::write(example_flight()).value(),
      R"({"lower":0,"start":{"x":10.65,"y":7.1},"end":{"x":10.65,"y":3.02},"width":1.04,"rises":18,"covered":4,)"
      R"("margin":0.04})");
}

TEST(StairRecords, PrettyLayout) {
  const Log log{std::nullopt, std::nullopt, example_flight(), "Lauf", "", 2.8, 2.5};
  // Pins two spaces of indent per level, one space after each colon, a line for each key even
  // inside the small points, and no line break at the end. Empty flights remain as `null` and the
  // empty question as `""`.
  EXPECT_EQ(json::write_pretty(log).value(),
            "{\n"
            "  \"original\": null,\n"
            "  \"proposed\": null,\n"
            "  \"applied\": {\n"
            "    \"lower\": 0,\n"
            "    \"start\": {\n"
            "      \"x\": 10.65,\n"
            "      \"y\": 7.1\n"
            "    },\n"
            "    \"end\": {\n"
            "      \"x\": 10.65,\n"
            "      \"y\": 3.02\n"
            "    },\n"
            "    \"width\": 1.04,\n"
            "    \"rises\": 18,\n"
            "    \"covered\": 4,\n"
            "    \"margin\": 0.04\n"
            "  },\n"
            "  \"task\": \"Lauf\",\n"
            "  \"question\": \"\",\n"
            "  \"height\": 2.8,\n"
            "  \"clear\": 2.5\n"
            "}");
}

// A run whose measure is not a number would be written as a value that no longer reads back; the write is
// refused and the buffer keeps what it held.
TEST(StairRecords, NonFiniteMeasureRefusesTheWrite) {
  Stair s = example_flight();
  // The other measures stay finite, so the margin alone can cause the refusal.
  s.margin = std::numeric_limits<double>::quiet_NaN();
  // The buffer starts with a character of its own; from an empty one, a writer that cleared the
  // buffer on failure could not be told from one that restored it.
  std::string out = "[";
  // The bad margin is the last key of the third flight, with two flights and six keys ahead of it.
  // Any of that text left in the buffer would show up in the comparison with `[` below.
  auto done = json::write_into(out, Log{std::nullopt, std::nullopt, s, "t", "", 1, 2}, false);
  ASSERT_FALSE(done);
  EXPECT_EQ(out, "[");
  EXPECT_FALSE(done.error().text.empty());
}

}  // namespace
