#pragma once
// The comparison panel of an open drawing proposal: every item the proposal adds, changes or deletes
// against the active storey, each with its rows before and after, the pick of a proposal item for the
// object inspector, and the model's original commands. Recomputed every frame; it keeps no state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/modell/treppe/proposal_diff.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

struct ComparisonLine {
  treppe::ItemChange change;
  std::uint32_t id{};  // of the proposed item, of the current one for a deleted item
  std::string text;    // "Wand 7   ·   Geändert"
  bool deleted = false;
  bool clickable = false;  // not for deleted items, nor while the plan shows the state before
  bool selected = false;
};

struct ProposalComparison {
  std::string badge;  // "Angepasst" or "Zur Prüfung"
  bool read_only = false;
  std::vector<ComparisonLine> lines;  // empty: "Die beiden Planstände stimmen überein."
};

// None while no proposal is open.
std::optional<ProposalComparison> proposal_comparison(const app::EditorState& editor);

// Takes a pending inspector edit of the selected item into the proposal before the selection changes or
// the proposal is accepted: true when there was nothing to take or it was taken.
bool prepare_proposal_accept(app::EditorState& editor);

// A click on the line of `id`: after a pending edit was taken, the tool state is reset and the item is
// selected from the proposal (from the storey while none is open or the state before is shown). False
// when the pending edit could not be taken; the selection then stays.
bool select_proposal_item(app::EditorState& editor, const app::WindowCalls& calls, std::uint32_t id);

// "A 1,00; 2,00   B 5,00; 2,00   ·   d 0,24 m   ·   h 2,50 m", with the sill for openings.
std::string item_change_description(const gebaeude::Item& item);
// The change line of the label ("Vorher", "Nachher") and the item's kind in the given colour, with the item's
// description under it.
void show_item_change_row(std::string_view label, const gebaeude::Item& item, std::uint32_t colour);

// The panel for one frame; nothing while no proposal is open.
void show_proposal_comparison(app::EditorState& editor, const app::WindowCalls& calls);

}  // namespace ortval::studio
