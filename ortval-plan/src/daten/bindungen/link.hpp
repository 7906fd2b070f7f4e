#pragma once
// Dimension bindings as stored: a rule between a reference item A and a follower item B of one storey,
// each named by an anchor on one of its features. The readers check form only; numbers, ids and keys are
// validated where the bindings are evaluated.
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::bindungen {

// Held as one byte in this order. read and fixed measure a distance; parallel and square set a direction.
enum class BindingMode : std::uint8_t { read, fixed, parallel, square };
constexpr auto json_enumeration(const BindingMode*) {
  return grundlage::json::names<BindingMode>("Mode",
                                             {{BindingMode::read, "read"},
                                              {BindingMode::fixed, "fixed"},
                                              {BindingMode::parallel, "parallel"},
                                              {BindingMode::square, "square"}});
}

// The line of an item an anchor attaches to: its axis, a face (minus or plus side) or the line across one
// of its ends. Held as one byte in this order.
enum class AnchorFeature : std::uint8_t { axis, minus, plus, start, end };
constexpr auto json_enumeration(const AnchorFeature*) {
  return grundlage::json::names<AnchorFeature>("Feature",
                                               {{AnchorFeature::axis, "axis"},
                                                {AnchorFeature::minus, "minus"},
                                                {AnchorFeature::plus, "plus"},
                                                {AnchorFeature::start, "start"},
                                                {AnchorFeature::end, "end"}});
}
using Feature = AnchorFeature;

// One end of a binding: the item's id, identity token text, kind and host as they were when the binding
// was made, so that a replaced item is noticed.
struct Anchor {
  std::uint32_t id{};
  std::string key;
  gebaeude::Kind kind{gebaeude::Kind::wall};
  std::uint32_t host{};
  AnchorFeature feature{AnchorFeature::axis};
  friend bool operator==(const Anchor&, const Anchor&) = default;
};
constexpr auto json_record(const Anchor*) {
  namespace json = grundlage::json;
  return json::fields("Anchor",
                      json::field("id", &Anchor::id),
                      json::field("key", &Anchor::key),
                      json::field("kind", &Anchor::kind),
                      json::field("host", &Anchor::host),
                      json::field("feature", &Anchor::feature));
}

// One binding. dim: id of the dimension item showing it; after: the binding this one continues in a
// dimension chain. after is the only key that may be missing (also as the last array element), and it is
// left out when written without a value; 0 is a value.
struct Link {
  std::uint32_t no{};
  Anchor a, b;
  BindingMode mode{BindingMode::read};
  double distance{};
  double offset{};
  std::uint32_t dim{};
  std::optional<std::uint32_t> after;
  friend bool operator==(const Link&, const Link&) = default;
};
constexpr auto json_record(const Link*) {
  namespace json = grundlage::json;
  return json::fields("Link",
                      json::field("no", &Link::no),
                      json::field("a", &Link::a),
                      json::field("b", &Link::b),
                      json::field("mode", &Link::mode),
                      json::field("distance", &Link::distance),
                      json::field("offset", &Link::offset),
                      json::field("dim", &Link::dim),
                      json::field("after", &Link::after, json::empty_default, json::omit_if_none));
}

}  // namespace ortval::bindungen
