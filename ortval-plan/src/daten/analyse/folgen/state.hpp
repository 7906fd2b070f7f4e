#pragma once
// The calculation state of one wall: the wall as drawn, its build-up, openings, place, the plan contents that
// show it, its priced positions and its areas. Confirmed states are kept in the document's `results`, each
// sealed with the fingerprint of its canonical text, and are refused on load when they no longer match.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/planbuch/drawing.hpp"
#include "ortval-plan/src/daten/raeume/kosten/cost.hpp"

namespace ortval::analyse::folgen {

// One door or window in the wall.
struct Opening {
  std::string key;  // key of the opening's item
  gebaeude::Item item;
  std::array<double, 2> range{};  // from end A to the left and right edge along the axis, metres
  // mm: frame recess, frame depth, joint, over-insulation, projection
  std::optional<std::array<float, 5>> finish;
  friend bool operator==(const Opening&, const Opening&) = default;
};
constexpr auto json_record(const Opening*) {
  namespace json = grundlage::json;
  return json::fields("Opening",
                      json::field("key", &Opening::key),
                      json::field("item", &Opening::item),
                      json::field("range", &Opening::range),
                      json::field("finish", &Opening::finish));
}

// A joined wall: its number and its key.
using Partner = std::pair<std::uint32_t, std::string>;

// Where the wall stands.
struct Place {
  std::string storey;                                        // identity token of the wall's storey
  std::string name;                                          // the storey's name as shown with the wall
  double z{};                                                // the storey's elevation, metres
  std::optional<std::pair<std::string, std::string>> group;  // building part: key, name
  std::array<std::vector<Partner>, 2> adjoining;             // walls joined at end A, then at end B
  friend bool operator==(const Place&, const Place&) = default;
};
constexpr auto json_record(const Place*) {
  namespace json = grundlage::json;
  return json::fields("Place",
                      json::field("storey", &Place::storey),
                      json::field("name", &Place::name),
                      json::field("z", &Place::z),
                      json::field("group", &Place::group),
                      json::field("adjoining", &Place::adjoining));
}

// The wall at the edge of its storey's slab: whether its axis lies along the slab outline (none when that
// cannot be told), and then the half-angle tangents at ends A and B with the plate's slab plus finish, and
// whether the storey is the lowest.
using EdgeRun = std::pair<std::array<double, 3>, bool>;
using Band = std::pair<std::optional<bool>, std::optional<EdgeRun>>;

// The wall as computed.
struct Geometry {
  gebaeude::Item wall;
  std::optional<detail::Spec> spec;
  bool saved{};  // layers from the saved construction detail, not provisional
  std::vector<Opening> holes;
  std::vector<std::array<double, 2>> limits;  // per layer boundary: junction cut at end A and at end B
  Band band;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};
constexpr auto json_record(const Geometry*) {
  namespace json = grundlage::json;
  return json::fields("Geometry",
                      json::field("wall", &Geometry::wall),
                      json::field("spec", &Geometry::spec),
                      json::field("saved", &Geometry::saved),
                      json::field("holes", &Geometry::holes),
                      json::field("limits", &Geometry::limits),
                      json::field("band", &Geometry::band));
}

struct State {
  std::uint16_t method{};  // 1 for states of the current evaluation
  std::string wall;        // key of the wall; the key the state is filed under
  Place at;
  Geometry shape;
  std::vector<planbuch::Drawing> drawings;
  std::vector<raeume::kosten::Position> prices;
  double gross{};       // m²: axis length × height
  double deductions{};  // m²: the opening areas
  double net{};         // m²: gross − deductions
  friend bool operator==(const State&, const State&) = default;
};
constexpr auto json_record(const State*) {
  namespace json = grundlage::json;
  return json::fields("State",
                      json::field("method", &State::method),
                      json::field("wall", &State::wall),
                      json::field("at", &State::at),
                      json::field("shape", &State::shape),
                      json::field("drawings", &State::drawings),
                      json::field("prices", &State::prices),
                      json::field("gross", &State::gross),
                      json::field("deductions", &State::deductions),
                      json::field("net", &State::net));
}

// A state with its fingerprint.
struct Signed {
  State data;
  std::string sum;  // 64 lowercase hexadecimal digits
  friend bool operator==(const Signed&, const Signed&) = default;
};
constexpr auto json_record(const Signed*) {
  namespace json = grundlage::json;
  return json::fields("Signed", json::field("data", &Signed::data), json::field("sum", &Signed::sum));
}

// The document's `results`: wall key → sealed state, shared between copies of the document.
using Results = std::map<std::string, std::shared_ptr<const Signed>>;

// The canonical text: the state's value tree written compactly, object keys in ascending byte order at every
// level, 32-bit floats widened. Equal states give equal texts whatever key order or number spelling their
// stored text had.
std::string state_canonical_text(const State& state);
// SHA-256 of the canonical text, 64 lowercase hexadecimal digits.
std::string wall_state_digest(const State& state);

// Whether a stored or freshly computed state is consistent: method 1; wall key and opening and partner keys
// fit their item numbers; a wall of positive height, thickness and length; doors and windows hosted by it;
// bounded lists; usable positions; areas that agree with the geometry within 1e-8.
// Fails with "Der Rechenstand für Wand #<n> ist widersprüchlich.".
grundlage::Result<void> check_wall_state(const State& state);

// The state with its fingerprint, filed under its wall key (an entry under that key is replaced).
std::shared_ptr<const Signed> seal_wall_state(State state);
void seal_wall_states(Results& results, std::vector<State> states);

// Every entry in key order: the state's own check, then key equal to the state's wall and sum equal to its
// fingerprint byte for byte. The first failing entry ends the run with its message.
grundlage::Result<void> verify_confirmed_wall_states(const Results& results);

}  // namespace ortval::analyse::folgen
