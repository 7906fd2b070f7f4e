/*
 * Decides by plane geometry which items a dragged frame catches, and works on sets of item ids for
 * toggling, moving and comparing. The functions keep no state and do not call one another; the
 * caller passes in the frame, the selection and the reference. Only toggling changes an argument,
 * while moving hands back shifted copies and leaves the items alone.
 */
#include "ortval-plan/src/fenster/bausatz/plan/rahmen/rahmen.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"

namespace ortval::plan {
namespace {

using gebaeude::Kind;
using gebaeude::Pt;
// Slack in metres for the frame tests, so that rounding does not drop an item lying exactly on the
// edge; it also keeps the division by an item's length from being one by zero.
constexpr double eps = 1e-8;

}  // namespace

bool item_in_selection_frame(const SelectionFrame& f, const gebaeude::Item& it) {
  const Pt c{(f.start.x + f.end.x) / 2, (f.start.y + f.end.y) / 2};
  const double hx = std::abs(f.start.x - f.end.x) / 2, hy = std::abs(f.start.y - f.end.y) / 2;
  const bool crossing = f.start.x > f.end.x;
  auto inside = [&](const Pt& p) {
    return std::abs(p.x - c.x) <= hx + eps && std::abs(p.y - c.y) <= hy + eps;
  };

  if (it.kind == Kind::light || it.kind == Kind::air) return inside(it.a);
  if (it.kind == Kind::circle) {
    // The centre is a and the outline passes through b.
    const double r = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
    const double ox = std::abs(it.a.x - c.x), oy = std::abs(it.a.y - c.y);
    if (!crossing) return ox + r <= hx + eps && oy + r <= hy + eps;
    // Touching the outline: near enough to the frame, and not enclosing all of it.
    return std::hypot(std::max(ox - hx, 0.0), std::max(oy - hy, 0.0)) <= r + eps &&
           std::hypot(hx + ox, hy + oy) >= r - eps;
  }
  const bool banded = it.kind == Kind::wall || it.kind == Kind::door || it.kind == Kind::window;
  const double m = banded ? it.thick / 2 : 0;
  const double len = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
  // An item without length gets a zero direction. Two of the four axes below are then zero and can
  // never separate, so the frame's own axes decide.
  const Pt d{(it.b.x - it.a.x) / std::max(len, eps), (it.b.y - it.a.y) / std::max(len, eps)};
  const Pt n{-d.y * m, d.x * m};
  if (!crossing)
    return inside({it.a.x + n.x, it.a.y + n.y}) && inside({it.a.x - n.x, it.a.y - n.y}) &&
           inside({it.b.x + n.x, it.b.y + n.y}) && inside({it.b.x - n.x, it.b.y - n.y});
  const Pt mid{(it.a.x + it.b.x) / 2, (it.a.y + it.b.y) / 2};
  // Two rectangles are apart exactly when their projections are apart on one of their side
  // directions, so a single gap settles it. Comparing only x and y would also catch a slanted wall
  // that merely passes a corner of the frame.
  for (Pt u : {d, Pt{-d.y, d.x}, Pt{1, 0}, Pt{0, 1}}) {
    const double frame_half = hx * std::abs(u.x) + hy * std::abs(u.y);
    // Half the item's length along u: a horizontal wall 4 m long and 0.2 m thick gives 2 on the x
    // axis and 0.1 on the y axis.
    const double band_half = std::abs(n.x * u.x + n.y * u.y) + len / 2 * std::abs(d.x * u.x + d.y * u.y);
    const double distance = std::abs((mid.x - c.x) * u.x + (mid.y - c.y) * u.y);
    if (distance > frame_half + band_half + eps) return false;
  }
  return true;
}

void toggle_selection(std::set<std::uint32_t>& selection, std::uint32_t id) {
  if (!selection.erase(id)) selection.insert(id);
}

std::vector<gebaeude::Item> moved_selection_copies(const std::optional<gebaeude::Pt>& move_offset,
                                                   const std::vector<gebaeude::Item>& items,
                                                   const std::set<std::uint32_t>& selection) {
  std::vector<gebaeude::Item> out;
  if (!move_offset) return out;
  const std::set<std::uint32_t> moved = gruppe::expand_group_selection(items, selection);
  for (const gebaeude::Item& it : items) {
    if (!moved.contains(it.id)) continue;
    // The copy keeps the id of its original.
    gebaeude::Item copy = it;
    copy.a.x += move_offset->x, copy.a.y += move_offset->y;
    copy.b.x += move_offset->x, copy.b.y += move_offset->y;
    out.push_back(copy);
  }
  return out;
}

bool item_differs_from_reference(const std::map<std::uint32_t, gebaeude::Item>& reference,
                                 const gebaeude::Item& item) {
  auto at = reference.find(item.id);
  if (at == reference.end()) return true;
  const gebaeude::Item& r = at->second;
  return !(r.thick == item.thick) || !(r.height == item.height) || !(r.sill == item.sill) ||
         r.host != item.host || r.back_swing != item.back_swing || r.kind != item.kind ||
         !(r.a.x == item.a.x) || !(r.a.y == item.a.y) || !(r.b.x == item.b.x) || !(r.b.y == item.b.y);
}

}  // namespace ortval::plan
