/*
 * Finds openings in a wall by laying a grid over its face, marking the cells that hold points and
 * flood-filling the empty regions between them. A region with the size and shape of an opening
 * only gives rough edges. Each edge is then measured again from the individual points beside it,
 * and a region is dropped as soon as one needed edge finds too little support. Distances run along
 * the wall from a, and heights from the given base.
 */
#include "Duzurazoruz/src/bestand/luecken/gaps.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

namespace duzurazoruz::bestand {

// The stretch lo … hi along the edge is cut into bins, and each bin contributes the point nearest
// the gap. The median of those points gives the edge. `outward` is +1 or −1 and points from the
// gap into the wall, so one routine serves all four edges.
std::optional<GapEdge> refine_gap_edge(const std::vector<GapSample>& samples, EdgeKind kind, double lo,
                                       double hi, double edge, double outward, double cell, double spacing) {
  // A bin is about 1.8 point spacings long, so that a scanned edge normally leaves a point in
  // each. A 2 m edge at 0.02 m spacing gives 55 bins.
  const int bins = static_cast<int>(std::clamp(std::floor((hi - lo) / (1.8 * spacing)), 4.0, 160.0));
  struct Kept {
    double offset;
    const GapSample* sample;
  };
  std::vector<std::optional<Kept>> kept(static_cast<std::size_t>(bins));
  for (const GapSample& s : samples) {
    const double binned = kind == EdgeKind::side ? s.h : s.t;
    const double measured = kind == EdgeKind::side ? s.t : s.h;
    if (!(binned >= lo && binned <= hi)) continue;
    const double offset = (measured - edge) * outward;
    // Points may lie up to half a cell inside the rough edge, because the grid only places it to
    // within a cell.
    if (!(offset >= -0.5 * cell && offset <= 2.7 * cell)) continue;
    // A point exactly at hi would land one past the last bin, hence the upper limit.
    const auto bin =
        std::min<std::size_t>(static_cast<std::size_t>((binned - lo) / (hi - lo) * bins), bins - 1);
    if (!kept[bin] || offset < kept[bin]->offset) kept[bin] = Kept{offset, &s};
  }
  std::vector<const GapSample*> filled;
  for (const auto& k : kept)
    if (k) filled.push_back(k->sample);
  const std::size_t n = filled.size();
  // At least 60 % of the bins must be filled: 33 of 55.
  if (n < 4 || 10 * n < 6 * static_cast<std::size_t>(bins)) return std::nullopt;
  auto measured = [kind](const GapSample* s) { return kind == EdgeKind::side ? s->t : s->h; };
  // strong_order is a total order even for NaN and signed zeros, so the sort's precondition holds
  // for any input.
  std::stable_sort(filled.begin(), filled.end(), [&](const GapSample* a, const GapSample* b) {
    return std::strong_order(measured(a), measured(b)) < 0;
  });
  const GapSample* median = filled[n / 2];
  const double m = measured(median);
  std::size_t agree = 0;
  for (const GapSample* s : filled) agree += std::fabs(measured(s) - m) <= 1.6 * spacing;
  // Three quarters of the points must lie within 1.6 spacings of the median; a ragged or slanted
  // border fails here.
  if (4 * agree < 3 * n) return std::nullopt;
  const auto& p = *median->point;
  // The edge is put half a spacing into the gap, since the true border lies between the last point
  // and the first missing one. For a left edge with m = 1.00 and spacing 0.02 that gives 1.01. The
  // witness keeps the coordinates of the real point.
  return GapEdge{m - 0.5 * outward * spacing,
                 Witness{p.record, p.station, {p.x, p.y, p.z}},
                 static_cast<std::uint32_t>(agree)};
}

std::vector<Opening> find_wall_gaps(const Wall& wall, const std::vector<const wolke::CloudPoint*>& points,
                                    double base) {
  std::vector<Opening> openings;
  const double dx = wall.b[0] - wall.a[0], dy = wall.b[1] - wall.a[1];
  const double L = std::hypot(dx, dy), H = wall.height, S = wall.spacing;
  if (!(L >= 0.5 && L <= 190 && H >= 0.7 && H <= 30) || points.size() < 160) return openings;
  const double c = std::clamp(1.5 * S, 0.018, 0.2);
  const auto C = static_cast<std::size_t>(std::clamp(std::floor(L / c), 5.0, 800.0));
  const auto R = static_cast<std::size_t>(std::clamp(std::floor(H / c), 5.0, 500.0));
  const double cw = L / static_cast<double>(C), rh = H / static_cast<double>(R);
  const double ux = dx / L, uy = dy / L;
  std::vector<GapSample> samples;
  // A set cell is either covered by a point or already visited by the fill, so one array serves
  // both purposes.
  std::vector<std::uint8_t> marked(C * R, 0);
  for (const wolke::CloudPoint* p : points) {
    const double h = p->z - base, t = (p->x - wall.a[0]) * ux + (p->y - wall.a[1]) * uy;
    if (!(h >= 0 && h <= H && t >= 0 && t <= L)) continue;
    samples.push_back({t, h, p});
    const std::size_t i = std::min(static_cast<std::size_t>(t / cw), C - 1);
    const std::size_t j = std::min(static_cast<std::size_t>(h / rh), R - 1);
    marked[j * C + i] = 1;
  }
  std::vector<std::size_t> stack;
  // Regions are met row by row from the floor, so the limit of 64 applies in that order and not by
  // start position.
  for (std::size_t start = 0; start < C * R && openings.size() < 64; ++start) {
    if (marked[start]) continue;
    std::size_t i0 = C, i1 = 0, j0 = R, j1 = 0, count = 0;
    marked[start] = 1;
    stack.assign(1, start);
    while (!stack.empty()) {
      const std::size_t cell = stack.back();
      stack.pop_back();
      const std::size_t i = cell % C, j = cell / C;
      i0 = std::min(i0, i), i1 = std::max(i1, i), j0 = std::min(j0, j), j1 = std::max(j1, j);
      ++count;
      auto visit = [&](std::size_t next) {
        if (!marked[next]) {
          // Marked when pushed, not when popped, so that no cell enters the stack twice.
          marked[next] = 1;
          stack.push_back(next);
        }
      };
      if (i > 0) visit(cell - 1);
      if (j > 0) visit(cell - C);
      if (i + 1 < C) visit(cell + 1);
      if (j + 1 < R) visit(cell + C);
    }
    const std::size_t columns = i1 + 1 - i0, rows = j1 + 1 - j0;
    // Regions touching either end or the top are open to the outside and have no measurable edge
    // there. Touching the floor is allowed, as a door does. The region must also fill 80 % of its
    // bounding box: 1680 cells of a 30 × 70 box.
    if (i0 == 0 || i1 == C - 1 || j1 == R - 1 || columns < 3 || rows < 4 || 10 * count < 8 * columns * rows ||
        static_cast<double>(rows) * rh < 0.28 || static_cast<double>(columns) * cw < 0.18)
      continue;
    const double left = static_cast<double>(i0) * cw, right = static_cast<double>(i1 + 1) * cw;
    const double bottom = static_cast<double>(j0) * rh, top = static_cast<double>(j1 + 1) * rh;
    // The inset of 0.6 cells at both ends keeps points near the corners out; with at least 4 rows
    // and 3 columns the stretch stays positive.
    auto l = refine_gap_edge(samples, EdgeKind::side, bottom + 0.6 * rh, top - 0.6 * rh, left, -1, cw, S);
    if (!l) continue;
    auto r = refine_gap_edge(samples, EdgeKind::side, bottom + 0.6 * rh, top - 0.6 * rh, right, +1, cw, S);
    if (!r) continue;
    auto head =
        refine_gap_edge(samples, EdgeKind::vertical, left + 0.6 * cw, right - 0.6 * cw, top, +1, rh, S);
    if (!head) continue;
    std::optional<GapEdge> sill;
    // Only a region clear of the lowest row needs a lower edge; otherwise the opening starts at
    // height 0 without a sill witness.
    if (j0 > 0) {
      sill =
          refine_gap_edge(samples, EdgeKind::vertical, left + 0.6 * cw, right - 0.6 * cw, bottom, -1, rh, S);
      if (!sill) continue;
    }
    const double start_at = l->position, end_at = r->position, head_at = head->position;
    const double sill_at = sill ? sill->position : 0.0;
    if (!(start_at >= 0.04 && end_at <= L - 0.04 && end_at - start_at >= 0.2 && head_at <= H - 0.02 &&
          sill_at >= 0 && head_at - sill_at >= 0.3))
      continue;
    // Without a sill the opening must reach 1.4 m, which drops low empty patches at the floor.
    if (!sill && head_at < 1.4) continue;
    Opening o;
    o.start = start_at;
    o.end = end_at;
    o.sill = sill_at;
    o.head = head_at;
    o.step = S;
    o.evidence = {
        l->witness, r->witness, sill ? std::optional<Witness>(sill->witness) : std::nullopt, head->witness};
    o.support = {l->support, r->support, sill ? sill->support : 0u, head->support};
    openings.push_back(std::move(o));
  }
  std::stable_sort(openings.begin(), openings.end(), [](const Opening& a, const Opening& b) {
    return std::strong_order(a.start, b.start) < 0;
  });
  return openings;
}

}  // namespace duzurazoruz::bestand
