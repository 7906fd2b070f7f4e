/*
 * Sorts stored drawings by whether their outside closes and draws the matches as selectable rows,
 * writing the pick into the caller's key.
 */
#include "ortval-plan/src/fenster/tafeln/profilbau/dialog/seite/zeilen.hpp"

#include <imgui.h>

#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::profilbau {

bool drawing_is_closed(const profil::Drawing& d) {
  return !d.shape.outside.edges.empty() && geometriekern::profil::path_is_closed(d.shape.outside);
}

bool stored_profile_rows(const std::map<std::string, profil::Drawing>& sketches, DrawingKind wanted,
                         std::optional<std::string>& current) {
  bool changed = false;
  for (const auto& [key, d] : sketches) {
    // A drawing without edges counts as not closed, so it is listed under Open.
    if (drawing_is_closed(d) != (wanted == DrawingKind::Closed)) continue;
    // Titles may repeat; the map key keeps each row's ImGui ID distinct.
    ImGui::PushID(key.c_str());
    // Clicking the row already current reports no change.
    if (look::selectable(d.title.c_str(), current == key) && current != key) {
      current = key;
      changed = true;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", profil::skizze::describe_drawing(d).c_str());
    ImGui::PopID();
  }
  return changed;
}

}  // namespace ortval::profilbau
