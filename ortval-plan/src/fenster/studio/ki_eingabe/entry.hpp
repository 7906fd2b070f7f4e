#pragma once
// The editor's one free-text order field: a submitted text goes to the first feature that takes it (the
// opening order, the transform tools, a direct move command) or becomes a plan order for the local model.
// The entry never changes the plan; every target opens its own dialog or a proposal for review.
#include <memory>
#include <optional>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::greifen {
struct OpeningEdit;
}
namespace ortval::umformen {
struct TransformWindowState;
}

namespace ortval::kontrolle {

struct OrderEntryOptions {
  bool surroundings = false;  // the order is about the selected item's surroundings only
};

// Reads the order field (which keeps its text) and answers through the status line when it takes nothing.
// The opening and transform dialogs it opens go to the shell's slots for them.
void submit_selection_order(app::EditorState& state,
                            std::optional<std::shared_ptr<greifen::OpeningEdit>>& opening_edit,
                            std::optional<std::shared_ptr<umformen::TransformWindowState>>& transform_window,
                            const OrderEntryOptions& options = {});

}  // namespace ortval::kontrolle
