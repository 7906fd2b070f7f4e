#pragma once
// The wall-type self-test's helpers: a wall-type draft with a fixed 410 mm build-up in one of the five core
// materials, and one change record per component the draft assigns.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"

namespace ortval::typen::entwurf {

inline constexpr std::uint32_t probe_source_wall = 122;

// Type 1 (edited when it is a wall type, else new) with the probe build-up: 15 + 195 + 185 + 15 mm, wood
// fibre, window position 150/14/38, the core by `variant` 0 to 4 (masonry, reinforced concrete, CLT, steel
// frame, timber-concrete composite); the other values from wall 122's detail, which the project must hold.
grundlage::Result<TypeDraft> make_probe_wall_type_draft(const gebaeude::Items& items,
                                                        const projekt::Book& model, int variant);

struct ChangedWall {
  std::uint64_t ebene{};
  std::uint32_t id{};
  std::uint8_t bitmaske{};
  std::string material;
  std::array<double, 3> vorher_mm{};
  std::array<double, 3> jetzt_mm{};
  std::array<gebaeude::Pt, 2> achse{};
  friend bool operator==(const ChangedWall&, const ChangedWall&) = default;
};
constexpr auto json_record(const ChangedWall*) {
  namespace json = grundlage::json;
  return json::fields("ChangedWall",
                      json::field("ebene", &ChangedWall::ebene),
                      json::field("id", &ChangedWall::id),
                      json::field("bitmaske", &ChangedWall::bitmaske),
                      json::field("material", &ChangedWall::material),
                      json::field("vorher_mm", &ChangedWall::vorher_mm),
                      json::field("jetzt_mm", &ChangedWall::jetzt_mm),
                      json::field("achse", &ChangedWall::achse));
}

// One record per marked row, in row order, from the applied items (`working` for the active storey).
grundlage::Result<std::vector<ChangedWall>> change_records(const std::vector<DraftRow>& rows,
                                                           const gebaeude::Items& working,
                                                           const projekt::Book& applied);

}  // namespace ortval::typen::entwurf
