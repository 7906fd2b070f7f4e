#pragma once
// The project's component types: definitions by type number, the drawn components that follow them, and
// the last type number issued. The records check form only; the type-book check judges the content.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/typen/aufbau/assembly.hpp"

namespace ortval::typen {

// Bits of `Link::local`: the dimension a component keeps as its own value instead of the type's.
inline constexpr std::uint8_t local_first = 1;  // thickness of a wall, width of a door or window
inline constexpr std::uint8_t local_height = 2;
inline constexpr std::uint8_t local_sill = 4;  // doors and windows only

struct Definition {
  gebaeude::Kind kind{};  // wall, door or window
  std::string name;
  // Millimetres. Wall: thickness, height, 0. Door and window: width, height, sill.
  std::array<double, 3> mm{};
  std::optional<aufbau::Assembly> assembly;  // wall types only
  friend bool operator==(const Definition&, const Definition&) = default;
};
constexpr auto json_record(const Definition*) {
  namespace json = grundlage::json;
  return json::fields(
      "Definition",
      json::field("kind", &Definition::kind),
      json::field("name", &Definition::name),
      json::field("mm", &Definition::mm),
      json::field("assembly", &Definition::assembly, json::empty_default, json::omit_if_none));
}

// The type a drawn component follows.
struct Link {
  std::uint32_t source{};  // a key of `TypeBook::definitions`
  std::uint8_t local{};    // local_first | local_height | local_sill
  friend bool operator==(const Link&, const Link&) = default;
};
constexpr auto json_record(const Link*) {
  namespace json = grundlage::json;
  return json::fields("Link", json::field("source", &Link::source), json::field("local", &Link::local));
}

struct TypeBook {
  std::map<std::uint32_t, Definition> definitions;  // by type number
  std::map<std::uint32_t, Link> links;              // by the drawing item's id
  std::optional<std::uint32_t> last;                // none until a type number was issued
  friend bool operator==(const TypeBook&, const TypeBook&) = default;
};
constexpr auto json_record(const TypeBook*) {
  namespace json = grundlage::json;
  return json::fields("TypeBook",
                      json::field("definitions", &TypeBook::definitions),
                      json::field("links", &TypeBook::links),
                      json::field("last", &TypeBook::last, json::empty_default, json::omit_if_none));
}

// The number a new type gets: one past `last` (saturating at the largest u32), without `last` one past the
// largest defined number, else 1. Numbers of dissolved types are never handed out again.
std::uint32_t new_type_number(const TypeBook& book);

// Saving type `number` raises `last` to it; an absent `last` counts as the largest defined number (or 0).
void note_saved_type_number(TypeBook& book, std::uint32_t number);

// "Wand 01", "Tür 02" …: the kind's word and the first number from 1 (two digits at least) whose name no
// definition of that kind uses yet.
std::string default_type_name(const TypeBook& book, gebaeude::Kind kind);

}  // namespace ortval::typen
