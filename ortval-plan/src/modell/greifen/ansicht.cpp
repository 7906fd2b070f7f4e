/*
 * Computes the pixel geometry of the grip view and turns pointer movement back into measures.
 * project_grip_view fits the wall into the view rectangle and yields a linear projection;
 * place_grip_labels uses that projection to set the handles and text boxes, and hit_grip_label
 * finds the one under the pointer. drag_grip_measures then works only from the projection,
 * measures and factor kept in GripDrag, so a drag is always reckoned from its press and not from
 * the previous step. Labels fit the picture only if they were placed with the projection of the
 * same state and view.
 */
#include "ortval-plan/src/modell/greifen/ansicht.hpp"

#include <algorithm>
#include <cmath>

namespace ortval::greifen {
namespace {

double length_of(ViewPt v) {
  return std::hypot(v.x, v.y);
}
// A vector under 0.1 px becomes (1, 0). This avoids a division by zero for an axis the mode leaves
// out, such as u in plan.
ViewPt unit_or_x(ViewPt v) {
  const double l = length_of(v);
  return l < 0.1 ? ViewPt{1, 0} : ViewPt{v.x / l, v.y / l};
}
ViewPt plus(ViewPt a, ViewPt b) {
  return {a.x + b.x, a.y + b.y};
}
ViewPt times(ViewPt a, double k) {
  return {a.x * k, a.y * k};
}

bool inside(ViewPt p, ViewPt lo, ViewPt hi, double grow) {
  return p.x >= lo.x - grow && p.x <= hi.x + grow && p.y >= lo.y - grow && p.y <= hi.y + grow;
}
// Only a is grown, and the comparisons are strict, so boxes that merely touch do not overlap.
bool overlap(const GripLabel& a, double grow, const GripLabel& b) {
  return a.box_min.x - grow < b.box_max.x && a.box_max.x + grow > b.box_min.x &&
         a.box_min.y - grow < b.box_max.y && a.box_max.y + grow > b.box_min.y;
}

// Counts the bytes that do not continue a UTF-8 sequence, so a two-byte "ü" counts once in the
// width estimate.
std::size_t code_points(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// The angles repeat the defaults of GripViewState and must be kept in step with them. Clearing the
// kind is enough to end a drag.
void reset_grip_view(GripViewState& s) {
  s.zoom = 1, s.pan = {}, s.yaw = -0.37, s.pitch = 0.32;
  s.drag.kind = no_label;
}

// Everything not copied falls back to its default, including the cached scene, which belongs to
// the previous opening.
GripViewState carry_grip_view(const GripViewState& s) {
  GripViewState out;
  out.raster = s.raster;
  out.mode = s.mode;
  out.show_stored = s.show_stored;
  return out;
}

void drag_grip_background(GripViewState& s, ViewPt delta, bool shift) {
  if (s.mode == ViewMode::three_d && !shift) {
    s.yaw += 0.009 * delta.x;
    // The upper limit stays just short of a right angle (about 1.571).
    s.pitch = std::clamp(s.pitch + 0.009 * delta.y, 0.06, 1.53);
    return;
  }
  s.pan = {s.pan.x + delta.x, s.pan.y + delta.y};
}

void choose_grip_mode(GripViewState& s, ViewMode mode) {
  if (s.mode == mode) return;
  s.mode = mode;
  reset_grip_view(s);
}

void zoom_grip_view(GripViewState& s, const ViewRect& view, ViewPt pointer, double d) {
  // No zoom during a label drag, which still reckons with the projection saved at its press. The
  // negated comparison also refuses NaN.
  if (s.drag.kind != no_label || !(std::abs(d) > 0.01)) return;
  const double old = s.zoom, now = std::clamp(old * std::exp(d / 235), 0.35, 80.0);
  const ViewPt c{pointer.x - view.centre().x, pointer.y - view.centre().y};
  // With the pointer 100 px right of the centre, no pan and zoom 1 → 2, the pan becomes 100 −
  // 100·2 = −100, so that point stays put. The clamped zoom is used, so at a zoom limit the view
  // does not creep.
  s.pan = {c.x - (c.x - s.pan.x) * now / old, c.y - (c.y - s.pan.y) * now / old};
  s.zoom = now;
}

std::array<double, 2> grip_depth_range(const WallContext& wall, ViewMode mode) {
  const double t = wall.wall.thick;
  std::array<double, 2> r{-t / 2, t / 2};
  if (mode != ViewMode::plan) return r;
  auto widen = [&](const gebaeude::Item& it) {
    if (it.kind != gebaeude::Kind::door) return;
    // The door's width along the wall stands for the reach of its leaf across it. A 0.9 m door
    // along the axis widens ±0.1 to −0.1 … 0.9, or to −0.9 … 0.1 with back_swing.
    double v = (it.b.x - it.a.x) * wall.axis.x + (it.b.y - it.a.y) * wall.axis.y;
    if (it.back_swing) v = -v;
    r[0] = std::min(r[0], v), r[1] = std::max(r[1], v);
  };
  for (const gebaeude::Item& it : wall.neighbours) widen(it);
  widen(wall.original);
  return r;
}

GripProjection project_grip_view(const WallContext& wall, const GripViewState& s, const ViewRect& view) {
  const auto depth = grip_depth_range(wall, s.mode);
  const double range = depth[1] - depth[0], length = wall.length, height = wall.wall.height;
  const double dx = wall.axis.x, dy = wall.axis.y;
  double ex = length, ey = height;
  if (s.mode == ViewMode::section) ex = std::max(2.2 * range, 0.7);
  if (s.mode == ViewMode::plan) {
    // Bounding box of the turned wall: length 5, range 1 and axis (0.6, 0.8) give 3.8 by 4.6 m.
    ex = length * std::abs(dx) + range * std::abs(dy);
    ey = length * std::abs(dy) + range * std::abs(dx);
  }
  ex = std::max(ex, 1e-6), ey = std::max(ey, 1e-6);
  // Keeps 192 and 144 px free for the labels and takes the tighter direction: 992 × 744 px for 5 ×
  // 3 m gives min(160, 200) = 160 px per metre at zoom 1.
  const double scale =
      s.zoom * std::min(std::max(view.width() - 192, 40.0) / ex, std::max(view.height() - 144, 40.0) / ey);
  // Axes not set below stay zero, so at() ignores that coordinate in this mode.
  GripProjection p;
  switch (s.mode) {
    case ViewMode::section:
      p.n = {scale, 0}, p.u = {0, -scale};
      break;
    case ViewMode::plan:
      p.a = {scale * dx, scale * dy}, p.n = {scale * wall.normal.x, scale * wall.normal.y};
      break;
    default:
      p.a = {scale, 0}, p.u = {0, -scale};
      break;
  }
  const ViewPt centre = plus(view.centre(), s.pan);
  // The origin is still zero here, so this is the bare offset of the wall's middle, which the next
  // line moves onto the panned centre.
  const ViewPt middle = p.at(length / 2, (depth[0] + depth[1]) / 2, height / 2);
  p.origin = {centre.x - middle.x, centre.y - middle.y};
  return p;
}

ViewPt clamp_label_centre(ViewPt p, const ViewRect& view, double box_width) {
  // The 0.49 cap keeps the limits in order even if the box is wider than the view: 100 px with a
  // 120 px box leaves 49 … 51 for the centre.
  const double mx = std::min(0.49 * view.width(), box_width / 2 + 7),
               my = std::min(0.49 * view.height(), 14.0);
  return {std::clamp(p.x, view.min_x + mx, std::max(view.min_x + mx, view.max_x - mx)),
          std::clamp(p.y, view.min_y + my, std::max(view.min_y + my, view.max_y - my))};
}

// Labels already in the list are never moved; the new one gives way, so the order of calls decides
// who keeps the preferred spot.
void place_grip_label(std::vector<GripLabel>& labels, const ViewRect& view, std::uint8_t kind, ViewPt handle,
                      ViewPt base, ViewPt offset, double factor, const Size& size, Anchor anchor) {
  GripLabel l;
  l.kind = kind, l.handle = handle, l.factor = factor;
  l.value = kind == label_width      ? size.width
            : kind == label_position ? size.left + anchor_fraction(anchor) * size.width
            : kind == label_sill     ? size.sill
                                     : size.sill + size.height;
  const double w =
      std::clamp(8.0 * static_cast<double>(code_points(format_mm_text(l.value))) + 20, 74.0, 164.0);
  const ViewPt mid{(handle.x + base.x) / 2, (handle.y + base.y) / 2};
  auto set_box = [&] {
    const ViewPt c = clamp_label_centre(plus(mid, offset), view, w);
    l.box_min = {c.x - w / 2, c.y - 12}, l.box_max = {c.x + w / 2, c.y + 12};
  };
  // Besides overlapping boxes, a box covering another label's handle counts as a collision, since
  // that handle would be hard to grab.
  auto collides = [&] {
    return std::any_of(labels.begin(), labels.end(), [&](const GripLabel& o) {
      return overlap(l, 4, o) || inside(l.handle, o.box_min, o.box_max, 5) ||
             inside(o.handle, l.box_min, l.box_max, 6);
    });
  };
  set_box();
  // At most five shifts, growing sideways and alternating outwards and back; after that the label
  // is placed even if it still collides. From offset (0, −30) the first shift gives (−18, −62).
  for (int i = 0; i < 5 && collides(); ++i) {
    const ViewPt v = unit_or_x(offset);
    const double k = i % 2 == 0 ? 32 : -50;
    offset = plus(offset, plus(times({v.y, -v.x}, 18 + 12.0 * i), times(v, k)));
    set_box();
  }
  // The line ends use the unclamped offset, so the line stays parallel to base–handle even where
  // the box was pushed back into the view.
  l.offset = offset;
  l.start = plus(base, offset), l.end = plus(handle, offset);
  labels.push_back(l);
}

std::vector<GripLabel> place_grip_labels(const WallContext& wall, const GripViewState& s,
                                         const GripProjection& p, const ViewRect& view, const Size& size,
                                         Anchor anchor) {
  std::vector<GripLabel> labels;
  // Picks the wall face for the handles by the yaw; the start angle −0.37 has a positive cosine
  // and gives +t/2.
  const double t = wall.wall.thick, e = std::cos(s.yaw) >= 0 ? t / 2 : -t / 2;
  const ViewPt uu = unit_or_x(p.u), an = unit_or_x(p.a), nn = unit_or_x(p.n);
  const double head = size.sill + size.height, f = anchor_fraction(anchor);
  if (s.mode != ViewMode::plan) {
    const double c = size.left + size.width / 2, d = s.mode == ViewMode::section ? wall.recess : e;
    const double m = s.mode == ViewMode::section
                         ? 90
                         : std::min(std::max(0.44 * view.width(), 82.0),
                                    std::max(0.5 * length_of(p.a) * size.width + 39, 82.0));
    const double side = an.x >= 0 ? 1 : -1;
    const ViewPt base = p.at(c, d, 0);
    place_grip_label(labels, view, label_sill, p.at(c, d, size.sill), base, {-side * m, 0}, 1, size, anchor);
    place_grip_label(labels, view, label_head, p.at(c, d, head), base, {side * m, 0}, 1, size, anchor);
  }
  // The section has no along axis, so width and position cannot be shown or dragged there.
  if (s.mode == ViewMode::section) return labels;
  const bool plan = s.mode == ViewMode::plan;
  const double start = size.left, end = size.left + size.width;
  // The width handle sits on the edge that moves: the left one if the end is anchored, otherwise
  // the right one.
  const double handle_along = anchor == Anchor::end ? start : end,
               base_along = anchor == Anchor::end ? end : start;
  const double across = plan ? 0 : e, up = plan ? 0 : (size.sill + head) / 2;
  const ViewPt width_offset = plan ? times(nn, length_of(p.n) * t / 2 + 46)
                                   : times(uu,
                                           std::min(0.43 * std::max(view.height(), 110.0),
                                                    std::max(0.5 * length_of(p.u) * size.height + 35, 43.0)));
  // Change of width per metre of pointer travel: with a centre anchor both edges move, hence 2;
  // with an end anchor moving right narrows the opening, hence −1.
  const double factor = anchor == Anchor::start ? 1 : anchor == Anchor::center ? 2 : -1;
  place_grip_label(labels,
                   view,
                   label_width,
                   p.at(handle_along, across, up),
                   p.at(base_along, across, up),
                   width_offset,
                   factor,
                   size,
                   anchor);
  ViewPt handle =
      plan ? p.at(size.left + f * size.width, t / 2, 0) : p.at(size.left + f * size.width, e, size.sill);
  ViewPt base = plan ? p.at(0, t / 2, 0) : p.at(0, e, size.sill);
  // With f at 0.5 the position handle would lie exactly on the sill handle, so the line is moved
  // 21 px below it.
  if (!plan && anchor == Anchor::center)
    handle = plus(handle, times(uu, -21)), base = plus(base, times(uu, -21));
  const ViewPt position_offset = plan ? times(nn, -std::min(length_of(p.n) * t + 45, 104.0)) : times(uu, -30);
  place_grip_label(labels, view, label_position, handle, base, position_offset, 1, size, anchor);
  return labels;
}

// The result points into the vector and is valid only while that stays unchanged; null if nothing
// is hit. Where several labels match, the nearest handle wins, and a tie goes to the earlier
// label.
const GripLabel* hit_grip_label(const std::vector<GripLabel>& labels, ViewPt pointer) {
  const GripLabel* best = nullptr;
  double nearest = 0;
  for (const GripLabel& l : labels) {
    const double d = std::hypot(pointer.x - l.handle.x, pointer.y - l.handle.y);
    if (!(d < 12 || inside(pointer, l.box_min, l.box_max, 2))) continue;
    if (!best || d < nearest) best = &l, nearest = d;
  }
  return best;
}

std::optional<Size> drag_grip_measures(const GripDrag& drag, ViewPt pointer, Anchor anchor, Hold hold) {
  if (drag.kind > label_head) return std::nullopt;
  const ViewPt x = drag.kind <= label_position ? drag.projection.a : drag.projection.u;
  const double x2 = x.x * x.x + x.y * x.y;
  if (x2 < 4) return std::nullopt;
  // Projects the travel onto the axis and converts it to metres: 80 px along an axis of 160 px per
  // metre gives 80·160/25600 = 0.5.
  const double tau = ((pointer.x - drag.press.x) * x.x + (pointer.y - drag.press.y) * x.y) / x2;
  const Size& old = drag.measures;
  // A press without travel returns the saved measures, since rounding would otherwise shift a
  // value that lies off the raster.
  if (std::abs(tau) < 1e-10) return old;
  const double f = anchor_fraction(anchor);
  const double base = drag.kind == label_width      ? old.width
                      : drag.kind == label_position ? old.left + f * old.width
                      : drag.kind == label_sill     ? old.sill
                                                    : old.sill + old.height;
  const double step = drag.raster > 0 ? drag.raster : 1e-6;
  // The whole measure lands on the raster, not just the change: 1.2 + 2·0.013 = 1.226 becomes
  // 1.225 at raster 0.005.
  const double v = std::round((drag.factor * tau + base) / step) * step;
  Size out = old;
  switch (drag.kind) {
    case label_width:
      out.width = v;
      // Keeps the anchor point left + f·width in place: left 1.0 and width 1.2 → 1.225 at f = 0.5
      // give left 0.9875, with the middle still at 1.6.
      out.left += (old.width - v) * f;
      break;
    case label_position:
      out.left = v - f * old.width;
      break;
    case label_sill:
      out.sill = v;
      // Holding the head keeps sill + height constant: raising the sill from 0.9 to 1.0 cuts a
      // height of 1.2 to 1.1. Otherwise the height stays and the head moves along.
      if (hold == Hold::head) out.height = old.height + old.sill - v;
      break;
    default:
      out.height = v - old.sill;
      break;
  }
  return out;
}

}  // namespace ortval::greifen
