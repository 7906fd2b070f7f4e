/*
 * Draws the tool bar and the notes above the 3D reference and holds the small camera rules behind
 * them. The buttons write straight into the camera of the view state passed in, so whatever draws
 * from that camera follows without further calls. Notes appear only once a model has been read,
 * and warn in red when it is incomplete or its scale or layout needs attention.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_preview.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace ortval::ausgabe::ui {

void reset_ifc_camera(ifc::ReferenceCamera& camera) {
  // A default-constructed camera supplies the values, so the defaults are written down in one
  // place only.
  const ifc::ReferenceCamera first;
  camera.yaw = first.yaw;
  camera.pitch = first.pitch;
  camera.zoom = first.zoom;
  camera.pan_x = first.pan_x;
  camera.pan_y = first.pan_y;
}

void choose_ifc_view_mode(ifc::ReferenceCamera& camera, unsigned mode) {
  reset_ifc_camera(camera);
  camera.selected.reset();
  camera.filter = mode;
}

float ifc_zoom_in(float zoom) {
  // At the upper limit a step is cut short: 7 would become 8.54 and stops at 8. Zooming out from
  // there gives 6.56, not 7 again.
  return std::min(zoom * 1.22f, 8.0f);
}
float ifc_zoom_out(float zoom) {
  // Likewise 0.3 would become 0.246 and stops at 0.25, so the zoom cannot reach zero.
  return std::max(zoom / 1.22f, 0.25f);
}

void ifc_preview_toolbar(ausgabe::ReferenceViewState& view) {
  static constexpr const char* modes[] = {"Bauwerk", "Ohne Decken", "Wände", "Räume"};
  ifc::ReferenceCamera& camera = view.camera;
  for (unsigned m = 0; m < 4; ++m) {
    if (m) ImGui::SameLine();
    // The width follows the label plus 8 points so that the four modes fit side by side.
    if (look::selectable(modes[m], camera.filter == m, 0, ImVec2(ImGui::CalcTextSize(modes[m]).x + 8, 0)))
      choose_ifc_view_mode(camera, m);
  }
  ImGui::SameLine(0, 6);
  if (look::button("\xE2\x88\x92")) camera.zoom = ifc_zoom_out(static_cast<float>(camera.zoom));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Verkleinern");
  ImGui::SameLine();
  if (look::button("+")) camera.zoom = ifc_zoom_in(static_cast<float>(camera.zoom));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Vergrößern");
  ImGui::SameLine();
  // "Einpassen" does not measure the model; it restores the first camera values and keeps the mode
  // and the selection.
  if (look::button("Einpassen")) reset_ifc_camera(camera);
  if (view.model) {
    ImGui::SameLine();
    stuecke::coloured_text(std::to_string(view.model->bodies.size()) + " Körper   ·   " +
                               std::to_string(view.model->triangle_count) + " Dreiecke",
                           12,
                           look::muted);
    ImGui::SameLine();
    stuecke::coloured_text("IFC in " + view.model->unit_label, 12, look::teal);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Koordinaten und Abmessungen werden in Meter umgerechnet.");
  }
}

void draw_ifc_preview(ausgabe::ReferenceViewState& view) {
  ifc_preview_toolbar(view);
  if (view.model && view.model->skipped_count > 0) {
    const auto& reasons = view.model->problems;
    // Only the first reason fits the line; the hover text lists them all, one per row.
    stuecke::coloured_text("Teilmodell · " + std::to_string(view.model->skipped_count) + " ausgelassen. " +
                               (reasons.empty() ? std::string() : reasons.front()),
                           12,
                           look::warning_red);
    if (ImGui::IsItemHovered()) {
      std::string all;
      for (const std::string& r : reasons) all += (all.empty() ? "" : "\n") + r;
      // The reasons go through "%s", as a percent sign in them would otherwise be read as a
      // format.
      ImGui::SetTooltip("%s", all.c_str());
    }
  }
  if (view.model && view.model->scale_warning)
    stuecke::coloured_text(*view.model->scale_warning, 12, look::warning_red);
  if (view.model && view.model->layout_note)
    stuecke::coloured_text(*view.model->layout_note, 12, look::warning_red);
}

std::size_t count_class_changes(const ifc::IfcInventory& a, const ifc::IfcInventory& b) {
  std::size_t n = 0;
  // A GlobalId found on one side only is not counted, so swapping a and b gives the same number.
  for (const auto& [id, cls] : a.products)
    if (const auto it = b.products.find(id); it != b.products.end() && it->second != cls) ++n;
  return n;
}

}  // namespace ortval::ausgabe::ui
