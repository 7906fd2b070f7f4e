#pragma once
// Starting a transform on the plan selection and telling later whether the plan still matches the capture.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/umformen/vorgang.hpp"

namespace ortval::umformen {

// Nothing when no proposal, order, dictation, other tool draft or unfinished canvas edit is open.
grundlage::Result<void> no_edit_in_progress(const app::EditorState& editor);

// The multi-selection unless a proposal is open, else the single selected item, else nothing.
std::vector<std::uint32_t> current_selection_ids(const app::ProjectView& editor);

// Consecutive new ids above the largest id in use anywhere in the building, in ascending order of `ids`.
std::map<std::uint32_t, std::uint32_t> reserve_item_ids(const app::Document& editor,
                                                        const std::set<std::uint32_t>& ids);

grundlage::Result<TransformSnapshot> start_transform(const app::EditorState& editor);
grundlage::Result<void> check_transform_still_valid(const TransformSnapshot& snapshot,
                                                    const app::EditorState& editor);

}  // namespace ortval::umformen
