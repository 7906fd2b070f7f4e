#pragma once
// Opening "Maßbindungen" proposes the binding a user most likely means, so that the window starts with
// both ends picked: the binding of a selected dimension, the example of the sample house, or one derived
// from the selection and the plan (the nearest parallel wall or line, else the element's own length).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/bindungen/link.hpp"
#include "ortval-plan/src/dienste/bindungen/entwurf/pending.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::bindungen {
struct BindingsWindow;
}

namespace ortval::bindungen {

// Item 7 is a wall starting at (8, 3.25) and item 8 a wall from x 0 to x 7.2, both within 1e-7 m; the
// first item of each number counts.
bool has_binding_example(const app::Items& items);

// The proposal from the selected numbers (in their order) and the plan. Nothing eligible: the empty one.
bindungen::PendingBinding default_binding_for_selection(const app::Items& items,
                                                        const std::vector<std::uint32_t>& selected);

// A stored binding loaded for editing, with its measured length and dimension line position.
bindungen::PendingBinding binding_from_existing(const bindungen::Link& link, const app::Items& items);

// A proposal under review, an order on its way, or an edit that has not reached the plan (a drag, or a
// selected item whose working copy differs from it): the guard of the bindings and of the reference overlay.
bool edit_open(const app::EditorState& state);

// Opens the bindings window in `window`, the slot the shell holds for it, on a snapshot of the plan with the
// proposal measured. Refused with a notice while an assistant proposal, an order or another edit is open;
// an open window stays as it is.
void open_dimension_bindings(app::EditorState& state,
                             std::optional<std::shared_ptr<bindungen::BindingsWindow>>& window);

}  // namespace ortval::bindungen