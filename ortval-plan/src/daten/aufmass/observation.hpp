#pragma once
// The field book (document section "survey"): measured stretches with value and uncertainty in
// millimetres, what they serve for, how they were taken, their evidence, place and measurement group, and
// the stretch itself: two points or a dimension of a drawn element. Reading checks the form only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/observation_role.hpp"

namespace ortval::aufmass {

// How a value was taken; codes 0 to 6 in this order.
enum class Source : std::uint8_t { tape, synthetic, laser, scan, photo, video, mobile };
constexpr auto json_enumeration(const Source*) {
  return grundlage::json::names<Source>("Source",
                                        {{Source::tape, "tape"},
                                         {Source::synthetic, "synthetic"},
                                         {Source::laser, "laser"},
                                         {Source::scan, "scan"},
                                         {Source::photo, "photo"},
                                         {Source::video, "video"},
                                         {Source::mobile, "mobile"}});
}

// The stretch between two measured points.
struct Points {
  std::array<double, 3> a{};
  std::array<double, 3> b{};
  bool metric{};  // false: reconstruction units that the measurement group's scale turns into metres
  friend bool operator==(const Points&, const Points&) = default;
};
constexpr auto json_record(const Points*) {
  namespace json = grundlage::json;
  return json::fields("Points",
                      json::field("a", &Points::a),
                      json::field("b", &Points::b),
                      json::field("metric", &Points::metric));
}

// A five-integer item position: x, y of end A, x, y of end B, and the height of the item's underside
// (storey elevation plus sill), micrometres.
using Position = std::array<std::int64_t, 5>;

// A dimension of a drawn element, with the element's state when the observation was taken.
struct Element {
  std::uint32_t id{};  // local number of the item
  std::string key;     // its identity key
  double initial_mm{};
  Position position{};
  friend bool operator==(const Element&, const Element&) = default;
};
constexpr auto json_record(const Element*) {
  namespace json = grundlage::json;
  return json::fields("Element",
                      json::field("id", &Element::id),
                      json::field("key", &Element::key),
                      json::field("initial_mm", &Element::initial_mm),
                      json::field("position", &Element::position));
}

struct Segment : std::variant<Points, Element> {
  using variant::variant;
};
constexpr auto json_enumeration(const Segment*) {
  namespace json = grundlage::json;
  return json::externally_tagged(
      "Segment", json::struct_variant<Points>("points"), json::struct_variant<Element>("element"));
}

// Where a value taken from a mobile capture came from.
struct Link {
  std::string project;  // the capture manifest's id
  std::uint64_t revision{};
  std::string measure;  // the measure's id in that manifest
  friend bool operator==(const Link&, const Link&) = default;
};
constexpr auto json_record(const Link*) {
  namespace json = grundlage::json;
  return json::fields("Link",
                      json::field("project", &Link::project),
                      json::field("revision", &Link::revision),
                      json::field("measure", &Link::measure));
}

struct SurveyObservation {
  std::string id;
  ObservationRole role{};
  Source source{};
  std::string evidence;  // allowed once per field book
  std::string location;
  std::string frame;  // the measurement group
  Segment segment;
  double measured_mm{};
  double sigma_mm{};
  std::optional<std::string> verification;  // written as null when none
  std::optional<Link> mobile;
  std::optional<std::string> sight;  // sight warning of an image measure
  friend bool operator==(const SurveyObservation&, const SurveyObservation&) = default;
};
constexpr auto json_record(const SurveyObservation*) {
  namespace json = grundlage::json;
  return json::fields(
      "SurveyObservation",
      json::field("id", &SurveyObservation::id),
      json::field("role", &SurveyObservation::role),
      json::field("source", &SurveyObservation::source),
      json::field("evidence", &SurveyObservation::evidence),
      json::field("location", &SurveyObservation::location),
      json::field("frame", &SurveyObservation::frame),
      json::field("segment", &SurveyObservation::segment),
      json::field("measured_mm", &SurveyObservation::measured_mm),
      json::field("sigma_mm", &SurveyObservation::sigma_mm),
      json::field("verification", &SurveyObservation::verification),
      json::field("mobile", &SurveyObservation::mobile, json::empty_default, json::omit_if_none),
      json::field("sight", &SurveyObservation::sight, json::empty_default, json::omit_if_none));
}

// The field book, oldest first.
struct Survey {
  std::vector<SurveyObservation> observations;
  friend bool operator==(const Survey&, const Survey&) = default;
};
constexpr auto json_record(const Survey*) {
  namespace json = grundlage::json;
  return json::fields("Survey", json::field("observations", &Survey::observations));
}

// One observation from its JSON text, object or array form.
inline grundlage::Result<SurveyObservation> read_survey_observation(std::string_view text) {
  return grundlage::json::read<SurveyObservation>(text);
}

inline constexpr std::size_t max_observations = 50'000;

// Metres to whole micrometres, halves away from zero, clamped to the signed 64-bit range; 0 for NaN.
std::int64_t micrometres(double metres);

}  // namespace ortval::aufmass

// The writer of an observation puts its role member through write_role_field, as the capture measure's does.
namespace grundlage::json::detail {
static_assert(record<ortval::aufmass::SurveyObservation>.keys[1] == "role");
template <>
inline bool write_field<ortval::aufmass::SurveyObservation, 1>(Writer& w,
                                                               const ortval::aufmass::SurveyObservation& v,
                                                               bool& first) {
  ortval::aufmass::write_role_field(w, "role", v.role, first);
  first = false;
  return true;
}
}  // namespace grundlage::json::detail
