#pragma once
// The IFC output preview's tool bar (view filter, zoom, fit) and the lines about what was read, both on the
// reference model view that holds the read file and its camera; and the count of products whose class
// differs between two checked files.
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/ansicht/view.hpp"

namespace ortval::ausgabe::ui {

// Yaw, pitch, zoom and pan back to their first values; selection and filter stay.
void reset_ifc_camera(ifc::ReferenceCamera& camera);

// A view-mode button: the camera back to its first values, the picked body dropped (the new mode may hide
// it) and the filter set to the mode.
void choose_ifc_view_mode(ifc::ReferenceCamera& camera, unsigned mode);

// Zoom steps of the tool bar: × or ÷ 1.22 within 0.25 … 8.
float ifc_zoom_in(float zoom);
float ifc_zoom_out(float zoom);

// "Bauwerk", "Ohne Decken", "Wände", "Räume" (the view's filter 0 … 3), "−", "+", "Einpassen"; with a model
// its body and triangle counts and its unit.
void ifc_preview_toolbar(ausgabe::ReferenceViewState& view);
void draw_ifc_preview(ausgabe::ReferenceViewState& view);

// GlobalIds in both product maps whose class differs.
std::size_t count_class_changes(const ifc::IfcInventory& a, const ifc::IfcInventory& b);

}  // namespace ortval::ausgabe::ui