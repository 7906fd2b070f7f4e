/*
 * Keeps the plan view's centre and zoom, and converts between model and screen coordinates with
 * them. The view centre is the model point drawn at the middle of the field, and zoom is screen
 * units per model unit. Fitting sets both from the extent of the shown content; wheel, pan and
 * field moves then adjust them in place. Each of those adjustments follows from the same mapping,
 * so a change to it must be carried through all of them.
 */
#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"

namespace ortval::studio {
namespace {

plan::ScreenPt centre_of(const app::Rect& r) {
  return {(r.min_x + r.max_x) / 2, (r.min_y + r.max_y) / 2};
}

bool same_rect(const app::Rect& a, const app::Rect& b) {
  return a.min_x == b.min_x && a.min_y == b.min_y && a.max_x == b.max_x && a.max_y == b.max_y;
}

bool inside(const app::Rect& r, plan::ScreenPt p) {
  return p.x >= r.min_x && p.x <= r.max_x && p.y >= r.min_y && p.y <= r.max_y;
}

}  // namespace

plan::ScreenPt model_to_screen(const app::EditorView& s, const app::Rect& field, Pt m) {
  plan::ScreenPt c = centre_of(field);
  return {c.x + float((m.x - s.view_centre.x) * s.zoom), c.y + float((m.y - s.view_centre.y) * s.zoom)};
}

// Inverse of model_to_screen: ox and oy are where the model origin lands on screen. Zoom must not
// be zero.
Pt screen_to_model(const app::EditorView& s, const app::Rect& field, plan::ScreenPt p) {
  plan::ScreenPt c = centre_of(field);
  double ox = c.x - s.view_centre.x * s.zoom, oy = c.y - s.view_centre.y * s.zoom;
  return {(p.x - ox) / s.zoom, (p.y - oy) / s.zoom};
}

Extent plan_extent(const std::vector<Pt>& points, const app::Items& items) {
  if (points.empty() && items.empty()) return {{5, 3.5}, 12, 8};
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  auto take = [&](double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  };
  for (Pt p : points) take(p.x, p.y);
  for (const app::Item& it : items) {
    if (it.kind == gebaeude::Kind::circle) {
      // For a circle, a is the centre and b a point on the rim, so a (0,0) and b (3,4) take the
      // box from -5 to 5 both ways.
      double r = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
      take(it.a.x - r, it.a.y - r);
      take(it.a.x + r, it.a.y + r);
    } else {
      take(it.a.x, it.a.y);
      take(it.b.x, it.b.y);
    }
  }
  // The minimum size gives a single point a 3 by 2 extent, so fit_view never divides by zero.
  return {{(x0 + x1) / 2, (y0 + y1) / 2}, std::max(float(x1 - x0), 3.0f), std::max(float(y1 - y0), 2.0f)};
}

std::vector<Pt> fit_extra_points(const app::Document& s) {
  std::vector<Pt> out;
  // Without a house these defaults stand: storey 0 of one. An active index past the levels adds no
  // outline.
  std::size_t active = 0, storeys = 1;
  if (s.model.house) {
    const gebaeude::House& h = *s.model.house;
    active = h.active;
    storeys = h.levels.size();
    if (active < h.levels.size()) out = h.levels[active].plate.outline;
  }
  for (const auto& body : s.model.volumes.bodies)
    if (identitaet::storey_index_for_token(body.level, s.model.identities, storeys) == active)
      out.insert(out.end(), body.ring.begin(), body.ring.end());
  return out;
}

void fit_view(app::EditorState& s, const app::Rect& field) {
  // An open offset input of a multiple selection fits the items as moved by its offset.
  std::optional<gruppe::GroupResult> moved;
  if (s.project_view.plan_interaction.offset.active() && !s.project_view.plan_interaction.selected.empty() &&
      !s.project_view.open_proposal)
    if (auto r = gruppe::offset_group(s)) moved = std::move(*r);
  Extent e = plan_extent(fit_extra_points(s.document), moved ? moved->items : app::shown_items(s));
  s.view.view_centre = e.centre;
  // The tighter direction wins, after a margin: a 1310 by 894 field and a 12 by 8 extent give 100
  // both ways, before clamping. A field smaller than the margin goes negative and ends at the
  // minimum zoom.
  float z = std::min((field.width() - 110) / e.width, (field.height() - 94) / e.height);
  s.view.zoom = std::isfinite(z) ? std::clamp(z, fit_zoom_min, fit_zoom_max) : fit_zoom_min;
  s.view.fit_pending = false;
}

void follow_field_move(app::EditorState& s, const app::Rect& field, float region_width, float region_height,
                       std::optional<plan::ScreenPt> pointer, bool element_drag) {
  const app::FieldRect& last = s.view.last_field_rect;
  if (last.known && !s.view.fit_pending && last.region_width == region_width &&
      last.region_height == region_height && !same_rect(last.rect, field) && s.view.zoom > 0 &&
      !element_drag) {
    // Moving the view centre by the field centre's shift over zoom leaves the drawing where it was
    // on screen.
    plan::ScreenPt c0 = centre_of(last.rect), c1 = centre_of(field);
    double dx = c1.x - c0.x, dy = c1.y - c0.y;
    if (pointer && s.project_view.selection.item && inside(last.rect, *pointer) && !inside(field, *pointer)) {
      // The point under a now covered pointer is brought 32 units inside the field. The inner max
      // keeps the clamp bounds ordered when the field is narrower than 64.
      float px = std::clamp(pointer->x, field.min_x + 32, std::max(field.min_x + 32, field.max_x - 32));
      float py = std::clamp(pointer->y, field.min_y + 32, std::max(field.min_y + 32, field.max_y - 32));
      dx += pointer->x - px;
      dy += pointer->y - py;
    }
    s.view.view_centre.x += dx / s.view.zoom;
    s.view.view_centre.y += dy / s.view.zoom;
  }
  // Stored even when nothing was shifted, so the next call compares with this field.
  s.view.last_field_rect = {true, field, region_width, region_height};
}

void wheel_zoom(app::EditorView& s, const app::Rect& field, float scroll,
                std::optional<plan::ScreenPt> pointer) {
  if (!(std::abs(scroll) > 0.01f)) return;
  float z = std::clamp(s.zoom * std::exp(scroll * 0.0045f), fit_zoom_min, wheel_zoom_max);
  plan::ScreenPt c = centre_of(field);
  plan::ScreenPt p = pointer.value_or(c);
  double dx = p.x - c.x, dy = p.y - c.y;
  // Keeps the model point under the pointer still: 100 units off centre, zooming from 50 to 100
  // moves the centre by 2 - 1 = 1. This needs the old zoom, so the new one is stored last.
  s.view_centre.x += dx / s.zoom - dx / z;
  s.view_centre.y += dy / s.zoom - dy / z;
  s.zoom = z;
}

void pan_view(app::EditorView& s, float dx, float dy) {
  if (!(s.zoom > 0)) return;
  // The centre moves against the drag, so the content follows it.
  s.view_centre.x -= dx / s.zoom;
  s.view_centre.y -= dy / s.zoom;
}

}  // namespace ortval::studio
