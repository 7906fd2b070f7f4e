// The typed length reader: units, decimal comma, white space, refusals and the magnitude limit.
#include "ortval-plan/src/modell/detail/ui/length.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/tests/support/outcome.hpp"

namespace {

using ortval::detail_ui::parse_length_input;

constexpr const char* chars = "Eine Länge in mm, cm oder m eingeben.";
constexpr const char* unreadable = "Ungültiges Längenmaß. Beispiel 90 cm.";

TEST(ParseLengthInput, Table) {
  struct Row {
    const char* text;
    double metres;  // used when error is null
    const char* error;
  } rows[] = {
      {"3,25", 3.25, nullptr},     {"3.25", 3.25, nullptr},   {"325 cm", 3.25, nullptr},
      {"3250 MM", 3.25, nullptr},  {"900mm", 0.9, nullptr},   {"0,9 m", 0.9, nullptr},
      {" \t4 M ", 4, nullptr},     {"-0,5", -0.5, nullptr},   {"+2", 2, nullptr},
      {".5", 0.5, nullptr},        {"5.", 5, nullptr},        {"200000", 200000, nullptr},
      {"250000 mm", 250, nullptr}, {"200001", 0, unreadable}, {"20000100 cm", 0, unreadable},
      {"1 000", 0, chars},         {"5 km", 0, chars},        {"3e2", 0, chars},
      {"4 m\xC2\xA0", 4, nullptr},  // no-break space at the end is white space
      {"4\xC2\xB0", 0, chars},      // any non-ASCII character is refused
      {"1,5,0", 0, unreadable},    {"5-3", 0, unreadable},    {"-", 0, unreadable},
      {".", 0, unreadable},        {"", 0, unreadable},       {"mm", 0, unreadable},
      {"m", 0, unreadable},        {"--1", 0, unreadable},
  };
  for (const Row& r : rows) {
    auto got = parse_length_input(r.text);
    if (r.error) {
      EXPECT_EQ(ortval::fixtures::message(got), r.error) << '"' << r.text << '"';
    } else {
      ASSERT_TRUE(got) << '"' << r.text << "\": " << got.error().text;
      EXPECT_DOUBLE_EQ(*got, r.metres) << '"' << r.text << '"';
    }
  }
}

}  // namespace
