#pragma once
// The grip view drawn: one wall with the edited opening and its other doors and windows as a 3D preview, in
// elevation, section or plan, with the dimension labels that are dragged or clicked. It never changes the
// model.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/greifen/ansicht.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"
#include "ortval-plan/src/modell/raum/wall_scene.hpp"
#include "ortval-plan/src/modell/raum/werkstueck/werkstueck.hpp"

namespace ortval::greifen {

struct GripViewResult {
  bool changed{};
  Size size;                    // valid with `changed`
  std::uint8_t kind{no_label};  // the dragged label, else a clicked one
};

// The wall with the opening at the measures `m`, or "Ungültige Wandanschlüsse.", "Leere Wand. Aufbau und
// Rohbaumaße prüfen." or "Das Wandprofil fehlt.". `gpu` only where the scene may go to the graphics card.
grundlage::Result<GripScene> build_grip_scene(const gebaeude::Items& items, const projekt::Book& model,
                                              const WallContext& wall, const Size& m,
                                              const std::optional<raum::SharedGpuState>& gpu);
// The fit check into the state's message, then a scene for the working measures while they fit, or for the
// stored ones while none exists; a failed build leaves its message and any earlier scene.
void update_grip_scene(GripViewState& s, const gebaeude::Items& items, const projekt::Book& model,
                       const WallContext& wall, const Size& size,
                       const std::optional<raum::SharedGpuState>& gpu);
// "3D · Grafikkarte" or "3D · Prozessor" while the view holds a scene, else empty.
std::string grip_scene_label(const GripViewState& s);

// The camera of the 3D preview and the view vectors of the labels on it.
raum::werkstueck::PreviewCamera grip_preview_camera(const GripViewState& s, const WallContext& wall,
                                                    const ViewRect& view);
GripProjection project_grip_preview(const GripScene& scene, const GripViewState& s, const WallContext& wall,
                                    const ViewRect& view);

// Four model points (metres) through the preview's projection about `centre`, shifted by the view's corner.
std::array<ViewPt, 4> project_quad(const std::array<std::array<double, 3>, 4>& points,
                                   const raum::OrthoView& v, const std::array<double, 3>& centre,
                                   ViewPt offset);

// The handle raster: "Frei" for 0, else millimetres; the combo "Griffraster" with its list and caption.
// The door's swing arc in plan, along and across the wall in metres, from the other jamb's inner face round
// to the open leaf's end: the hinge at the start jamb, or at the end jamb for a door drawn against the wall
// direction; the across side follows the door's direction and turns with `back_swing`.
std::array<std::array<double, 2>, 49> plan_door_swing(double inner_start, double inner_end, double off,
                                                      bool runs_back, bool back_swing);

std::string raster_text(double raster);
void raster_choices(double& raster);
void raster_combo(double& raster);

void grip_view_toolbar(GripViewState& s, float available_width);
GripViewResult draw_grip_view(GripViewState& s, const WallContext& wall, const gebaeude::Items& items,
                              const projekt::Book& model, const Size& size, Anchor anchor, Hold hold,
                              std::uint8_t focused, bool interactive, float width, float height);

}  // namespace ortval::greifen
