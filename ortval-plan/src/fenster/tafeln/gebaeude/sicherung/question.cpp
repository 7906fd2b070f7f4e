/*
 * Draws the body of the unsaved-work question for one frame from the waiting action, the document
 * and the facts in the context. Nothing is saved, discarded or opened here: a click only writes
 * the choice, and without a click the caller's value stays as it was. One test for unkept work
 * picks the sentence about the model and, together with the work-state store and the detail jobs,
 * decides whether the local copy is offered.
 */
#include "ortval-plan/src/fenster/tafeln/gebaeude/sicherung/question.hpp"

#include <imgui.h>

#include <filesystem>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::gebaeude {
namespace {

const ImVec4 warning = look::vec4(look::warning_red);

// As the header's "•" counts it: a restored work state is no saved project yet.
bool unkept_model(const app::Document& state) {
  return state.restored_work_state || app::has_unsaved_changes(state);
}

}  // namespace

// The switch has no default, so a compiler can warn when a new kind is added; a value that matches
// no case gives an empty title.
std::string pending_action_title(const app::OpenSource& action) {
  using Kind = app::OpenSource::Kind;
  switch (action.kind) {
    case Kind::blank:
      return "Leeres Blatt öffnen";
    case Kind::example:
      return "Beispiel öffnen";
    case Kind::office_park:
      return "Büropark öffnen";
    case Kind::sample_house:
      return "Wohnhaus mit Anbau öffnen";
    case Kind::project_file:
      // Only the file name is shown, so "plaene/haus.dat" becomes "haus.dat öffnen".
      return std::filesystem::path(action.path).filename().string() + " öffnen";
    case Kind::work_state_file:
      return "Arbeitsstand wiederherstellen";
    case Kind::close:
      return "CAD Vela schließen";
  }
  return {};
}

bool offers_keep_work_state(const app::EditorState& state, bool detail_jobs) {
  // Detail jobs count on their own, even when the model has no unsaved changes, because the
  // project file would not hold them.
  return state.session.work_state_store && (unkept_model(state.document) || detail_jobs);
}

void unsaved_choice_buttons(std::optional<UnsavedChoice>& choice, bool detail_jobs) {
  if (look::button("Weiterarbeiten")) choice = UnsavedChoice::keep_working;
  ImGui::SameLine();
  // The pushed colour covers one button only; the pop must come before the next button, or that
  // one turns red as well.
  ImGui::PushStyleColor(ImGuiCol_Text, warning);
  if (look::button("Verwerfen")) choice = UnsavedChoice::discard;
  ImGui::PopStyleColor();
  ImGui::SameLine();
  if (look::button(detail_jobs ? "Nur Modell speichern" : "Modell speichern"))
    choice = UnsavedChoice::save_model;
}

void show_unsaved_changes_dialog(const app::OpenSource& action, const app::EditorState& state,
                                 const UnsavedContext& context, std::optional<UnsavedChoice>& choice) {
  ImGui::Dummy(ImVec2(492, 0));
  stuecke::heading(pending_action_title(action), 20);
  stuecke::heading(state.document.project_title, 15, stuecke::kInk);
  ImGui::TextWrapped("%s",
                     unkept_model(state.document) ? "Das Modell enthält ungespeicherte Änderungen."
                                                  : "Das übernommene Modell ist unverändert.");
  if (context.open_drafts) ImGui::TextWrapped("Offene Fenster enthalten noch nicht übernommene Arbeit.");
  if (context.detail_jobs)
    ImGui::TextWrapped(
        "Der lokale Arbeitsstand bewahrt offene Detailaufträge. Die Projektdatei enthält nur das übernommene "
        "Modell.");
  if (context.other_previews) {
    // GetFontSize already contains the window's scale, so the quotient gives 12 points only while
    // that scale is 1. It is set back to 1 after the text.
    ImGui::SetWindowFontScale(12.0f / ImGui::GetFontSize());
    ImGui::PushStyleColor(ImGuiCol_Text, warning);
    ImGui::TextWrapped(
        "Andere offene Vorschauen werden beim Wechsel verworfen. Um sie zuerst zu prüfen, wähle "
        "Weiterarbeiten.");
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1.0f);
  }
  // The offer is tested first, so the button is not even drawn when it does not apply.
  if (offers_keep_work_state(state, context.detail_jobs) &&
      look::button("Arbeitsstand lokal behalten und fortfahren", ImVec2(492, 34)))
    choice = UnsavedChoice::keep_work_state;
  unsaved_choice_buttons(choice, context.detail_jobs);
}

}  // namespace ortval::gebaeude
