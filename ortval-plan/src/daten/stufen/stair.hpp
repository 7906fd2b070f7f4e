#pragma once
// The straight stair run between two storeys and the log of stair orders, as the project document stores
// them. The readers check forms only; ranges and the relations between fields are the stair checks' work.
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::stufen {

using gebaeude::Pt;

// One straight run from storey `lower` up to storey lower + 1; plan metres.
struct Stair {
  grundlage::json::usize lower{};
  Pt start;  // first riser, on storey `lower`
  Pt end;    // exit onto the upper floor
  double width{};
  grundlage::json::usize rises{};
  grundlage::json::usize covered{};  // treads from `start` still under the upper slab; the opening follows
  double margin{};                   // added to the slab opening on each side of the run
  friend bool operator==(const Stair&, const Stair&) = default;
};
constexpr auto json_record(const Stair*) {
  namespace json = grundlage::json;
  return json::fields("Stair",
                      json::field("lower", &Stair::lower),
                      json::field("start", &Stair::start),
                      json::field("end", &Stair::end),
                      json::field("width", &Stair::width),
                      json::field("rises", &Stair::rises),
                      json::field("covered", &Stair::covered),
                      json::field("margin", &Stair::margin));
}

// One adopted stair order: the run before, the proposal, the run adopted (none: the stair was removed), the
// order text, the question asked back and the two measures the order carried (metres). Undeclared keys are
// read over and dropped.
struct Log {
  std::optional<Stair> original{};
  std::optional<Stair> proposed{};
  std::optional<Stair> applied;
  std::string task{};
  std::string question{};
  double height{};
  double clear{};
  friend bool operator==(const Log&, const Log&) = default;
};
constexpr auto json_record(const Log*) {
  namespace json = grundlage::json;
  return json::fields("Log",
                      json::skip_unknown,
                      json::field("original", &Log::original),
                      json::field("proposed", &Log::proposed),
                      json::field("applied", &Log::applied),
                      json::field("task", &Log::task),
                      json::field("question", &Log::question),
                      json::field("height", &Log::height),
                      json::field("clear", &Log::clear));
}

// Entry points: a value already parsed (texts without a place), and the object form with the keys in
// declaration order, compact or indented; an absent run inside a log is null.
inline grundlage::Result<Stair> read_stair(const grundlage::json::Value& v) {
  return grundlage::json::read_parsed<Stair>(v);
}
inline grundlage::Result<Log> read_stair_log(const grundlage::json::Value& v) {
  return grundlage::json::read_parsed<Log>(v);
}
inline void write_stair(const Stair& stair, std::string& out, bool indented = false) {
  grundlage::json::write_null_for_non_finite(out, stair, indented);
}
inline void write_stair_log(const Log& log, std::string& out, bool indented = false) {
  grundlage::json::write_null_for_non_finite(out, log, indented);
}

}  // namespace ortval::stufen
