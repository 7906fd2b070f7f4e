/*
 * Draws the rows around the as-built tools: the choice of area and wall, and the bar with reset
 * and check. Choices go into the shared ToolState, whose area and wall index the bundle and the
 * recipe alike, while "Aufnehmen" writes straight into the recipe. Leaving and checking are only
 * requested through flags for the caller.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/werkzeugleiste.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/asbuilt.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::laserscan::modell {

void show_notice_owned(std::string text, look::Rgb colour) {
  stuecke::coloured_text(text, 13, colour);
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
}

void show_notice_copy(const std::string& text, look::Rgb colour) {
  show_notice_owned(text, colour);
}

void show_hint(const std::string& text) {
  show_notice_copy(text, stuecke::kSecondary);
}

void show_area_wall_stepper(ToolState& t, bool narrow, const Bundle& bundle, Recipe& recipe) {
  const std::size_t areas = bundle.rooms.size();
  ImGui::SetNextItemWidth(narrow ? 132.0f : 175.0f);
  if (look::begin_combo("##Bereich im Scan", area_stepper_text(t.area, areas).c_str())) {
    const std::vector<std::string> entries = rahmen::area_entries(recipe.rooms);
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (look::selectable(entries[i].c_str(), i == t.area)) choose_tool_area(t, i);
    ImGui::EndCombo();
  }
  // Tested after the drop-down, because a choice made there may just have changed t.area. Both
  // lists are read below, so the index has to fit both.
  if (t.area >= areas || t.area >= recipe.rooms.size()) return;
  const auto& room = bundle.rooms[t.area];
  const std::size_t walls = room.walls.size();
  // The position page concerns the area as a whole, so it gets no wall choice.
  if (t.page != ToolPage::position) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(125);
    if (look::begin_combo("##Wand im Scan", wall_stepper_text(t.wall, walls).c_str())) {
      std::size_t chosen = t.wall;
      stuecke::show_wall_choices(room.walls, chosen);
      // Runs in every frame in which the list is open, also with the wall unchanged.
      choose_tool_wall(t, chosen);
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (look::button("‹")) step_tool_wall(t, -1, walls);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Vorige Wand");
    ImGui::SameLine();
    if (look::button("›")) step_tool_wall(t, +1, walls);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Nächste Wand");
  }
  ImGui::SameLine();
  look::checkbox("Aufnehmen", &recipe.rooms[t.area].keep);
  if (!narrow) {
    ImGui::SameLine();
    show_notice_owned(area_summary_text(recipe.rooms[t.area], room), stuecke::kSecondary);
  }
}

void show_tools_bar(ToolState& t, bool& discard_asked, bool& check_changes, std::string& step_message,
                    Recipe& recipe, const Bundle& bundle) {
  if (look::semi_choice_button(139, "Zu den Flächen", false).clicked) discard_asked = true;
  ImGui::SameLine();
  // Unlike its neighbours, this button acts at once and changes the recipe within the frame.
  if (look::button("Zurücksetzen")) reset_tool_area(t, recipe, bundle, step_message);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Korrekturen am angezeigten Bereich zurücksetzen");
  ImGui::SameLine();
  stuecke::show_check_changes_button(check_changes);
}

}  // namespace ortval::laserscan::modell
