#pragma once
// The picture of the building-body dialog: the storey's drawing with the bodies, the section line A–A and
// the corner handles or the outline being drawn, zoomed by the wheel and panned by dragging on a 5 cm grid,
// and under it the section along the line. It changes nothing but the dialog's own fields.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

struct ImDrawList;

namespace ortval::planbild {

using baukoerper::Body;
using gebaeude::Pt;

// Where the plan panel looks: the world point at its centre and the world size fitted at zoom 1. Set on the
// first display and then kept, so later edits neither move the view nor refit it.
struct PlanPreviewView {
  std::optional<Pt> view_centre;
  std::array<float, 2> view_extent{};  // w, h in metres
};

// The dialog's fields the preview reads and writes; `message` empty is no message.
struct BodyPreviewFields {
  std::vector<Body>& bodies;
  std::size_t& selected_body;  // not below the body count: none
  std::size_t& selected_corner;
  std::optional<std::size_t>& dragged_corner;
  std::optional<std::size_t>& selected_cut;
  std::optional<std::pair<Pt, Pt>>& section_line;
  PlanPreviewView& view;
  float& zoom;              // 0.12 … 12
  std::uint8_t& draw_mode;  // 0 corners and cut-outs, 1 ring, 2 cut-out rectangle, 3 section line
  std::vector<Pt>& draft_points;
  std::string& message;
};

// What the preview asks of the dialog that owns the bodies.
struct BodyPreviewHooks {
  // One body in plan at origin + scale · point, emphasised when it is the selected one.
  std::function<void(ImDrawList*, const Body&, float origin_x, float origin_y, float scale, bool selected)>
      paint_body;
  // The dialog's apply operation on the finished draft; a refusal's message, none on success.
  std::function<std::optional<std::string>()> apply;
  // The section panel between (x0, y0) and (x1, y1) along the line, with its background and label.
  std::function<void(ImDrawList*, const std::pair<Pt, Pt>& line, float x0, float y0, float x1, float y1)>
      paint_section;
};

// The box of all body corners and item ends in single precision, coordinates that are not a number passed
// over; 0 … 8 m by 0 … 6 m when nothing finite is drawn.
struct PreviewBox {
  float x0{}, y0{}, x1{}, y1{};
};
PreviewBox body_preview_box(const std::vector<Body>& bodies, const gebaeude::Items& items);
// Horizontal through the box's middle, 0.8 m beyond it; with a roof body falling from above the box to below
// its middle, so that it meets the ridge.
std::pair<Pt, Pt> preview_section_line(const PreviewBox& box, bool roof);

// Round to the 5 cm grid.
Pt snap_to_grid(Pt p);

// The plan panel's mapping for this frame: screen = (cx, cy) + (p − view_centre) · scale.
struct PreviewMapping {
  float cx{}, cy{}, scale{};
  Pt centre;
  std::array<float, 2> to_screen(Pt p) const;
  Pt to_world(float x, float y) const;
};
PreviewMapping preview_mapping(const PlanPreviewView& view, float zoom, float left, float top, float width,
                               float height);

// The wheel's turn of `points` with the pointer at world point `pointer`: the zoom within 0.12 … 12 and the
// snapped point under the pointer kept in place.
void zoom_body_preview(BodyPreviewFields& d, float points, Pt pointer);
// The primary button went down at a screen point in mode 0: the first corner within 10 px is dragged,
// else the first cut-out under the point is picked.
void press_body_preview(BodyPreviewFields& d, const PreviewMapping& m, float x, float y);
// A drag to the screen point (x, y) that moved by (dx, dy): the dragged corner follows on the grid, else
// the view pans.
void drag_body_preview(BodyPreviewFields& d, const PreviewMapping& m, float x, float y, float dx, float dy);
// A click at a screen point in the drawing modes 1 … 3: a point of the draft, or the shape completed and
// handed to the apply operation.
void click_body_preview(BodyPreviewFields& d, const PreviewMapping& m, float x, float y,
                        const std::function<std::optional<std::string>()>& apply);

// One frame of both panels into the current region: the plan over 0.67 × height and the section under it
// over 0.33 × height − 7.
void show_plan_preview(BodyPreviewFields d, const gebaeude::Items& items, const BodyPreviewHooks& hooks,
                       float height);

}  // namespace ortval::planbild
