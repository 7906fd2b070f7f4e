// Calendar dates: the exact form and the real days of the Gregorian calendar.
#include "Grundlage/dates/calendar_date.hpp"

#include <gtest/gtest.h>

namespace grundlage::dates {
namespace {

// One row of the table; the name is printed when its check fails, so that the row can be found.
struct DateCase {
  const char* name;
  const char* text;
  bool valid;
};

// A century year is a leap year only when 400 divides it: 1900 has no 29 February, 2000 has one.
// Year 0000 is accepted, while a missing zero, a sign or anything after the tenth character is
// refused.
TEST(CalendarDate, Table) {
  const DateCase cases[] = {
      {"ordinary", "2024-01-31", true},
      {"last_of_year", "2024-12-31", true},
      {"leap_year", "2024-02-29", true},
      {"common_year", "2023-02-29", false},
      {"century_not_leap", "1900-02-29", false},
      {"fourth_century_leap", "2000-02-29", true},
      {"february_30", "2024-02-30", false},
      {"april_31", "2024-04-31", false},
      {"month_zero", "2024-00-10", false},
      {"month_13", "2024-13-01", false},
      {"day_zero", "2024-05-00", false},
      {"year_zero", "0000-01-01", true},
      {"empty", "", false},
      {"short_month", "2024-2-29", false},
      {"slashes", "2024/02/29", false},
      {"trailing_character", "2024-02-299", false},
      {"signed_year", "+024-02-09", false},
      {"space_in_day", "2024-02- 9", false},
      {"time_appended", "2024-02-09T10", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_calendar_date(c.text), c.valid) << c.name;
}

// June has 30 days, so the 31st gives no value instead of rolling over to 1 July.
TEST(CalendarDate, GivesItsParts) {
  EXPECT_EQ(parse_calendar_date("1987-06-05"), (CalendarDate{1987, 6, 5}));
  EXPECT_EQ(parse_calendar_date("1987-06-31"), std::nullopt);
}

}  // namespace
}  // namespace grundlage::dates
