/*
 * Draws pick lists in immediate mode and writes a click straight into the caller's references, so
 * nothing is kept here between frames. The storey and profile lists mark their current entry from
 * the caller's value, while the sheet list marks none and only appends.
 */
#include "ortval-plan/src/fenster/tafeln/identitaet/auswahl/choices.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::identitaet {

void show_storey_choice(const projekt::Book& model, std::size_t& choice, std::string& text,
                        std::size_t& position) {
  const std::size_t count = storey_choice_count(model);
  for (std::size_t n = 0; n < count; ++n) {
    // The index as ID keeps storeys with equal labels apart.
    ImGui::PushID(static_cast<int>(n));
    if (look::selectable(gebaeude::storey_label(model, n).c_str(), n == choice)) {
      choice = position = n;
      text = storey_choice_text(model, n);
    }
    ImGui::PopID();
  }
}

void show_profile_sketch_choice(const projekt::Book& model, std::size_t active,
                                std::optional<std::string>& chosen) {
  if (look::selectable("Neues Profil", !chosen)) chosen.reset();
  for (const auto& [key, label] : profile_sketch_choices(model, active)) {
    ImGui::PushID(key.c_str());
    // An empty optional equals no key, so with nothing chosen only "Neues Profil" is marked.
    if (look::selectable(label.c_str(), chosen == key)) chosen = key;
    ImGui::PopID();
  }
}

void show_sheet_reference_list(const projekt::Book& model,
                               const std::vector<std::pair<planbuch::Source, std::string>>& targets,
                               std::vector<planbuch::View>& views, SheetReferenceEditor& editor) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(targets[i].second.c_str())) {
      // Read before the push, so h is the new view's index: with 3 views it is 3.
      const std::size_t h = views.size();
      views.push_back(next_sheet_reference(targets[i].first, h, model));
      editor.selected_view = h;
      editor.mark_a = editor.mark_b = 0;
    }
    ImGui::PopID();
  }
}

}  // namespace ortval::identitaet
