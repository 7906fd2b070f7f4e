#pragma once
// The project's own cost assumptions and the priced positions of a wall. A position keeps a copy of the rate
// it was priced with, so later changes of the rates do not alter stored positions. The readers check form
// only; `check_cost_rate` and `check_position_record` judge the values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::raeume::kosten {

// One cost assumption. A missing key reads as the empty value (no price, empty texts, limit 0).
struct Rate {
  std::optional<double> unit;  // price per billed unit (m³ for layers, piece for openings); none: no price
  std::string currency;        // three capital letters when a price is set; never converted
  std::string date;            // YYYY-MM-DD
  std::string source;
  double threshold{};  // m²: openings up to this area are measured over, not deducted
  friend bool operator==(const Rate&, const Rate&) = default;
};
constexpr auto json_record(const Rate*) {
  namespace json = grundlage::json;
  return json::fields("Rate",
                      json::field("unit", &Rate::unit, json::empty_default),
                      json::field("currency", &Rate::currency, json::empty_default),
                      json::field("date", &Rate::date, json::empty_default),
                      json::field("source", &Rate::source, json::empty_default),
                      json::field("threshold", &Rate::threshold, json::empty_default));
}

// The rate of a cost key without an entry: no price, "EUR", empty source and date, limit 0.
Rate default_rate();

// The project's rates by cost key ("layer/…", "open/…", "remove/…"), in byte order of the keys; written as
// the map it is, since a list of rates would drop the keys.
struct Costs {
  std::map<std::string, Rate> rates;
  friend bool operator==(const Costs&, const Costs&) = default;
};
constexpr auto json_record(const Costs*) {
  namespace json = grundlage::json;
  return json::fields("Costs", json::field("rates", &Costs::rates, json::empty_default));
}

// One priced position of a wall: a layer (billed in m³) or an opening (billed per piece).
struct Position {
  std::string key;     // the cost key the rate was looked up under
  std::uint32_t id{};  // the component the position belongs to
  std::string label;   // the layer's material or the opening's kind
  double volume{};     // m³ of a layer position, 0 otherwise
  double mm{};         // nominal thickness, 0 for openings
  double area{};       // m²
  bool edge{};         // a layer at the slab edge: no opening over-measure
  bool opening{};      // billed in pieces
  double billed{};
  Rate rate;
  std::optional<double> charge;  // none while no price is set or the rate fails its check
  friend bool operator==(const Position&, const Position&) = default;
};
constexpr auto json_record(const Position*) {
  namespace json = grundlage::json;
  return json::fields("Position",
                      json::field("key", &Position::key),
                      json::field("id", &Position::id),
                      json::field("label", &Position::label),
                      json::field("volume", &Position::volume),
                      json::field("mm", &Position::mm),
                      json::field("area", &Position::area),
                      json::field("edge", &Position::edge),
                      json::field("opening", &Position::opening),
                      json::field("billed", &Position::billed),
                      json::field("rate", &Position::rate),
                      json::field("charge", &Position::charge));
}

// The rate check, first failing step wins: price and opening limit in range; source, date and currency
// lengths and no control characters in the source; with a price also a source, a currency of three capital
// letters and a valid date.
grundlage::Result<void> check_cost_rate(const Rate& rate);

// Exactly YYYY-MM-DD with a year from 1900 and a real day of the Gregorian calendar.
bool check_price_date(std::string_view text);

// A stored position is usable: key at most 500 and label at most 200 bytes, its rate passes the rate check,
// volume, mm, area and billed finite and not negative.
bool check_position_record(const Position& position);

}  // namespace ortval::raeume::kosten
