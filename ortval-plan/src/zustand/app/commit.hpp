#pragma once
// The accept path of every plan change: checks, derived parts, one journal step and the refresh of
// whatever caches the old state.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/editor/detail_order_state.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::gebaeude {
struct House;
}  // namespace ortval::gebaeude

namespace ortval::app {

// One door or window changed in place (same number, host and kind) in a model without rooms, bindings
// and fittings (luminaires and air outlets in their systems): the plan-wide checks can be skipped.
bool is_single_opening_edit(const Document& state, const Items& items);

// The plan-wide checks of a new active list, run on it as the commit will number it: the list as given, or
// the first refusal. Its ids stay as they are so the commit can carry what names a renumbered item.
grundlage::Result<Items> validate_object_list(const EditorState& state, Items items);

// The house rules for a new active list, its ids that another storey holds numbered as the commit will.
grundlage::Result<void> check_house_as_numbered(const gebaeude::House& house, Items items);

// Checks, derives and installs the list as one undoable step; a refusal changes nothing.
grundlage::Result<void> apply_checked_change(EditorState& state, Items items);

// Applies the operations to the active storey through the edit path and the checked change, carrying
// joined walls when "Wandanschlüsse mitziehen" is on; false, without a notice, while a proposal is open, and
// false with the error shown when the change is refused.
bool apply_plan_ops(EditorState& state, const std::vector<kern::Op>& ops);
// Each edited copy replaces the item with its local id (hosted openings follow their wall), as one change
// through `apply_plan_ops`.
bool edit_plan_item(EditorState& state, const Item* items, std::size_t count);

// How a path installs a changed list and model: `commit_model_change` or a path's own route.
using ListInstall = grundlage::Result<void> (*)(EditorState&, Items, projekt::Book, bool);

// Installs a changed active list through `install` as one undoable step; every list checked by
// `validate_object_list` is committed here. Items whose number another storey holds take fresh numbers first
// (hosts carried along), their circuit and air-system entries follow them, and so do the network points
// bound to them once the new identities stand.
grundlage::Result<void> commit_changed_list(EditorState& state, Items items, projekt::Book model,
                                            bool queue_detail_orders, ListInstall install);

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
