/*
 * Draws the object inspector and carries out what is clicked in it. The planner edits a copy,
 * `inspected.item`, which is compared with the item of the same id in the shown list; typing
 * changes neither plan nor proposal, only an action does. show_object_inspector collects at most
 * one action per frame and hands it to carry_out_inspector_action after drawing, which looks the
 * item up again. In proposal mode changes go through adjust_proposal_item into the open proposal,
 * otherwise into the document. inspector_content decides what may be offered without changing any
 * state.
 */
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/inspektor/duplicate.hpp"
#include "ortval-plan/src/fenster/tafeln/inspektor/parameters.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/consequences.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/umformen/typ.hpp"

namespace ortval::studio {
namespace {

using app::EditorState;
using app::Item;
using app::Items;
using gebaeude::Kind;

// The level given to show_status_notice when a change to an item is refused.
constexpr std::uint8_t warning = 1;
const ImVec4 muted = look::vec4(look::muted);

// The result points into `items` and is valid only until that list is changed or replaced; null
// when the id is missing.
const Item* find_item(const Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

// The list the inspector edits: the proposal's items in proposal mode, else the storey's. None when the
// mode has nothing to inspect: no proposal, the plan before it shown, or an item it leaves unchanged.
const Items* shown_list(const EditorState& s, bool proposal_mode) {
  if (!proposal_mode) return &s.document.items;
  if (!s.project_view.open_proposal || s.project_view.show_before || !s.project_view.inspected.item)
    return nullptr;
  // An item the proposal removes is missing from its list and is therefore not shown either.
  const Item* mine = find_item(s.project_view.open_proposal->items, s.project_view.inspected.item->id);
  if (!mine) return nullptr;
  // An item without a counterpart in the document is new and gets shown. Example: item 12 equal in
  // both lists gives null, item 40 found only in the proposal gives the proposal's list.
  const Item* before = find_item(s.document.items, mine->id);
  if (before && *before == *mine) return nullptr;
  return &s.project_view.open_proposal->items;
}

// Steps every frame takes before drawing: the list item, with the edit copy reset when its kind changed.
const Item* list_item(EditorState& s, bool proposal_mode) {
  if (!s.project_view.inspected.item) return nullptr;
  const Items* list = shown_list(s, proposal_mode);
  if (!list) return nullptr;
  const Item* found = find_item(*list, s.project_view.inspected.item->id);
  // Unapplied edits survive from frame to frame as long as the kind matches. Once the id stands
  // for another kind, the copy is replaced and its edits are lost.
  if (found && found->kind != s.project_view.inspected.item->kind) s.project_view.inspected.item = *found;
  return found;
}

// The opener of the evidence sources or of the change consequences when the inspector has it.
const InspectorStarters* starters_of(const InspectorWindows* windows) {
  // Null both without windows and without starters, so callers need a single test.
  return windows ? windows->starters : nullptr;
}

bool has_sources(Kind k) {
  return k == Kind::wall || k == Kind::line || is_opening(k) || k == Kind::dim;
}

void open_structure_window(EditorState& s,
                           std::optional<std::shared_ptr<gliederung::StructureDialog>>& slot) {
  // A window already open is kept with its contents. The slot can be empty in two ways, no value
  // or a null pointer, and both count as closed.
  if (slot && *slot) return;
  auto d = gliederung::open_structure_dialog(s);
  if (!d) return app::show_status_notice(s, d.error().text, 0);
  slot = std::make_shared<gliederung::StructureDialog>(std::move(*d));
}

}  // namespace

// The memo is held by the document and passed along with the model and items the label is derived
// from.
std::string change_consequences_label(const app::Document& s, std::uint32_t id) {
  return schichten::consequence_label(s.model, s.items, s.consequence_memo, std::int32_t(id));
}

std::optional<std::string> structure_label(const projekt::Book& model, const Items& items, std::uint32_t id) {
  const gliederung::Structure& structure = model.structure;
  if (structure.nodes.empty()) return std::nullopt;
  // Gives nothing for an item without an assignment and for one whose path label comes out empty,
  // so the caller never gets an empty line to show.
  auto area_of = [&](std::uint32_t item) -> std::optional<std::string> {
    auto it = structure.assignments.find(identitaet::item_element_ref(model.identities, item));
    if (it == structure.assignments.end()) return std::nullopt;
    std::string label = gliederung::structure_path_label(structure, it->second);
    if (label.empty()) return std::nullopt;
    return label;
  };
  // An own assignment wins; only a door or window without one takes its host's. Example: door 7 in
  // wall 3, with only wall 3 assigned, shows the area of wall 3. A host of 0 means there is none,
  // and the step is taken just once.
  if (auto own = area_of(id)) return own;
  if (const Item* it = find_item(items, id); it && is_opening(it->kind) && it->host) return area_of(it->host);
  return std::nullopt;
}

// True only when the proposal was really changed. An unedited copy, an item the proposal leaves as
// it is and a refused geometry all give false; apply_hand_correction sorts out the first two
// beforehand.
bool adjust_proposal_item(EditorState& s) {
  if (!s.project_view.open_proposal || s.project_view.show_before || !s.project_view.inspected.item)
    return false;
  app::PlanProposal& p = *s.project_view.open_proposal;
  const Item& copy = *s.project_view.inspected.item;
  const Item* mine = find_item(p.items, copy.id);
  if (!mine || *mine == copy) return false;
  if (const Item* before = find_item(s.document.items, copy.id); before && *before == *mine) return false;
  // Works out a complete new list first. The proposal is replaced only on success, so after a
  // refusal both it and the edited copy stand unchanged and the planner can go on correcting.
  auto changed = umformen::update_dependent_geometry(
      p.items,
      {kern::SetOp{copy}},
      s.view.keep_wall_joints,
      gebaeude::highest_item_id(s.document.model.house, s.document.items));
  if (!changed) {
    app::show_status_notice(s, changed.error().text, warning);
    return false;
  }
  // From here `mine` points into the replaced list and must not be used.
  p.items = std::move(*changed);
  p.adjusted = true;
  s.project_view.group_move = {};
  // Looked up before the inspector is cleared: `copy` refers to the inspected item, which the
  // reset below destroys.
  const Item* now = find_item(p.items, copy.id);
  s.project_view.selection = {};
  s.project_view.inspected = {};
  // The geometry update may have left the item out; selection and inspector then stay empty.
  // Otherwise both take the item as it stands in the new list, so the copy no longer counts as
  // edited.
  if (now) {
    s.project_view.selection.item = now->id;
    s.project_view.selection.copy = *now;
    s.project_view.inspected = app::Inspector{now->id, *now};
  }
  return true;
}

// True means the caller can go on, including when there is nothing to correct. False is left for
// two cases: no proposal is on show, or the edited item was refused by the geometry update, which
// has then already posted its notice.
bool apply_hand_correction(EditorState& s) {
  if (!s.project_view.open_proposal || s.project_view.show_before) return false;
  if (!s.project_view.inspected.item || s.project_view.open_proposal->items.empty()) return true;
  const Item& copy = *s.project_view.inspected.item;
  const Item* mine = find_item(s.project_view.open_proposal->items, copy.id);
  // Here a missing or unedited item is a success, whereas adjust_proposal_item would answer false
  // for it.
  if (!mine || *mine == copy) return true;
  // An item the proposal does not change is not part of it, so there is nothing to correct.
  if (const Item* before = find_item(s.document.items, copy.id); before && *before == *mine) return true;
  return adjust_proposal_item(s);
}

// Each early return hands back the content as filled so far; `shown` stays at its default until
// the item has been found.
InspectorContent inspector_content(const EditorState& s, const InspectorWindows* windows,
                                   bool proposal_mode) {
  InspectorContent c;
  if (!s.project_view.inspected.item) return c;
  const Items* list = shown_list(s, proposal_mode);
  if (!list) return c;
  const Item* found = find_item(*list, s.project_view.inspected.item->id);
  if (!found) return c;
  // A copy of another kind is replaced by the list item before anything is shown.
  const Item& copy =
      found->kind == s.project_view.inspected.item->kind ? *s.project_view.inspected.item : *found;
  c.shown = true;
  c.title = std::string(inspektor::kind_title(copy.kind)) + "  ·  Nr. " + std::to_string(copy.id);
  if (!proposal_mode) c.structure = structure_label(s.document.model, s.document.items, copy.id);
  c.type_line = umformen::component_type_line(s.document.model, copy.id);
  // Compared with the list item, not with an earlier copy: typing the old value back in makes the
  // item unchanged again.
  c.changed = !(copy == *found);
  // Counts the items that name this one as host. Example: a door and a window with host 3 give 2
  // for wall 3.
  c.openings = std::size_t(
      std::count_if(list->begin(), list->end(), [&](const Item& i) { return i.host == copy.id; }));
  // The proposal shows no more than this; the orders below act on the document and stay switched
  // off.
  if (proposal_mode) {
    c.proposal_note = true;
    return c;
  }
  // This order, the evidence sources, the consequences and the transform order are offered only
  // while the copy equals the list item, so none of them starts on top of unapplied edits.
  c.opening_order = !c.changed && is_opening(copy.kind);
  const InspectorStarters* starters = starters_of(windows);
  c.evidence_sources = !c.changed && has_sources(copy.kind) && starters && starters->open_evidence_sources;
  // The label is worked out only when its button can appear, and its presence is what makes the
  // button appear.
  if (!c.changed && (copy.kind == Kind::wall || is_opening(copy.kind)) && starters &&
      starters->start_change_consequences)
    c.consequences = change_consequences_label(s.document, copy.id);
  c.transform_order = !c.changed;
  c.carry_box = copy.kind == Kind::wall;
  c.item_row = true;
  return c;
}

void carry_out_inspector_action(EditorState& s, const InspectorWindows* windows, InspectorAction action,
                                bool proposal_mode) {
  if (!s.project_view.inspected.item || action == InspectorAction::none) return;
  // Looked up anew rather than taken from the drawing, so an action on an item that is gone or not
  // shown does nothing.
  const Items* list = shown_list(s, proposal_mode);
  const Item* found = list ? find_item(*list, s.project_view.inspected.item->id) : nullptr;
  if (!found) return;
  // Taken by value, so the item stays the same for the whole action even when the inspected one is
  // replaced on the way, as adjust_proposal_item does.
  const Item copy = *s.project_view.inspected.item;
  switch (action) {
    case InspectorAction::reset:
      // Works in both modes, because `found` comes from whichever list is shown.
      s.project_view.inspected.item = *found;
      break;
    case InspectorAction::apply: {
      if (proposal_mode) {
        adjust_proposal_item(s);
        break;
      }
      // While a proposal is open, the document is not changed from here.
      if (s.project_view.open_proposal) break;
      auto changed = umformen::update_dependent_geometry(
          s.document.items,
          {kern::SetOp{copy}},
          s.view.keep_wall_joints,
          gebaeude::highest_item_id(s.document.model.house, s.document.items));
      // On a refusal the document is not touched, and the inspector keeps the edited copy.
      if (!changed) return app::show_status_notice(s, changed.error().text, warning);
      if (auto ok = app::apply_checked_change(s, std::move(*changed)); !ok)
        app::show_status_notice(s, ok.error().text, warning);
      break;
    }
    case InspectorAction::remove:
      if (!proposal_mode) apply_plan_ops(s, {kern::DeleteOp{copy.id}});
      break;
    case InspectorAction::duplicate: {
      if (proposal_mode) break;
      // The twin is made from the edited copy, not from the list item, so edits not yet applied go
      // into the duplicate while the original keeps its values.
      auto twin = inspektor::duplicate_item(s.document.items, copy);
      if (!twin) return app::show_status_notice(s, twin.error().text, warning);
      if (apply_plan_ops(s, {kern::AddOp{*twin}}))
        auswahl::select_plan_element(
            s, s.document.items.empty() ? std::nullopt : std::optional(s.document.items.back().id));
      break;
    }
    case InspectorAction::opening_order:
      if (!proposal_mode && windows) greifen::start_opening_order(s, windows->opening_edit, copy.id);
      break;
    case InspectorAction::evidence_sources:
      // The opener is tested again here because the action is passed in from outside and need not
      // come from a button that was on offer.
      if (const InspectorStarters* starters = starters_of(windows);
          !proposal_mode && starters && starters->open_evidence_sources)
        starters->open_evidence_sources(s, copy.id);
      break;
    case InspectorAction::change_consequences:
      if (const InspectorStarters* starters = starters_of(windows);
          !proposal_mode && starters && starters->start_change_consequences)
        starters->start_change_consequences(s);
      break;
    case InspectorAction::transform_order:
      if (!proposal_mode && windows)
        umformen::start_transform_order(s, windows->transform_window, "", windows->transform_pick);
      break;
    case InspectorAction::structure_dialog:
      if (!proposal_mode && windows) open_structure_window(s, windows->structure_dialog);
      break;
    case InspectorAction::none:
      break;
  }
}

void show_object_inspector(EditorState& s, const InspectorWindows* windows, bool proposal_mode) {
  // Must run before inspector_content: it replaces a copy of another kind, which the parameter
  // fields below then edit.
  const Item* found = list_item(s, proposal_mode);
  if (!found) return;
  // The proposal can be dereferenced because list_item finds nothing in proposal mode without one.
  const Items& list = proposal_mode ? s.project_view.open_proposal->items : s.document.items;
  // Describes the copy as it was at the start of the frame. The parameter fields may change it
  // afterwards, so the buttons below also test the newer `changed`.
  const InspectorContent c = inspector_content(s, windows, proposal_mode);
  InspectorAction action = InspectorAction::none;
  ImGui::PushID("inspektor");
  ImGui::TextUnformatted(c.title.c_str());
  if (c.structure) {
    ImGui::PushStyleColor(ImGuiCol_Text, muted);
    const bool clicked = look::selectable(c.structure->c_str());
    ImGui::PopStyleColor();
    // The structure window takes over: nothing more of the inspector this frame.
    if (clicked) {
      // This return skips the PopID at the end, so the ID stack has to be balanced here.
      ImGui::PopID();
      return carry_out_inspector_action(s, windows, InspectorAction::structure_dialog, proposal_mode);
    }
  }
  if (c.type_line) ImGui::TextColored(muted, "%s", c.type_line->c_str());
  Item copy = *s.project_view.inspected.item;
  inspektor::edit_item_parameters(copy, list);
  const bool changed = !(copy == *found);
  ImGui::Dummy(ImVec2(0, 2));
  if (ImGui::BeginTable("bearbeiten", 2)) {
    ImGui::TableNextColumn();
    if (inspektor::inspector_button("Zurücksetzen", false, changed)) action = InspectorAction::reset;
    ImGui::TableNextColumn();
    if (inspektor::inspector_button("Anwenden", true, changed)) action = InspectorAction::apply;
    ImGui::EndTable();
  }
  // The copy as edited this frame is what a click works on.
  s.project_view.inspected.item = copy;
  if (action == InspectorAction::none && proposal_mode) {
    // The scale is relative to the font's own size: with a 16 pixel font 12 / 16 = 0.75 gives text
    // 12 pixels high. It holds for the whole window until set back to 1.
    ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
    ImGui::TextColored(muted, "Anwenden ändert nur den Vorschlag.");
    ImGui::SetWindowFontScale(1);
  }
  // Once a button has been clicked, `action` is no longer none and the controls after it are
  // skipped for this frame, so two actions can never compete.
  if (action == InspectorAction::none && !proposal_mode) {
    if (!changed && c.opening_order && inspektor::inspector_button("Am Bauteil ändern", false))
      action = InspectorAction::opening_order;
    if (!changed && action == InspectorAction::none && c.evidence_sources &&
        inspektor::inspector_button("Quellen am Bauteil", false))
      action = InspectorAction::evidence_sources;
    if (!changed && action == InspectorAction::none && c.consequences &&
        inspektor::inspector_button(c.consequences->c_str(), false))
      action = InspectorAction::change_consequences;
    if (!changed && action == InspectorAction::none && inspektor::inspector_button("Umformen", false))
      action = InspectorAction::transform_order;
    if (action == InspectorAction::none && c.carry_box) {
      // Writes straight into the view settings, without an action. The setting is read when a
      // change is applied, both to the document and to a proposal.
      look::checkbox("Wandanschlüsse mitziehen", &s.view.keep_wall_joints);
      if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "Beim Ändern einer Wand bleiben direkt angeschlossene Wände verbunden. Auch für "
            "KI-Vorschläge.");
    }
    if (action == InspectorAction::none) {
      ImGui::Dummy(ImVec2(0, 2));
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
      ImGui::Separator();
      ImGui::PopStyleVar();
      // ImGui wants EndTable only when BeginTable returned true, hence the call inside the block.
      if (ImGui::BeginTable("bauteil", 2)) {
        ImGui::TableNextColumn();
        if (inspektor::inspector_button("Duplizieren", false)) action = InspectorAction::duplicate;
        ImGui::TableNextColumn();
        if (inspektor::inspector_button("Löschen", false)) action = InspectorAction::remove;
        ImGui::EndTable();
      }
      if (c.openings) {
        ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
        // A wrap position of 0 breaks the text at the right edge of the window's content.
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(
            muted, "Beim Löschen der Wand entfallen auch die zugehörigen Öffnungen (%zu).", c.openings);
        ImGui::PopTextWrapPos();
        ImGui::SetWindowFontScale(1);
      }
    }
  }
  ImGui::PopID();
  // Carried out last, after all drawing: the action may replace the item list, and `found` and
  // `list` would then no longer be valid.
  carry_out_inspector_action(s, windows, action, proposal_mode);
}

}  // namespace ortval::studio
