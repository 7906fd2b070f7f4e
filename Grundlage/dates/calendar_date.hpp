#pragma once
// Calendar dates as the documents store them: YYYY-MM-DD.
#include <optional>
#include <string_view>

namespace grundlage::dates {

struct CalendarDate {
  int year{};
  int month{};  // 1 to 12
  int day{};    // 1 to the length of the month
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Exactly ten characters YYYY-MM-DD of ASCII digits naming a real day of the Gregorian calendar (leap years
// by the 4/100/400 rule, years 0000 to 9999); nothing otherwise.
std::optional<CalendarDate> parse_calendar_date(std::string_view text);

inline bool is_calendar_date(std::string_view text) {
  return parse_calendar_date(text).has_value();
}

// The dates the project data and its records accept: a calendar date of year 1000 or later.
inline bool is_iso_date(std::string_view text) {
  const auto date = parse_calendar_date(text);
  return date && date->year >= 1000;
}

}  // namespace grundlage::dates
