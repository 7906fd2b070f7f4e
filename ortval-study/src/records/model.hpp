/*
 * Holds the building geometry as flat lists of zones, faces and decks that refer to one another by
 * number instead of by pointer, so a model can be copied, compared and stored as plain values.
 * Model gathers the three lists as `Rows`, which lets the read and write hooks run between their
 * elements. Analysis wraps a Model with the extra data of a plan snapshot and is only an input.
 * Areas, volumes and angles are stored beside the points they belong to and are not recomputed
 * here, so code that moves a point has to update them as well.
 */
#pragma once
// The zone model of a case: zones, vertical faces with their openings, horizontal decks; and the plan
// snapshot as the study reads it. Plan axes: x to the right, y towards the top of the plan; metres.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-study/src/records/forms.hpp"

namespace studie::records {

namespace json = grundlage::json;

// Coordinates compare exactly, without a tolerance: a point computed as 0.1 + 0.2 is not equal to
// one given as 0.3.
struct Pt {
  double x{};
  double y{};
  friend bool operator==(const Pt&, const Pt&) = default;
};
constexpr auto json_record(const Pt*) {
  return json::fields("Pt", json::skip_unknown, json::field("x", &Pt::x), json::field("y", &Pt::y));
}

struct Zone {
  // Changing an id without moving its `per_zone` entry detaches the profile, and the zone then
  // falls back to the usage of the whole case.
  std::string id;  // unique in the model; `per_zone` profiles are stored under it
  std::uint64_t floor{};
  std::string name;
  std::string usage;
  double z{};
  double height{};
  double area{};
  double volume{};
  // The edge from the last point back to the first is implied: a room of 4 m by 3 m has four
  // points, not five. Code that walks the edges has to add that closing edge itself.
  std::vector<Pt> contour;  // along the inner faces, not closed
  std::vector<Pt> axes;     // along the wall axes
  bool inside{};
  friend bool operator==(const Zone&, const Zone&) = default;
};
// Text without `usage` or `axes` reads as an empty string and an empty list, so code using the
// axes has to cope with a zone that has none.
constexpr auto json_record(const Zone*) {
  return json::fields("Zone",
                      json::skip_unknown,
                      json::field("id", &Zone::id),
                      json::field("floor", &Zone::floor),
                      json::field("name", &Zone::name),
                      json::field("usage", &Zone::usage, json::empty_default),
                      json::field("z", &Zone::z),
                      json::field("height", &Zone::height),
                      json::field("area", &Zone::area),
                      json::field("volume", &Zone::volume),
                      json::field("contour", &Zone::contour),
                      json::field("axes", &Zone::axes, json::empty_default),
                      json::field("inside", &Zone::inside));
}

struct Opening {
  std::uint32_t id{};
  std::string token;
  // An open set of words, not an enumeration: a comparison with "window" and "door" needs a branch
  // for other words.
  std::string kind;  // "window", "door" or the plan's item-kind word
  Pt a;
  Pt b;
  double sill{};
  double height{};
  double area{};
  friend bool operator==(const Opening&, const Opening&) = default;
};
constexpr auto json_record(const Opening*) {
  return json::fields("Opening",
                      json::skip_unknown,
                      json::field("id", &Opening::id),
                      json::field("token", &Opening::token),
                      json::field("kind", &Opening::kind),
                      json::field("a", &Opening::a),
                      json::field("b", &Opening::b),
                      json::field("sill", &Opening::sill),
                      json::field("height", &Opening::height),
                      json::field("area", &Opening::area));
}

struct Face {
  std::uint32_t wall{};
  std::string token;
  std::uint64_t from{};
  // Test for presence, not for the number: 0 is a valid value and means a neighbour, while none
  // means outside. The number is not the text `Zone::id`.
  std::optional<std::uint64_t> to;  // none: outside
  Pt a;
  Pt b;
  Pt outward;
  double plan_angle_deg{};
  double thickness{};
  double gross{};
  double opaque{};
  std::vector<Opening> openings;
  // Stays none while no azimuth is known, which differs from an azimuth of 0; `plan_angle_deg` in
  // contrast holds a number in every face.
  std::optional<double> azimuth;
  friend bool operator==(const Face&, const Face&) = default;
};
constexpr auto json_record(const Face*) {
  return json::fields("Face",
                      json::skip_unknown,
                      json::field("wall", &Face::wall),
                      json::field("token", &Face::token),
                      json::field("from", &Face::from),
                      json::field("to", &Face::to),
                      json::field("a", &Face::a),
                      json::field("b", &Face::b),
                      json::field("outward", &Face::outward),
                      json::field("plan_angle_deg", &Face::plan_angle_deg),
                      json::field("thickness", &Face::thickness),
                      json::field("gross", &Face::gross),
                      json::field("opaque", &Face::opaque),
                      json::field("openings", &Face::openings),
                      json::field("azimuth", &Face::azimuth, json::empty_default));
}

struct Deck {
  std::uint64_t from{};
  // As with a face, 0 and none are different values, so test `has_value()` before using the
  // number.
  std::optional<std::uint64_t> to;
  bool top{};
  bool junction{};
  double area{};
  friend bool operator==(const Deck&, const Deck&) = default;
};
constexpr auto json_record(const Deck*) {
  return json::fields("Deck",
                      json::skip_unknown,
                      json::field("from", &Deck::from),
                      json::field("to", &Deck::to),
                      json::field("top", &Deck::top),
                      json::field("junction", &Deck::junction),
                      json::field("area", &Deck::area));
}

struct Model {
  std::string revision;
  std::string fingerprint;
  Rows<Zone> zones;
  Rows<Face> faces;
  Rows<Deck> horizontal;
  // Since only emptiness counts, a list holding a single null is still a gap.
  std::vector<json::Value> gaps;  // kept as read; only whether it is empty matters
  bool stale{};
  std::vector<std::string> questions;
  // Goes through `json::equal`, as the comparison of `Rows` does, and not through a defaulted
  // comparison.
  friend bool operator==(const Model& a, const Model& b) { return json::equal(a, b); }
};
// The hooks run once per zone, face and deck: 2 zones, 10 faces and 3 decks make 15 calls. The
// openings of a face are a plain vector, so a face is handled as one piece.
constexpr auto json_record(const Model*) {
  return json::fields("Model",
                      json::skip_unknown,
                      json::field("revision", &Model::revision),
                      json::field("fingerprint", &Model::fingerprint),
                      json::field("zones", &Model::zones),
                      json::field("faces", &Model::faces),
                      json::field("horizontal", &Model::horizontal),
                      json::field("gaps", &Model::gaps, json::empty_default),
                      json::field("stale", &Model::stale, json::empty_default),
                      json::field("questions", &Model::questions, json::empty_default));
}

// The plan snapshot as the study reads it; never written.
struct Analysis {
  // This record defines no equality; compare the `model` inside it instead.
  std::string schema;
  Model model;
  bool stale{};
  // An unknown azimuth keeps its place as none, so the positions of the others do not shift. The
  // whole list may be missing in the text and is then empty, so check its length before indexing.
  std::vector<std::optional<double>> face_azimuth_deg;
  std::vector<std::string> open_inputs;
  json::Value meta;
};
constexpr auto json_record(const Analysis*) {
  return json::fields("Analysis",
                      json::skip_unknown,
                      json::field("schema", &Analysis::schema),
                      json::field("model", &Analysis::model),
                      json::field("stale", &Analysis::stale),
                      json::field("face_azimuth_deg", &Analysis::face_azimuth_deg, json::empty_default),
                      json::field("open_inputs", &Analysis::open_inputs, json::empty_default),
                      json::field("meta", &Analysis::meta, json::empty_default));
}

}  // namespace studie::records
