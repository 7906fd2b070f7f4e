#pragma once
// The wall-type order's editor commands: starting it from the reviewed detail draft of a wall, and saving
// the applied type draft as one undoable model change. The reviewed drafts are kept by the detail editor,
// at most one per component.
#include <cstdint>
#include <functional>
#include <map>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::typen::fenster {

using PreparedDrafts = std::map<std::uint32_t, detail::DetailDraft>;

// Refuses while a floor-plan order is open or the wall's detail is still worked on, and without a prepared
// draft of the wall; else the order's type draft replaces the editor's and the type panel shows it.
grundlage::Result<void> start_wall_type_order(app::EditorState& state, const PreparedDrafts& prepared,
                                              std::uint32_t wall);

// Installs `applied` (the open type draft applied) as one journal step, its changed walls and windows
// marked for automatic detail orders, once no floor-plan order runs, no detail order of the wall is queued
// or running (`order_running` tells the latter), and the open order still matches the prepared draft it came
// from and that draft still fits the plan; then the prepared draft of the wall is gone and the type draft
// closed. A refusal changes nothing.
grundlage::Result<void> commit_type_editor_change(app::EditorState& state, PreparedDrafts& prepared,
                                                  entwurf::TypeApplication applied, bool order_running);

// How the window module that holds the detail editor saves a draft that reviews a wall-build-up order
// (against its reviewed drafts, which the type panel cannot see), handed to the panel's save; without it
// such a draft saves as any other.
using WallTypeOrderSave = std::function<grundlage::Result<void>(app::EditorState&, entwurf::TypeApplication)>;

}  // namespace ortval::typen::fenster
