/*
 * Takes edits of the active storey from a proposed item list to the installed state. One door or
 * window changed in place, in a model without room records, bindings or technical nodes, goes a
 * fast path with few checks. Other edits are checked in full, get their derived parts refreshed on
 * a cloned model and are installed through commit_changed_list, which also settles ids that clash
 * with other storeys. apply_plan_ops stands in front and turns plan operations into such a list.
 * After a fast change, after_model_change clears or renews whatever still describes the old items.
 */
#include "ortval-plan/src/zustand/app/commit.hpp"

#include <algorithm>
#include <set>

#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {
namespace {

using gebaeude::Kind;

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

// The one position where two lists of equal length differ; none when they are equal or differ at more.
std::optional<std::size_t> single_difference(const Items& a, const Items& b) {
  if (a.size() != b.size()) return std::nullopt;
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) {
      if (at) return std::nullopt;
      at = i;
    }
  return at;
}

// An opening moved to another wall keeps its id but has a new host, so it does not count as the
// same slot.
bool same_slot(const Item& a, const Item& b) {
  return a.id == b.id && a.host == b.host && a.kind == b.kind && is_opening(a.kind);
}

// The one change an incremental 3D update can carry: one door or window in place on one storey, and
// nothing else.
std::optional<SceneUpdate> opening_update(const journal::JournalStep& step) {
  if (step.storey_changes.size() != 1 || !step.section_changes.empty() || step.house || !step.walls.empty() ||
      !step.windows.empty())
    return std::nullopt;
  const auto& c = step.storey_changes.front();
  // Each side must hold one row, at the same position. An added or deleted opening fills only one
  // side and so needs the full rebuild.
  if (c.changes[0].size() != 1 || c.changes[1].size() != 1 || c.changes[0][0].row != c.changes[1][0].row)
    return std::nullopt;
  const Item& a = c.changes[0][0].part;
  const Item& b = c.changes[1][0].part;
  if (!same_slot(a, b)) return std::nullopt;
  return SceneUpdate{a, b};
}

void push_step(Document& s, const Items& items_after, const projekt::Book& model_after) {
  journal::push_undo(
      s.history, journal::record_step(s.items, s.model, items_after, model_after, s.project_title, s.stamp));
}

// The fast path keeps the plan-wide stair rules too: no accepted change leaves a stair that does not fit.
grundlage::Result<void> check_single_opening_edit(const Document& s, const Items& items) {
  if (auto ok = kern::check_storey_items(items); !ok) return ok;
  if (s.model.house) return bezug::check_house_stairs(*s.model.house, items);
  return {};
}

}  // namespace

bool is_single_opening_edit(const Document& s, const Items& items) {
  // With one of these present, even a single moved window goes the full way, where derived parts
  // are refreshed and bindings evaluated.
  if (!s.model.rooms.records.empty() || !s.model.constraints.empty() || !s.model.tech.nodes.empty())
    return false;
  // Equal lists give no position, so they are not an opening edit and take the full path.
  auto at = single_difference(s.items, items);
  return at && same_slot(s.items[*at], items[*at]);
}

// The list is taken by value: the check sees it with clashing ids renumbered, while the caller's
// list keeps its own numbers.
grundlage::Result<void> check_house_as_numbered(const gebaeude::House& house, Items items) {
  technik::renumber_conflicting_item_ids(house, items);
  return gebaeude::validate_house(house, items);
}

grundlage::Result<Items> validate_object_list(const EditorState& s, Items items) {
  // Asked first, because the fast path replaces the validation of the whole house with the storey
  // check and the stair check.
  if (is_single_opening_edit(s.document, items)) {
    if (auto ok = check_single_opening_edit(s.document, items); !ok) return std::unexpected(ok.error());
    return items;
  }
  if (s.document.model.house)
    if (auto ok = check_house_as_numbered(*s.document.model.house, items); !ok)
      return std::unexpected(ok.error());
  if (auto ok = kern::check_storey_items(items); !ok) return std::unexpected(ok.error());
  // The bindings are evaluated on copies: the list is only checked here, the commit path moves the followers.
  if (!s.document.model.constraints.empty()) {
    Items bound = items;
    projekt::Book model = s.document.model;
    if (auto ok = bindungen::propagate_dimension_bindings(s.document.items, s.document.model, bound, model);
        !ok)
      return std::unexpected(ok.error());
  }
  return items;
}

void refresh_derived_parts(projekt::Book& model, const Items& items) {
  gebaeude::recompute_derived_parts(model, items);
}

void refresh_install_records(projekt::Book& model, const Items& items) {
  refresh_derived_parts(model, items);
  gebaeude::mark_type_deviations(model.types, items, model.house);
  detail::mark_local_buildups(model.types, model.walls);
}

void queue_detail_orders(DetailOrderState& d, const Items& before, const Items& after) {
  std::set<std::uint32_t> alive;
  for (const Item& it : after) alive.insert(it.id);
  // Orders of items that are gone are dropped.
  std::erase_if(d.queue, [&](std::uint32_t id) { return !alive.contains(id); });
  std::erase_if(d.ordered, [&](std::uint32_t id) { return !alive.contains(id); });
  // Comes after the pruning, so new entries join a queue that holds only items still in the list.
  note_detail_changes(d, before, after);
}

namespace {

// Records left from orders that are no longer queued, ordered or finished.
void drop_unqueued_detail_jobs(DetailOrderState& d) {
  std::erase_if(d.jobs, [&](const auto& job) {
    const std::uint32_t id = job.first;
    const bool queued = std::find(d.queue.begin(), d.queue.end(), id) != d.queue.end();
    return !queued && !d.ordered.contains(id) && !d.finished.contains(id) && !d.in_work.contains(id) &&
           d.in_progress != id && d.under_review != id;
  });
}

}  // namespace

void note_detail_changes(DetailOrderState& d, const Items& before, const Items& after) {
  std::map<std::uint32_t, const Item*> old_by_id;
  for (const Item& it : before) old_by_id.emplace(it.id, &it);
  // While detail orders are switched off nothing is queued, but the time of the last change still
  // moves on.
  if (d.enabled) {
    // The hosts are gathered beforehand, since a window may stand after its wall in the list.
    std::set<std::uint32_t> hosts_of_windows;
    for (const Item& it : after)
      if (it.kind == Kind::window) hosts_of_windows.insert(it.host);
    for (const Item& it : after) {
      if (it.kind != Kind::wall && it.kind != Kind::window) continue;
      if (auto old = old_by_id.find(it.id); old != old_by_id.end() && *old->second == it) continue;
      // Thin walls and walls carrying a window get no order of their own: a changed wall of 0.24
      // without windows goes on, one of 0.115 does not.
      if (it.kind == Kind::wall && (it.thick < 0.165 || hosts_of_windows.contains(it.id))) continue;
      // A window supersedes the queued order of its host wall.
      if (it.kind == Kind::window) std::erase(d.queue, it.host);
      // Keeps an id from being queued twice, so dragging a window through twenty positions leaves
      // one entry.
      bool queued = std::find(d.queue.begin(), d.queue.end(), it.id) != d.queue.end();
      if (queued || d.finished.contains(it.id) || d.in_progress == it.id) continue;
      d.queue.push_back(it.id);
    }
  }
  d.last_change = std::chrono::system_clock::now();
}

void after_model_change(EditorState& s) {
  // An adopted change becomes the element editing's unchanged state.
  if (s.project_view.element_edit.remembered) {
    const std::uint32_t id = s.project_view.element_edit.remembered->id;
    auto it = std::find_if(
        s.document.items.begin(), s.document.items.end(), [&](const Item& i) { return i.id == id; });
    if (it != s.document.items.end()) s.project_view.element_edit.remembered = *it;
  }
  // Redo steps lead on from the state before this change and no longer fit the new one.
  journal::clear_redo(s.document.history);
  s.document.consequence_memo = {};
  s.view.plan_picture_cached = false;
  std::optional<SceneUpdate> update;
  // Reads the newest undo step, so the step of this change must already be pushed; otherwise an
  // earlier edit would decide how the 3D view is updated.
  if (!s.document.history.undo.empty()) update = opening_update(s.document.history.undo.back());
  // One opening can be swapped only in a scene that is built, with no rebuild waiting and no other
  // update pending. In every other case the scene is invalidated as a whole.
  if (update && !s.view.view3d.build_waiting && s.view.view3d.scene_built &&
      s.view.view3d.pending_updates.empty()) {
    s.project_view.scene_update = update;
  } else {
    s.project_view.scene_update.reset();
    invalidate_3d_scene(s.view.view3d);
  }
  // Derived records follow their items to the storey that now holds them.
  std::map<std::uint32_t, std::size_t> holder;
  std::size_t active = projekt::active_storey(s.document.model);
  // The working items go in first and emplace keeps the first entry, so an id found twice counts
  // for the storey being edited.
  for (const Item& it : s.document.items) holder.emplace(it.id, active);
  if (s.document.model.house)
    for (std::size_t n = 0; n < s.document.model.house->levels.size(); ++n)
      if (n != active)
        for (const Item& it : s.document.model.house->levels[n].plan->items) holder.emplace(it.id, n);
  // Ids without a storey must leave the queue before the loop below, where holder[id] would
  // otherwise enter a missing id as storey 0.
  std::erase_if(s.project_view.derived_queue, [&](std::uint32_t id) { return !holder.contains(id); });
  s.project_view.derived_storeys.clear();
  for (std::uint32_t id : s.project_view.derived_queue) s.project_view.derived_storeys[id] = holder[id];
  // The plan's group selection ends with the change, as its ids may name items that are gone.
  s.project_view.plan_interaction = {};
  if (s.project_view.inspected.id) {
    // The inspected item is a copy, so it is fetched again by id, or emptied when the item is no
    // longer shown.
    const Items& shown = shown_items(s);
    auto it = std::find_if(
        shown.begin(), shown.end(), [&](const Item& i) { return i.id == *s.project_view.inspected.id; });
    if (it == shown.end()) {
      s.project_view.inspected = {};
    } else {
      s.project_view.inspected.item = *it;
    }
  }
}

grundlage::Result<void> apply_checked_change(EditorState& s, Items items) {
  if (is_single_opening_edit(s.document, items)) {
    if (auto ok = check_single_opening_edit(s.document, items); !ok) return ok;
    DetailOrderState& d = s.project_view.detail_orders;
    // Both branches run while the document still holds the old items, which the queue needs for
    // its comparison with the new ones.
    if (s.session.compose_details_directly) {
      compose_detail_order(s, items, s.document.model);
    } else {
      // A drag along the wall only notes the opening; the frame's queue composes its order when it starts.
      queue_detail_orders(d, s.document.items, items);
      drop_unqueued_detail_jobs(d);
      if (d.queue.empty()) d.busy = false;
    }
    // The order of these three steps matters: the undo step is the difference from the old items,
    // so it is recorded before they are replaced, and after_model_change then reads that step.
    push_step(s.document, items, s.document.model);
    s.document.items = std::move(items);
    after_model_change(s);
    return {};
  }
  auto checked = validate_object_list(s, std::move(items));
  if (!checked) return std::unexpected(checked.error());
  // Derived parts are refreshed on a clone, so the document's own model stays as it was until the
  // install.
  projekt::Book copy = gebaeude::clone_model(s.document.model);
  refresh_derived_parts(copy, *checked);
  return commit_changed_list(s, std::move(*checked), std::move(copy), true, commit_model_change);
}

bool apply_plan_ops(EditorState& s, const std::vector<kern::Op>& ops) {
  // While a proposal is open the edit is dropped without a notice; the refusals further down show
  // their reason.
  if (s.project_view.open_proposal) return false;
  constexpr std::uint8_t error = 1;
  // The highest id is taken over the whole house and not just this storey, since an id names one
  // item across all storeys.
  auto changed = umformen::update_dependent_geometry(
      s.document.items,
      ops,
      s.view.keep_wall_joints,
      gebaeude::highest_item_id(s.document.model.house, s.document.items));
  if (!changed) {
    show_status_notice(s, changed.error().text, error);
    return false;
  }
  if (auto ok = apply_checked_change(s, std::move(*changed)); !ok) {
    show_status_notice(s, ok.error().text, error);
    return false;
  }
  return true;
}

// All items go into one list of operations, so they are accepted or refused together.
bool edit_plan_item(EditorState& s, const Item* items, std::size_t count) {
  std::vector<kern::Op> edits;
  for (std::size_t i = 0; i < count; ++i) edits.push_back(kern::SetOp{items[i]});
  return apply_plan_ops(s, edits);
}

// The parameter queue_detail_orders is a flag handed on to the installer and hides the function of
// that name in here.
grundlage::Result<void> commit_changed_list(EditorState& s, Items items, projekt::Book model,
                                            bool queue_detail_orders, ListInstall install) {
  // Stays empty without a house or without a clash, and that selects the short way below.
  technik::ItemRenames renamed;
  if (s.document.model.house) {
    // An id another storey holds already is given up for a fresh one, so each id names one item.
    renamed = technik::renumber_conflicting_item_ids(*s.document.model.house, items);
    // A renumbered light or air outlet keeps its circuit or air system.
    if (!renamed.empty() && model.house) {
      technik::carry_renamed_item_nodes(model.tech.nodes, renamed, *model.house, items);
      // The derived parts were worked out under the old ids and have to be made again for the new
      // ones.
      refresh_derived_parts(model, items);
    }
  }
  if (renamed.empty() || !s.document.model.house)
    return install(s, std::move(items), std::move(model), queue_detail_orders);
  // The state before the install is copied because the journal step is recorded a second time from
  // it, after the install has replaced the document's contents.
  const Items items_before = s.document.items;
  const projekt::Book model_before = gebaeude::clone_model(s.document.model);
  const journal::ModelStamp stamp_before = s.document.stamp;
  if (auto ok = install(s, std::move(items), std::move(model), queue_detail_orders); !ok) return ok;
  // The renumbered item comes in under a fresh identity, known only once installed: the services points
  // bound to it take that identity, and the newest journal step records them, so undo and redo carry them.
  netze::carry_renamed_anchors(
      s.document.model, renamed, s.document.model.house->active, model_before.identities, s.document.items);
  // Only a stamp that moved during the install shows that the newest undo step belongs to this
  // change. Otherwise it is an earlier edit's step and must stay.
  if (s.document.stamp.issued != stamp_before.issued && !s.document.history.undo.empty()) {
    // The step is recorded with a copy of the old stamp, so the document's own stamp stays as the
    // install left it.
    journal::ModelStamp stamp = stamp_before;
    s.document.history.undo.back() = journal::record_step(
        items_before, model_before, s.document.items, s.document.model, s.document.project_title, stamp);
  }
  return {};
}

}  // namespace ortval::app
