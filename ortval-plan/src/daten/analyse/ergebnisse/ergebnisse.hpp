/*
 * Holds the results of the envelope, heat, sun and flow calculations as plain value records and
 * turns them into JSON trees. A json_record overload pairs each JSON key with a member pointer,
 * and the JSON library writes a record and the records nested in it from that table. Zones, faces,
 * decks and gaps meet in EnvelopeModel, where faces and decks refer to zones by position. The
 * heat, sun and flow results meet in AnalysisResults, which has no such table:
 * analysis_results_value builds its tree and wraps each part as a success or an error through
 * outcome_value. The records compute and check nothing themselves, so whatever the filling code
 * stores is what gets written.
 */
#pragma once
// What the analyses hand on as JSON values: the envelope model of the plan snapshot and the analysis model
// file, the heat, sun and flow results and the rows of the model comparison. Written only, never read back;
// a value that is not finite becomes null in the tree.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/grund/kind.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::analyse {

// One zone of the envelope model. Faces and decks refer to it by its position in
// EnvelopeModel::zones, not by the text `id`. The defaulted comparison is exact on all numbers: a
// difference in the last bit makes two zones unequal, and a zone holding a NaN is unequal even to
// its own copy, although both write null there.
struct EnvelopeZone {
  std::string id;
  std::uint64_t floor{};
  std::string name;
  std::string usage;
  double z{};       // base level, m
  double height{};  // m
  double area{};    // floor area, m²
  double volume{};  // m³
  gebaeude::Pt center;
  std::vector<gebaeude::Pt> contour;
  std::vector<gebaeude::Pt> axes;  // the outline on the wall axes
  bool inside{};
  // Either both points or nothing; a single point cannot be stored.
  std::optional<std::array<gebaeude::Pt, 2>> stair_opening;
  friend bool operator==(const EnvelopeZone&, const EnvelopeZone&) = default;
};
// The pointer only selects the overload by type and is never read, so it has no name. The quoted
// keys are the output format: renaming a member leaves the JSON as it is, renaming a key changes
// it for whoever reads the tree. A new member stays out of the tree, with no compile error, until
// it gets a line here.
constexpr auto json_record(const EnvelopeZone*) {
  namespace json = grundlage::json;
  return json::fields("EnvelopeZone",
                      json::field("id", &EnvelopeZone::id),
                      json::field("floor", &EnvelopeZone::floor),
                      json::field("name", &EnvelopeZone::name),
                      json::field("usage", &EnvelopeZone::usage),
                      json::field("z", &EnvelopeZone::z),
                      json::field("height", &EnvelopeZone::height),
                      json::field("area", &EnvelopeZone::area),
                      json::field("volume", &EnvelopeZone::volume),
                      json::field("center", &EnvelopeZone::center),
                      json::field("contour", &EnvelopeZone::contour),
                      json::field("axes", &EnvelopeZone::axes),
                      json::field("inside", &EnvelopeZone::inside),
                      json::field("stair_opening", &EnvelopeZone::stair_opening));
}

// An opening carries no reference to its wall; it belongs to the EnvelopeFace whose `openings`
// list holds it, so an opening copied out of that list loses the link.
struct EnvelopeOpening {
  std::uint32_t id{};  // local id of the door or window
  std::string token;
  gebaeude::Kind kind{};
  gebaeude::Pt a, b;
  double sill{};
  double height{};
  double area{};
  friend bool operator==(const EnvelopeOpening&, const EnvelopeOpening&) = default;
};
constexpr auto json_record(const EnvelopeOpening*) {
  namespace json = grundlage::json;
  return json::fields("EnvelopeOpening",
                      json::field("id", &EnvelopeOpening::id),
                      json::field("token", &EnvelopeOpening::token),
                      json::field("kind", &EnvelopeOpening::kind),
                      json::field("a", &EnvelopeOpening::a),
                      json::field("b", &EnvelopeOpening::b),
                      json::field("sill", &EnvelopeOpening::sill),
                      json::field("height", &EnvelopeOpening::height),
                      json::field("area", &EnvelopeOpening::area));
}

// A wall surface on the wall axis between zone `from` and zone `to` (none: outside).
struct EnvelopeFace {
  // The wall's number serves beside the token, as `id` does for an opening. Zone positions are
  // 64-bit and these numbers 32-bit, so the two kinds of reference differ in type as well as in
  // meaning.
  std::uint32_t wall{};
  std::string token{};
  std::uint64_t from{};
  // Zone 0 is a real zone, so only the missing value stands for outside. A face with `from` 0 and
  // `to` 1 parts the first two zones; with `from` 0 and no `to` it bounds the first zone against
  // the outside. Testing the stored number instead of has_value() would confuse the first zone
  // with the outside.
  std::optional<std::uint64_t> to{};
  gebaeude::Pt a{}, b{};
  gebaeude::Pt outward{};
  double plan_angle_deg{};
  double thickness{};
  double gross{};
  double opaque{};
  std::vector<EnvelopeOpening> openings{};
  friend bool operator==(const EnvelopeFace&, const EnvelopeFace&) = default;
};
constexpr auto json_record(const EnvelopeFace*) {
  namespace json = grundlage::json;
  return json::fields("EnvelopeFace",
                      json::field("wall", &EnvelopeFace::wall),
                      json::field("token", &EnvelopeFace::token),
                      json::field("from", &EnvelopeFace::from),
                      json::field("to", &EnvelopeFace::to),
                      json::field("a", &EnvelopeFace::a),
                      json::field("b", &EnvelopeFace::b),
                      json::field("outward", &EnvelopeFace::outward),
                      json::field("plan_angle_deg", &EnvelopeFace::plan_angle_deg),
                      json::field("thickness", &EnvelopeFace::thickness),
                      json::field("gross", &EnvelopeFace::gross),
                      json::field("opaque", &EnvelopeFace::opaque),
                      json::field("openings", &EnvelopeFace::openings));
}

// A horizontal surface between inner edges; `to` none means outside, or a wall junction when `junction`.
struct EnvelopeDeck {
  // Has a meaning only together with an empty `to`. With `to` 2 the surface borders zone 2;
  // without `to` it borders the outside when this is false and lies at a wall junction when this
  // is true. Code that looks at `to` alone would count junction areas as outside areas.
  bool junction{};
  std::uint64_t from{};
  std::optional<std::uint64_t> to;
  // Seen from `from`, not from `to`: true is the upper surface of `from`, false its lower one.
  // Swapping the two zones therefore means flipping this flag as well.
  bool top{};  // the upper surface of zone `from`
  double area{};
  friend bool operator==(const EnvelopeDeck&, const EnvelopeDeck&) = default;
};
constexpr auto json_record(const EnvelopeDeck*) {
  namespace json = grundlage::json;
  return json::fields("EnvelopeDeck",
                      json::field("junction", &EnvelopeDeck::junction),
                      json::field("from", &EnvelopeDeck::from),
                      json::field("to", &EnvelopeDeck::to),
                      json::field("top", &EnvelopeDeck::top),
                      json::field("area", &EnvelopeDeck::area));
}

// A place where the zone model is open.
struct EnvelopeGap {
  std::uint64_t floor{};
  // None when the gap is not tied to a wall; 0 would be read as a wall number.
  std::optional<std::uint32_t> wall;
  gebaeude::Pt position;
  std::string reason;  // a user text
  friend bool operator==(const EnvelopeGap&, const EnvelopeGap&) = default;
};
constexpr auto json_record(const EnvelopeGap*) {
  namespace json = grundlage::json;
  return json::fields("EnvelopeGap",
                      json::field("floor", &EnvelopeGap::floor),
                      json::field("wall", &EnvelopeGap::wall),
                      json::field("position", &EnvelopeGap::position),
                      json::field("reason", &EnvelopeGap::reason));
}

// A zone's position in `zones` is its index.
struct EnvelopeModel {
  std::string revision;
  std::string fingerprint;
  // The order is part of the data. Removing or sorting zones after faces and decks are built
  // shifts the positions they hold: if zone 1 of three goes, a face with `to` 2 points past the
  // end. Both lists have to be renumbered in the same step.
  std::vector<EnvelopeZone> zones;
  std::vector<EnvelopeFace> faces;
  std::vector<EnvelopeDeck> horizontal;
  std::vector<EnvelopeGap> gaps;
  // Has no line in json_record, so it stays in memory for code such as run_key, which takes a
  // Trace. It still takes part in the comparison: two models can write the same JSON and yet be
  // unequal because their traces differ.
  Trace trace{};  // not written
  friend bool operator==(const EnvelopeModel&, const EnvelopeModel&) = default;
};
constexpr auto json_record(const EnvelopeModel*) {
  namespace json = grundlage::json;
  return json::fields("EnvelopeModel",
                      json::field("revision", &EnvelopeModel::revision),
                      json::field("fingerprint", &EnvelopeModel::fingerprint),
                      json::field("zones", &EnvelopeModel::zones),
                      json::field("faces", &EnvelopeModel::faces),
                      json::field("horizontal", &EnvelopeModel::horizontal),
                      json::field("gaps", &EnvelopeModel::gaps));
}

struct HeatVariant {
  double mm{};
  double u_w_m2k{};
  double h_w_k{};
  double energy_kwh{};
  friend bool operator==(const HeatVariant&, const HeatVariant&) = default;
};
constexpr auto json_record(const HeatVariant*) {
  namespace json = grundlage::json;
  return json::fields("HeatVariant",
                      json::field("mm", &HeatVariant::mm),
                      json::field("u_w_m2k", &HeatVariant::u_w_m2k),
                      json::field("h_w_k", &HeatVariant::h_w_k),
                      json::field("energy_kwh", &HeatVariant::energy_kwh));
}

// The members `wall` to `roof` are figures by kind of building part; `floor` is one of them here
// and not the storey index it is in EnvelopeZone and EnvelopeGap.
struct HeatResult {
  double wall{};
  double window{};
  double door{};
  double floor{};
  double roof{};
  double degree_hours{};
  // Always two entries, told apart by position because a variant has no name of its own. One that
  // is never filled is still written, with zeros, and looks like a computed result.
  std::array<HeatVariant, 2> variants{};
  friend bool operator==(const HeatResult&, const HeatResult&) = default;
};
constexpr auto json_record(const HeatResult*) {
  namespace json = grundlage::json;
  return json::fields("HeatResult",
                      json::field("wall", &HeatResult::wall),
                      json::field("window", &HeatResult::window),
                      json::field("door", &HeatResult::door),
                      json::field("floor", &HeatResult::floor),
                      json::field("roof", &HeatResult::roof),
                      json::field("degree_hours", &HeatResult::degree_hours),
                      json::field("variants", &HeatResult::variants));
}

// The inputs of one segment of the services network flow.
struct FlowSection {
  // `id`, `parent` and `child` are plain numbers without an empty state, so an unset one is 0 and
  // cannot be told from a real 0. All three have to be set when a section is built.
  std::uint32_t id{};
  std::uint32_t parent{};
  std::uint32_t child{};
  bool air{};
  std::array<double, 2> size_mm{};
  double length_m{};
  double load{};
  double design{};
  // Travels as text with each section, while `size_mm` and `length_m` have their unit fixed by the
  // member name. Two sections may therefore differ here, and their `load` and `design` figures
  // should not be added up without comparing it.
  std::string unit;
  friend bool operator==(const FlowSection&, const FlowSection&) = default;
};
constexpr auto json_record(const FlowSection*) {
  namespace json = grundlage::json;
  return json::fields("FlowSection",
                      json::field("id", &FlowSection::id),
                      json::field("parent", &FlowSection::parent),
                      json::field("child", &FlowSection::child),
                      json::field("air", &FlowSection::air),
                      json::field("size_mm", &FlowSection::size_mm),
                      json::field("length_m", &FlowSection::length_m),
                      json::field("load", &FlowSection::load),
                      json::field("design", &FlowSection::design),
                      json::field("unit", &FlowSection::unit));
}

// The flow figures of one network link.
struct SectionFlow {
  double hydraulic_m{};
  double velocity_m_s{};
  double reynolds{};
  double friction{};
  double section_pa{};
  double path_pa{};
  friend bool operator==(const SectionFlow&, const SectionFlow&) = default;
};
constexpr auto json_record(const SectionFlow*) {
  namespace json = grundlage::json;
  return json::fields("SectionFlow",
                      json::field("hydraulic_m", &SectionFlow::hydraulic_m),
                      json::field("velocity_m_s", &SectionFlow::velocity_m_s),
                      json::field("reynolds", &SectionFlow::reynolds),
                      json::field("friction", &SectionFlow::friction),
                      json::field("section_pa", &SectionFlow::section_pa),
                      json::field("path_pa", &SectionFlow::path_pa));
}

struct FlowPath {
  FlowSection model;
  // Two sets of figures for the one `model`, told apart by position alone. Code that fills or
  // shows them has to keep the same order, and a set left unfilled is written as zeros.
  std::array<SectionFlow, 2> computed{};
  friend bool operator==(const FlowPath&, const FlowPath&) = default;
};
constexpr auto json_record(const FlowPath*) {
  namespace json = grundlage::json;
  return json::fields(
      "FlowPath", json::field("model", &FlowPath::model), json::field("computed", &FlowPath::computed));
}

// The names the analysis record writers give these records.
using FlowSegment = FlowSection;
using FlowFigures = SectionFlow;
using LinkFlow = FlowPath;

// A drawing item with its identity token and row number.
struct ItemRow {
  std::uint64_t row{};
  // The kind of identity token that also keys Trace::parts, so a row can be matched with the part
  // a run saw even when its row number has changed.
  std::string token;
  gebaeude::Item part;
  friend bool operator==(const ItemRow&, const ItemRow&) = default;
};
constexpr auto json_record(const ItemRow*) {
  namespace json = grundlage::json;
  return json::fields("ItemRow",
                      json::field("row", &ItemRow::row),
                      json::field("token", &ItemRow::token),
                      json::field("part", &ItemRow::part));
}

// Written by name, so the order of the enumerators does not reach the JSON. It does decide the
// default: `CheckScope scope{}` in ComparisonRow gives the first one, `exterior`, and a row whose
// scope is never set passes for an exterior wall check.
enum class CheckScope : std::uint8_t {
  exterior,
  partition,
  window,
  door,
  detail,
  heat,
  light,
  flow,
  zone,
  revision
};
constexpr auto json_enumeration(const CheckScope*) {
  using S = CheckScope;
  // Pairs every enumerator with its text. A new enumerator needs its own line here, since nothing
  // else in the table gives it a name; changing a text changes the written output.
  return grundlage::json::names<S>("CheckScope",
                                   {{S::exterior, "exterior"},
                                    {S::partition, "partition"},
                                    {S::window, "window"},
                                    {S::door, "door"},
                                    {S::detail, "detail"},
                                    {S::heat, "heat"},
                                    {S::light, "light"},
                                    {S::flow, "flow"},
                                    {S::zone, "zone"},
                                    {S::revision, "revision"}});
}
using ComparisonScope = CheckScope;

// One row of the model comparison.
struct ComparisonRow {
  std::string reference;
  std::string object;
  CheckScope scope{};
  std::vector<std::string> changes;
  // Always two texts, also when one is empty, whereas `changes` may have any length.
  std::array<std::string, 2> checks;
  friend bool operator==(const ComparisonRow&, const ComparisonRow&) = default;
};
constexpr auto json_record(const ComparisonRow*) {
  namespace json = grundlage::json;
  return json::fields("ComparisonRow",
                      json::field("reference", &ComparisonRow::reference),
                      json::field("object", &ComparisonRow::object),
                      json::field("scope", &ComparisonRow::scope),
                      json::field("changes", &ComparisonRow::changes),
                      json::field("checks", &ComparisonRow::checks));
}

// What changed since the kept analysis run, row by row.
struct ModelComparison {
  std::string baseline;  // id of the run compared against
  // Belongs to `baseline`, while `model` below describes the present state. The two come from
  // different moments and must not be read as a pair.
  std::string revision;  // that run's revision
  std::string model;     // fingerprint of the current model
  // Independent of `rows` and of `historical`: it speaks of the stored results, while the rows
  // speak of the run named in `baseline`.
  bool current{};        // the stored results fit this model and these inputs
  bool historical{};     // compared against the older of two runs
  std::vector<ComparisonRow> rows;
  friend bool operator==(const ModelComparison&, const ModelComparison&) = default;
};
constexpr auto json_record(const ModelComparison*) {
  namespace json = grundlage::json;
  return json::fields("ModelComparison",
                      json::field("baseline", &ModelComparison::baseline),
                      json::field("revision", &ModelComparison::revision),
                      json::field("model", &ModelComparison::model),
                      json::field("current", &ModelComparison::current),
                      json::field("historical", &ModelComparison::historical),
                      json::field("rows", &ModelComparison::rows));
}

// One window of the sun analysis; the areas are the analysis' ray results, m².
struct WindowSun {
  std::uint32_t id{};
  std::uint64_t zone{};
  gebaeude::Pt center;
  double area_m2{};
  double base_m2{};
  double site_m2{};
  friend bool operator==(const WindowSun&, const WindowSun&) = default;
};
constexpr auto json_record(const WindowSun*) {
  namespace json = grundlage::json;
  return json::fields("WindowSun",
                      json::field("id", &WindowSun::id),
                      json::field("zone", &WindowSun::zone),
                      json::field("center", &WindowSun::center),
                      json::field("area_m2", &WindowSun::area_m2),
                      json::field("base_m2", &WindowSun::base_m2),
                      json::field("site_m2", &WindowSun::site_m2));
}

struct SunResult {
  double altitude_deg{};
  double azimuth_deg{};  // from north
  double north_deg{};
  double pole_m{};  // the rod whose shadow the analysis shows
  gebaeude::Pt shadow;
  std::vector<WindowSun> windows;
  std::uint64_t reference_triangles{};
  double clear_m2{};
  // A figure of its own next to the `site_m2` of each window. The writer does not add up the
  // windows, so code that changes the list has to bring this figure and `clear_m2` in line itself.
  double site_m2{};
  friend bool operator==(const SunResult&, const SunResult&) = default;
};
constexpr auto json_record(const SunResult*) {
  namespace json = grundlage::json;
  return json::fields("SunResult",
                      json::field("altitude_deg", &SunResult::altitude_deg),
                      json::field("azimuth_deg", &SunResult::azimuth_deg),
                      json::field("north_deg", &SunResult::north_deg),
                      json::field("pole_m", &SunResult::pole_m),
                      json::field("shadow", &SunResult::shadow),
                      json::field("windows", &SunResult::windows),
                      json::field("reference_triangles", &SunResult::reference_triangles),
                      json::field("clear_m2", &SunResult::clear_m2),
                      json::field("site_m2", &SunResult::site_m2));
}

// The sun member of the analysis model under the names its writers give it; a non-finite number becomes
// null, and the tree lists the members by name.
using SunSection = SunResult;
using SunWindow = WindowSun;
// SunWindow is another name for WindowSun, not a new type, so the json_record overload of
// WindowSun applies. An overload written for the alias would define the same function twice.
inline grundlage::json::Value sun_window_to_value(const SunWindow& window) {
  return grundlage::json::to_value(window);
}
inline grundlage::json::Value sun_to_value(const SunSection& section) {
  namespace json = grundlage::json;
  // Comes first because it supplies the other eight members; the loop below rebuilds only the
  // windows. A record becomes a JSON object, which is what lets the result of get<json::Object>()
  // be dereferenced below.
  json::Value value = json::to_value(section);
  json::Array windows;
  windows.reserve(section.windows.size());
  // Sends each window through sun_window_to_value, so a change there shows in the whole sun tree.
  // The array then takes the place of the one to_value wrote, which works only while the key
  // "windows" matches the one in json_record; with a different key the tree would hold both lists.
  // Without windows the member is an empty array.
  for (const SunWindow& window : section.windows) windows.push_back(sun_window_to_value(window));
  (*value.get<json::Object>())["windows"] = json::Value(std::move(windows));
  return value;
}

// One network group's paths in section order, or why the group could not be computed.
using FlowGroupResult = grundlage::Result<std::vector<FlowPath>>;
// By group key in byte order.
using FlowGroups = std::map<std::string, FlowGroupResult>;

// One calculation: each part a value or the one German message that took its place.
struct AnalysisResults {
  grundlage::Result<HeatResult> heat;
  grundlage::Result<SunResult> sun;
  // Can fail at two levels. An error here means there are no groups at all, while a value may
  // still hold groups that failed on their own. Code that wants to know whether the flow is
  // complete has to look into each group too.
  grundlage::Result<FlowGroups> flow;
  friend bool operator==(const AnalysisResults&, const AnalysisResults&) = default;
};

// {"Ok": value} or {"Err": message}, nested the same way inside the flow groups.
template <class T>
grundlage::json::Value outcome_value(const grundlage::Result<T>& r) {
  namespace json = grundlage::json;
  json::Object o;
  // Exactly one of the two keys is written, so a reader can decide by which one is present. The
  // branches on T are `if constexpr` because sun_to_value accepts only a SunResult: an ordinary
  // `if` would have to compile that call for HeatResult as well.
  if (r) {
    if constexpr (std::is_same_v<T, FlowGroups>) {
      json::Object groups;
      // Calls this template again with a vector of FlowPath, which takes the last branch, so the
      // nesting ends after one step. With group "a" computed and group "b" failed, the result is
      // {"Ok": {"a": {"Ok": [...]}, "b": {"Err": "..."}}}. No groups at all give {"Ok": {}}, which
      // is a success. The map's keys are unique, so emplace drops no group.
      for (const auto& [key, group] : *r) groups.emplace(key, outcome_value(group));
      o.emplace("Ok", json::Value(std::move(groups)));
    } else if constexpr (std::is_same_v<T, SunSection>) {
      // SunSection is the same type as SunResult, so the `sun` member of AnalysisResults arrives
      // here and not in the general branch.
      o.emplace("Ok", sun_to_value(*r));
    } else {
      o.emplace("Ok", json::to_value(*r));
    }
  } else {
    // Only the text of the message goes into the tree.
    o.emplace("Err", json::Value(r.error().text));
  }
  return json::Value(std::move(o));
}

// Members flow, heat and sun.
inline grundlage::json::Value analysis_results_value(const AnalysisResults& results) {
  namespace json = grundlage::json;
  json::Object o;
  // Each part is wrapped by itself, so a failed flow leaves heat and sun untouched. All three
  // members are present even when every calculation failed; each then holds its own "Err".
  o.emplace("flow", outcome_value(results.flow));
  o.emplace("heat", outcome_value(results.heat));
  o.emplace("sun", outcome_value(results.sun));
  return json::Value(std::move(o));
}

}  // namespace ortval::analyse
