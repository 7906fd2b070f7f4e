/*
 * Draws the part picker's rows and buttons and keeps the user's choice in a set of item ids owned
 * by the caller. picker_item_rows adds or removes single ids, while picker_action_row replaces or
 * empties the whole set. The closing row only reports clicks through its two flags and leaves the
 * selection alone.
 */
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/auswahl.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/journal_identity.hpp"

namespace ortval::umformen {

std::string picker_row_label(const Item& item) {
  const double length = std::hypot(item.b.x - item.a.x, item.b.y - item.a.y);
  switch (item.kind) {
    case Kind::door:
    case Kind::window:
      return item_label(item) + " · Wand #" + std::to_string(item.host) + " · " + format_mm(length);
    case Kind::light:
    case Kind::air:
      return item_label(item) + " · " + format_point_m(item.a.x, item.a.y) + " m";
    default:
      return item_label(item) + " · " + format_mm(length);
  }
}

bool holds_annex_sample(const Items& items) {
  auto find = [&](std::uint32_t id) -> const Item* {
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
    return it == items.end() ? nullptr : &*it;
  };
  if (!find(4)) return false;
  for (std::uint32_t id = 121; id <= 127; ++id)
    if (!find(id)) return false;
  // Cannot be null, since the loop above has already found id 127.
  const Item* door = find(127);
  return door->kind == Kind::door && door->host == 4;
}

void picker_item_rows(int first, int count, const Items& items, std::set<std::uint32_t>& selection) {
  const int end = std::min<int>(count, static_cast<int>(items.size()));
  for (int row = std::max(first, 0); row < end; ++row) {
    const Item& item = items[static_cast<std::size_t>(row)];
    // The item's id, not its row, identifies the check box, so rows with equal labels stay
    // distinct and scrolling does not mix them up.
    ImGui::PushID(static_cast<int>(item.id));
    bool checked = selection.contains(item.id);
    const float top = ImGui::GetCursorPosY();
    if (look::checkbox(picker_row_label(item).c_str(), &checked)) {
      if (checked)
        selection.insert(item.id);
      else
        selection.erase(item.id);
    }
    // Gives each row a height of at least 30 points, whatever the check box itself takes up.
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + 30));
    ImGui::PopID();
  }
}

void picker_action_row(const Items& items, std::set<std::uint32_t>& selection, std::string& message) {
  const float top = ImGui::GetCursorPosY();
  if (holds_annex_sample(items)) {
    // std::includes needs both ranges sorted, which std::set provides. The button is tinted even
    // when further parts are chosen besides the annex walls.
    const bool chosen =
        std::includes(selection.begin(), selection.end(), annex_walls.begin(), annex_walls.end());
    ImGui::PushStyleColor(ImGuiCol_Button, chosen ? look::vec4(look::pale_teal) : look::vec4(look::white));
    if (look::button("Wände im Anbau", ImVec2(163, 28))) {
      // Replaces the selection, so parts chosen before are dropped.
      selection = annex_walls;
      message.clear();
    }
    ImGui::PopStyleColor();
    ImGui::SameLine();
  }
  // Decided once: the click empties the selection between the two calls.
  const bool nothing_chosen = selection.empty();
  ImGui::BeginDisabled(nothing_chosen);
  if (look::button("Auswahl leeren", ImVec2(0, 28))) selection.clear();
  ImGui::EndDisabled();
  ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + 30));
}

bool transform_picker_next_row() {
  return stuecke::plain_choice_button("Weiter", 104);
}

void transform_close_row(std::size_t chosen, bool& close, bool& confirm) {
  // confirm is written inside the callback, so it keeps the caller's value unless the footer runs
  // it.
  stuecke::transform_picker_footer(chosen, close, [&] { confirm = transform_picker_next_row(); });
}

}  // namespace ortval::umformen
