/*
 * Snaps a cursor position to plan items and finds the item under it, either by scanning the list
 * or through a grid index. Both routes end in the same rules: snap_over takes a visitor and Pick
 * is offered items one by one, so scan and index differ only in which items they hand over. The
 * index keeps list positions and no items, so it must be refreshed with a list before it is
 * queried with that list. The order of visits is part of the result, because ties are settled by
 * it; the index therefore sorts its candidates.
 */
#include "ortval-plan/src/modell/kern/snap.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ortval::kern {
namespace {

constexpr double tol = geometric_tolerance_m;

double dist(Pt p, double x, double y) {
  return std::hypot(p.x - x, p.y - y);
}

struct Best {
  std::optional<Pt> point;
  double d = 0;
  // Counts within r; replaces only when strictly nearer, so ties keep the first met.
  bool offer(Pt p, double x, double y, double r) {
    double dp = dist(p, x, y);
    // Written as a negated <= so that a NaN distance is rejected too. The return value says
    // "within r", not "became the best"; snap_over relies on that to collect items for crossings.
    if (!(dp <= r)) return false;
    if (!point || dp < d) {
      point = p;
      d = dp;
    }
    return true;
  }
};

bool straight(Kind k) {
  return k == Kind::wall || k == Kind::line || k == Kind::door || k == Kind::window || k == Kind::dim;
}

// Crossings of two straight items as the floor plan decides them: parallel below 1e-12, ends within 1e-8,
// the point taken on the item met later.
std::optional<Pt> straight_crossing(const Item& first, const Item& later) {
  auto dir = [](const Item& it, double& len) {
    len = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
    return Pt{(it.b.x - it.a.x) / len, (it.b.y - it.a.y) / len};
  };
  double l1, l2;
  Pt d1 = dir(later, l1), d2 = dir(first, l2);
  // The cross product of two unit vectors is the sine of the angle between them, so the parallel
  // test does not depend on how long the items are.
  double den = d1.x * d2.y - d1.y * d2.x;
  if (std::abs(den) < 1e-12) return std::nullopt;
  double wx = first.a.x - later.a.x, wy = first.a.y - later.a.y;
  double s = (wx * d2.y - wy * d2.x) / den;
  double t = (wx * d1.y - wy * d1.x) / den;
  if (s < -tol || s > l1 + tol || t < -tol || t > l2 + tol) return std::nullopt;
  return Pt{later.a.x + d1.x * s, later.a.y + d1.y * s};
}

// Crossings with a circle (centre a, radius |b − a|): two rims, or a rim and a straight item, each
// touching within 1e-8.
void circle_crossings(const Item& first, const Item& later, std::vector<Pt>& out) {
  auto radius = [](const Item& c) { return std::hypot(c.b.x - c.a.x, c.b.y - c.a.y); };
  if (first.kind == Kind::circle && later.kind == Kind::circle) {
    const Pt c1 = first.a, c2 = later.a;
    const double r1 = radius(first), r2 = radius(later), d = std::hypot(c2.x - c1.x, c2.y - c1.y);
    // Drops concentric rims, rims too far apart and a rim lying inside the other. The negated >=
    // also drops a NaN distance, and it keeps the division by d below away from zero.
    if (!(d >= tol) || d > r1 + r2 + tol || d < std::abs(r1 - r2) - tol) return;
    const Pt u{(c2.x - c1.x) / d, (c2.y - c1.y) / d};
    // m is the distance from c1 along the centre line to the chord through both crossings, h is
    // half that chord. Radii 5 and 5 at distance 6 give m = 3 and h = 4, so centres (0,0) and
    // (6,0) cross at (3,4) and (3,-4). The max with 0 is needed because rims that only touch
    // within the tolerance can make the difference slightly negative.
    const double m = (d * d + r1 * r1 - r2 * r2) / (2 * d), h = std::sqrt(std::max(r1 * r1 - m * m, 0.0));
    const Pt p{c1.x + u.x * m, c1.y + u.y * m};
    out.push_back({p.x - h * u.y, p.y + h * u.x});
    // Touching rims have h near 0 and yield one point instead of two that coincide.
    if (h > tol) out.push_back({p.x + h * u.y, p.y - h * u.x});
    return;
  }
  const Item& line = first.kind == Kind::circle ? later : first;
  const Item& circle = first.kind == Kind::circle ? first : later;
  const double len = std::hypot(line.b.x - line.a.x, line.b.y - line.a.y), rho = radius(circle);
  const Pt d{(line.b.x - line.a.x) / len, (line.b.y - line.a.y) / len};
  const double cx = circle.a.x - line.a.x, cy = circle.a.y - line.a.y;
  // Signed distance of the centre from the infinite line. t0 below is the foot of the
  // perpendicular and w half the chord: for a line from (0,0) to (10,0), centre (5,3) and radius
  // 5, v is 3, t0 is 5 and w is 4, so the crossings lie at 1 and 9 along the line.
  const double v = d.x * cy - d.y * cx;
  if (!(std::abs(v) <= rho + tol)) return;
  const double t0 = cx * d.x + cy * d.y, w = std::sqrt(std::max(rho * rho - v * v, 0.0));
  auto at = [&](double t) {
    // The circle is cut with the infinite line, so points beyond the ends of the item are dropped
    // here.
    if (t >= -tol && t <= len + tol) out.push_back({line.a.x + d.x * t, line.a.y + d.y * t});
  };
  at(t0 - w);
  if (w >= tol) at(t0 + w);
}

}  // namespace

namespace {

// The snap rules over the items that `each` visits, in list order.
template <class Each>
SnapPoint snap_over(Each each, double x, double y, double r, double g, bool leave_out,
                    std::uint32_t leave_out_id) {
  // With r = 0 an item still catches the cursor, but only when it is hit exactly.
  if (!(std::isfinite(r) && r > 0)) r = 0;
  Best end, middle, edge;
  std::vector<const Item*> crossing;
  each([&](const Item& it) {
    // Host 0 stands for "no host". Without that test, leaving out id 0 would also drop every item
    // that has no host.
    if (leave_out && (it.id == leave_out_id || (it.host != 0 && it.host == leave_out_id))) return;
    // These two kinds count as a single point: they offer no middle and no edge, and take no part
    // in crossings.
    if (it.kind == Kind::light || it.kind == Kind::air) {
      end.offer(it.a, x, y, r);
      return;
    }
    if (it.kind == Kind::circle) {
      middle.offer(it.a, x, y, r);
    } else {
      end.offer(it.a, x, y, r);
      end.offer(it.b, x, y, r);
      middle.offer(Pt{(it.a.x + it.b.x) / 2, (it.a.y + it.b.y) / 2}, x, y, r);
    }
    // A crossing lies on both of its items, so only items with a point within r need to be paired
    // later. The stored pointers refer to elements of the caller's list, which is why a visitor
    // must pass references to the list and not to copies.
    if (edge.offer(nearest_point_on_item(it, x, y), x, y, r)) crossing.push_back(&it);
  });
  // The class of a hit outranks its distance: an end point at the rim of r wins over a crossing
  // right beside the cursor. Distance decides only within a class.
  if (end.point) return {*end.point, "Endpunkt"};
  if (middle.point) return {*middle.point, "Mitte"};
  Best cross;
  std::vector<Pt> points;
  // Pairs run with the later item outside and the earlier ones inside. This fixes which crossing
  // is met first on a tie and on which item the point is computed.
  for (std::size_t i = 1; i < crossing.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const Item& later = *crossing[i];
      const Item& first = *crossing[j];
      if (straight(later.kind) && straight(first.kind)) {
        if (auto p = straight_crossing(first, later)) cross.offer(*p, x, y, r);
        continue;
      }
      points.clear();
      circle_crossings(first, later, points);
      for (Pt p : points) cross.offer(p, x, y, r);
    }
  }
  if (cross.point) return {*cross.point, "Schnittpunkt"};
  if (edge.point) return {*edge.point, "Kante"};
  if (std::isfinite(g) && g > 0) {
    // Rounds to the nearest multiple of g, halves away from zero: with g = 0.5, x = 1.3 gives 2.6,
    // then 3, then 1.5. The radius r plays no part here. A grid point outside the drawing limit is
    // not used and the cursor stays free.
    double gx = g * std::round(x / g), gy = g * std::round(y / g);
    if (std::abs(gx) <= drawing_limit_m && std::abs(gy) <= drawing_limit_m) return {Pt{gx, gy}, "Raster"};
  }
  return {Pt{x, y}, "Frei"};
}

bool widened(Kind k) {
  return k == Kind::wall || k == Kind::door || k == Kind::window;
}

// The item under the cursor, offered from the last item towards the first: an opening beats a wall or
// any other kind, within the same class only a strictly nearer hit replaces the candidate, so the later
// item wins a tie.
struct Pick {
  std::optional<std::uint32_t> id;
  double d = 0;
  bool opening = false;
  void offer(const Item& it, double x, double y, double tolerance) {
    // Distance is measured to the item's axis, so half the thickness is added for the kinds drawn
    // with width: a 0.3 m wall with tolerance 0.1 is hit up to 0.25 m from its axis.
    double reach = tolerance + (widened(it.kind) ? it.thick / 2 : 0);
    double dp = dist(nearest_point_on_item(it, x, y), x, y);
    if (!(dp <= reach)) return;
    bool op = it.kind == Kind::door || it.kind == Kind::window;
    // A wall offered after a door fails all three tests, however near it is. A door offered after
    // a wall passes the second one, however far it is within its reach.
    if (!id || (op && !opening) || (op == opening && dp < d)) {
      id = it.id;
      d = dp;
      opening = op;
    }
  }
};

// Only a negative tolerance, or one that is not a number, counts as 0.
double clean_tolerance(double t) {
  return t >= 0 ? t : 0;
}

}  // namespace

// The geometry an index was built from, compared bit for bit, so that any change of an end, a thickness
// or a kind is seen (NaN included).
bool ItemIndex::Shape::operator==(const Shape& o) const {
  // Only v is compared as bytes; comparing the whole struct would include the padding after kind.
  // As 0.0 and -0.0 differ in bits, such a change counts as new geometry, which costs no more than
  // a rebuild.
  return std::memcmp(v, o.v, sizeof v) == 0 && kind == o.kind;
}

// Id and host are left out on purpose of the comparison: queries read them from the list they are
// given, so a change there needs no new grid.
ItemIndex::Shape ItemIndex::shape_of(const Item& it) {
  return Shape{{it.a.x, it.a.y, it.b.x, it.b.y, it.thick}, std::uint8_t(it.kind)};
}

bool ItemIndex::built_for(const Items& items) const {
  // built_ tells a fresh index from one built for an empty list; both have no shapes.
  if (!built_ || shapes_.size() != items.size()) return false;
  for (std::size_t k = 0; k < items.size(); ++k)
    if (!(shapes_[k] == shape_of(items[k]))) return false;
  return true;
}

SnapPoint find_snap_point(const Items& items, double x, double y, double r, double g, bool leave_out,
                          std::uint32_t leave_out_id) {
  auto each = [&](auto&& f) {
    for (const Item& it : items) f(it);
  };
  return snap_over(each, x, y, r, g, leave_out, leave_out_id);
}

std::optional<std::uint32_t> pick_item(const Items& items, double x, double y, double tolerance) {
  tolerance = clean_tolerance(tolerance);
  Pick pick;
  // Walks backwards because Pick replaces only on a strictly nearer hit, which lets the later of
  // two equally near items stay.
  for (auto it = items.rbegin(); it != items.rend(); ++it) pick.offer(*it, x, y, tolerance);
  return pick.id;
}

void ItemIndex::refresh(const Items& items) {
  if (built_for(items)) return;
  built_ = true;
  shapes_.clear();
  shapes_.reserve(items.size());
  for (const Item& it : items) shapes_.push_back(shape_of(it));
  count_ = items.size();
  ++rebuilds_;
  boxes_.clear();
  cell_start_.clear();
  cell_items_.clear();
  wide_.clear();
  seen_.assign(items.size(), 0);
  query_ = 0;
  // nx_ == 0 means "no grid" to candidates, and it stays so on both early returns below.
  nx_ = ny_ = 0;
  if (items.empty()) return;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Item& it : items) {
    Box b;
    if (it.kind == Kind::circle) {
      double rad = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
      b = {it.a.x - rad, it.a.y - rad, it.a.x + rad, it.a.y + rad};
    } else {
      b = {std::min(it.a.x, it.b.x),
           std::min(it.a.y, it.b.y),
           std::max(it.a.x, it.b.x),
           std::max(it.a.y, it.b.y)};
    }
    // Reach of walls and openings, and a margin for rounding, so the box is never smaller than a hit.
    double grow = (widened(it.kind) && std::isfinite(it.thick) ? std::abs(it.thick) / 2 : 0);
    grow += 1e-9 * (1 + std::max({std::abs(b.x0), std::abs(b.y0), std::abs(b.x1), std::abs(b.y1)}));
    b = {b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
    // Pushed before the finite check, so that boxes_ stays parallel to the list. A box that is not
    // finite only stays out of the overall extent, which it would otherwise spoil.
    boxes_.push_back(b);
    if (!(std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1))) continue;
    x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
  }
  // No finite box was found. Every item goes to wide_, and candidates recognises this by wide_
  // being as long as the list.
  if (!(x1 >= x0 && y1 >= y0)) {
    for (std::uint32_t i = 0; i < items.size(); ++i) wide_.push_back(i);
    return;
  }
  // About one item per cell, at most 1024 cells a side.
  double w = std::max(x1 - x0, 1e-6), h = std::max(y1 - y0, 1e-6);
  // For 100 items over 20 by 5 m the cell is 1 m, giving 21 by 6 cells. The second term takes over
  // for long thin extents; w / cell_ can then be 1024 and the added 1 would make 1025, hence the
  // cap below.
  cell_ = std::max(std::sqrt(w * h / double(items.size())), std::max(w, h) / 1024);
  x0_ = x0;
  y0_ = y0;
  nx_ = std::uint32_t(std::min(1024.0, std::floor(w / cell_) + 1));
  ny_ = std::uint32_t(std::min(1024.0, std::floor(h / cell_) + 1));
  auto cell_range =
      [&](const Box& b, std::uint32_t& i0, std::uint32_t& i1, std::uint32_t& j0, std::uint32_t& j1) {
        auto clampi = [](double v, std::uint32_t n) {
          // Clamping puts a box that ends on the outer border into the last cell instead of one
          // past it.
          return std::uint32_t(std::clamp(std::floor(v), 0.0, double(n - 1)));
        };
        i0 = clampi((b.x0 - x0_) / cell_, nx_), i1 = clampi((b.x1 - x0_) / cell_, nx_);
        j0 = clampi((b.y0 - y0_) / cell_, ny_), j1 = clampi((b.y1 - y0_) / cell_, ny_);
      };
  // Two passes: count per cell, then fill; items over more than 64 cells are always candidates.
  constexpr std::uint64_t max_cells = 64;
  // One slot more than there are cells, and counts go to slot c + 1, so the running sum turns
  // count[c] into the start of cell c. Cells holding 2, 0 and 1 items give 0, 2, 0, 1 and then 0,
  // 2, 2, 3.
  std::vector<std::uint32_t> count(std::size_t(nx_) * ny_ + 1, 0);
  std::vector<bool> is_wide(items.size(), false);
  for (std::uint32_t k = 0; k < items.size(); ++k) {
    const Box& b = boxes_[k];
    if (!(std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1))) {
      is_wide[k] = true;
      continue;
    }
    std::uint32_t i0, i1, j0, j1;
    cell_range(b, i0, i1, j0, j1);
    if (std::uint64_t(i1 - i0 + 1) * (j1 - j0 + 1) > max_cells) {
      is_wide[k] = true;
      continue;
    }
    for (std::uint32_t j = j0; j <= j1; ++j)
      for (std::uint32_t i = i0; i <= i1; ++i) ++count[std::size_t(j) * nx_ + i + 1];
  }
  for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
  // Must be copied before the second pass, which advances the entries of count as it writes.
  cell_start_ = count;
  cell_items_.assign(count.back(), 0);
  for (std::uint32_t k = 0; k < items.size(); ++k) {
    if (is_wide[k]) {
      wide_.push_back(k);
      continue;
    }
    std::uint32_t i0, i1, j0, j1;
    cell_range(boxes_[k], i0, i1, j0, j1);
    for (std::uint32_t j = j0; j <= j1; ++j)
      for (std::uint32_t i = i0; i <= i1; ++i) cell_items_[count[std::size_t(j) * nx_ + i]++] = k;
  }
}

// Returns a reference to out_, which the next query overwrites. Queries are const but write out_,
// seen_ and query_, so one index can serve only one query at a time.
const std::vector<std::uint32_t>& ItemIndex::candidates(double x, double y, double r) const {
  out_.clear();
  auto all = [&]() -> const std::vector<std::uint32_t>& {
    out_.resize(count_);
    for (std::uint32_t k = 0; k < count_; ++k) out_[k] = k;
    return out_;
  };
  if (nx_ == 0) return wide_.size() == count_ ? all() : out_;
  if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(r))) return all();
  double qx0 = (x - r - x0_) / cell_, qx1 = (x + r - x0_) / cell_;
  double qy0 = (y - r - y0_) / cell_, qy1 = (y + r - y0_) / cell_;
  // A query box as large as a good part of the grid gains nothing over the scan.
  if ((qx1 - qx0 + 1) * (qy1 - qy0 + 1) > double(nx_) * ny_ / 4) return all();
  // seen_ holds the number of the last query that met an item, which saves clearing it each time.
  // When the counter wraps to 0, old stamps could match new numbers, so they are reset and
  // counting restarts at 1.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  auto take = [&](std::uint32_t k) {
    // An item is listed in each cell its box touches, but may be offered only once.
    if (seen_[k] == query_) return;
    seen_[k] = query_;
    const Box& b = boxes_[k];
    if (x >= b.x0 - r && x <= b.x1 + r && y >= b.y0 - r && y <= b.y1 + r) out_.push_back(k);
  };
  for (std::uint32_t k : wide_) take(k);
  if (qx1 >= 0 && qy1 >= 0 && qx0 < nx_ && qy0 < ny_) {
    auto i0 = std::uint32_t(std::max(0.0, std::floor(qx0))),
         i1 = std::uint32_t(std::min(double(nx_ - 1), std::floor(qx1)));
    auto j0 = std::uint32_t(std::max(0.0, std::floor(qy0))),
         j1 = std::uint32_t(std::min(double(ny_ - 1), std::floor(qy1)));
    for (std::uint32_t j = j0; j <= j1; ++j)
      for (std::uint32_t i = i0; i <= i1; ++i) {
        std::size_t c = std::size_t(j) * nx_ + i;
        for (std::uint32_t p = cell_start_[c]; p < cell_start_[c + 1]; ++p) take(cell_items_[p]);
      }
  }
  // Items were gathered cell by cell after the wide ones. List order has to be restored, since the
  // tie rules of snap_over and Pick depend on it.
  std::sort(out_.begin(), out_.end());
  return out_;
}

SnapPoint ItemIndex::find_snap_point(const Items& items, double x, double y, double r, double g,
                                     bool leave_out, std::uint32_t leave_out_id) const {
  // The radius is normalised as in snap_over, so the candidates are gathered for the same r that
  // the rules then apply.
  const auto& near = candidates(x, y, std::isfinite(r) && r > 0 ? r : 0);
  auto each = [&](auto&& f) {
    for (std::uint32_t k : near) f(items[k]);
  };
  return snap_over(each, x, y, r, g, leave_out, leave_out_id);
}

std::optional<std::uint32_t> ItemIndex::pick_item(const Items& items, double x, double y,
                                                  double tolerance) const {
  tolerance = clean_tolerance(tolerance);
  const auto& near = candidates(x, y, tolerance);
  Pick pick;
  for (auto k = near.rbegin(); k != near.rend(); ++k) pick.offer(items[*k], x, y, tolerance);
  return pick.id;
}

}  // namespace ortval::kern
