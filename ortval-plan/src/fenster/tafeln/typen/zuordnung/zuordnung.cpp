/*
 * Draws the controls that hand out a component type: bulk choices that rewrite the caller's
 * candidate list in place, and the button that applies or dissolves the type. Both report a click
 * in the frame it happens and keep no state of their own, so acting on the result is left to the
 * caller.
 */
#include "ortval-plan/src/fenster/tafeln/typen/zuordnung/zuordnung.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

#include <imgui.h>

#include <string>

namespace ortval::typen {

AssignmentChoice show_type_assignment_buttons(std::vector<gebaeude::TypeCandidate>& candidates,
                                              const Definition& definition, const projekt::Book& model,
                                              std::uint32_t type_id) {
  // Brings the heading to 14 px whatever the current font size, e.g. 14 / 20 = 0.7 at 20 px; the
  // scale must go back to 1 before the buttons are drawn.
  ImGui::SetWindowFontScale(14.0f / ImGui::GetFontSize());
  ImGui::TextUnformatted("Zuordnung");
  ImGui::SetWindowFontScale(1.0f);
  AssignmentChoice choice = AssignmentChoice::none;
  if (look::button("+ Gleiche Maße")) {
    gebaeude::choose_same_measures(candidates, definition);
    choice = AssignmentChoice::same_measures;
  }
  ImGui::SameLine();
  if (look::button("+ Aktives Geschoss")) {
    gebaeude::choose_active_storey(candidates, model);
    choice = AssignmentChoice::active_storey;
  }
  ImGui::SameLine();
  if (look::button("Alle")) {
    gebaeude::choose_all(candidates);
    choice = AssignmentChoice::all;
  }
  ImGui::SameLine();
  if (look::button("Zurücksetzen")) {
    gebaeude::reset_candidates(candidates, model, type_id);
    choice = AssignmentChoice::reset;
  }
  return choice;
}

bool type_apply_button(bool enabled, bool dissolve) {
  const std::string label(gebaeude::type_apply_label(dissolve));
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label.c_str());
  ImGui::EndDisabled();
  // Keyboard activation reaches an inactive button too.
  return clicked && enabled;
}

}  // namespace ortval::typen
