/*
 * Draws the controls for editing a dimension binding and for releasing an assignment. They write
 * straight into the working binding, the next pick or the pending key passed in by reference, and
 * hold no state of their own between frames. Stored bindings and the structure are only read, so
 * storing an edit or carrying out a release is left to the caller.
 */
#include "ortval-plan/src/fenster/bausatz/teile/bindung.hpp"

#include <imgui.h>

#include <cmath>
#include <utility>

#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"

namespace ortval::teile {
namespace {

using rahmen::Ink;

// Turns 0 to 255 channels into ImGui's 0 to 1 range, fully opaque.
ImVec4 colour(Ink c) {
  return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
}

}  // namespace

std::string chained_binding_label(std::uint32_t number) {
  return gebaeude::binding_number_label(number);
}

void show_binding_row(const bindungen::Link& row, std::string_view text, bindungen::PendingBinding& working,
                      bindungen::NextPick& next, const bindungen::Items& items, const projekt::Book& model) {
  // The part after "##" is not shown but counts towards the ImGui id, so rows with equal texts
  // stay separate as long as their numbers differ.
  const std::string label = std::string(text) + "##bindung" + std::to_string(row.no);
  const bool selected = working.editing && working.number == row.no;
  // Measured without the hidden id part, the label takes only the width of its text, which leaves
  // room on the line for the button after it.
  if (look::selectable(
          label.c_str(), selected, 0, ImVec2(ImGui::CalcTextSize(label.c_str(), nullptr, true).x, 0)))
    working = bindungen::pending_from_link(row, items);
  if (row.mode != bindungen::BindingMode::read && row.mode != bindungen::BindingMode::fixed) return;
  ImGui::SameLine();
  const std::string resume = "Fortsetzen##fortsetzen" + std::to_string(row.no);
  if (look::small_button(resume.c_str())) {
    // The chain continues from the stored row, not from the working binding, so edits not yet
    // stored there are replaced.
    working = bindungen::continue_chain_from_b(bindungen::pending_from_link(row, items), items, model);
    next = bindungen::NextPick::b;
  }
}

void show_binding_swap(bindungen::PendingBinding& working, bindungen::NextPick& next,
                       const bindungen::Items& items, const projekt::Book& model) {
  if (look::button("A und B tauschen")) {
    std::swap(working.a_item, working.b_item);
    std::swap(working.a_feature, working.b_feature);
    // Measured only after both item and feature have changed places, so the length belongs to the
    // new order. The sign is dropped and metres become millimetres: -2.35 gives 2350.
    if (auto measured = bindungen::measure_pending_binding(working, items, model))
      working.target = std::abs(measured->d) * 1000.0;
  }
  ImGui::SameLine();
  if (look::button("Neu")) {
    working = bindungen::PendingBinding{};
    next = bindungen::NextPick::a;
  }
}

void show_binding_dimension_line(bindungen::PendingBinding& working) {
  const ImVec4 grey = colour(rahmen::kSlate);
  if (working.after) {
    ImGui::TextColored(grey, "Maßlinie von %s", chained_binding_label(*working.after).c_str());
    ImGui::SameLine();
    // Only the link is cleared. The offset keeps its value, and its field appears on the next
    // frame because this branch returns.
    if (look::button("Kette trennen")) working.after.reset();
    return;
  }
  ImGui::TextColored(grey, "Maßlinie versetzen");
  ImGui::SameLine();
  const double lo = -100000000, hi = 100000000;
  ImGui::SetNextItemWidth(140);
  plattform::gui::comma_drag_field("##massversatz", working.offset, lo, hi, 10.0, 2);
}

void show_assignment_release(const std::string& key, const std::string* label,
                             std::optional<std::string>& pending_release) {
  // Each row has a button with the same label; the key as id scope keeps their clicks apart.
  ImGui::PushID(key.c_str());
  if (look::small_button("Lösen")) pending_release = key;
  ImGui::PopID();
  ImGui::SameLine();
  if (!label) {
    rahmen::text("Bezug prüfen", 13, rahmen::kRed, true);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", key.c_str());
    return;
  }
  rahmen::text(*label, 12, rahmen::kSlate);
}

void show_assignment_release(const gliederung::Structure& structure, const std::string& key,
                             std::optional<std::string>& pending_release) {
  const auto assigned = structure.assignments.find(key);
  if (assigned == structure.assignments.end()) return show_assignment_release(key, nullptr, pending_release);
  const auto node = structure.nodes.find(assigned->second);
  // A key assigned to a node that the structure does not contain shows the stored node id in grey
  // instead of a title; the red text is kept for a key with no assignment. The pointer refers into
  // `structure`, which outlives the call.
  show_assignment_release(
      key, node == structure.nodes.end() ? &assigned->second : &node->second.title, pending_release);
}

}  // namespace ortval::teile
