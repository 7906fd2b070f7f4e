/*
 * Builds the text that names an item's component type and the measures the item overrides. Both
 * public functions resolve the item through the same link lookup, then read a bit mask in which
 * bit i belongs to measure i of the type.
 */
#include "ortval-plan/src/zustand/umformen/typ.hpp"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::umformen {
namespace {

// The definition pointer points into the TypeBook, so it must not outlive that book or a change to
// its definitions.
struct LinkedType {
  const typen::Definition* definition;
  std::uint8_t local;
};

std::optional<LinkedType> linked_type(const typen::TypeBook& types, std::uint32_t item_id) {
  auto link = types.links.find(item_id);
  if (link == types.links.end()) return std::nullopt;
  auto def = types.definitions.find(link->second.source);
  if (def == types.definitions.end()) return std::nullopt;
  return LinkedType{&def->second, link->second.local};
}

// The type's measure words in measure order; a wall has two, and a layered wall's thickness is its build-up.
std::array<const char*, 3> measure_words(const typen::Definition& def) {
  // The order of the tests matters: the assembly test comes last so that "Aufbau" replaces the
  // "Dicke" set for a wall. A null entry means the type has no such measure, and callers must skip
  // it.
  std::array<const char*, 3> words{"Breite", "Höhe", "Brüstung"};
  if (def.kind == gebaeude::Kind::wall) words = {"Dicke", "Höhe", nullptr};
  if (def.kind == gebaeude::Kind::door) words[2] = "Schwelle";
  if (def.assembly) words[0] = "Aufbau";
  return words;
}

// A mask of 5 has bits 0 and 2 set, which for a door means "Breite" and "Schwelle".
bool kept_locally(std::uint8_t local, std::size_t i) {
  return local & (1u << i);
}

// The measure words the item overrides, in measure order; flags past the type's words add nothing.
std::vector<std::string> local_override_labels(const typen::Definition& def, std::uint8_t local) {
  const auto words = measure_words(def);
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i] && kept_locally(local, i)) labels.emplace_back(words[i]);
  return labels;
}

}  // namespace

std::optional<std::string> item_type_label(const typen::TypeBook& types, std::uint32_t item_id) {
  const auto linked = linked_type(types, item_id);
  if (!linked) return std::nullopt;
  const std::vector<std::string> labels = local_override_labels(*linked->definition, linked->local);
  if (labels.empty()) return "Typ · " + linked->definition->name;
  std::string joined;
  for (const std::string& label : labels) joined += (joined.empty() ? "" : ", ") + label;
  return linked->definition->name + " · lokal " + joined;
}

// Fixed values go to line and overridden ones to local, which is appended last whatever the
// measure order. A wall type W with 365 and 2500 mm and mask 2 gives "Typ · W · Dicke 365 mm ·
// lokal Höhe".
std::optional<std::string> component_type_line(const projekt::Book& model, std::uint32_t id) {
  const auto linked = linked_type(model.types, id);
  if (!linked) return std::nullopt;
  const typen::Definition& d = *linked->definition;
  const auto words = measure_words(d);
  std::string line = "Typ · " + d.name, local;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!words[i]) continue;
    // Tested before the assembly case, so an overridden build-up is listed as local and not as
    // fixed by the type.
    if (kept_locally(linked->local, i)) {
      local += (local.empty() ? " · lokal " : ", ") + std::string(words[i]);
    } else if (i == 0 && d.assembly) {
      line += " · Aufbau";  // the layers fix the thickness
    } else {
      char value[48];
      // Rounds to whole millimetres, and snprintf keeps the text within the buffer.
      std::snprintf(value, sizeof value, " · %s %.0f mm", words[i], d.mm[i]);
      line += value;
    }
  }
  return line + local;
}

}  // namespace ortval::umformen
