/*
 * Reads an exported IFC text back into bodies on a worker thread and draws the tool bar and
 * notices that go with them. start_ifc_preview_load hands the text to the worker;
 * poll_ifc_preview_load fetches the outcome from the slot both sides share and turns it into
 * geometry or a message. The drawing functions read that geometry and change camera and view mode,
 * so they show no counts or warnings until a load has succeeded.
 */
#include "ortval-plan/src/ausgabe_ui/ifc_preview.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/studio_look/look.hpp"

namespace ortval::ausgabe_ui {

void reset_ifc_camera(IfcPreviewState& state) {
  state.yaw = -0.62f;
  state.pitch = 0.51f;
  state.zoom = 1.0f;
  state.pan_x = state.pan_y = 0;
  state.dragging = false;
}

void start_ifc_preview_load(IfcPreviewState& state, std::string ifc_text) {
  // Each load gets a fresh flag, so cancelling the old worker cannot reach the new one. An old
  // worker that still delivers writes to its own slot, which is no longer polled.
  const grundlage::CancelFlag previous = state.cancel;
  state.cancel = grundlage::new_cancel_flag();
  if (previous) previous->cancel();
  state.loader.reset();
  state.geometry.reset();
  state.message.reset();
  reset_ifc_camera(state);
  state.view_mode = 0;

  IfcPreviewLoader loader;
  // The strong pointer moves into the worker's closure and the loader keeps a weak one, which
  // expires when the closure is destroyed. A strong copy kept in the loader would hide the
  // worker's end from the poll.
  auto alive = std::make_shared<int>(0);
  loader.alive = alive;
  auto started = ifc::start_ifc_worker(
      [bytes = std::move(ifc_text), cancel = state.cancel, slot = loader.slot, alive = std::move(alive)] {
        ifc::run_reference_load_thread(bytes, cancel, slot);
      });
  if (!started) {
    state.message = "3D-Ladevorgang konnte nicht gestartet werden.";
    return;
  }
  state.loader = std::move(loader);
}

bool poll_ifc_preview_load(IfcPreviewState& state) {
  if (!state.loader) return true;
  auto outcome = state.loader->slot.take();
  if (!outcome) {
    if (!state.loader->alive.expired()) return false;
    outcome = state.loader->slot.take();  // it may have arrived just before the worker ended
    // Worker gone and slot still empty: no outcome will come, and waiting on would keep the poll
    // at false for good.
    if (!outcome) {
      state.message = "3D-Ladevorgang abgebrochen.";
      state.loader.reset();
      return true;
    }
  }
  if (!*outcome) {
    state.message = outcome->error().text;
  } else {
    const auto& bodies = (*outcome)->bodies;
    // all_of also holds for an empty list, so a model without bodies switches to mode 3 as well.
    if (std::all_of(bodies.begin(), bodies.end(), [](const ifc::IfcBody& b) { return b.class_ == "IFCSPACE"; }))
      state.view_mode = 3;
    state.geometry = std::move(**outcome);
  }
  state.loader.reset();
  return true;
}

// From 1.0, ten clicks reach about 7.30 and the eleventh, 8.91, is cut to 8. Stepping back from
// there gives 6.56, so in and out do not cancel at the limits.
float ifc_zoom_in(float zoom) { return std::min(zoom * 1.22f, 8.0f); }
float ifc_zoom_out(float zoom) { return std::max(zoom / 1.22f, 0.25f); }

void ifc_preview_toolbar(IfcPreviewState& state) {
  static constexpr const char* modes[] = {"Bauwerk", "Ohne Decken", "Wände", "Räume"};
  for (int m = 0; m < 4; ++m) {
    if (m) ImGui::SameLine();
    if (ImGui::Selectable(modes[m], state.view_mode == m, 0, ImVec2(ImGui::CalcTextSize(modes[m]).x + 8, 0))) {
      reset_ifc_camera(state);
      state.view_mode = m;
    }
  }
  ImGui::SameLine(0, 6);
  if (ImGui::Button("\xE2\x88\x92")) state.zoom = ifc_zoom_out(state.zoom);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Verkleinern");
  ImGui::SameLine();
  if (ImGui::Button("+")) state.zoom = ifc_zoom_in(state.zoom);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Vergrößern");
  ImGui::SameLine();
  if (ImGui::Button("Einpassen")) {
    const int mode = state.view_mode;
    reset_ifc_camera(state);
    state.view_mode = mode;
  }
  if (state.geometry) {
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(0x50 / 255.0f, 0x65 / 255.0f, 0x7B / 255.0f, 1), "%zu Körper   ·   %llu Dreiecke",
                       state.geometry->bodies.size(), static_cast<unsigned long long>(state.geometry->triangle_count));
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(0, 0x78 / 255.0f, 0x8C / 255.0f, 1), "IFC in %s", state.geometry->unit_label.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Koordinaten und Abmessungen werden in Meter umgerechnet.");
  }
}

void draw_ifc_preview(IfcPreviewState& state) {
  ifc_preview_toolbar(state);
  const ImVec4 red(0xAE / 255.0f, 0x36 / 255.0f, 0x22 / 255.0f, 1);
  if (state.geometry && state.geometry->skipped_count > 0) {
    const auto& reasons = state.geometry->problems;
    ImGui::TextColored(red, "Teilmodell · %llu ausgelassen. %s",
                       static_cast<unsigned long long>(state.geometry->skipped_count),
                       reasons.empty() ? "" : reasons.front().c_str());
    if (ImGui::IsItemHovered()) {
      std::string all;
      for (const std::string& r : reasons) all += (all.empty() ? "" : "\n") + r;
      ImGui::SetTooltip("%s", all.c_str());
    }
  }
  if (state.geometry && state.geometry->scale_warning)
    ImGui::TextColored(red, "%s", state.geometry->scale_warning->c_str());
}

// IDs found in one map alone do not count: a = {x: wall, y: slab} and b = {x: door, z: slab} give
// 1.
std::size_t count_class_changes(const ifc::IfcInventory& a, const ifc::IfcInventory& b) {
  std::size_t n = 0;
  for (const auto& [id, cls] : a.products)
    if (const auto it = b.products.find(id); it != b.products.end() && it->second != cls) ++n;
  return n;
}

}  // namespace ortval::ausgabe_ui
