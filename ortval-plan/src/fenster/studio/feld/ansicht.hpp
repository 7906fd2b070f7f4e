#pragma once
// The plan view of the field: a model point at the field's centre and a zoom in points per metre, with
// fitting, wheel zoom, panning and the compensation that keeps the drawing still when the field moves.
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/screen.hpp"
#include "ortval-plan/src/zustand/editor/rect.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

using gebaeude::Pt;

inline constexpr float fit_zoom_min = 0.0005f, fit_zoom_max = 650.0f;
inline constexpr float wheel_zoom_max = 5000.0f;

// origin = field centre − view_centre × zoom; screen = origin + model × zoom.
plan::ScreenPt model_to_screen(const app::EditorView& state, const app::Rect& field, Pt model);
Pt screen_to_model(const app::EditorView& state, const app::Rect& field, plan::ScreenPt screen);

// The box of the points and items (a circle by its centre ± radius), at least 3 m wide and 2 m high;
// centre (5, 3.5) and 12 × 8 m when there is nothing.
struct Extent {
  Pt centre;
  float width{}, height{};
};
Extent plan_extent(const std::vector<Pt>& points, const app::Items& items);

// The outline of the active storey's floor and of the building bodies standing on the active storey.
std::vector<Pt> fit_extra_points(const app::Document& state);

// Centres the extent of the shown items and the extra points and zooms it into the field less its margins.
void fit_view(app::EditorState& state, const app::Rect& field);

// Keeps the drawing in place when the field's rectangle moved or changed size within a region of unchanged
// size (the program's window: side panels and bars opening and closing), whatever the tool, so a point
// aimed at stays under the pointer; with a single selection and the pointer left behind, brings the point
// under the pointer back 32 points inside the field. Then remembers the rectangle and the region size.
void follow_field_move(app::EditorState& state, const app::Rect& field, float region_width,
                       float region_height, std::optional<plan::ScreenPt> pointer, bool element_drag);

// Zoom by exp(s × 0.0045) for a scroll delta of s points, around the pointer (the centre without one).
void wheel_zoom(app::EditorView& state, const app::Rect& field, float scroll,
                std::optional<plan::ScreenPt> pointer);

// The drawing follows a drag of (dx, dy) points.
void pan_view(app::EditorView& state, float dx, float dy);

}  // namespace ortval::studio
