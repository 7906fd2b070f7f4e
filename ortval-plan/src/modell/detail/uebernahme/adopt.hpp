#pragma once
// Adopting a reviewed construction detail: the proof that the draft still fits the drawing, the change
// applied to copies of the item list and the project, the check of the other windows of the wall, and the
// history note that says where every value came from and what the adoption changes around it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::detail {

inline constexpr std::size_t max_history_notes = 250;

// The item list of the storey that holds `id`: a stored list, else the active storey's `items`.
const gebaeude::Items& component_items(const projekt::Book& model, const gebaeude::Items& items,
                                       std::uint32_t id);

// The component's figures, taken from the storey that holds it (`items` for the active storey), and its
// slab context still equal the draft's.
bool draft_still_valid(const DetailDraft& draft, const gebaeude::Items& items, const projekt::Book& model);

// "155 mm", "5 °"-style value texts with a decimal comma; the two materials by name (indices 17 and 18).
std::string detail_value_text(const Spec& spec, std::size_t index);

// Where measure `index` (0 to 18) of the draft comes from.
Provenance detail_parameter_origin(const DetailDraft& draft, std::size_t index);

// One line per provenance label, labels in byte order: "Wanddetail   ·   Außenputz 10 mm, …".
std::vector<std::string> list_detail_origins(const DetailDraft& draft);

// What the adoption changes: the measure lines, the whole slab and the levels above it, the drawn wall
// thickness; "W-07   ·   Aufbau zuordnen" when nothing else changes.
std::vector<std::string> list_detail_consequences(const DetailDraft& draft);

struct Adopted {
  gebaeude::Items items;
  projekt::Book model;
};
// The new active list and project with the detail stored and one history note appended, or the first
// refusal; the inputs are never changed.
grundlage::Result<Adopted> resolve_detail(const DetailDraft& draft, const gebaeude::Items& items,
                                          const projekt::Book& model);

}  // namespace ortval::detail
