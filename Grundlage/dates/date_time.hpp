#pragma once
// Instants in UTC with nanosecond resolution, read from RFC 3339 text and written as
// YYYY-MM-DDTHH:MM:SS[.fff|.ffffff|.fffffffff]Z.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace grundlage::dates {

struct UtcTime {
  std::int64_t seconds{};  // since 1970-01-01T00:00:00Z
  std::uint32_t nanos{};   // 0 to 999,999,999
  friend bool operator==(const UtcTime&, const UtcTime&) = default;
  friend auto operator<=>(const UtcTime&, const UtcTime&) = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(int year, int month, int day);
void civil_from_days(std::int64_t days, int& year, int& month, int& day);

// Date, then 'T', 't' or a blank, then HH:MM:SS with an optional fraction, then Z, UTC (any case) or
// ±HH:MM below a day. The error is a short English reason ("input contains invalid characters", ...).
std::expected<UtcTime, std::string> parse_rfc3339(std::string_view text);

// The written form: the fraction only when it is not zero, with 3, 6 or 9 digits, the fewest that hold it.
std::string format_utc(const UtcTime& t);

}  // namespace grundlage::dates
