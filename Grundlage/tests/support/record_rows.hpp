#pragma once
// One table row per case: the text read as some record, and the compact written form of what was read or
// the full reading error.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "Grundlage/json/scan.hpp"

namespace grundlage::testing {

template <class T>
std::string outcome(std::string_view text) {
  auto v = grundlage::json::read<T>(text);
  if (!v) return v.error().text;
  auto w = grundlage::json::write(*v);
  return w ? *w : "write refused: " + w.error().text;
}

struct Row {
  const char* name;
  std::string (*read)(std::string_view);
  std::string input;
  std::string expected;
};
inline void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

class RecordRows : public ::testing::TestWithParam<Row> {};

inline std::string row_name(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

// Reads the row once on every scan path the processor has (the plain loops and the vector ones), each of
// which must give the expected values and messages.
inline void expect_row(const Row& r) {
  const auto chosen = grundlage::json::scan_path();
  for (auto path : grundlage::json::scan_paths()) {
    grundlage::json::use_scan_path(path);
    EXPECT_EQ(r.read(r.input), r.expected)
        << "input: " << r.input << ", scan path " << grundlage::json::scan_path_name(path);
  }
  grundlage::json::use_scan_path(chosen);
}

}  // namespace grundlage::testing

// Runs every row of a table: ORTVAL_RECORD_ROWS(Suite, rows).
#define ORTVAL_RECORD_ROWS(suite, table)                    \
  class suite : public ::grundlage::testing::RecordRows {}; \
  TEST_P(suite, ReadThenWritten) {                          \
    ::grundlage::testing::expect_row(GetParam());           \
  }                                                         \
  INSTANTIATE_TEST_SUITE_P(Rows, suite, ::testing::ValuesIn(table), ::grundlage::testing::row_name)
