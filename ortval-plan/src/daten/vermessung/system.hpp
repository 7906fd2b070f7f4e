#pragma once
// The survey coordinate system: how the project's local axes sit in a grid coordinate system, with the
// control-point pairs its placement was fitted from or is tested against. Metres and degrees.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::vermessung {

using Triple = std::array<double, 3>;

// A similarity placement from project coordinates (X right, Y down, Z up) to grid coordinates (east, north,
// height).
struct Placement {
  Triple local{};
  Triple grid{};
  double angle{};  // degrees
  double scale{};  // horizontal distances only
  friend bool operator==(const Placement&, const Placement&) = default;
};
constexpr auto json_record(const Placement*) {
  namespace json = grundlage::json;
  return json::fields("Placement",
                      json::field("local", &Placement::local),
                      json::field("grid", &Placement::grid),
                      json::field("angle", &Placement::angle),
                      json::field("scale", &Placement::scale));
}

enum class PairRole : std::uint8_t {
  tie,      // takes part in the fit
  control,  // an independent check point outside the fit
};
constexpr auto json_enumeration(const PairRole*) {
  return grundlage::json::names<PairRole>("PairRole",
                                          {{PairRole::tie, "Tie"}, {PairRole::control, "Control"}});
}

// One control point known in both systems.
struct Pair {
  std::string name;
  PairRole role{};
  Triple local{};
  Triple grid{};
  friend bool operator==(const Pair&, const Pair&) = default;
};
constexpr auto json_record(const Pair*) {
  namespace json = grundlage::json;
  return json::fields("Pair",
                      json::field("name", &Pair::name),
                      json::field("role", &Pair::role),
                      json::field("local", &Pair::local),
                      json::field("grid", &Pair::grid));
}

// How the placement was obtained.
enum class SystemSource : std::uint8_t {
  manual,   // entered by hand
  ties,     // computed from the tie pairs
  example,  // the built-in example data
};
constexpr auto json_enumeration(const SystemSource*) {
  return grundlage::json::names<SystemSource>(
      "SystemSource",
      {{SystemSource::manual, "Manual"}, {SystemSource::ties, "Ties"}, {SystemSource::example, "Example"}});
}

struct System {
  std::string crs;                    // grid reference system, as the survey plan names it
  std::string height;                 // height reference system
  std::string evidence;               // the source of the survey
  std::optional<double> convergence;  // grid north deviation, degrees
  Placement placement;
  std::vector<Pair> pairs;
  SystemSource source{};
  friend bool operator==(const System&, const System&) = default;
};
constexpr auto json_record(const System*) {
  namespace json = grundlage::json;
  return json::fields("System",
                      json::field("crs", &System::crs),
                      json::field("height", &System::height),
                      json::field("evidence", &System::evidence),
                      json::field("convergence", &System::convergence),
                      json::field("placement", &System::placement),
                      json::field("pairs", &System::pairs),
                      json::field("source", &System::source));
}

// A project point in grid coordinates: turned and scaled about `local` in plan, heights only shifted. The
// plan's Y axis points down, so the turn is mirrored and the same pattern serves both directions.
Triple grid_from_local(const Placement& placement, const Triple& p_in_project);
Triple local_from_grid(const Placement& placement, const Triple& p_in_grid);

// Not empty, no blank at either end, at most max_chars code points, no control or bidirectional character,
// no '"' or ';', and not beginning with '@', '+', '-' or '=' (so that lists open safely as spreadsheets).
bool check_survey_text(std::string_view text, std::size_t max_chars);

// Origin within the survey's ranges, then angle and factor; not-a-number is out of range.
grundlage::Result<void> check_survey_placement(const Placement& placement);

// An "EPSG:" code must name a projected, metric system; other names pass.
grundlage::Result<void> check_survey_crs(std::string_view crs);

// The mapped local point minus the pair's grid point, millimetres.
Triple pair_residual_mm(const Placement& placement, const Pair& pair);

}  // namespace ortval::vermessung
