#pragma once
// The editor's one free-text order field: a submitted text goes to the first feature that takes it (the
// opening order, a body link, the transform tools, grading, a profile body or sketch, moving several
// openings, a direct move command) or becomes a plan order for the outside account or the local model.
// The entry never changes the plan; every target opens its own dialog or a proposal for review.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

// The feature windows that read an order text themselves stand above this module; the shell hands in their
// opener. It is asked for "body_link", "earthworks", "profile_body", "profile_sketch" and "opening_shift"
// with the trimmed order, and answers false for a window it does not know.
using OrderWindowOpener =
    std::function<bool(app::EditorState& state, std::string_view window, std::string_view order)>;

struct OrderEntryOptions {
  bool surroundings = false;  // the order is about the selected item's surroundings only
  // With the outside account chosen for plan orders: sends a text that no feature took to that account, in
  // place of the local model; answers its refusal.
  std::function<std::optional<std::string>(std::string_view order)> account_order;
  // The transform pick window the shell holds: a transform order without a selection waits there.
  const umformen::TransformPickCalls* transform_pick = nullptr;
  // Without an opener (an editor without those windows) such an order goes on to the later steps.
  OrderWindowOpener open_window;
};

// Reads the order field (which keeps its text) and answers through the status line when it takes nothing.
// The opening and transform dialogs it opens go to the shell's slots for them.
void submit_selection_order(app::EditorState& state, const app::WindowCalls& calls,
                            std::optional<std::shared_ptr<greifen::OpeningEdit>>& opening_edit,
                            std::optional<std::shared_ptr<umformen::TransformWindowState>>& transform_window,
                            const OrderEntryOptions& options = {});

}  // namespace ortval::studio
