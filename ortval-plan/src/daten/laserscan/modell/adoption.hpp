#pragma once
// A drawing item an as-built adoption created, with the bundle element it came from.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::laserscan::modell {

struct Recorded {
  std::uint64_t room{};              // position in the bundle's rooms
  std::uint64_t wall{};              // position in that room's walls
  std::optional<std::uint64_t> cut;  // the opening's position in the wall choice's cuts; none for the wall
  gebaeude::Item item;               // as created
  std::string key;                   // identity token of the created item
  std::optional<std::array<double, 2>> span;
  friend bool operator==(const Recorded&, const Recorded&) = default;
};
constexpr auto json_record(const Recorded*) {
  namespace json = grundlage::json;
  return json::fields("Recorded",
                      json::field("room", &Recorded::room),
                      json::field("wall", &Recorded::wall),
                      json::field("cut", &Recorded::cut),
                      json::field("item", &Recorded::item),
                      json::field("key", &Recorded::key),
                      json::field("span", &Recorded::span, json::empty_default, json::omit_if_none));
}

}  // namespace ortval::laserscan::modell
