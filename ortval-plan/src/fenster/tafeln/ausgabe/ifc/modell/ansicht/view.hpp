#pragma once
// The reference model view of the output checks: the shaded picture of a read IFC file that the user turns,
// zooms and pans with the mouse and picks bodies in, re-rendered only when the camera, selection, filter
// or picture size change.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Plattform/gui/texture.hpp"
#include "Plattform/ifcprozess/child.hpp"
#include "ortval-plan/src/daten/ifc/modell/view.hpp"
#include "ortval-plan/src/dienste/ifc/modell/lesen.hpp"

namespace ortval::ausgabe {

struct ReferenceViewCache {
  ifc::ReferenceCamera key;
  plattform::gui::Texture texture;
  std::vector<std::int32_t> index;
  std::size_t width{}, height{};
  ifc::Corner min{}, max{};
};

struct ReferenceViewState {
  ifc::ReferenceCamera camera;  // selection, angles, zoom, pan and filter
  std::optional<ReferenceViewCache> cache;
  std::size_t drawn_count{};
  // The running reading of the file kept by the output checks panel.
  ifc::IfcReading load;
  std::optional<ifc::IfcModel> model;
  std::string error;
  bool adoption_confirm{};
  // While a reference is shown a geometry child waits ahead for the next reading.
  std::shared_ptr<const void> spare_child;
};

// Camera, selection, filter and cache back to their first values; the model stays.
void reset_reference_view(ReferenceViewState& state);

// A new file: a load still running is told to stop and left to run out, the view goes back to its first
// values without model or error, and the reading of the bytes starts on `runner` as a job of its own.
void start_ifc_preview_load(grundlage::JobRunner& runner, ReferenceViewState& state, std::string bytes);
// Every frame while a load runs; returns at once while the job reads. A load that the frame's runner has
// finished leaves its model (the filter on spaces when every body is a space) or its message as the error;
// a job that ended without a result gives "3D-Ladevorgang abgebrochen.". True once the load is over.
bool poll_ifc_preview_load(ReferenceViewState& state);
// "Entfernen": a running load told to stop, the view as after a new load, without a model.
void remove_reference_model(ReferenceViewState& state);

// The picture's pixel size for a view of the given points: 1.6 pixels per point, 0.72 while dragging, never
// above 1450 × 1024 and at least 2 × 2.
std::pair<std::size_t, std::size_t> reference_picture_size(float width, float height, bool dragging);

// The pixel under a point of the area, clamped into the picture.
std::pair<std::size_t, std::size_t> reference_pick_pixel(float x, float y, float left, float top, float width,
                                                         float height, std::size_t picture_width,
                                                         std::size_t picture_height);

// Mouse handling, rendering when needed and painting of one frame; only while the state holds a model.
void show_reference_model_view(ReferenceViewState& state, float width, float height);

// The view at the width the side panel leaves (at least 100 points after the item spacing), then the side
// panel to its right at its own width and the same height.
float reference_view_width(float total_width, float side_width);
void lay_out_reference_view_row(float total_width, float side_width, float height, ReferenceViewState& state,
                                const std::function<void()>& side_panel);

}  // namespace ortval::ausgabe
