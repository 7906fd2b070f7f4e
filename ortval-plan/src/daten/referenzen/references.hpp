#pragma once
// What the project knows of outside IFC reference models (document section "references"): two source
// slots with their placement, the comparison tolerance and agreed properties, the walls adopted from a
// source, the review topics and the IDS requirements with the manual counter-check forms. The outside model
// itself is never stored. Reading checks the form only; check_references applies the value rules.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::referenzen {

using Point = std::array<double, 3>;

// Where a source's coordinates lie in the project, and the points P1, P2 and control point it was fitted
// from, in the file's and in project coordinates. Metres and degrees; X east, Y north.
struct Alignment {
  Point origin{};
  double north_deg{};  // counter-clockwise
  std::array<Point, 3> local{};
  std::array<Point, 3> project{};
  bool registered{};  // origin and north_deg come from P1 and P2
  friend bool operator==(const Alignment&, const Alignment&) = default;
};
constexpr auto json_record(const Alignment*) {
  namespace json = grundlage::json;
  return json::fields("Alignment",
                      json::field("origin", &Alignment::origin),
                      json::field("north_deg", &Alignment::north_deg),
                      json::field("local", &Alignment::local),
                      json::field("project", &Alignment::project),
                      json::field("registered", &Alignment::registered, json::empty_default));
}

// A local IFC file by its path and fingerprint.
struct Source {
  std::string path;
  std::string fingerprint;  // SHA-256 of the file
  std::string unit;         // "m", "mm", "cm", "dm" or "km"
  Alignment alignment;
  friend bool operator==(const Source&, const Source&) = default;
};
constexpr auto json_record(const Source*) {
  namespace json = grundlage::json;
  return json::fields("Source",
                      json::field("path", &Source::path),
                      json::field("fingerprint", &Source::fingerprint),
                      json::field("unit", &Source::unit),
                      json::field("alignment", &Source::alignment));
}

// One required property of an IDS requirement block.
struct Need {
  std::string set;  // property set
  std::string name;
  std::string data_type;             // empty: no data type
  std::optional<std::string> value;  // none: any value
  friend bool operator==(const Need&, const Need&) = default;
};
constexpr auto json_record(const Need*) {
  namespace json = grundlage::json;
  return json::fields("Need",
                      json::field("set", &Need::set),
                      json::field("name", &Need::name),
                      json::field("data_type", &Need::data_type),
                      json::field("value", &Need::value));
}

// One IDS requirement block (its `specification` element): one IFC class, its versions, and the properties it
// requires.
struct Rule {
  std::string name;
  std::string class_;   // upper case, "IFCWALL"
  std::string version;  // IFC versions separated by white space
  bool required{};
  std::vector<Need> needs;
  friend bool operator==(const Rule&, const Rule&) = default;
};
constexpr auto json_record(const Rule*) {
  namespace json = grundlage::json;
  return json::fields("Rule",
                      json::field("name", &Rule::name),
                      json::field("class", &Rule::class_),
                      json::field("version", &Rule::version),
                      json::field("required", &Rule::required),
                      json::field("needs", &Rule::needs));
}

// A manual counter-check of the exchange in another application: the ten readings as typed.
struct Trial {
  std::string version;
  std::uint64_t unit{};  // 0: mm, 1: m
  std::string notes;
  std::array<std::string, 10> values;  // empty: not read yet
  friend bool operator==(const Trial&, const Trial&) = default;
};
constexpr auto json_record(const Trial*) {
  namespace json = grundlage::json;
  return json::fields("Trial",
                      json::field("version", &Trial::version),
                      json::field("unit", &Trial::unit),
                      json::field("notes", &Trial::notes),
                      json::field("values", &Trial::values));
}

struct Requirements {
  std::vector<Rule> rules;
  std::array<Trial, 2> trials;  // "Revit", "Allplan"
  friend bool operator==(const Requirements&, const Requirements&) = default;
};
constexpr auto json_record(const Requirements*) {
  namespace json = grundlage::json;
  return json::fields("Requirements",
                      json::field("rules", &Requirements::rules),
                      json::field("trials", &Requirements::trials));
}

// One source element tied to the plan item made from it.
struct Assignment {
  std::string guid;                    // IFC GlobalId of the source element
  std::optional<std::string> opening;  // the opening element holding a door or window
  gebaeude::Item initial;              // the plan item as first made
  std::string token;                   // its identity token
  friend bool operator==(const Assignment&, const Assignment&) = default;
};
constexpr auto json_record(const Assignment*) {
  namespace json = grundlage::json;
  return json::fields("Assignment",
                      json::field("guid", &Assignment::guid),
                      json::field("opening", &Assignment::opening),
                      json::field("initial", &Assignment::initial),
                      json::field("token", &Assignment::token));
}

// A wall adopted from a source with its doors and windows; the wall's own member first.
struct Imported {
  std::string wall;  // GlobalId of the source wall
  std::string level;
  std::uint64_t slot{};     // 0: source A, 1: source B
  std::string fingerprint;  // of the source file when adopted
  bool keep{};              // the local variant stays
  std::vector<Assignment> members;
  friend bool operator==(const Imported&, const Imported&) = default;
};
constexpr auto json_record(const Imported*) {
  namespace json = grundlage::json;
  return json::fields("Imported",
                      json::field("wall", &Imported::wall),
                      json::field("level", &Imported::level),
                      json::field("slot", &Imported::slot),
                      json::field("fingerprint", &Imported::fingerprint),
                      json::field("keep", &Imported::keep),
                      json::field("members", &Imported::members));
}

// The orthogonal viewpoint camera of a review topic, metres.
struct Camera {
  Point pos{};
  Point direction{};
  Point up{};
  double scale{};  // height of the visible view
  friend bool operator==(const Camera&, const Camera&) = default;
};
constexpr auto json_record(const Camera*) {
  namespace json = grundlage::json;
  return json::fields("Camera",
                      json::field("pos", &Camera::pos),
                      json::field("direction", &Camera::direction),
                      json::field("up", &Camera::up),
                      json::field("scale", &Camera::scale));
}

// A comment of a review topic.
struct Note {
  std::string id;
  std::string date;
  std::string author;
  std::string text;
  friend bool operator==(const Note&, const Note&) = default;
};
constexpr auto json_record(const Note*) {
  namespace json = grundlage::json;
  return json::fields("Note",
                      json::field("id", &Note::id),
                      json::field("date", &Note::date),
                      json::field("author", &Note::author),
                      json::field("text", &Note::text));
}

// A review topic, exchanged as a BCF topic with one viewpoint.
struct Issue {
  std::string id;
  std::string view;  // GUID of the viewpoint
  std::string title;
  std::string description;
  std::string status;
  std::string author;
  std::string date;
  std::vector<std::string> ids;  // IFC GlobalIds of the selected components
  std::vector<Note> notes;
  std::optional<Camera> camera;  // written as null when none
  std::string png;               // the snapshot's bytes in hexadecimal; empty: none
  friend bool operator==(const Issue&, const Issue&) = default;
};
constexpr auto json_record(const Issue*) {
  namespace json = grundlage::json;
  return json::fields("Issue",
                      json::field("id", &Issue::id),
                      json::field("view", &Issue::view),
                      json::field("title", &Issue::title),
                      json::field("description", &Issue::description),
                      json::field("status", &Issue::status),
                      json::field("author", &Issue::author),
                      json::field("date", &Issue::date),
                      json::field("ids", &Issue::ids),
                      json::field("notes", &Issue::notes),
                      json::field("camera", &Issue::camera),
                      json::field("png", &Issue::png));
}

// The sample rules the reference dialog puts in place of all rules: "Wandübergabe" and "Fensterliste".
Rule wall_handover_rule();
Rule window_list_rule();

struct References {
  std::array<std::optional<Source>, 2> sources;  // "Quelle A", "Quelle B"; none: the project's own model
  double tolerance_mm{};
  std::vector<std::string> properties;  // "property set.property name"
  std::vector<Imported> links;
  std::vector<Issue> issues;
  Requirements requirements;
  friend bool operator==(const References&, const References&) = default;
};
constexpr auto json_record(const References*) {
  namespace json = grundlage::json;
  return json::fields(
      "References",
      json::field("sources", &References::sources),
      json::field("tolerance_mm", &References::tolerance_mm),
      json::field("properties", &References::properties),
      json::field("links", &References::links, json::empty_default, json::omit_if_empty),
      json::field("issues", &References::issues, json::empty_default, json::omit_if_empty),
      json::field("requirements", &References::requirements, json::empty_default, json::omit_if_default));
}

// A new project's references, also taken when the document has none: no sources, 1 mm tolerance and the
// five agreed properties.
References default_references();
// The project document leaves the references out while they are the defaults.
bool references_are_default(const References& references);

// The placement after "Zurücksetzen": no shift or turn, P1 (0, 0, 0), P2 (10, 0, 0), control (0, 10, 0).
Alignment reset_alignment();

// A point of the source file (metres) in project coordinates.
Point place_in_project(const Alignment& alignment, const Point& p_in_file);

// Origin and north from P1 and P2 of both point lists ("P1 + P2 ausrichten"); P1 fixes the height, P2 the
// direction, the control point stays out. Refused when the pairs are closer than 1 cm in plan or when the
// result fails check_alignment; the alignment is then left as it was.
grundlage::Result<void> align_reference_by_two_points(Alignment& alignment);

// |north_deg| <= 360 and every coordinate below 1e9 in magnitude.
grundlage::Result<void> check_alignment(const Alignment& alignment);
grundlage::Result<void> check_requirements(const Requirements& requirements);
// The storey item check of one adopted wall's items as first made, in member order. The record layer cannot
// reach that check, so the caller hands it down.
using MemberItemsCheck = std::function<grundlage::Result<void>(const std::vector<gebaeude::Item>&)>;
// The adopted walls, each against those before it; with `members`, each wall's items right after its members.
grundlage::Result<void> check_links(const std::vector<Imported>& links, const MemberItemsCheck& members = {});
// Review topics, requirements, links, tolerance, properties and both source slots, in this order.
grundlage::Result<void> check_references(const References& references, const MemberItemsCheck& members = {});

// The counter-check form of a trial: readings that count as read, those outside the tolerance, and whether
// the form is complete.
struct TrialState {
  int read = 0;
  int deviations = 0;
  bool complete = false;  // "Manuell erfasst", else "Gegenprobe offen"
};

}  // namespace ortval::referenzen
