#pragma once
// The IFC output preview: the exported IFC text read back into bodies on a worker thread, polled every
// frame, with its tool bar (view filter, zoom, fit) and the lines about what was read; and the count of
// products whose class differs between two checked files.
#include <memory>
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/result_slot.hpp"
#include "ortval-plan/src/ifc_check/check.hpp"
#include "ortval-plan/src/ifc_modell/bodies.hpp"

namespace ortval::ausgabe_ui {

struct IfcPreviewLoader {
  grundlage::ResultSlot<ifc::IfcModelOutcome> slot;
  std::weak_ptr<void> alive;  // expires when the worker has ended
};

struct IfcPreviewState {
  float yaw = -0.62f, pitch = 0.51f, zoom = 1.0f, pan_x = 0, pan_y = 0;
  int view_mode = 0;  // 0 "Bauwerk", 1 "Ohne Decken", 2 "Wände", 3 "Räume"
  bool dragging = false;
  std::optional<IfcPreviewLoader> loader;
  grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  std::optional<ifc::IfcModel> geometry;
  std::optional<std::string> message;
};

void reset_ifc_camera(IfcPreviewState& state);
// Cancels a running load and starts reading `ifc_text` anew.
void start_ifc_preview_load(IfcPreviewState& state, std::string ifc_text);
// True when the state changed or no load runs; false while the load is still going.
bool poll_ifc_preview_load(IfcPreviewState& state);

// Zoom steps of the tool bar: × or ÷ 1.22 within 0.25 … 8.
float ifc_zoom_in(float zoom);
float ifc_zoom_out(float zoom);

void ifc_preview_toolbar(IfcPreviewState& state);
void draw_ifc_preview(IfcPreviewState& state);

// GlobalIds in both product maps whose class differs.
std::size_t count_class_changes(const ifc::IfcInventory& a, const ifc::IfcInventory& b);

}  // namespace ortval::ausgabe_ui
