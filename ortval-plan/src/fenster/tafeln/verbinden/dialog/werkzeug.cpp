/*
 * Carries a join from a pair of components to an adopted plan. Opening picks the pair and stores a
 * snapshot of the document; every command is then computed into a JoinResult, turned into a full
 * storey list by build_joined_item_list and checked there. A command text only changes the tool's
 * stored command, while apply_wall_join and apply_junction_json hand the checked list to
 * app::apply_checked_change. The slot is the shared state: wall_join_tool reads it, and after_join
 * empties it.
 */
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"

#include <algorithm>
#include <memory>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/korrektur/layers.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::verbinden {
namespace {

using grundlage::fail;

// Also the answer for an open proposal, a running order or a tool without snapshot, since
// check_join_plan_unchanged folds these cases into one refusal.
constexpr std::string_view plan_changed = "Plan inzwischen geändert. Anschluss neu öffnen.";

// Doors and windows fail this test, which is why open_wall_join_tool first maps a picked opening
// to its host.
bool joinable(const Item& it) {
  return it.kind == Kind::wall || it.kind == Kind::line;
}

// The pointer leads into `items`, so it may be used only while that list lives and is not changed.
const Item* find_item(const app::Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

// Coordinates and sizes are compared exactly, without a tolerance, so even the smallest move
// counts as a change of the plan.
bool same_fields(const Item& a, const Item& b) {
  return a.id == b.id && a.kind == b.kind && a.back_swing == b.back_swing && a.host == b.host &&
         a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y && a.thick == b.thick &&
         a.height == b.height && a.sill == b.sill;
}

// A running offset is not covered here; open_wall_join_tool and apply_junction_json test it
// themselves.
bool order_pending(const app::ProjectView& s) {
  return s.open_proposal.has_value() || s.assistant_order.has_value();
}

// After a join was installed or refused at the last check: selecting again with the first component
// selected, the tool closed.
void after_join(app::EditorState& s, const app::WindowCalls& calls,
                std::optional<std::shared_ptr<WallJoinState>>& tool, std::uint32_t first, bool applied) {
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  studio::reset_plan_interaction(s.project_view);
  // The component can be missing: when a join on an empty storey is refused, its preview walls
  // never reached the document. Then nothing is selected.
  if (find_item(s.document.items, first)) auswahl::select_plan_element(s, first);
  s.view.fit_pending = true;
  tool.reset();
  if (applied) app::show_status_notice(s, "Anschluss übernommen. Strg+Z nimmt die Änderung zurück.", 0);
}

}  // namespace

// Null stands for three cases alike: an empty slot, a slot holding a null pointer, and a tool that
// is not open.
WallJoinState* wall_join_tool(std::optional<std::shared_ptr<WallJoinState>>& tool) {
  return tool && *tool && (*tool)->is_open ? tool->get() : nullptr;
}
const WallJoinState* wall_join_tool(const std::optional<std::shared_ptr<WallJoinState>>& tool) {
  return tool && *tool && (*tool)->is_open ? tool->get() : nullptr;
}

void close_wall_join_tool(std::optional<std::shared_ptr<WallJoinState>>& tool) {
  tool.reset();
}

app::Items current_join_items(const app::Document& s) {
  app::Items items = join_working_items(s.items);
  if (s.items.empty() && s.model.house) {
    // The preview walls of an empty storey must not take ids another storey of the house uses, and must fit
    // under its ceiling, or they could never be adopted on a storey lower than their default height.
    technik::renumber_conflicting_item_ids(*s.model.house, items);
    // A clear height of zero or less leaves the heights delivered by join_working_items as they
    // are.
    const double clear = gebaeude::active_clear_height(s.model);
    if (clear > 0)
      for (Item& it : items) it.height = clear;
  }
  return items;
}

// The first component comes from the selection, else it is the first joinable item. The second is
// another selected one, else the result of a search by trial joins. A refusal leaves the slot
// untouched, which apply_join_command_text uses to notice it.
void open_wall_join_tool(app::EditorState& s, std::optional<std::shared_ptr<WallJoinState>>& slot) {
  if (order_pending(s.project_view) || s.project_view.plan_interaction.offset.active())
    return app::show_status_notice(s, "Zuerst den offenen Vorschlag abschließen.", 0);
  const app::Items items = current_join_items(s.document);
  // A selected opening stands for its wall: a window with host 7 gives candidate 7.
  std::optional<std::uint32_t> candidate;
  if (s.project_view.selection.item)
    if (const Item* picked = find_item(items, *s.project_view.selection.item))
      candidate = picked->kind == Kind::door || picked->kind == Kind::window ? picked->host : picked->id;
  std::vector<std::uint32_t> list;
  for (std::uint32_t id : s.project_view.plan_interaction.selected)
    if (const Item* it = find_item(items, id); it && joinable(*it)) list.push_back(id);
  // The candidate goes to the front and may then stand in the list twice. With 3 and 7 selected
  // and 7 as candidate the list is 7, 3, 7; the first becomes 7, and the search for a different id
  // below finds 3.
  if (candidate)
    if (const Item* it = find_item(items, *candidate); it && joinable(*it))
      list.insert(list.begin(), *candidate);

  Command c{.shape = s.document.items.empty() ? JoinShape::corner : JoinShape::tee, .run_mm = default_run_mm};
  if (!list.empty()) {
    c.first = list.front();
  } else {
    auto first = std::find_if(items.begin(), items.end(), joinable);
    // Id 0 stands for "no component", here and for the second one below.
    c.first = first != items.end() ? first->id : 0;
  }
  auto other = std::find_if(list.begin(), list.end(), [&](std::uint32_t id) { return id != c.first; });
  if (other != list.end() && *other != 0) {
    c.second = *other;
  } else {
    // `fallback` keeps the first other component, used when no trial gives a join without a note.
    std::optional<std::uint32_t> fallback, found;
    std::size_t examined = 0;
    for (const Item& it : items) {
      if (!joinable(it)) continue;
      // Bounds the trial joins on a large storey. Only joinable items count, the first component
      // included; the 257th ends the search.
      if (++examined > 256) break;
      if (it.id == c.first) continue;
      Command trial = c;
      trial.second = it.id;
      // The trial gets its kept ends the same way as the final command below, so the join tested
      // here is the one the tool opens with.
      trial = choose_kept_ends(trial, items);
      if (!fallback) fallback = it.id;
      if (auto r = compute_wall_join(trial, items); r && !r->note) {
        found = it.id;
        break;
      }
    }
    c.second = found ? *found : fallback.value_or(0);
  }
  auto tool = std::make_shared<WallJoinState>();
  // Taken from the document and not from `items`: on an empty storey the snapshot stays empty too,
  // because check_join_plan_unchanged compares it with the document's own list.
  tool->plan_snapshot = PlanSnapshot{s.document.items, gebaeude::clone_model(s.document.model)};
  tool->command = choose_kept_ends(c, items);
  tool->is_open = true;
  tool->pick_slot = 1;
  slot = std::move(tool);
}

grundlage::Result<void> check_join_plan_unchanged(const WallJoinState& tool, const app::EditorState& s) {
  if (order_pending(s.project_view) || !tool.plan_snapshot) return fail(std::string(plan_changed));
  const app::Items& then = tool.plan_snapshot->items;
  // Equal sizes make the indexed comparison below valid. Items are compared by position, so the
  // same items in another order also count as a changed plan.
  if (then.size() != s.document.items.size()) return fail(std::string(plan_changed));
  for (std::size_t i = 0; i < then.size(); ++i)
    if (!same_fields(then[i], s.document.items[i])) return fail(std::string(plan_changed));
  if (!gebaeude::models_equal(tool.plan_snapshot->model, s.document.model))
    return fail(std::string(plan_changed));
  return {};
}

// Works on a copy of `base` and returns it only when every check has passed; the editor state is
// only read.
grundlage::Result<app::Items> build_joined_item_list(const JoinResult& result, const app::EditorState& s,
                                                     const app::Items& base) {
  if (result.note) return fail(*result.note);
  app::Items items = base;
  for (const WallChange& c : result.changes) {
    auto at = std::find_if(items.begin(), items.end(), [&](const Item& it) { return it.id == c.after.id; });
    if (at == items.end()) return fail("Das Element fehlt.");
    // The result must have been computed from this very list: each `before` has to match the item
    // it replaces, or a stale result would overwrite a newer item.
    if (!(at->a == c.before.a && at->b == c.before.b && at->thick == c.before.thick &&
          at->height == c.before.height && at->sill == c.before.sill && at->host == c.before.host &&
          at->kind == c.before.kind && at->back_swing == c.before.back_swing))
      return fail("Auswahl inzwischen geändert.");
    *at = c.after;
  }
  if (auto ok = kern::check_storey_items(items); !ok) return fail(ok.error().text);
  auto checked = app::validate_object_list(s, std::move(items));
  if (!checked) return fail(checked.error().text);
  // An affected opening must come out of the join and the validation exactly as it was in `base`.
  // Its layer thickness is checked against the new list, in which its wall may already be changed.
  for (std::uint32_t id : result.affected_openings) {
    const Item* now = find_item(*checked, id);
    if (!now) return fail("Eine Öffnung fehlt.");
    const Item* before = find_item(base, id);
    if (!before || !(*before == *now)) return fail("Die Öffnung hat sich verschoben.");
    if (auto ok = korrektur::check_layer_thickness(*checked, s.document.model, *now); !ok)
      return fail(ok.error().text);
  }
  return checked;
}

// The tool is written only after a complete trial, including the storey list, has succeeded. On a
// refusal it keeps its former command, and the caller decides what to show.
grundlage::Result<void> apply_join_command(WallJoinState& tool, const app::EditorState& s,
                                           std::string_view text, bool ids_fixed) {
  if (auto ok = check_join_plan_unchanged(tool, s); !ok) return ok;
  auto command = agent::read_command(text);
  if (!command) return fail("Ungültiger Anschlussbefehl.");
  // The ids are compared position by position: with the pair 3 and 7 open, a command naming 7 and
  // 3 is refused as well.
  if (ids_fixed && (command->first != tool.command.first || command->second != tool.command.second))
    return fail("Die KI darf keine anderen Bauteile wählen.");
  const app::Items items = current_join_items(s.document);
  auto result = compute_wall_join(*command, items);
  if (!result) return fail(result.error().text);
  if (auto trial = build_joined_item_list(*result, s, items); !trial) return fail(trial.error().text);
  tool.command = *command;
  tool.proposed_command = *command;
  // apply_wall_join does nothing while a notice stands, so an accepted command has to clear the
  // old one.
  tool.notice.clear();
  return {};
}

grundlage::Result<void> apply_join_command_text(app::EditorState& s,
                                                std::optional<std::shared_ptr<WallJoinState>>& slot,
                                                std::string_view text) {
  // Must be read before the tool is opened below, as it decides whether the command is bound to
  // the tool's pair.
  const bool was_open = wall_join_tool(slot) != nullptr;
  if (!was_open) open_wall_join_tool(s, slot);
  if (!wall_join_tool(slot)) return fail("Zuerst den offenen Vorschlag abschließen.");
  // The tool state is held apart while the editor state is read.
  std::shared_ptr<WallJoinState> tool = std::move(*slot);
  // Moving the pointer out leaves the optional filled with a null pointer; the reset empties it.
  // From here to the line that puts the tool back there must be no early return, or the tool would
  // be lost.
  slot.reset();
  auto ok = apply_join_command(*tool, s, text, was_open);
  if (!ok) {
    tool->notice = ok.error().text;
    tool->proposed_command.reset();
  }
  slot = std::move(tool);
  return ok;
}

// The join is computed anew from the command instead of taking over a preview result. Refusals up
// to the finished list keep the tool open with a notice; once the change is handed to the editor,
// the tool closes whether it is accepted or not.
void apply_wall_join(app::EditorState& s, const app::WindowCalls& calls,
                     std::optional<std::shared_ptr<WallJoinState>>& slot) {
  WallJoinState* tool = wall_join_tool(slot);
  if (!tool) return;
  if (auto ok = check_join_plan_unchanged(*tool, s); !ok) {
    tool->notice = ok.error().text;
    return;
  }
  if (!tool->notice.empty()) return;
  const app::Items items = current_join_items(s.document);
  auto result = compute_wall_join(tool->command, items);
  grundlage::Result<app::Items> list = result ? build_joined_item_list(*result, s, items)
                                              : grundlage::Result<app::Items>(fail(result.error().text));
  if (!list) {
    tool->notice = list.error().text;
    return;
  }
  // Copied out because after_join resets the slot that `tool` points into.
  const std::uint32_t first = tool->command.first;
  const auto applied = app::apply_checked_change(s, std::move(*list));
  // The refusal goes to the status line since the tool and its notice are about to vanish;
  // after_join sets its own status text only on success.
  if (!applied) app::show_status_notice(s, applied.error().text, 1);
  after_join(s, calls, slot, first, applied.has_value());
}

grundlage::Result<void> apply_junction_json(app::EditorState& s, const app::WindowCalls& calls,
                                            std::optional<std::shared_ptr<WallJoinState>>& tool,
                                            std::string_view json) {
  const WallJoinState* open = wall_join_tool(tool);
  if (order_pending(s.project_view) || s.project_view.plan_interaction.offset.active() ||
      (open && open->pending_order))
    return fail("Zuerst den offenen Vorschlag abschließen.");
  auto command = agent::read_command(json);
  if (!command) return fail("Ungültiger Anschlussbefehl.");
  // Uses the document's items directly, so the preview walls of an empty storey are not offered to
  // a JSON order. No snapshot is needed, as computing and applying happen in one call.
  auto result = compute_wall_join(*command, s.document.items);
  if (!result) return fail(result.error().text);
  auto list = build_joined_item_list(*result, s, s.document.items);
  if (!list) return fail(list.error().text);
  if (auto applied = app::apply_checked_change(s, std::move(*list)); !applied) return applied;
  // Reached only on success. An open tool is closed with it, since its snapshot no longer matches
  // the changed plan.
  after_join(s, calls, tool, command->first, true);
  return {};
}

}  // namespace ortval::verbinden
