#pragma once
// Hourly weather series: the CSV form of `Hour` rows, reading and checking a weather file, the built-in
// sample series, and the time helpers the engines evaluate every row with.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/settings.hpp"
#include "ortval-study/src/records/site.hpp"
#include "ortval-study/src/records/weather.hpp"

namespace studie::weather {

inline constexpr std::size_t max_csv_bytes = 134217728;
inline constexpr std::size_t max_hours = 263520;
inline constexpr const char* sample_source = "Dadoruv · 05.12.2020 · ERA5";

// A CSV number cell: decimal with an optional sign and exponent, or inf, infinity, nan in any case.
std::optional<double> parse_csv_number(std::string_view s);

// One data row as an `Hour`, columns found by the header's names; the error names the field.
grundlage::Result<records::Hour> hour_from_csv(const std::vector<std::string>& header,
                                               const std::vector<std::string>& row);

// The CSV form for the external solver: the header of the 12 keys, then one line per hour.
std::string weather_csv_text(const records::Weather& w);

// Reads and checks a weather file: its name as `source`, the SHA-256 of all bytes as `digest`.
grundlage::Result<records::Weather> read_weather_csv(std::string_view source, std::string_view bytes);

// Whole hours one hour apart, values in range, radiation given as a triple.
grundlage::Result<void> validate_weather(const records::Weather& w);

// The built-in sample: its CSV text and the series read from it.
std::string_view sample_weather_csv();
records::Weather sample_weather();

// The middle of the hour that `time_utc` ends.
records::UtcTime hour_midpoint(const records::Hour& h);

// The sun's direction at the hour's middle as a unit vector (east, north, up).
std::array<double, 3> sun_direction(const records::Hour& h, const records::Site& site);

struct MonthSummary {
  int year{};
  int month{};
  std::uint64_t hours{};
  double mean_temperature_c{};
  double mean_rh_pct{};
  double rain_mm{};
  double facade_rain_mm{};                       // on the study's facade
  double retained_mm{};                          // the part of it that stays
  double global_kwh_m2{};                        // sum of ghi × 0.001
  std::array<double, 8> rain_by_direction_mm{};  // facades at 0°, 45°, … 315°
};

// Driving rain on a facade of azimuth `facade_deg` in one hour.
double facade_rain_mm(const records::Hour& h, const records::Moisture& m, double facade_deg);

// SHA-256 of the series and the variant's moisture settings: changes whenever the facade load may change.
std::string weather_exposure_fingerprint(const records::Weather& w, const records::Moisture& m);

// One row per calendar month of the hours' midpoints, ascending.
std::vector<MonthSummary> monthly_weather_summary(const records::Weather& w, const records::Moisture& m);

}  // namespace studie::weather
