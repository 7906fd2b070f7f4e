/*
 * Proves that the rings of a profile neither cross nor come too close to themselves or each other,
 * and finds whether a point is inside a ring. Curves are cut into elements, each standing for a
 * parameter range by its chord and a bound on how far the curve strays from it. A test on the
 * chords counts only if that bound cannot change the answer; otherwise elements are halved and
 * tried again. The steps draw on a shared `WorkBudget`, so difficult input ends in TooLarge rather
 * than running on.
 */
#include "Geometriekern/src/profil/kreuzung.hpp"

#include <algorithm>

namespace geometriekern::profil {
namespace {

using C = ProfileErrorCode;
using kurve::segment_derivative_at;
using kurve::segment_deviation;
using kurve::segment_point_at;

constexpr double kGap = 0.000001;

bool take(WorkBudget& b) {
  if (b.remaining == 0) return false;
  --b.remaining;
  return true;
}

bool overlap(const Bounds& a, const Bounds& b) {
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

std::pair<SweepElement, SweepElement> halves(const SweepElement& e) {
  const double tm = (e.t0 + e.t1) / 2;
  return {make_sweep_element(*e.piece, e.ring, e.edge, e.t0, tm),
          make_sweep_element(*e.piece, e.ring, e.edge, tm, e.t1)};
}

bool opposite(double a, double b) {
  return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// An element over all of a line piece: its chord is the line, its tangent the chord.
bool whole_line(const SweepElement& e) {
  return e.piece->edge.index() == 0 && e.t0 <= 0 && e.t1 >= 1;
}

}  // namespace

SweepElement make_sweep_element(const CurvePiece& piece, std::uint32_t ring, std::uint32_t edge, double t0,
                                double t1) {
  SweepElement e;
  // Only the address is kept, so the piece must outlive the element.
  e.piece = &piece;
  e.ring = ring;
  e.edge = edge;
  e.t0 = t0;
  e.t1 = t1;
  if (const Line* line = std::get_if<Line>(&piece.edge); line && t0 <= 0 && t1 >= 1) {
    // A whole line: its ends, and no deviation from its chord.
    e.chord_start = piece.start;
    e.chord_end = line->end;
    e.deviation = 0;
  } else {
    e.chord_start = segment_point_at(piece, t0);
    e.chord_end = segment_point_at(piece, t1);
    e.deviation = segment_deviation(piece, t0, t1);
  }
  // The curve stays within the deviation of its chord, so the box holds all of it. The added gap
  // makes boxes that do not overlap proof that their curves are more than the gap apart.
  const double w = e.deviation + kGap;
  e.box = {std::min(e.chord_start.x, e.chord_end.x) - w,
           std::min(e.chord_start.y, e.chord_end.y) - w,
           std::max(e.chord_start.x, e.chord_end.x) + w,
           std::max(e.chord_start.y, e.chord_end.y) + w};
  return e;
}

bool is_monotone_along(const SweepElement& e, Point d) {
  const CurvePiece& p = *e.piece;
  switch (p.edge.index()) {
    case 0:
      return dot(e.chord_end - e.chord_start, d) > 1e-14;
    case 1:
      // An arc's tangent turns evenly, so over at most a quarter turn, if both end tangents point
      // along `d`, those between do as well. The limit lies about 1e-13 above pi/2, so a rounded
      // quarter turn still passes.
      return std::abs(p.arc->sweep) * (e.t1 - e.t0) <= 1.5707963267949965 &&
             dot(segment_derivative_at(p, e.t0), d) > 1e-14 && dot(segment_derivative_at(p, e.t1), d) > 1e-14;
    default: {
      // Control points of the cubic cut to [t0, t1]: an end derivative times a third of the range
      // is the step to the neighbouring one. If no step goes against `d`, neither does the curve.
      const double h = (e.t1 - e.t0) / 3;
      const Point q0 = e.chord_start, q3 = e.chord_end;
      const Point q1 = q0 + segment_derivative_at(p, e.t0) * h;
      const Point q2 = q3 - segment_derivative_at(p, e.t1) * h;
      return dot(q1 - q0, d) > 1e-14 && dot(q2 - q1, d) >= 0 && dot(q3 - q2, d) > 1e-14;
    }
  }
}

ProfileResult<void> split_monotone(const SweepElement& e, std::vector<SweepElement>& list, int depth,
                                   WorkBudget& budget) {
  if (!take(budget)) return profile_fail(C::TooLarge);
  if (depth > 36 || list.size() > kMaxSweepElements) return profile_fail(C::TooLarge, e.place());
  if (whole_line(e)) {
    // A chord of length beyond 1e-12 is a direction it runs along monotonically, without the root.
    const double c2 = norm2(e.chord_end - e.chord_start);
    if (c2 >= 1e-24 && c2 <= 1e300) {
      list.push_back(e);
      list.back().index = list.size() - 1;
      return {};
    }
  }
  const Point chord = e.chord_end - e.chord_start;
  const double c = norm(chord);
  // An accepted element runs steadily along its own chord and so cannot meet itself, which is why
  // later checks compare only different elements.
  if (e.deviation <= 0.0002 && std::isfinite(c) && c > 1e-14 && is_monotone_along(e, chord * (1 / c))) {
    SweepElement accepted = e;
    accepted.index = list.size();
    list.push_back(accepted);
    return {};
  }
  if (depth > 0 && e.deviation <= 1e-10 && c < 1e-8) return profile_fail(C::Reversal, e.place());
  const auto [first, second] = halves(e);
  // First half before second keeps the list in curve order, which `check_crossings` relies on to
  // recognise neighbours by index.
  if (auto r = split_monotone(first, list, depth + 1, budget); !r) return r;
  return split_monotone(second, list, depth + 1, budget);
}

ProfileResult<void> check_element_pair(const SweepElement& a, const SweepElement& b, int depth,
                                       WorkBudget& budget) {
  if (!overlap(a.box, b.box)) return {};
  if (!take(budget)) return profile_fail(C::TooLarge);
  const Point a0 = a.chord_start, a1 = a.chord_end, b0 = b.chord_start, b1 = b.chord_end;
  double w;
  C code;
  if (opposite(cross(a1 - a0, b0 - a0), cross(a1 - a0, b1 - a0)) &&
      opposite(cross(b1 - b0, a0 - b0), cross(b1 - b0, a1 - b0))) {
    w = 0;
    code = C::Crossing;
  } else {
    w = std::min({point_segment_distance(a0, b0, b1),
                  point_segment_distance(a1, b0, b1),
                  point_segment_distance(b0, a0, a1),
                  point_segment_distance(b1, a0, a1)});
    code = C::TooClose;
  }
  // The curves' distance is taken to lie between w - s and w + s. With w = 0.0003 and deviations
  // of 0.0001 each, w exceeds 0.000201 and the pair is clear; with w = 0.0001 neither test
  // decides, and halving must shrink s first.
  const double s = a.deviation + b.deviation;
  if (w > kGap + s) return {};
  if (w + s <= kGap) return profile_fail(code, a.place(), b.place());
  if (depth > 58 || s < 1e-10) return profile_fail(C::Undecided, a.place(), b.place());
  const bool split_a = a.deviation >= b.deviation;
  const SweepElement& split = split_a ? a : b;
  const SweepElement& other = split_a ? b : a;
  const auto [h1, h2] = halves(split);
  if (auto r = check_element_pair(h1, other, depth + 1, budget); !r) return r;
  return check_element_pair(h2, other, depth + 1, budget);
}

// Neighbours share the joint, so a distance test would fail there. Instead both must advance along
// one direction `d`: then p lies behind the joint and q ahead of it, and they meet nowhere else.
ProfileResult<void> check_adjacent_elements(const SweepElement& p, const SweepElement& q, int depth,
                                            WorkBudget& budget) {
  if (!take(budget)) return profile_fail(C::TooLarge);
  if (whole_line(p) && whole_line(q)) {
    // Two lines that turn by at most a right angle: both run along their bisector by far more than the
    // bound below, whatever the rounding of the roots and quotients.
    const Point tp = p.chord_end - p.chord_start, tq = q.chord_end - q.chord_start;
    const double lp2 = norm2(tp), lq2 = norm2(tq);
    if (lp2 >= 1e-20 && lp2 <= 1e300 && lq2 >= 1e-20 && lq2 <= 1e300 && dot(tp, tq) >= 0) return {};
  }
  const Point tp = segment_derivative_at(*p.piece, p.t1);
  const double lp = norm(tp);
  if (!(lp > 1e-14) || !std::isfinite(lp)) return profile_fail(C::Reversal, p.place());
  const Point tq = segment_derivative_at(*q.piece, q.t0);
  const double lq = norm(tq);
  if (!(lq > 1e-14) || !std::isfinite(lq)) return profile_fail(C::Reversal, q.place());
  // Bisector of the two tangents. For (1, 0) and (0, 1) it is (0.707, 0.707) once scaled; for (1,
  // 0) and (-1, 0) the sum vanishes, as the path doubles back.
  Point d = tp * (1 / lp) + tq * (1 / lq);
  const double ld = norm(d);
  if (!(ld > 1e-14)) return profile_fail(C::Reversal, p.place(), q.place());
  d = d * (1 / ld);
  if (is_monotone_along(p, d) && is_monotone_along(q, d)) return {};
  // Halves of anything shorter would come within the gap of the joint and be reported as too
  // close.
  if (depth <= 23 && norm(p.chord_end - p.chord_start) >= 0.000002 &&
      norm(q.chord_end - q.chord_start) >= 0.000002) {
    const auto [p1, p2] = halves(p);
    const auto [q1, q2] = halves(q);
    // Only p2 and q1 still share the joint; the remaining combinations, p1 with all of q and p2
    // with q2, go through the distance test.
    if (auto r = check_element_pair(p1, q, 0, budget); !r) return r;
    if (auto r = check_element_pair(p2, q2, 0, budget); !r) return r;
    return check_adjacent_elements(p2, q1, depth + 1, budget);
  }
  return profile_fail(C::Reversal, p.place(), q.place());
}

ProfileResult<void> check_crossings(std::span<const std::vector<CurvePiece>> rings, WorkBudget& budget) {
  struct Span {
    std::size_t first, last;
  };
  // The working lists are kept per thread: every body and every Boolean checks its profile.
  thread_local std::vector<SweepElement> elements;
  thread_local std::vector<Span> spans;
  thread_local std::vector<std::pair<std::int64_t, std::size_t>> keyed;
  elements.clear();
  spans.clear();
  std::size_t pieces = 0;
  for (const auto& ring : rings) pieces += ring.size();
  elements.reserve(pieces);
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const std::size_t before = elements.size();
    for (std::size_t i = 0; i < rings[r].size(); ++i) {
      const SweepElement whole = make_sweep_element(rings[r][i], std::uint32_t(r), std::uint32_t(i), 0, 1);
      if (auto res = split_monotone(whole, elements, 0, budget); !res) return res;
    }
    // With only two elements, each would follow the other at both ends and just one joint would be
    // checked. Two half circles pass, since each is cut at least once.
    if (elements.size() - before < 3) return profile_fail(C::NoArea, {std::uint32_t(r), 0});
    spans.push_back({before, elements.size() - 1});
  }

  // By the total order of the boxes' left ends, equal ends by element.
  keyed.resize(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i)
    keyed[i] = {kurve::total_order_key(elements[i].box.min_x), i};
  std::sort(keyed.begin(), keyed.end());

  for (std::size_t i = 0; i < keyed.size(); ++i) {
    const SweepElement& a = elements[keyed[i].second];
    for (std::size_t j = i + 1; j < keyed.size(); ++j) {
      const SweepElement& b = elements[keyed[j].second];
      // Boxes come sorted by left end, so once one starts beyond a's right end, all later ones do
      // too.
      if (b.box.min_x > a.box.max_x) break;
      if (!take(budget)) return profile_fail(C::TooLarge);
      if (!overlap(a.box, b.box)) continue;
      ProfileResult<void> res;
      const bool same_ring = a.ring == b.ring;
      const Span& sp = spans[a.ring];
      // The element that ends at the joint is passed first; the last and first of a ring meet at
      // its start.
      if (same_ring && (b.index == a.index + 1 || (a.index == sp.last && b.index == sp.first)))
        res = check_adjacent_elements(a, b, 0, budget);
      else if (same_ring && (a.index == b.index + 1 || (b.index == sp.last && a.index == sp.first)))
        res = check_adjacent_elements(b, a, 0, budget);
      else
        res = check_element_pair(a, b, 0, budget);
      if (!res) return res;
    }
  }
  return {};
}

ProfileResult<bool> ray_crossing_parity(const SweepElement& e, Point p, int depth, WorkBudget& budget) {
  if (!take(budget)) return profile_fail(C::TooLarge);
  const double dist = point_segment_distance(p, e.chord_start, e.chord_end);
  const double x0 = e.chord_start.x, y0 = e.chord_start.y, x1 = e.chord_end.x, y1 = e.chord_end.y;
  // Tells whether the ray from p towards +x crosses the chord. The half-open side tests count a
  // vertex passed through by two edges once. For the chord (4, 0) to (4, 2), the point (1, 1)
  // gives -6 < 0 and counts; (5, 1) gives 2 < 0 and does not.
  const bool parity =
      ((p.y < y0) != (p.y < y1)) && (((p.x - x0) * (y1 - y0) < (p.y - y0) * (x1 - x0)) == (y0 < y1));
  // This far from the chord, the point cannot lie between chord and curve, so the chord's parity
  // is also the curve's.
  if (dist > kGap + e.deviation) return parity;
  if (dist + e.deviation <= kGap) return profile_fail(C::TooClose, e.place());
  if (depth > 40 || e.deviation < 1e-10) return profile_fail(C::Undecided, e.place());
  const auto [h1, h2] = halves(e);
  auto a = ray_crossing_parity(h1, p, depth + 1, budget);
  if (!a) return a;
  auto b = ray_crossing_parity(h2, p, depth + 1, budget);
  if (!b) return b;
  return *a != *b;
}

ProfileResult<bool> point_in_ring(std::span<const CurvePiece> pieces, std::uint32_t ring, Point point,
                                  WorkBudget& budget) {
  if (!in_range(point)) return profile_fail(C::OutOfRange);
  bool inside = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto r =
        ray_crossing_parity(make_sweep_element(pieces[i], ring, std::uint32_t(i), 0, 1), point, 0, budget);
    if (!r) return r;
    // An odd number of crossings means inside, which holds only if the pieces form a closed ring.
    inside = inside != *r;
  }
  return inside;
}

}  // namespace geometriekern::profil
