#pragma once
// Control distances of a photo series: a known distance between two points of the series with its
// uncertainty and where it comes from; and the built-in sets of them for the sample series.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace ortval::bildserie {

enum class Purpose : std::uint8_t { scale, building, detail };
constexpr auto json_enumeration(const Purpose*) {
  return grundlage::json::names<Purpose>(
      "Purpose", {{Purpose::scale, "scale"}, {Purpose::building, "building"}, {Purpose::detail, "detail"}});
}

// The purpose of a distance reading: scale, building or detail.
using ReadingPurpose = Purpose;

struct Reading {
  std::array<std::uint64_t, 2> ends{};  // point numbers of the series
  Purpose purpose{};
  bool laser{};      // measured with a laser distance meter
  bool synthetic{};  // not measured on site
  double mm{};
  double sigma{};  // millimetres
  std::string evidence;
  friend bool operator==(const Reading&, const Reading&) = default;
};
constexpr auto json_record(const Reading*) {
  namespace json = grundlage::json;
  return json::fields("Reading",
                      json::field("ends", &Reading::ends),
                      json::field("purpose", &Reading::purpose),
                      json::field("laser", &Reading::laser),
                      json::field("synthetic", &Reading::synthetic, json::empty_default),
                      json::field("mm", &Reading::mm),
                      json::field("sigma", &Reading::sigma),
                      json::field("evidence", &Reading::evidence));
}

// A built-in set of control distances, keyed by the fingerprint of the series source.
struct Trace {
  std::string quelle;
  std::vector<Reading> daten;
  friend bool operator==(const Trace&, const Trace&) = default;
};
constexpr auto json_record(const Trace*) {
  namespace json = grundlage::json;
  return json::fields("Trace", json::field("quelle", &Trace::quelle), json::field("daten", &Trace::daten));
}

}  // namespace ortval::bildserie
