#pragma once
// The accept path of every plan change: checks, derived parts, one journal step and the refresh of
// whatever caches the old state.
#include <cstdint>
#include <map>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/detail_order_state.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

// One door or window changed in place (same number, host and kind) in a model without rooms, bindings
// and construction details: the plan-wide checks can be skipped.
bool is_single_opening_edit(const Document& state, const Items& items);

// The plan-wide checks of a new active list: the list, its ids that another storey holds renumbered, or
// the first refusal. `renamed`, when given, receives what was renumbered.
grundlage::Result<Items> validate_object_list(const EditorState& state, Items items,
                                              std::map<std::uint32_t, std::uint32_t>* renamed = nullptr);

// Checks, derives and installs the list as one undoable step; a refusal changes nothing.
grundlage::Result<void> apply_checked_change(EditorState& state, Items items);

// Drops construction details of items that no storey and no list holds any more.
void refresh_derived_parts(projekt::Book& model, const Items& items);

// The derived records of a model about to be installed, in this order: the services' nodes and the
// details of items that are gone, the type links whose items left their type's measures, and the typed
// walls whose stored build-up left their type's (marked as local).
void refresh_install_records(projekt::Book& model, const Items& items);

// Feeds the automatic detail orders with the walls and windows that changed.
void queue_detail_orders(DetailOrderState& orders, const Items& before, const Items& after);
// The noting half alone: the walls and windows of one storey list that are new or changed, while
// automatic detailing is on.
void note_detail_changes(DetailOrderState& orders, const Items& before, const Items& after);

// The refresh after every installation: redo history, caches, 3D scene, derived queue, canvas, inspector.
void after_model_change(EditorState& state);

}  // namespace ortval::app
