#pragma once
// The contents of the earthworks window "Abtrag und Auftrag": the two header rows, the map with its
// legend, the values panel in its four faces, the status line and the footer with the balance check.
#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/gelaende/erdarbeit/fenster/fenster.hpp"

namespace ortval::gelaende {

// Area layout from the available size: content width and height, narrow below 913 px, side column.
struct AreaLayout {
  float width{}, height{}, side{};
  bool narrow{};
};
AreaLayout earthworks_area_layout(float available_width, float available_height);

// 1, 2 or 5 times a power of ten, the largest not above v (grid step and scale bar).
double nice_map_step(double v);

// The map's plan-to-screen scale before zooming: the plan box fitted into the rectangle with margins.
double fitted_map_scale(double extent_x, double extent_y, float width, float height);

// The window's contents for one frame. File choices go through the editor's chooser, "Ausgabe …" too
// ("Massen und Flächen ausgeben") unless a save dialog is given; adoption through the commit path.
void show_earthworks_frame(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                           const ausgabeknoepfe::SaveFileDialog& save_dialog = {});
// The area view the window consists of: header rows, main area, status line and footer.
void show_earthworks_area(EarthworksWindow& w, app::EditorState& state, const app::WindowCalls& calls,
                          const ausgabeknoepfe::SaveFileDialog& save_dialog);

}  // namespace ortval::gelaende
