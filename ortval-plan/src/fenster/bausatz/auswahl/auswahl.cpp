/*
 * Keeps two selections in the project view: a single element with its copy and inspector entry,
 * and a set of ids for group work. Both setters reset the plan interaction and empty the single
 * selection before they fill their own part. Focusing an element switches the storey first, then
 * the tool, then selects, and opens the detail panel last. Copying or moving runs through the
 * offset input, which is opened by a key or by the assistant's answer and carried out by
 * copy_or_move_selection as one commit.
 */
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ortval-plan/src/fenster/bausatz/plan/rahmen/rahmen.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::auswahl {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

constexpr std::uint8_t notice = 0, error = 1;

// A panel or view that belongs to another mode than selecting in the plan is open.
bool other_view_open(const app::EditorState& s) {
  const app::ViewFlags& v = s.view.views;
  return s.view.three_d_mode || v.section_view || s.project_view.detail_focus.open || v.stair_design_view ||
         v.plan_output_view || v.services_view;
}

// Sets the panel up afresh, so that zoom, scroll position or typed text of the element shown
// before does not carry over to this one.
void open_detail_panel(app::EditorState& s, std::uint32_t id, bool is_wall) {
  app::DetailFocus& f = s.project_view.detail_focus;
  f.id = id;
  f.open = true;
  f.correction_pending = false;
  f.hold = false;
  f.section_orientation = 0;
  f.order_panel = 0;
  f.scroll = 0;
  f.pending_text.reset();
  f.zoom = 1.0f;
  // A wall opens at its base on the ground storey and at the slab edge above, a window at its sill.
  f.junction = is_wall ? (projekt::active_storey(s.document.model) == 0 ? 3 : 4) : 0;
  // The preset is derived from the junction, so it has to follow the choice above.
  f.preset = detail_ui::junction_view_preset(f.junction);
}

}  // namespace

grundlage::Result<void> end_item_edit(app::EditorState& s) {
  const bool blocked = s.project_view.open_proposal || s.project_view.assistant_order ||
                       s.project_view.placement || s.session.canvas_edit_running ||
                       s.project_view.pending_storey_inputs || s.project_view.storeys_edit_open ||
                       s.session.unsaved_changes_dialog;
  bool edited = false;
  if (s.project_view.selection.item && s.project_view.selection.copy) {
    const auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const Item& i) {
      return i.id == *s.project_view.selection.item;
    });
    // An element that is no longer in the document does not count as edited; otherwise its
    // leftover copy would block the user for good.
    edited = it != s.document.items.end() && !(*it == *s.project_view.selection.copy);
  }
  if (blocked || edited) return grundlage::fail("Bitte zuerst die aktuelle Bearbeitung abschließen.");
  s.project_view.selection = {};
  s.project_view.inspected = {};
  return {};
}

void select_plan_element(app::EditorState& s, std::optional<std::uint32_t> id) {
  studio::reset_plan_interaction(s.project_view);
  s.project_view.group_move.group_held = false;
  s.project_view.selection = {};
  s.project_view.inspected = {};  // the inspector works on the single selection
  if (!id) return;
  // The lookup uses the shown items, whereas end_item_edit later compares the copy with the
  // document's items. An unknown id leaves the selection empty.
  const app::Items& shown = app::shown_items(s);
  auto it = std::find_if(shown.begin(), shown.end(), [&](const Item& i) { return i.id == *id; });
  if (it == shown.end()) return;
  s.project_view.selection.item = it->id;
  s.project_view.selection.copy = *it;
  s.project_view.inspected = app::Inspector{it->id, *it};
}

bool select_element_on_any_storey(app::EditorState& s, const app::WindowCalls& calls, std::uint32_t id) {
  const auto holds = [id](const app::Items& list) {
    return std::any_of(list.begin(), list.end(), [&](const Item& i) { return i.id == id; });
  };
  // The active storey is tried first and needs no switch. For another storey nothing is touched
  // until one is known to hold the id; then the conditions run left to right, so the old selection
  // is ended before the switch.
  if (!holds(s.document.items)) {
    if (!s.document.model.house) return false;
    const gebaeude::House& house = *s.document.model.house;
    std::optional<std::size_t> storey;
    for (std::size_t n = 0; n < house.levels.size() && !storey; ++n)
      if (const app::Items* list = gebaeude::storey_items_of(house, s.document.items, n);
          list && holds(*list))
        storey = n;
    // The selection about to be replaced would block the switch; an unfinished edit of it still does.
    if (!storey || (!s.project_view.selection.empty() && !end_item_edit(s)) ||
        !app::set_active_storey(s, calls, *storey))
      return false;
  }
  select_plan_element(s, id);
  // Selecting can come up empty, because it searches the shown items, so the outcome is checked
  // instead of assumed.
  return s.project_view.selection.item == id;
}

void focus_plan_element(app::EditorState& s, const app::WindowCalls& calls, std::uint32_t id) {
  if (s.project_view.open_proposal)
    return app::show_status_notice(s, "Bitte zuerst den Grundrissvorschlag abschließen.", notice);
  if (s.document.model.house) {
    const gebaeude::House& house = *s.document.model.house;
    for (std::size_t n = 0; n < house.levels.size(); ++n) {
      const app::Items* list = gebaeude::storey_items_of(house, s.document.items, n);
      if (!list || std::none_of(list->begin(), list->end(), [&](const Item& i) { return i.id == id; }))
        continue;
      // The switch can change what `house` and `list` refer to, so neither is used after it and
      // the loop ends.
      if (n != house.active && !app::set_active_storey(s, calls, n)) return;
      break;
    }
  }
  // Read after the switch, since the document's items must be those of the element's storey by
  // now. An id without figures ends here, before tool and selection are touched.
  auto figures = gebaeude::wall_figures(s.document.items, id);
  if (!figures) return app::show_status_notice(s, "Wand oder Fenster im Grundriss wählen.", notice);
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  studio::reset_plan_interaction(s.project_view);
  select_plan_element(s, id);
  // A wall's figures name the wall itself, a window's the wall it sits in: for wall 4 the
  // comparison is true, for window 9 in wall 4 it is false.
  open_detail_panel(s, id, figures->wall == id);
}

void focus_panel_wall(app::EditorState& s, const app::WindowCalls& calls) {
  // An id without wall figures, for instance of a deleted element, is passed over, and the next
  // candidate gets its turn.
  if (s.project_view.selection.item &&
      gebaeude::wall_figures(s.document.items, *s.project_view.selection.item))
    return focus_plan_element(s, calls, *s.project_view.selection.item);
  if (s.project_view.detail_focus.id &&
      gebaeude::wall_figures(s.document.items, *s.project_view.detail_focus.id))
    return focus_plan_element(s, calls, *s.project_view.detail_focus.id);
  for (const Item& it : s.document.items)
    if (it.kind == Kind::wall || it.kind == Kind::window) return focus_plan_element(s, calls, it.id);
  app::show_status_notice(s, "Zeichne zuerst eine Wand oder einen Raum.", notice);
}

void focus_section_selection(app::EditorState& s, const app::WindowCalls& calls) {
  const std::optional<std::uint32_t> id = s.project_view.selection.item;
  if (id && gebaeude::wall_figures(s.document.items, *id)) return auswahl::focus_plan_element(s, calls, *id);
  app::show_status_notice(s, "Im Schnitt eine Wand oder ein Fenster auswählen.", 0);
}

void select_plan_elements(app::EditorState& s, const app::WindowCalls& calls,
                          const std::vector<std::uint32_t>& ids) {
  if (s.project_view.open_proposal) return;
  // The set removes duplicates before the counts are compared: ids 4, 4 and 7 give a set of two,
  // matched by two items. This relies on ids being unique within the document's items.
  std::set<std::uint32_t> set(ids.begin(), ids.end());
  std::size_t found = std::count_if(
      s.document.items.begin(), s.document.items.end(), [&](const Item& i) { return set.contains(i.id); });
  if (found != set.size()) {
    studio::reset_plan_interaction(s.project_view);
    return app::show_status_notice(s, "Die Auswahl enthält unbekannte Bauteile.", error);
  }
  if (s.view.tool != app::EditorTool::Select || other_view_open(s))
    studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  studio::reset_plan_interaction(s.project_view);
  s.project_view.selection = {};
  s.project_view.inspected = {};
  s.project_view.placement.reset();
  // Filled in last, because resetting the plan interaction beforehand would otherwise discard the
  // new set.
  s.project_view.plan_interaction.selected = std::move(set);
}

std::set<std::uint32_t> selected_objects(const app::EditorState& s) {
  std::set<std::uint32_t> ids;
  if (const auto& w = s.project_view.plan_interaction.window) {
    plan::SelectionFrame frame{w->start, w->current};
    // Tested anew on each call against the window's current corner, so the result follows the drag
    // without being stored.
    for (const Item& it : s.document.items)
      if (plan::item_in_selection_frame(frame, it)) ids.insert(it.id);
  } else {
    ids = s.project_view.plan_interaction.selected;
  }
  return gruppe::expand_group_selection(s.document.items, ids);
}

bool handle_selection_keys(app::EditorState& s, const app::WindowCalls& calls, const SelectionKeys& k) {
  if (s.view.tool != app::EditorTool::Select || s.project_view.open_proposal || other_view_open(s) ||
      k.text_field_focused || k.gui_wants_keyboard)
    return false;
  app::PlanInteraction& pi = s.project_view.plan_interaction;
  // With Ctrl held the function always returns within this block, so Ctrl with Escape or Enter is
  // not consumed.
  if (k.ctrl) {
    if (k.a) {
      if (s.document.items.empty()) return false;
      std::vector<std::uint32_t> all;
      all.reserve(s.document.items.size());
      for (const Item& it : s.document.items) all.push_back(it.id);
      select_plan_elements(s, calls, all);
      return true;
    }
    if (k.d || k.m) {
      if (pi.selected.empty() && !s.project_view.selection.item) return false;
      // The offset input works on the multiple selection, so a single element is turned into a
      // group of one. Its id is copied into the list before the call empties the single selection.
      if (pi.selected.empty()) select_plan_elements(s, calls, {*s.project_view.selection.item});
      // D asks for a copy and M for a move; with both pressed in one frame the copy wins.
      start_offset_input(s.project_view, k.d);
      return true;
    }
    return false;
  }
  if (k.escape && (!pi.selected.empty() || pi.window)) {
    studio::reset_plan_interaction(s.project_view);
    return true;
  }
  if (k.enter && pi.offset.active()) {
    copy_or_move_selection(s, calls);
    return true;
  }
  return false;
}

void start_offset_input(app::ProjectView& s, bool copy) {
  app::OffsetInput& in = s.plan_interaction.offset;
  // Read before the state is set to open below, as it decides whether the earlier offset is kept:
  // changing from move to copy with 1.5 and 0 entered leaves those numbers in place.
  const bool was_open = in.active();
  double dx = was_open ? in.dx : 0, dy = was_open ? in.dy : 0;
  if (!s.plan_interaction.selected.empty() && !s.open_proposal) {
    in.state = app::OffsetInput::State::open;
    in.dx = dx;
    in.dy = dy;
    in.copy = copy;
  } else if (!was_open) {
    return;
  }
  // Without an offset the distance is to be picked in the plan: 0 and 0 give true, while 1.5 and 2
  // have length 2.5 and give false. For an input that is already open but has lost its group, this
  // flag is all that gets updated.
  in.pick_in_plan = std::hypot(dx, dy) < 1e-8;
}

void copy_or_move_selection(app::EditorState& s, const app::WindowCalls& calls) {
  auto group = gruppe::offset_group(s);
  if (!group) return app::show_status_notice(s, group.error().text, error);
  const app::OffsetInput& in = s.project_view.plan_interaction.offset;
  // Kept as a value because the closing notice needs it after the plan interaction, which holds
  // the input, has been reset.
  const bool copy = in.active() && in.copy;
  projekt::Book model = gebaeude::clone_model(s.document.model);
  if (copy)
    for (const auto& [from, to] : group->ids) {
      // An element that kept its id already has its entries. A new one gets the type link and the
      // wall or window values of its original, so wall 4 copied as 12 keeps its build-up.
      if (from == to) continue;
      if (auto l = model.types.links.find(from); l != model.types.links.end())
        model.types.links[to] = l->second;
      for (auto* table : {&model.walls, &model.windows})
        if (auto d = table->find(from); d != table->end()) (*table)[to] = d->second;
    }
  // The order that gave the offset is done once the change stands; a refused change keeps it.
  const bool order_done =
      in.assistant && s.project_view.assistant_fields.floor_plan_order == in.assistant->text;
  // Worked out while the old selection still stands: it maps the selected ids to those of the
  // moved or copied elements.
  auto result = gruppe::map_group_selection(group->ids, s.project_view.plan_interaction.selected);
  // Has to run before the commit, which moves the items out of the group and takes the model with
  // its derived parts.
  app::refresh_derived_parts(model, group->items);
  if (auto ok = app::commit_changed_list(
          s, std::move(group->items), std::move(model), true, app::commit_model_change);
      !ok)
    return app::show_status_notice(s, ok.error().text, error);
  if (order_done) s.project_view.assistant_fields.floor_plan_order.clear();
  select_plan_elements(s, calls, std::vector<std::uint32_t>(result.begin(), result.end()));
  std::size_t n = result.size();
  app::show_status_notice(s,
                          std::to_string(n) + (n == 1 ? " Objekt " : " Objekte ") +
                              (copy ? "kopiert" : "verschoben") + ". Strg+Z nimmt den Schritt zurück.",
                          notice);
}

void take_group_move_result(app::EditorState& s, const app::WindowCalls& calls) {
  app::GroupMoveOrder& g = s.project_view.group_move;
  if (!g.pending) return;
  // Copied out because the reset destroys the stored answer. It is cleared before the checks, so
  // an answer is handled once even when it is dropped.
  const app::GroupMoveOrder::Pending result = *g.pending;
  g.pending.reset();
  g.group_held = false;
  // A single selection can stand in for the group. Whether that worked is seen by the next test,
  // which looks at the set again.
  if (s.project_view.plan_interaction.selected.empty() && s.project_view.selection.item &&
      !s.project_view.open_proposal)
    select_plan_elements(s, calls, {*s.project_view.selection.item});
  if (s.project_view.plan_interaction.selected.empty() || s.project_view.open_proposal)
    return app::show_status_notice(
        s, "Auswahl, Vorschau oder Projekt geändert. Der Auftrag wurde verworfen.", error);
  app::OffsetInput& in = s.project_view.plan_interaction.offset;
  // The fields are set directly because start_offset_input would keep an offset entered earlier,
  // whereas here the answer's numbers must apply.
  in.state = app::OffsetInput::State::open;
  in.dx = result.dx;
  in.dy = result.dy;
  in.copy = result.copy;
  // The offset is given, so nothing is to be picked, even if the answer is 0 and 0.
  in.pick_in_plan = false;
  // copy_or_move_selection compares this order text with the assistant's input field and clears
  // the field after a successful commit if they are equal.
  in.assistant = app::OffsetInput::AssistantOrder{
      g.last ? g.last->order : std::string(), result.dx, result.dy, result.copy};
}

}  // namespace ortval::auswahl
