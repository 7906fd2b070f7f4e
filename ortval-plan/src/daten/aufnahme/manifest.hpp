#pragma once
// The manifest of a capture package from the mobile capture app, and the capture state the project keeps of
// an imported package (`Study`: the manifest with the depot reference of each original). Reading checks the
// JSON form only; values, identifiers, references and counts are checked by the capture import.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/aufmass/observation_role.hpp"

namespace ortval::aufnahme {

enum class PlaceKind : std::uint8_t { site, facade, level, room, link, stair, roof, plant, detail };
constexpr auto json_enumeration(const PlaceKind*) {
  return grundlage::json::names<PlaceKind>("PlaceKind",
                                           {{PlaceKind::site, "site"},
                                            {PlaceKind::facade, "facade"},
                                            {PlaceKind::level, "level"},
                                            {PlaceKind::room, "room"},
                                            {PlaceKind::link, "link"},
                                            {PlaceKind::stair, "stair"},
                                            {PlaceKind::roof, "roof"},
                                            {PlaceKind::plant, "plant"},
                                            {PlaceKind::detail, "detail"}});
}

// The direction a capture looks in.
enum class CaptureSide : std::uint8_t { north, east, south, west, up, down, unknown };
constexpr auto json_enumeration(const CaptureSide*) {
  return grundlage::json::names<CaptureSide>("CaptureSide",
                                             {{CaptureSide::north, "n"},
                                              {CaptureSide::east, "e"},
                                              {CaptureSide::south, "s"},
                                              {CaptureSide::west, "w"},
                                              {CaptureSide::up, "up"},
                                              {CaptureSide::down, "down"},
                                              {CaptureSide::unknown, "unknown"}});
}

// How an original was obtained; `recovered` is an interrupted recording that was recovered.
enum class CaptureSource : std::uint8_t { file, picker, camera, recovered };
constexpr auto json_enumeration(const CaptureSource*) {
  return grundlage::json::names<CaptureSource>("CaptureSource",
                                               {{CaptureSource::file, "file"},
                                                {CaptureSource::picker, "picker"},
                                                {CaptureSource::camera, "camera"},
                                                {CaptureSource::recovered, "recovered"}});
}

// A place of the capture project. A place of kind link joins its parent and the place named by `to`.
struct Place {
  std::string id;  // 32 lowercase hexadecimal digits
  std::string name;
  PlaceKind kind{};
  std::optional<std::string> parent;  // none at the top
  std::optional<std::string> to;      // links only
  friend bool operator==(const Place&, const Place&) = default;
};
constexpr auto json_record(const Place*) {
  namespace json = grundlage::json;
  return json::fields("Place",
                      json::field("id", &Place::id),
                      json::field("name", &Place::name),
                      json::field("kind", &Place::kind),
                      json::field("parent", &Place::parent),
                      json::field("to", &Place::to));
}

// One sensor sample: the time first, then six readings as the capture app wrote them; each entry may be
// without value.
using SensorRow = std::array<std::optional<double>, 7>;

// One captured original (photo, video or scan file).
struct Capture {
  std::string id;
  std::string area;  // id of the place where it was made
  CaptureSide side{};
  std::string name;  // file name of the original
  std::string ext;   // lower-case extension without the dot
  std::uint64_t bytes{};
  std::string checksum;      // block checksum: SHA-256 over the SHA-256 of each 1 MiB piece
  std::uint64_t captured{};  // ms since 1970-01-01 00:00 UTC
  CaptureSource source{};
  std::uint32_t width{}, height{};  // pixels; width 0 when not an image
  std::optional<double> sharpness;  // contour value of the image
  std::vector<SensorRow> motion;    // in time order
  friend bool operator==(const Capture&, const Capture&) = default;
};
constexpr auto json_record(const Capture*) {
  namespace json = grundlage::json;
  return json::fields("Capture",
                      json::field("id", &Capture::id),
                      json::field("area", &Capture::area),
                      json::field("side", &Capture::side),
                      json::field("name", &Capture::name),
                      json::field("ext", &Capture::ext),
                      json::field("bytes", &Capture::bytes),
                      json::field("checksum", &Capture::checksum),
                      json::field("captured", &Capture::captured),
                      json::field("source", &Capture::source),
                      json::field("width", &Capture::width),
                      json::field("height", &Capture::height),
                      json::field("sharpness", &Capture::sharpness),
                      json::field("motion", &Capture::motion));
}

// What a measured distance serves for.
enum class MeasureRole : std::uint8_t { scale, control, detail, fabrication };
constexpr auto json_enumeration(const MeasureRole*) {
  return grundlage::json::names<MeasureRole>("MeasureRole",
                                             {{MeasureRole::scale, "scale"},
                                              {MeasureRole::control, "control"},
                                              {MeasureRole::detail, "detail"},
                                              {MeasureRole::fabrication, "fabrication"}});
}

// The field book's role of an observation taken over from a measure: a building control stays one.
constexpr aufmass::ObservationRole observation_role(MeasureRole role) {
  switch (role) {
    case MeasureRole::scale:
      return aufmass::ObservationRole::scale;
    case MeasureRole::control:
      return aufmass::ObservationRole::building;
    case MeasureRole::detail:
      return aufmass::ObservationRole::detail;
    case MeasureRole::fabrication:
      return aufmass::ObservationRole::fabrication;
  }
  return aufmass::ObservationRole::building;
}

// A distance measured between two labelled points of a place.
struct Measure {
  std::string id;
  std::string area;  // id of the place
  MeasureRole role{};
  std::string a, b;  // labels of the end points
  double mm{};
  double sigma{};  // standard uncertainty of mm, millimetres
  std::string evidence;
  std::optional<std::string> image;  // id of a capture of the same place showing the distance
  std::uint64_t recorded{};          // ms since 1970-01-01 00:00 UTC
  friend bool operator==(const Measure&, const Measure&) = default;
};
constexpr auto json_record(const Measure*) {
  namespace json = grundlage::json;
  return json::fields("Measure",
                      json::field("id", &Measure::id),
                      json::field("area", &Measure::area),
                      json::field("role", &Measure::role),
                      json::field("a", &Measure::a),
                      json::field("b", &Measure::b),
                      json::field("mm", &Measure::mm),
                      json::field("sigma", &Measure::sigma),
                      json::field("evidence", &Measure::evidence),
                      json::field("image", &Measure::image),
                      json::field("recorded", &Measure::recorded));
}

// The capture manifest (not the issue manifest of plan-book issues and site packages).
struct Manifest {
  std::uint32_t version{};  // the import accepts 1 only
  std::string id;
  std::string name;
  std::uint64_t revision{};  // with id, names a capture state
  std::uint64_t changed{};   // ms since 1970-01-01 00:00 UTC
  std::vector<Place> areas;
  std::vector<Capture> captures;
  std::vector<Measure> controls;
  friend bool operator==(const Manifest&, const Manifest&) = default;
};
constexpr auto json_record(const Manifest*) {
  namespace json = grundlage::json;
  return json::fields("Manifest",
                      json::field("version", &Manifest::version),
                      json::field("id", &Manifest::id),
                      json::field("name", &Manifest::name),
                      json::field("revision", &Manifest::revision),
                      json::field("changed", &Manifest::changed),
                      json::field("areas", &Manifest::areas),
                      json::field("captures", &Manifest::captures),
                      json::field("controls", &Manifest::controls));
}

// A capture state of the project: the manifest as read from the package and, keyed by capture id, the
// SHA-256 under which each original is kept in the media depot.
struct Study {
  Manifest data;
  std::map<std::string, std::string> hashes;
  friend bool operator==(const Study&, const Study&) = default;
};
constexpr auto json_record(const Study*) {
  namespace json = grundlage::json;
  return json::fields("Study", json::field("data", &Study::data), json::field("hashes", &Study::hashes));
}

// The project's capture states, each shared and read-only once taken in.
using Media = std::vector<std::shared_ptr<const Study>>;

}  // namespace ortval::aufnahme

// Projects saved before measures had their own roles hold a building control as "building"; the reader
// takes that as "control", and the writer gives "control" from then on.
namespace grundlage::json::detail {
static_assert(record<ortval::aufnahme::Measure>.keys[2] == "role");
inline bool read_measure_role(Reader& r, ortval::aufnahme::Measure& out) {
  r.skip_ws();
  if (r.p < r.end && *r.p == '"' && r.match_key("building")) {
    out.role = ortval::aufnahme::MeasureRole::control;
    return true;
  }
  return detail::read(r, out.role);
}
// Both paths of the record reader: keys in declared order, and keys out of order or the array form.
template <>
inline bool read_field<ortval::aufnahme::Measure, 2>(Cursor& c, ortval::aufnahme::Measure& out) {
  return c.apart([&](Reader& r) { return read_measure_role(r, out); });
}
template <>
inline bool read_field_apart<ortval::aufnahme::Measure, 2>(Reader& r, ortval::aufnahme::Measure& out) {
  return read_measure_role(r, out);
}
}  // namespace grundlage::json::detail
