#pragma once
// One table row per case of a value check: a change made to a valid fixture, and the check's message
// (empty when the changed value still passes).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace grundlage::testing {

template <class T>
struct CheckRow {
  const char* name;
  void (*change)(T&);
  const char* message;
};
template <class T>
void PrintTo(const CheckRow<T>& r, std::ostream* os) {
  *os << r.name;
}

// The check's message, or the empty text when it passes.
template <class R>
std::string message_of(const R& result) {
  return result ? std::string() : result.error().text;
}

}  // namespace grundlage::testing

// Runs every row of a table: ORTVAL_CHECK_ROWS(Suite, T, rows, fixture(), check), where check(const T&)
// returns a Result.
#define ORTVAL_CHECK_ROWS(suite, T, table, fixture, check)                                  \
  class suite : public ::testing::TestWithParam<::grundlage::testing::CheckRow<T>> {};      \
  TEST_P(suite, FirstFailingRule) {                                                         \
    T value = fixture;                                                                      \
    GetParam().change(value);                                                               \
    EXPECT_EQ(::grundlage::testing::message_of(check(value)), GetParam().message);          \
  }                                                                                         \
  INSTANTIATE_TEST_SUITE_P(Cases, suite, ::testing::ValuesIn(table), [](const auto& info) { \
    return std::string(info.param.name);                                                    \
  })
