/*
 * Edits a working copy of the project structure and writes it back to the model in one commit.
 * Opening copies the model's structure into the working copy and the baseline; the actions change
 * the working copy and leave the reason for a refusal in the message. Applying first compares the
 * baseline with the model's present structure and refuses when they differ. The drawing functions
 * run the actions in the middle of a frame, so a click can change the selection or the nodes while
 * later rows are still to be drawn.
 */
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/panes.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/bindung.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::gliederung {
namespace {

// Answers both early refusals of apply: an open order or proposal, and a model structure that no
// longer equals the baseline.
constexpr const char* changed_meanwhile =
    "Der Planstand hat sich geändert. Die Gliederung bitte erneut öffnen.";

// The window font scale is a factor, so the wanted size is divided by the font's own: 12 over a
// 16-point font gives 0.75. It stays set for the window until changed, hence the reset to 1.
void sized(float size, const std::string& text) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::SetWindowFontScale(1.0f);
}

// A one-line field over a text of at most 48 characters; what is typed past them is cut off.
void title_field(const char* id, const char* hint, std::string& text, float width) {
  // A UTF-8 code point takes at most four bytes: 4 * 48 + 8 = 200 bytes hold the longest text, and
  // the zero fill ends it.
  std::array<char, 4 * max_title_field + 8> buf{};
  const std::string_view shown = grundlage::text::prefix_code_points(text, max_title_field);
  std::copy(shown.begin(), shown.end(), buf.begin());
  ImGui::SetNextItemWidth(width);
  look::input_text_with_hint(id, hint, buf.data(), buf.size());
  // Written back on every call, not just after an edit, and cut again because the buffer has room
  // for more than 48 one-byte characters.
  text = std::string(grundlage::text::prefix_code_points(buf.data(), max_title_field));
}

// The filter in lower case with its surrounding blanks kept, so that "og " still ends a word.
std::string lower_keeping_blanks(std::string_view text) {
  const std::string_view core = grundlage::text::trim_white_space(text);
  // A filter of nothing but blanks has no core to lower and is kept as typed.
  if (core.empty()) return std::string(text);
  // The trimmed view points into `text`, so the pointer difference counts the leading blanks. " OG
  // " gives 1, and the result is " og ".
  const std::size_t lead = static_cast<std::size_t>(core.data() - text.data());
  return std::string(text.substr(0, lead)) + grundlage::text::trimmed_lower(core) +
         std::string(text.substr(lead + core.size()));
}

// Null both for the root and for an id whose node is gone. The pointer leads into the working
// copy, so it must not be used after that node is removed.
const Node* node_of(const StructureDialog& d, const std::optional<std::string>& id) {
  if (!id) return nullptr;
  auto it = d.structure.nodes.find(*id);
  return it == d.structure.nodes.end() ? nullptr : &it->second;
}

// Null when the object has no assignment of its own.
const std::string* assigned_area(const Structure& s, const std::string& reference) {
  auto it = s.assignments.find(reference);
  return it == s.assignments.end() ? nullptr : &it->second;
}

}  // namespace

grundlage::Result<StructureDialog> open_structure_dialog(const app::EditorState& state) {
  if (state.project_view.assistant_order || state.project_view.open_proposal)
    return grundlage::fail("Den laufenden Auftrag zuerst prüfen.");
  StructureDialog d;
  // Both copies start equal, so the change list is empty at first and every later difference is an
  // edit made in this dialog.
  d.structure = d.baseline = state.document.model.structure;
  d.labels = gebaeude::reference_labels(state.document.items,
                                        state.document.model,
                                        state.project_view.selection.item.has_value(),
                                        state.project_view.selection.item.value_or(0));
  if (state.project_view.selection.item)
    d.picked_ref =
        identitaet::item_element_ref(state.document.model.identities, *state.project_view.selection.item);
  else
    d.picked_ref =
        identitaet::storey_ref(state.document.model.identities, projekt::active_storey(state.document.model));
  std::optional<std::string> first;
  // The pick's own area wins. Without one the first entry in sorted order is taken; its second
  // part is the id. With no areas `first` stays empty, which selects the root.
  if (const std::string* area = assigned_area(d.structure, d.picked_ref))
    first = *area;
  else if (auto sorted = sorted_structure_nodes(d.structure); !sorted.empty())
    first = sorted.front().second;
  select_structure_node(d, first);
  return d;
}

// Sets everything that hangs on the selection together: the rename field takes the node's title,
// and a half-typed new name and the last message are dropped. An id without a node is still
// stored, with an empty rename field; the other functions then treat it as vanished.
void select_structure_node(StructureDialog& d, const std::optional<std::string>& id) {
  const Node* node = node_of(d, id);
  d.rename_title = node ? node->title : std::string();
  d.selected = id;
  d.new_title.clear();
  d.message.clear();
}

std::optional<NodeKind> child_kind(const StructureDialog& d) {
  if (!d.selected) return NodeKind::parcel;
  const Node* node = node_of(d, d.selected);
  if (!node || node->kind == NodeKind::zone) return std::nullopt;
  // Relies on the NodeKind values following the nesting order without gaps. The zone is turned
  // away above, so the step cannot run past it.
  return static_cast<NodeKind>(static_cast<int>(node->kind) + 1);
}

// Changes the title in place, has the whole structure checked, and puts the old title back when
// the rules refuse it.
void rename_selected_node(StructureDialog& d) {
  if (!d.selected) return;
  auto it = d.structure.nodes.find(*d.selected);
  if (it == d.structure.nodes.end()) {
    d.message = "Der Bereich ist nicht mehr vorhanden.";
    return;
  }
  std::string old = it->second.title;
  it->second.title = std::string(grundlage::text::trim_white_space(d.rename_title));
  if (auto ok = validate_project_structure(d.structure)) {
    d.message.clear();
  } else {
    // Only the node goes back to its old title; the rename field keeps the typed text for
    // correction.
    it->second.title = std::move(old);
    d.message = ok.error().text;
  }
}

// On success the new area becomes the selection, which also empties the name field and the
// message. On a refusal both the selection and the typed name stay.
void add_child_node(StructureDialog& d) {
  if (auto id = add_structure_node(d.structure, d.selected, d.new_title))
    select_structure_node(d, *id);
  else
    d.message = id.error().text;
}

bool can_assign_here(const StructureDialog& d) {
  const Node* node = node_of(d, d.selected);
  // A node found here implies a selection, so `*d.selected` below is valid. A parcel takes no
  // direct assignments, and the pick must be among the labelled objects.
  if (!node || node->kind == NodeKind::parcel || !d.labels.contains(d.picked_ref)) return false;
  const std::string* area = assigned_area(d.structure, d.picked_ref);
  // Assigning to the area that already holds the pick would change nothing, so it is not offered.
  return !area || *area != *d.selected;
}

void assign_picked_here(StructureDialog& d) {
  if (!d.selected) return;
  auto ok = assign_to_structure_node(d.structure, d.picked_ref, *d.selected);
  d.message = ok ? std::string() : ok.error().text;
}

void release_assignment(StructureDialog& d, const std::string& reference) {
  d.structure.assignments.erase(reference);
}

void remove_selected_node(StructureDialog& d) {
  const Node* node = node_of(d, d.selected);
  if (!node) {
    d.message = "Der Bereich ist nicht mehr vorhanden.";
    return;
  }
  // Copied before the removal, since `node` no longer points to anything afterwards. An area
  // without a parent hands the selection back to the root.
  const std::optional<std::string> parent = node->parent;
  if (auto ok = remove_structure_node(d.structure, *d.selected))
    select_structure_node(d, parent);
  else
    d.message = ok.error().text;
}

// The labels are lowered the same way as the filter. An empty filter matches every label; "og "
// matches "1. OG Bad" but not a label that ends in "OG", because labels are trimmed.
std::vector<std::pair<std::string, std::string>> filtered_object_choices(const StructureDialog& d) {
  const std::string wanted = lower_keeping_blanks(d.filter);
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [reference, label] : d.labels)
    if (grundlage::text::trimmed_lower(label).find(wanted) != std::string::npos)
      out.emplace_back(reference, label);
  return out;
}

void show_structure_tree(StructureDialog& d) {
  if (look::selectable("Projekt", !d.selected)) select_structure_node(d, std::nullopt);
  for (const auto& [path, id] : sorted_structure_nodes(d.structure)) {
    const Node& node = d.structure.nodes.at(id);
    const bool chosen = d.selected == id;
    // Areas may share a title, so the id keeps their rows apart for ImGui.
    ImGui::PushID(id.c_str());
    const bool clicked =
        rahmen::show_structure_tree_row(static_cast<std::size_t>(node.kind) + 1, node.title, path, chosen);
    ImGui::PopID();
    // Changes the selection only, never the nodes, so the loop can go on. Rows after the clicked
    // one already see the new selection in this frame.
    if (clicked) select_structure_node(d, id);
  }
}

void show_rename_row(StructureDialog& d) {
  // Leaves 122 px for the button beside the field but never goes below 60 px: 300 px available
  // gives 178, 150 px gives 60.
  title_field("##umbenennen", "", d.rename_title, std::max(ImGui::GetContentRegionAvail().x - 122, 60.0f));
  ImGui::SameLine();
  if (look::button("Umbenennen")) rename_selected_node(d);
}

void add_area_row(StructureDialog& d) {
  title_field("##ergaenzen", "Name", d.new_title, std::max(ImGui::GetContentRegionAvail().x - 116, 60.0f));
  ImGui::SameLine();
  if (look::button("Hinzufügen")) add_child_node(d);
}

void show_object_choices(StructureDialog& d) {
  char buf[256];
  // Cuts the filter to 255 bytes and always ends it with a zero.
  std::snprintf(buf, sizeof buf, "%s", d.filter.c_str());
  ImGui::SetNextItemWidth(240);
  look::input_text_with_hint("##filter", "Geschoss, Raum, Bauteil", buf, sizeof buf);
  d.filter = buf;
  // The loop runs over a list of its own, so setting the pick inside it is harmless. Choosing a
  // label assigns nothing; that takes the button "Hier zuordnen".
  for (const auto& [reference, text] : filtered_object_choices(d)) {
    ImGui::PushID(reference.c_str());
    if (look::selectable(text.c_str(), reference == d.picked_ref)) d.picked_ref = reference;
    ImGui::PopID();
  }
}

void show_structure_details(StructureDialog& d) {
  const Node* node = node_of(d, d.selected);
  const std::optional<std::string> selection_at_start = d.selected;
  if (node) {
    sized(12, structure_path_label(d.structure, *d.selected));
    show_rename_row(d);
  }
  if (auto kind = child_kind(d)) {
    sized(12, std::string(node_kind_name(*kind)) + " ergänzen");
    add_area_row(d);
  }
  // Adding an area moves the selection to it. The rows above were drawn for the old one, so the
  // rest waits for the next frame.
  if (d.selected != selection_at_start) return;
  if (!d.selected) {
    ImGui::Dummy(ImVec2(0, 10));
    sized(
        12,
        "Ordne Gebäude, Gebäudeteile und Zonen innerhalb eines gemeinsamen Höhenbezugs. Wähle vorher im Plan "
        "ein Bauteil, um es hier einzeln zuzuordnen.");
    return;
  }
  // Looked up again because the rows above may have edited the nodes since the first lookup.
  node = node_of(d, d.selected);
  if (node && node->kind != NodeKind::parcel) {
    stuecke::spaced_separator(6);
    sized(14, "Direkte Zuordnungen");
    auto label = d.labels.find(d.picked_ref);
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 12, 160.0f));
    if (look::begin_combo("##planbezug", label != d.labels.end() ? label->second.c_str() : "Auswahl")) {
      show_object_choices(d);
      ImGui::EndCombo();
    }
    if (const std::string* area = assigned_area(d.structure, d.picked_ref))
      sized(12, "Bisher  ·  " + structure_path_label(d.structure, *area));
    // Evaluated after the combo, so a pick made in this frame already decides whether the button
    // is enabled.
    ImGui::BeginDisabled(!can_assign_here(d));
    if (look::button("Hier zuordnen")) assign_picked_here(d);
    ImGui::EndDisabled();
    ImGui::Dummy(ImVec2(0, 6));
    // Collected here and erased after the loop: erasing inside it would invalidate the iterator of
    // the range being walked.
    std::optional<std::string> released;
    for (const auto& [reference, area] : d.structure.assignments) {
      // Compares with the selected id itself, so assignments to areas below it are not listed
      // here.
      if (area != *d.selected) continue;
      const auto label = d.labels.find(reference);
      teile::show_assignment_release(reference, label == d.labels.end() ? nullptr : &label->second, released);
    }
    if (released) release_assignment(d, *released);
  }
  ImGui::Dummy(ImVec2(0, 8));
  // Stands last because it may remove the node the rows above were drawn from.
  if (look::button("Bereich entfernen")) remove_selected_node(d);
}

grundlage::Result<void> apply_structure_dialog(const StructureDialog& d, app::EditorState& state) {
  // Just the structure is compared. Other edits to the model since opening do not block the change
  // and are kept, as the clone below is taken from the present model.
  if (state.project_view.assistant_order || state.project_view.open_proposal ||
      !(state.document.model.structure == d.baseline))
    return grundlage::fail(changed_meanwhile);
  if (auto ok = validate_project_structure(d.structure); !ok) return ok;
  // The structure goes into a clone, so the model itself is not touched before the commit.
  projekt::Book model = gebaeude::clone_model(state.document.model);
  model.structure = d.structure;
  return app::commit_model_change(state, state.document.items, std::move(model), false);
}

void show_structure_columns(StructureDialog& d, float editor_height) {
  rahmen::show_structure_panes(
      ImGui::GetContentRegionAvail().x,
      editor_height,
      [&] {
        rahmen::structure_tree_column(ImGui::GetContentRegionAvail().y, [&] { show_structure_tree(d); });
      },
      [&] {
        // The details draw their own path and rows, so the head handed to the callback is not
        // used.
        rahmen::structure_detail_column(
            ImGui::GetContentRegionAvail().y,
            d.selected,
            d.structure,
            [&](const rahmen::StructureDetailHead&) { show_structure_details(d); });
      });
}

}  // namespace ortval::gliederung
