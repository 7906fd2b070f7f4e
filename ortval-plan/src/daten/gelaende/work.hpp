#pragma once
// The adopted earthworks plan of the site, the typed order that produced its plane, and the stored forms of
// the geometry kernel's balance and pieces.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gelaende/target.hpp"
#include "ortval-plan/src/daten/profil/point.hpp"

// The balance as stored: eleven numbers, all required; undeclared keys are skipped so that later balances
// with more figures still read.
template <>
inline constexpr auto grundlage::json::record<geometriekern::erdarbeit::Totals> = [] {
  using T = geometriekern::erdarbeit::Totals;
  return fields("Totals",
                skip_unknown,
                field("common", &T::common),
                field("outside_before", &T::outside_before),
                field("outside_after", &T::outside_after),
                field("cut_area", &T::cut_area),
                field("fill_area", &T::fill_area),
                field("same_area", &T::same_area),
                field("cut", &T::cut),
                field("fill", &T::fill),
                field("surplus", &T::surplus),
                field("min_rise", &T::min_rise),
                field("max_rise", &T::max_rise));
}();

template <>
inline constexpr auto grundlage::json::enumeration<geometriekern::erdarbeit::Kind> = [] {
  using K = geometriekern::erdarbeit::Kind;
  return names<K>("Kind", {{K::cut, "cut"}, {K::fill, "fill"}, {K::same, "same"}});
}();

namespace ortval::gelaende {

using Totals = geometriekern::erdarbeit::Totals;

// Which layer the earthworks view shows.
enum class WorkDisplay : std::uint8_t { stock, design, earth };
constexpr auto json_enumeration(const WorkDisplay*) {
  return grundlage::json::names<WorkDisplay>(
      "WorkDisplay",
      {{WorkDisplay::stock, "stock"}, {WorkDisplay::design, "design"}, {WorkDisplay::earth, "earth"}});
}

// A typed earthworks order: the text (trimmed), the plane it produced, whether it asked for equal cut and
// fill, and the plane it started from.
struct Trace {
  std::string task;
  Grade request;
  bool balance{};
  Grade initial;
  friend bool operator==(const Trace&, const Trace&) = default;
};
constexpr auto json_record(const Trace*) {
  namespace json = grundlage::json;
  return json::fields("Trace",
                      json::field("task", &Trace::task),
                      json::field("request", &Trace::request),
                      json::field("balance", &Trace::balance),
                      json::field("initial", &Trace::initial));
}

struct Work {
  std::uint16_t version{};  // 1
  std::string source;       // fingerprint of the existing terrain the balance was computed on
  Target design;
  std::optional<Trace> origin;  // left out of the written form when none
  double interval{};            // contour spacing, metres
  bool lines{};
  WorkDisplay display{};
  bool design_3d{};
  Totals totals;
  friend bool operator==(const Work& a, const Work& b) { return grundlage::json::equal(a, b); }
};
constexpr auto json_record(const Work*) {
  namespace json = grundlage::json;
  return json::fields("Work",
                      json::field("version", &Work::version),
                      json::field("source", &Work::source),
                      json::field("design", &Work::design),
                      // A short array takes none here, so its length error names the next field.
                      json::field("origin", &Work::origin, json::empty_default, json::omit_if_none),
                      json::field("interval", &Work::interval),
                      json::field("lines", &Work::lines),
                      json::field("display", &Work::display),
                      json::field("design_3d", &Work::design_3d),
                      json::field("totals", &Work::totals));
}

// The written calculation record of the earthworks export: the kernel's pieces with their corners as
// {at, before, after}.
struct RimForm {
  geometriekern::Point at;
  double before{};
  double after{};
};
constexpr auto json_record(const RimForm*) {
  namespace json = grundlage::json;
  return json::fields("Rim",
                      json::field("at", &RimForm::at),
                      json::field("before", &RimForm::before),
                      json::field("after", &RimForm::after));
}
struct PieceForm {
  std::uint32_t origin{};
  std::uint32_t target{};
  geometriekern::erdarbeit::Kind kind{};
  std::vector<RimForm> rim;
  double area{};
  double volume{};
};
constexpr auto json_record(const PieceForm*) {
  namespace json = grundlage::json;
  return json::fields("Piece",
                      json::field("origin", &PieceForm::origin),
                      json::field("target", &PieceForm::target),
                      json::field("kind", &PieceForm::kind),
                      json::field("rim", &PieceForm::rim),
                      json::field("area", &PieceForm::area),
                      json::field("volume", &PieceForm::volume));
}
struct Calculation {
  std::vector<PieceForm> pieces;
  Totals totals;
};
constexpr auto json_record(const Calculation*) {
  namespace json = grundlage::json;
  return json::fields(
      "Earthwork", json::field("pieces", &Calculation::pieces), json::field("totals", &Calculation::totals));
}

// The value tree of a kernel earthwork result, as the export stores it under "berechnung".
grundlage::json::Value earthwork_value(const geometriekern::erdarbeit::Earthwork& earthwork);

// All eleven stored figures finite and each within max(1e-9, 1e-11 · |recomputed|) of the recomputed one.
bool totals_match(const Totals& stored, const Totals& recomputed);

// The plane limits: x, y, z within ±100000 m, slopes within ±500 %, all finite.
grundlage::Result<void> check_grade(const Grade& grade);

// Height of the plane at a plan position.
double grade_height(const Grade& grade, double x, double y);

}  // namespace ortval::gelaende
