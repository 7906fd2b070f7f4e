/*
 * Takes a journal step that holds both sides of a change, 0 for before and 1 for after, and writes
 * one side into the working list and the model. Undo and redo share one path: the newest step is
 * checked against the side the document is on, applied for the other side and moved to the
 * opposite list. The active storey's items live in the working list, those of other storeys in the
 * house, so the house is written before the items. The editor command around this rebuilds views,
 * selection and detail jobs to match the restored document.
 */
#include "ortval-plan/src/zustand/journal/apply.hpp"

#include <algorithm>

#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/detail_jobs.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::journal {
namespace {

// A change carries the whole value of its key for each side. No value on side r means the key did
// not exist there, so it is erased.
template <class K, class V>
void write_keys(const std::vector<KeyedChange<K, V>>& changes, std::map<K, V>& map, std::size_t r) {
  for (const auto& c : changes) {
    if (!c.values[r])
      map.erase(c.key);
    else
      map.insert_or_assign(c.key, *c.values[r]);
  }
}

// Both sides share the first `prefix` entries and differ only behind them. With prefix 5, one
// entry in tail 1 and none in tail 0, going back to side 0 cuts a list of 6 to 5 and appends
// nothing.
template <class T>
void write_tail(const TailChange<T>& change, std::vector<T>& list, std::size_t r) {
  if (change.empty()) return;
  if (list.size() >= change.prefix) list.resize(change.prefix);
  list.insert(list.end(), change.tails[r].begin(), change.tails[r].end());
}

void write_house(const Sides<std::optional<House>>& frames, Items& items, projekt::Book& model,
                 std::size_t r) {
  // Storey 0 is made the working storey first. That fits the `active = 0` set below, and `items`
  // still holds a storey's list when the house itself goes.
  if (model.house) app::swap_storey_items(*model.house, items, 0);
  if (!frames[r]) {
    model.house.reset();
    return;
  }
  House copy = *frames[r];
  if (model.house) {
    // Plans are carried over by index. Going from 3 storeys to 2 keeps plans 0 and 1, and the
    // third goes with the old house; going from 2 to 3 leaves the new storey with what its frame
    // brings.
    std::size_t n = std::min(copy.levels.size(), model.house->levels.size());
    for (std::size_t i = 0; i < n; ++i) copy.levels[i].plan = std::move(model.house->levels[i].plan);
  }
  copy.active = 0;
  model.house = std::move(copy);
}

}  // namespace

// Rebuilds one storey's list for side r from the entries recorded for both sides; rows neither
// side names are taken from the current list. Without a house only level 0 exists, and a level
// outside the house is ignored.
void apply_storey_change(const StoreyChange& c, Items& items, projekt::Book& model, std::size_t r) {
  const std::size_t o = 1 - r;
  Items* target = nullptr;
  gebaeude::Floor* floor = nullptr;
  if (!model.house) {
    if (c.level != 0) return;
    target = &items;
  } else {
    if (c.level >= model.house->levels.size()) return;
    if (c.level == model.house->active)
      target = &items;
    else
      floor = &model.house->levels[c.level];
  }
  static const Items none;
  // A storey without a plan counts as an empty list. `old` may refer to the target itself, so the
  // result is built apart and moved in at the end.
  const Items& old = target ? *target : (floor->plan ? floor->plan->items : none);

  const auto& mine = c.changes[r];
  const auto& other = c.changes[o];
  // Equal counts and the same rows on both sides mean items were only replaced, so no other row
  // shifts and the merge below is not needed.
  bool in_place = c.count[0] == c.count[1] && mine.size() == other.size();
  for (std::size_t k = 0; in_place && k < mine.size(); ++k)
    if (mine[k].row != other[k].row) in_place = false;

  Items rebuilt;
  if (in_place) {
    rebuilt = old;  // a stored list is shared, so it is copied before the change
    for (const ItemEntry& e : mine)
      if (e.row < rebuilt.size()) rebuilt[e.row] = e.part;
  } else {
    rebuilt.reserve(c.count[r]);
    // `take` runs through the entries of side r, `skip` through those of the other side, `src`
    // through the current list. Example: A B C with B at row 1 recorded only for the other side
    // and a count of 2 gives A, then skips row 1 and gives C. Backwards, B is put in at position 1
    // between A and C.
    std::size_t take = 0, skip = 0, src = 0;
    for (std::size_t pos = 0; pos < c.count[r]; ++pos) {
      if (take < mine.size() && mine[take].row == pos) {
        rebuilt.push_back(mine[take++].part);
        continue;
      }
      // A row recorded for the other side belongs to the state being left, so it is passed over;
      // several in a row are skipped together.
      while (skip < other.size() && other[skip].row == src) {
        ++skip;
        ++src;
      }
      // The check guarantees enough untouched items; a shortfall leaves the list as it was.
      if (src >= old.size()) return;
      rebuilt.push_back(old[src++]);
    }
  }
  if (target)
    *target = std::move(rebuilt);
  else
    gebaeude::store_plan(*floor, std::move(rebuilt));
}

void apply_journal_step(const JournalStep& step, Items& items, projekt::Book& model, std::size_t r) {
  // The house comes first because the storey changes at the end look up their levels in it.
  if (step.house) write_house(*step.house, items, model, r);
  for (const SectionChange& c : step.section_changes) write_section(c.values[r], model);
  write_keys(step.walls, model.walls, r);
  write_keys(step.sketches, model.sketches, r);
  write_keys(step.solids, model.solids, r);
  write_keys(step.cuts, model.cuts, r);
  write_keys(step.windows, model.windows, r);
  write_keys(step.identities, model.identities, r);
  write_tail(step.history, model.history, r);
  write_tail(step.profiles, model.profiles, r);
  write_tail(step.releases, model.releases, r);
  // This side's storey must be active before the items are written: apply_storey_change compares
  // each level with `active` to choose between the working list and a stored plan.
  if (model.house) app::swap_storey_items(*model.house, items, step.active[r]);
  for (const StoreyChange& c : step.storey_changes) apply_storey_change(c, items, model, r);
}

StepOutcome step_journal(app::EditorState& s, bool redo) {
  if (redo ? s.document.history.redo.empty() : s.document.history.undo.empty()) return NothingToDo{};
  JournalStep& newest = redo ? s.document.history.redo.back() : s.document.history.undo.back();
  // Undo leaves side 1 and restores side 0; redo leaves 0 and restores 1.
  const std::size_t left = redo ? 0 : 1;
  const std::size_t restored = 1 - left;
  // The check runs while the step is still on its list, so a refusal returns with the step in its
  // place.
  if (auto refused =
          check_journal_step(newest, s.document.items, s.document.model, s.document.stamp.state, left))
    return std::move(*refused);
  JournalStep step = std::move(newest);
  if (redo)
    s.document.history.redo.pop_back();
  else
    s.document.history.undo.pop_back();
  apply_journal_step(step, s.document.items, s.document.model, restored);
  s.document.consequence_memo = {};
  // The state stamp returns to the value recorded for the restored side, and the next step is
  // checked against it. The change counter only goes up, for undo as well.
  s.document.stamp.state = step.states[restored];
  ++s.document.stamp.changes;
  if (step.title != s.document.project_title) s.view.fit_pending = true;
  // The step keeps the title it replaces, so the same swap serves the way back. The comparison
  // above has to come before it.
  std::swap(step.title, s.document.project_title);
  if (redo)
    s.document.history.undo.push_back(std::move(step));
  else
    s.document.history.redo.push_back(std::move(step));
  return Done{};
}

std::optional<Restored> preview_storey_removal_undo(const JournalStep& step, const app::Document& s) {
  // Three storeys before and two after pass; an equal count, an added storey or two removed ones
  // give nothing.
  if (step.storey_counts[0] != step.storey_counts[1] + 1) return std::nullopt;
  if (step.title != s.project_title) return std::nullopt;
  if (check_journal_step(step, s.items, s.model, s.stamp.state, 1)) return std::nullopt;
  // The step is applied to copies for side 0, so the document stays as it is and the step stays on
  // its list.
  Restored out{s.items, gebaeude::clone_model(s.model)};
  apply_journal_step(step, out.items, out.model, 0);
  return out;
}

// The reconciled model, not the one passed in, is installed. A refusal returns before the editor
// is touched.
grundlage::Result<void> apply_model_change(app::EditorState& s, Items items, projekt::Book model,
                                           bool queue_detail_orders) {
  auto reconciled = raeume::check_model_change(s.document.items, s.document.model, items, std::move(model));
  if (!reconciled) return std::unexpected(reconciled.error());
  app::install_model_change(s, std::move(items), std::move(*reconciled), queue_detail_orders, true);
  return {};
}

std::optional<OpeningChange> opening_change_of_step(const JournalStep& step, bool redo) {
  if (step.storey_changes.size() != 1) return std::nullopt;
  const StoreyChange& c = step.storey_changes.front();
  // One entry on each side means one item was replaced; an added or removed item has an entry on
  // one side only.
  if (c.changes[0].size() != 1 || c.changes[1].size() != 1) return std::nullopt;
  const ItemEntry& before = c.changes[0].front();
  const ItemEntry& after = c.changes[1].front();
  if (before.token != after.token || before.part.id != after.part.id || before.part.host != after.part.host)
    return std::nullopt;
  auto opening = [](gebaeude::Kind k) { return k == gebaeude::Kind::door || k == gebaeude::Kind::window; };
  if (!opening(before.part.kind) || !opening(after.part.kind)) return std::nullopt;
  // Redo runs from before to after, undo the other way round.
  const ItemEntry& from = redo ? before : after;
  const ItemEntry& to = redo ? after : before;
  return OpeningChange{c.level, before.part.id, before.part.kind, from.part, to.part};
}

namespace {

// A stair draft still as it was made, with no proposal of the assistant beside it: the stored stair, or the
// first run a new design lays into the plate.
bool stair_draft_unchanged(const app::EditorState& s) {
  const auto& d = s.project_view.stair_design;
  if (!d || d->remove || d->proposed || !s.document.model.house) return false;
  const gebaeude::House& house = *s.document.model.house;
  // A stair needs a storey above its own: a draft on storey 1 needs at least 3 levels.
  if (!(d->reference.storey + 1 < house.levels.size())) return false;
  if (d->reference.stair) return d->current == *d->reference.stair;
  // Without a stored stair the first design is computed afresh from the present house and items
  // and compared with the draft.
  return d->current == treppe::new_stair_design(house, s.document.items, d->reference.storey).current;
}

}  // namespace

void undo_redo_command(app::EditorState& s, const app::WindowCalls& calls, bool redo) {
  if (s.project_view.open_proposal) return;
  // The draft is judged against the plan it was made on, before the step changes it.
  const bool drop_stair_draft = stair_draft_unchanged(s);
  StepOutcome outcome = step_journal(s, redo);
  if (auto* refused = std::get_if<std::string>(&outcome)) {
    app::show_status_notice(s, std::move(*refused), 1);
    return;
  }
  if (std::holds_alternative<NothingToDo>(outcome)) return;

  // These values are saved because the tool switch below may change them, and the views are opened
  // again only after it.
  const bool figures_open = s.project_view.detail_focus.open;
  const bool section_open = s.view.views.section_view;
  const bool stair_view_open = s.view.views.stair_design_view;
  std::optional<std::size_t> stair_storey;
  if (s.project_view.stair_design) stair_storey = s.project_view.stair_design->reference.storey;
  const bool three_d = s.view.three_d_mode, output_view = s.view.views.plan_output_view,
             services_view = s.view.views.services_view;
  s.view.plan_picture_cached = false;
  s.view.default_wall_height = 3.0;
  if (s.document.model.house && s.document.model.house->active < s.document.model.house->levels.size())
    s.view.default_wall_height = s.document.model.house->levels[s.document.model.house->active].clear;

  // step_journal has already moved the step to the opposite list, so a redone step is the last one
  // of the undo list.
  const JournalStep& applied = redo ? s.document.history.undo.back() : s.document.history.redo.back();
  std::optional<OpeningChange> opening = opening_change_of_step(applied, redo);
  // An update still waiting for the pane keeps it busy: replacing it would leave that opening unmoved.
  if (s.view.view3d.scene_built && !s.view.view3d.build_waiting && s.view.view3d.pending_updates.empty() &&
      opening)
    s.view.view3d.pending_updates.assign(1, std::to_string(opening->id));
  else
    app::invalidate_3d_scene(s.view.view3d);

  s.project_view.storeys_edit_open = false;
  s.project_view.pending_storey_inputs.reset();
  app::Selection kept = s.project_view.selection;
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.view.three_d_mode = three_d;
  s.view.views.plan_output_view = output_view;
  s.view.views.services_view = services_view;

  s.project_view.selection = {};
  // The selection survives only in the 3D view and only for the opening the step changed. Its copy
  // is taken anew from the list, since the old one shows the item before the step.
  if (kept.item && three_d && opening && opening->id == *kept.item) {
    for (const Item& it : s.document.items)
      if (it.id == *kept.item) {
        s.project_view.selection.item = it.id;
        s.project_view.selection.copy = it;
        break;
      }
  }

  // Open detail jobs were ordered against the model before the step: only work already under way and the
  // job under review keep their schedule entries.
  app::DetailOrderState& jobs = s.project_view.detail_orders;
  jobs.queue.clear();
  jobs.jobs.clear();
  jobs.in_progress.reset();
  app::prune_detail_jobs(jobs);

  // A draft left as it was made goes; the stair design then starts again where it was open.
  if (drop_stair_draft) s.project_view.stair_design.reset();
  if (stair_view_open && stair_storey && s.document.model.house &&
      *stair_storey + 1 < s.document.model.house->levels.size())
    calls.restart_stair_design(s, *stair_storey);

  // The section view opens again as its own command opens it, for the selection left now; with a proposal
  // or a floor-plan order open it says so instead.
  if (section_open) calls.reopen_section_view(s);
  // The figures view comes back for its own element, when that still has figures.
  const std::optional<std::uint32_t> focused = s.project_view.detail_focus.id;
  // This runs last, so the focused element replaces whatever selection the steps above left.
  if (figures_open && focused) {
    if (gebaeude::wall_figures(s.document.items, *focused)) {
      s.project_view.detail_focus.open = true;
      s.project_view.selection = {};
      for (const Item& it : s.document.items)
        if (it.id == *focused) {
          s.project_view.selection.item = it.id;
          s.project_view.selection.copy = it;
        }
    }
  }
}

}  // namespace ortval::journal
