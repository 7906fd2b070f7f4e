#include "ortval-plan/src/zustand/umformen/typ.hpp"

#include <array>

namespace ortval::umformen {

std::optional<std::string> item_type_label(const typen::TypeBook& types, std::uint32_t item_id) {
  auto link = types.links.find(item_id);
  if (link == types.links.end()) return std::nullopt;
  auto def = types.definitions.find(link->second.source);
  if (def == types.definitions.end()) return std::nullopt;
  std::array<std::string, 3> words;
  switch (def->second.kind) {
    case gebaeude::Kind::wall:
      words = {"Dicke", "Höhe", ""};
      break;
    case gebaeude::Kind::door:
      words = {"Breite", "Höhe", "Schwelle"};
      break;
    default:
      words = {"Breite", "Höhe", "Brüstung"};
      break;
  }
  if (def->second.assembly) words[0] = "Aufbau";
  std::string labels;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty() || !(link->second.local & (1u << i))) continue;
    if (!labels.empty()) labels += ", ";
    labels += words[i];
  }
  if (labels.empty()) return "Typ · " + def->second.name;
  return def->second.name + " · lokal " + labels;
}

}  // namespace ortval::umformen
