/*
 * Works out a camera that frames one plan item and applies it to the 3D view. For upright elements
 * it casts a ray to either side and looks from the one where the nearest blocking wall is farther
 * away.
 */
#include "ortval-plan/src/fenster/studio/fokus.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ortval::studio {
namespace {

using gebaeude::Kind;

constexpr double tan_pitch =
    0.2131424443826454;  // tan 0.21: a wall blocks the view when it rises above the ray

// The distance along the ray from (cx, cy) in direction (dx, dy) to the nearest wall that blocks it.
double nearest_block(const app::Items& items, const app::Item& self, double cx, double cy, double dx,
                     double dy, double target) {
  // Stays infinite when nothing blocks, so a free side beats any blocked one.
  double best = std::numeric_limits<double>::infinity();
  for (const app::Item& w : items) {
    // A door's or window's host wall runs through the ray's start and must not count.
    if (w.kind != Kind::wall || w.id == self.id || w.id == self.host) continue;
    const double ex = w.b.x - w.a.x, ey = w.b.y - w.a.y;
    const double cross = dx * ey - dy * ex;
    // The wall is parallel to the ray, and dividing by cross would fail.
    if (std::abs(cross) < 1e-10) continue;
    const double qx = w.a.x - cx, qy = w.a.y - cy;
    const double s = (qx * ey - qy * ex) / cross;  // along the ray
    const double t = (qx * dy - qy * dx) / cross;  // along the wall
    if (s <= 0.001 || t < 0 || t > 1) continue;
    // With a target height of 1 m, the ray is at about 1.64 m after 3 m, so a 2.5 m wall blocks;
    // after 8 m it is at about 2.71 m and clears that wall.
    if (s * tan_pitch + target < w.height) best = std::min(best, s);
  }
  return best;
}

}  // namespace

std::optional<Focus3d> focus_for_item(const app::Items& items, std::uint32_t id, float current_yaw) {
  const auto it = std::find_if(items.begin(), items.end(), [&](const app::Item& i) { return i.id == id; });
  if (it == items.end()) return std::nullopt;
  const app::Item& e = *it;
  if (e.kind == Kind::line || e.kind == Kind::circle || e.kind == Kind::dim) return std::nullopt;
  const double length = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
  const double size = std::max(e.height, length);
  Focus3d f;
  f.x = (e.a.x + e.b.x) / 2;
  f.y = (e.a.y + e.b.y) / 2;
  if (e.kind == Kind::light || e.kind == Kind::air) {
    double h = 0;
    for (const app::Item& w : items)
      if (w.kind == Kind::wall) h = std::max(h, w.height);
    // Just below the tallest wall: 2.5 m gives 2.42 m. Without walls the result is 0.06 m. The yaw
    // stays unset, so the camera keeps its direction.
    f.height = float(std::max(h, 0.14) - 0.08);
    f.distance = 4.0f;
    f.pitch = 1.36f;
    return f;
  }
  if (e.kind == Kind::door || e.kind == Kind::window) {
    f.height = float(0.5 * e.height + e.sill);
    // A window 1.2 m high and 1 m wide gives 2.1 m, raised to 3.2 m.
    f.distance = float(std::max(1.75 * size, 3.2));
  } else {
    f.height = float(0.5 * e.height);
    f.distance = float(std::max(1.35 * size, 3.5));
  }
  double a = std::atan2(-(e.b.y - e.a.y), e.b.x - e.a.x);
  // Unit vector at right angles to the element, so the ray distances are in metres.
  const double nx = std::sin(a), ny = std::cos(a);
  const double ahead = nearest_block(items, e, f.x, f.y, nx, ny, f.height);
  const double behind = nearest_block(items, e, f.x, f.y, -nx, -ny, f.height);
  // Half a turn swaps the sides. On a tie, such as both sides free, the side nearer the current
  // yaw wins, which avoids a needless swing.
  if (behind > ahead || (behind == ahead && std::cos(a - current_yaw) < 0)) a += std::numbers::pi;
  f.yaw = float(a);
  f.pitch = 0.21f;
  return f;
}

void focus_3d_on_selection(app::EditorState& s) {
  const app::Items& items = app::shown_items(s);
  const auto f = s.project_view.selection.item
                     ? focus_for_item(items, *s.project_view.selection.item, s.view.view3d.camera.yaw)
                     : std::nullopt;
  if (!f)
    return app::show_status_notice(s, "Zuerst eine Wand, Öffnung, Leuchte oder einen Luftauslass wählen.", 0);
  app::PlanOrbitView& c = s.view.view3d.camera;
  c.zoom = 1.0f;
  c.pan_x = c.pan_y = 0;
  c.focus_target = app::OrbitFocus{f->x, f->y, f->height, f->distance, 1.0f};
  if (f->yaw) c.yaw = *f->yaw;
  c.pitch = f->pitch;
  // In a house the element is shown on its own storey, not hidden behind the ones above.
  if (s.document.model.house) s.view.view3d.single_storey = true;
}

}  // namespace ortval::studio
