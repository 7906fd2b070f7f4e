#pragma once
// The check of a changed door or window against the current plan, and its adoption after the same check
// gave the same result: what is installed is exactly what was shown.
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/greifen/pruefung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::greifen {

// No floor-plan proposal, no other tool edit or drag, and the editor's copy of the selection unchanged.
grundlage::Result<void> check_no_pending_change(const app::EditorState& editor);

// The opening's wall as the tools read it, from the active storey's list, the build-ups and the stamps.
grundlage::Result<WallContext> build_opening_context(const app::EditorState& editor,
                                                     std::uint32_t opening_id);
// The host wall's layer rows with the context's other openings and `opening`.
grundlage::Result<std::vector<LayerRow>> wall_layer_rows(const app::Document& editor,
                                                         const WallContext& context,
                                                         const gebaeude::Item& opening);

grundlage::Result<OpeningCheck> compute_opening_check(const app::EditorState& editor,
                                                      const WallContext& context, const Size& size,
                                                      Anchor anchor, Hold hold,
                                                      const std::optional<OpeningOrder>& taken);
grundlage::Result<gebaeude::Items> build_changed_item_list(const app::EditorState& editor,
                                                           const WallContext& context,
                                                           const OpeningChange& change);
// Installs the change as one journal step and selects the opening.
grundlage::Result<void> recheck_and_commit_opening(const OpeningCheck& stored, app::EditorState& editor,
                                                   const Size& current);

// Exact comparisons.
bool wall_context_equal(const WallContext& a, const WallContext& b);
bool layer_rows_equal(const std::vector<LayerRow>& a, const std::vector<LayerRow>& b);
bool proposal_equal(const OpeningOrder& a, const OpeningOrder& b);
WallContext copy_wall_context(const WallContext& context);

}  // namespace ortval::greifen
