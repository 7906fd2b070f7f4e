/*
 * Holds a project's weather as plain value types and ties them to their JSON form. An overloaded
 * json_record, chosen by a pointer to the type, names the keys of Hour and of Weather. Struct and
 * key list are matched by hand, so a field added, renamed or removed in one has to be changed in
 * the other as well.
 */
#pragma once
// The hourly weather series of a project.
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-study/src/records/forms.hpp"

namespace studie::records {

namespace json = grundlage::json;

struct Hour {
  UtcTime time_utc;
  double temperature_c{};
  double rh_pct{};
  double rain_mm{};
  double wind_ms{};
  double wind_from_deg{};
  // An empty optional says that the series has no value for this hour, which a stored 0 could not
  // tell apart from a measured zero.
  std::optional<double> ghi_wm2;
  std::optional<double> dni_wm2;
  std::optional<double> dhi_wm2;
  std::optional<double> wdr_mm;
  std::optional<double> facade_shortwave_wm2;
  std::optional<double> facade_longwave_loss_wm2;
  // Compares the doubles exactly, without a tolerance, so an hour that holds NaN is unequal even
  // to itself.
  friend bool operator==(const Hour&, const Hour&) = default;
};
constexpr auto json_record(const Hour*) {
  return json::fields(
      "Hour",
      json::skip_unknown,
      json::field("time_utc", &Hour::time_utc),
      json::field("temperature_c", &Hour::temperature_c),
      json::field("rh_pct", &Hour::rh_pct),
      json::field("rain_mm", &Hour::rain_mm),
      json::field("wind_ms", &Hour::wind_ms),
      json::field("wind_from_deg", &Hour::wind_from_deg),
      json::field("ghi_wm2", &Hour::ghi_wm2, json::empty_default),
      json::field("dni_wm2", &Hour::dni_wm2, json::empty_default),
      json::field("dhi_wm2", &Hour::dhi_wm2, json::empty_default),
      json::field("wdr_mm", &Hour::wdr_mm, json::empty_default),
      json::field("facade_shortwave_wm2", &Hour::facade_shortwave_wm2, json::empty_default),
      json::field("facade_longwave_loss_wm2", &Hour::facade_longwave_loss_wm2, json::empty_default));
}

struct Weather {
  std::string source;  // file name or the sample's label
  std::string digest;  // SHA-256 of the CSV bytes
  Rows<Hour> hours;
  friend bool operator==(const Weather&, const Weather&) = default;
};
constexpr auto json_record(const Weather*) {
  return json::fields("Weather",
                      json::skip_unknown,
                      json::field("source", &Weather::source),
                      json::field("digest", &Weather::digest),
                      json::field("hours", &Weather::hours));
}

}  // namespace studie::records
