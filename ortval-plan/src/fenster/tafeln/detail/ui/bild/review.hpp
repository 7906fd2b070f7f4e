#pragma once
// What the detail editor's review does with a component's order: resolving it against the plan, adopting
// it as one undoable change, rebuilding it from the current model, handing a wall's layers to the
// wall-type review, and the rooms whose inner area a thicker or thinner wall changes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::detail {

// The plan the adoption of the component's order would give, or why it cannot be adopted.
grundlage::Result<detail::Adopted> resolve_detail_order(const detail_ui::DetailWork& work,
                                                        const app::Document& editor, std::uint32_t component);

// The consequence lines of an order.
std::vector<std::string> detail_consequence_lines(const detail_ui::DetailOrder& order,
                                                  const projekt::Book& book);

// Removes the component's draft, queue place and attempt count.
void forget_detail_orders(detail_ui::DetailWork& work, app::ProjectView& editor, std::uint32_t component);

// Adopts the component's order as one journal step and forgets every trace of it; false (with the refusal
// as the status notice) when a proposal is open, no order exists or it does not resolve.
bool adopt_construction_state(detail_ui::DetailWork& work, app::EditorState& editor, std::uint32_t component);

// Keeps the junction selection in step with the model and the orders: a focused junction without a detail
// record is dropped, ids that are no junction any more leave the selection, an empty selection takes the
// selected element's junction (else the first) with every junction at its point (within 1e-6 m).
void refresh_junction_selection(detail_ui::DetailWork& work, const app::EditorState& editor);

// Rebuilds the order from the current model (the user's build-up stays) and queues the component again.
std::optional<std::string> renew_detail_order(detail_ui::DetailWork& work, app::EditorState& editor,
                                              std::uint32_t component);

// Hands the wall's order to the wall-type review, which then replaces the editor's type draft; the detail
// editor closes. The first failing check is returned and nothing changes.
std::optional<std::string> open_wall_type_review(detail_ui::DetailWork& work, app::EditorState& editor,
                                                 std::uint32_t component);

// "Küche    12,40 → 12,21 m² innen" for each room bounded by `wall` in `now`, matched in `after` by the same
// bounding walls. Names come from the room book, else "Raum" and the room's place in the list.
std::vector<std::string> room_effect_lines(const gebaeude::Items& now, const gebaeude::Items& after,
                                           const projekt::Book& model, std::uint32_t wall);

}  // namespace ortval::detail
