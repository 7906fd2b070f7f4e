/*
 * Checks the reading of RFC 3339 times and their writing in UTC. The first test hands the same
 * inputs to a Python script and compares seconds, fraction and written text; the second covers
 * what lies beyond Python's microseconds and the messages of refused input.
 */
#include "Grundlage/dates/date_time.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace grundlage::dates {
namespace {

// Offsets, leap days, century years and fractions, read by us and by Python's datetime.
TEST(DateTime, AgreesWithPython) {
  // At most six fraction digits, since Python's datetime holds no more. The years 0001 and 9999
  // are the ends of its range, and 1969 with .5 is a fraction before the epoch.
  const char* inputs[] = {
      "2020-12-05T01:00:00Z",
      "2020-12-05 02:00:00+01:00",
      "2020-12-05t01:00:00utc",
      "2020-12-05T01:00:00UTC",
      "2024-02-29T23:30:00-01:00",
      "2000-02-29T12:00:00+14:00",
      "1900-03-01T00:00:00Z",
      "1969-12-31T23:59:59.5Z",
      "1970-01-01T00:00:00.000001+00:00",
      "2023-12-31T23:59:59.125-05:30",
      "0001-01-01T00:00:00Z",
      "9999-12-31T23:59:59.999999Z",
      "2100-02-28T22:00:00-02:00",
      "2020-06-30T10:00:00.250000+23:59",
  };
  const ortval::test_files::TempFolder folder("ortval-date-time");
  const std::string path = (folder / "date_time_oracle.txt").string();
  {
    std::string lines;
    for (const char* in : inputs) lines += std::string(in) + '\n';
    ortval::test_files::write_new_file(path, lines);
  }
  // The input file must be complete before this call, as the script gets its path as the argument.
  std::istringstream oracle(testing::command_output(
      "/usr/bin/python3 " ORTVAL_SOURCE_DIR "/Grundlage/tests/dates/date_time_oracle.py " + path));
  for (const char* in : inputs) {
    std::int64_t seconds = 0;
    std::uint32_t micros = 0;
    std::string written;
    // The script's answers are read in input order, three fields for each; the written time must
    // hold no blank, or the following reads would shift.
    ASSERT_TRUE(oracle >> seconds >> micros >> written) << in;
    auto t = parse_rfc3339(in);
    ASSERT_TRUE(t) << in << ": " << t.error();
    EXPECT_EQ(t->seconds, seconds) << in;
    EXPECT_EQ(t->nanos, micros * 1000) << in;
    EXPECT_EQ(format_utc(*t), written) << in;
  }
}

TEST(DateTime, NanosecondsAndRefusals) {
  auto t = parse_rfc3339("2020-12-05T01:00:00.000000001Z");
  ASSERT_TRUE(t);
  EXPECT_EQ(format_utc(*t), "2020-12-05T01:00:00.000000001Z");
  // The reasons also fix which check speaks first: +0100 counts as too short, not as lacking a
  // colon.
  const std::pair<const char*, const char*> bad[] = {
      {"2020-12-05T01:00Z", "input contains invalid characters"},
      {"2020-12-05T01:00:00", "premature end of input"},
      {"2020-12-05T01:00:00Z x", "trailing input"},
      {"2021-02-29T01:00:00Z", "input is out of range"},
      {"2020-12-05T01:00:00+24:00", "input is out of range"},
      {"2020-12-05T24:00:00Z", "input is out of range"},
      {"2020-12-05T01:00:00.Z", "input contains invalid characters"},
      {"2020-12-05X01:00:00Z", "input contains invalid characters"},
      {"2020-12-05T01:00:00+0100", "premature end of input"},
  };
  for (auto [in, reason] : bad) {
    auto r = parse_rfc3339(in);
    ASSERT_FALSE(r) << in;
    EXPECT_EQ(r.error(), reason) << in;
  }
}

}  // namespace
}  // namespace grundlage::dates
