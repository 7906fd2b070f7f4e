/*
 * Draws the storeys of a house along one section line into a single picture, in two passes. The
 * first gathers each storey's cut, slab stretches, room names and stair treads and widens the
 * extents by them. The second derives one common scale from those extents and paints from the
 * lowest storey up. Level marks, dimension points and marker spots are collected on the way and
 * drawn once the storeys are done. Cuts of stored storeys are kept per thread between calls, tied
 * to their shared plans.
 */
#include "ortval-plan/src/modell/schnittbild/gebaeudeschnitt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Grundlage/numbers/total_order.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"
#include "ortval-plan/src/modell/schnittbild/maler.hpp"
#include "ortval-plan/src/modell/schnittbild/marken.hpp"
#include "ortval-plan/src/modell/schnittbild/masse.hpp"
#include "ortval-plan/src/modell/schnittbild/waende.hpp"

namespace ortval::schnittbild {
namespace {

using namespace draw;

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Pt;
using stufen::Stair;

// Picture y grows downwards, so the tick rises from lower left to upper right; `r` is half its
// width and height.
void oblique_tick(Picture& p, double x, double y, double r, std::uint32_t c) {
  line(p, x - r, y + r, x + r, y - r, 1.45, c);
}

std::string one_decimal(double v) {
  return grundlage::text::decimal_comma(v, 1);
}
// Rounds to the nearest millimetre, so 0.1799999 m still reads 180 mm.
std::string whole_mm(double metres) {
  return std::to_string(static_cast<long long>(std::llround(metres * 1000))) + " mm";
}

// A tread of a straight run where the line crosses it: `from` is the end nearer the stair's start.
struct Step {
  std::size_t k{};
  double from{}, to{};
  // Distances from the tread's front edge, within 0 … going and with s0 <= s1. `from` may exceed
  // `to`, namely when the line runs down the stair.
  double s0{}, s1{};
  double top{};  // metres above the storey floor
};

// One storey's share of the first pass. `items` points into the working items or the house's plan
// and `stair` into the house, so both must stay alive while it is used. `rise` and `going` are
// filled only together with `stair`.
struct Storey {
  const Items* items{};
  kontrolle::SectionCut cut;
  RoomNames names;
  std::vector<Interval> slab;
  const Stair* stair{};  // leads up from this storey; the line may miss its treads
  double rise{}, going{};
  std::vector<Step> steps;
  bool stair_arrives{};  // a stair from the storey below opens into this one
};

// When several stairs start on one storey, the first in the house's list stands for them all.
const Stair* first_stair_from(const gebaeude::House& house, std::size_t lower) {
  for (const Stair& s : house.stairs)
    if (std::size_t(s.lower) == lower) return &s;
  return nullptr;
}

// Divides by the cut's length, so the caller must rule out a zero length first, as gather_steps
// does.
Pt along_line(const kontrolle::SectionCut& cut, double t) {
  return {cut.start.x + (cut.end.x - cut.start.x) / cut.length * t,
          cut.start.y + (cut.end.y - cut.start.y) / cut.length * t};
}

// Needs `st.cut` filled, since the treads are clipped against its ends. The storey stays without a
// stair when no storey lies above, when there are fewer than two rises, or when the run or the
// line is too short; the negated comparisons also turn away NaN.
void gather_steps(Storey& st, const gebaeude::House& house, std::size_t i) {
  const Stair* s = first_stair_from(house, i);
  if (!s || i + 1 >= house.levels.size() || std::size_t(s->rises) < 2) return;
  const double run = bezug::stair_run_length(*s);
  if (!(run >= 1e-8) || !(st.cut.length >= 1e-8)) return;
  st.stair = s;
  // The rise follows from the two floor elevations: 2.80 m between them and 16 rises give 0.175 m.
  st.rise = (bezug::storey_elevation(house, i + 1) - bezug::storey_elevation(house, i)) / double(s->rises);
  st.going = bezug::stair_going(*s);
  const Pt u = bezug::stair_direction(*s), n = bezug::stair_normal(*s);
  const double half = s->width / 2;
  // The last rise ends on the upper floor, so 16 rises have 15 treads.
  for (std::size_t k = 0; k + 1 < std::size_t(s->rises); ++k) {
    const double a = double(k) * st.going, b = double(k + 1) * st.going;
    const auto at = [&](double along, double across) {
      return Pt{s->start.x + u.x * along + n.x * across, s->start.y + u.y * along + n.y * across};
    };
    const std::vector<Pt> tread{at(a, -half), at(b, -half), at(b, half), at(a, half)};
    const auto ivs = clip_line_to_outline(tread, st.cut.start, st.cut.end);
    if (ivs.empty()) continue;
    // Projects a point of the line onto the run and measures from the tread's front edge; the
    // clamp takes off rounding beyond either edge.
    const auto offset = [&](double t) {
      const Pt q = along_line(st.cut, t);
      return std::clamp((q.x - s->start.x) * u.x + (q.y - s->start.y) * u.y - a, 0.0, st.going);
    };
    double from = ivs.front().from, to = ivs.front().to, s0 = offset(from), s1 = offset(to);
    // Puts the end nearer the stair's foot first; positions and offsets must swap together.
    if (s1 < s0) std::swap(from, to), std::swap(s0, s1);
    const Step step{k, from, to, s0, s1, double(k + 1) * st.rise};
    // When two successive treads give the same stretch, the later and higher one replaces the
    // earlier.
    if (!st.steps.empty() && std::abs(st.steps.back().from - from) <= 1e-7 &&
        std::abs(st.steps.back().to - to) <= 1e-7)
      st.steps.back() = step;
    else
      st.steps.push_back(step);
  }
}

// The cuts of stored storeys from the previous call on this thread: a stored plan is shared and never
// changed in place, so the same plan and line give the same cut. The section view asks every frame, and
// the room detection inside a cut dominates large storeys.
struct RememberedCut {
  // Holding the plan keeps its address from being reused, so comparing pointers is a valid test
  // for the same plan.
  std::shared_ptr<const gebaeude::Doc> plan;
  Pt start, end;
  kontrolle::SectionCut cut;
};
thread_local std::vector<RememberedCut> remembered_cuts;

// A hit needs the same plan object and exactly equal line ends. Found or computed, the cut goes
// into `used`, which later becomes the new memory. It is returned by value because the caller
// overwrites room areas in it, while the remembered one must stay as computed.
kontrolle::SectionCut stored_storey_cut(const std::shared_ptr<const gebaeude::Doc>& plan, Pt start, Pt end,
                                        std::vector<RememberedCut>& used) {
  for (const RememberedCut& r : remembered_cuts)
    if (r.plan == plan && r.start == start && r.end == end) {
      used.push_back(r);
      return r.cut;
    }
  used.push_back({plan, start, end, kontrolle::compute_section_cut(plan->items, start, end)});
  return used.back().cut;
}

// A level mark waiting to be drawn: `z` is the height in metres that gets printed, `y` its place
// in the picture.
struct Level {
  std::string label;
  double z{}, y{};
  bool active{};
};

// A step's bounding box in picture units; y0 is its upper edge.
struct Occupied {
  double x0, y0, x1, y1;
};

}  // namespace

// The order of the steps matters: the scale needs the extents of all storeys, the room labels need
// the stair ranges and marker spots, and the level marks need the complete list.
void compute_section_picture(SectionPicture& picture, const Items& working, const projekt::Book& model,
                             const kontrolle::SectionCut& active_cut, std::optional<std::uint32_t> selected,
                             const gebaeude::House& house) {
  Picture& p = picture.items;
  const std::size_t n = house.levels.size(), active = house.active;
  const Pt start = active_cut.start, end = active_cut.end;
  const bool keeps_rooms = !model.rooms.records.empty();

  // 1. Per-storey data and the extents.
  std::vector<Storey> storeys(n);
  std::vector<RememberedCut> used;
  // Starts as an inverted, infinite range; if nothing is met it stays infinite, which step 2 tests
  // for.
  double tmin = std::numeric_limits<double>::infinity(), tmax = -tmin;
  const auto extend = [&](double a, double b) {
    tmin = std::min({tmin, a, b});
    tmax = std::max({tmax, a, b});
  };
  for (std::size_t i = 0; i < n; ++i) {
    Storey& st = storeys[i];
    st.items = i == active ? &working : &house.levels[i].plan->items;
    // The active storey uses the cut handed in and bypasses the memory, which is keyed by stored
    // plans.
    st.cut = i == active ? active_cut : stored_storey_cut(house.levels[i].plan, start, end, used);
    const Stair* arriving = i > 0 ? first_stair_from(house, i - 1) : nullptr;
    st.stair_arrives = arriving != nullptr;
    // Names and areas come from the room entries only when a stair opens into the storey or the
    // project keeps room records; otherwise the cut's own areas stand.
    if (arriving || keeps_rooms) {
      const auto entries =
          raeume::room_entries_of_storey(raeume::storey_rooms(*st.items, &house, i), model, i);
      for (std::size_t k = 0; k < entries.size(); ++k)
        if (!entries[k].info.name.empty()) st.names[k + 1] = entries[k].info.name;
      // Room numbers count from 1, entries from 0. A room whose number has no entry keeps the
      // cut's area.
      for (kontrolle::CutRoom& room : st.cut.rooms)
        if (room.number >= 1 && room.number <= entries.size()) room.area = entries[room.number - 1].room.area;
    }
    const auto& outline = house.levels[i].plate.outline;
    if (arriving) {
      const bezug::Box b = bezug::stair_opening_rect(*arriving);
      st.slab = clip_line_outside_rectangle(outline, {b.min_x, b.min_y}, {b.max_x, b.max_y}, start, end);
    } else {
      st.slab = clip_line_to_outline(outline, start, end);
    }
    // Must follow the assignment of `st.cut`, whose ends and length it reads.
    gather_steps(st, house, i);
    for (const Interval& iv : st.slab) extend(iv.from, iv.to);
    for (const auto& w : st.cut.walls) extend(w.from, w.to);
    for (const auto& r : st.cut.rooms) extend(r.from, r.to);
    for (const Step& s : st.steps) extend(s.from, s.to);
  }
  // Replaced only after the loop, because the lookups read the old list while `used` fills. Cuts
  // not asked for this time are dropped, and with them their hold on the plans.
  remembered_cuts = std::move(used);
  const std::vector<Interval> roof = clip_line_to_outline(house.roof.outline, start, end);
  for (const Interval& iv : roof) extend(iv.from, iv.to);
  const std::vector<SlopedBand> bands = stair_pieces_along_line(model, start, end);
  for (const SlopedBand& b : bands) extend(b.from, b.to);

  // 2. Nothing met.
  if (!std::isfinite(tmin) || tmax <= tmin || !(active_cut.length > 1e-4) || n == 0 || active >= n) {
    // This branch must return: the code below reads the first, last and active level without
    // another check.
    picture.units_per_mm = 0;
    picture.markers.clear();
    text(p, 500, 250, "Die Schnittlinie trifft kein Geschoss.", 15, kSlate, true, 0);
    text(p, 500, 273, "Linie im Grundriss durch das Gebäude legen.", 13, kSlate, false, 0);
    return;
  }

  const auto elevation = [&](std::size_t i) { return bezug::storey_elevation(house, i); };
  // Elevations are those of the finished floor, so the underside lies a slab and a finish lower.
  // The roof build-up sits on the top storey's clear height: a floor at 2.80 m, 2.50 m clear and
  // 0.40 m of roof give 5.70 m.
  const double zbottom = elevation(0) - house.levels[0].plate.slab - house.levels[0].plate.finish;
  const double ztop = elevation(n - 1) + house.levels[n - 1].clear + house.roof.slab + house.roof.finish;
  double zmin = zbottom, zmax = ztop;
  for (const SlopedBand& b : bands) {
    // A band's heights are those of its upper edge, so its thickness counts only downwards.
    zmin = std::min(zmin, std::min(b.z0, b.z1) - b.thickness);
    zmax = std::max(zmax, std::max(b.z0, b.z1));
  }
  // The tighter direction sets the scale: 8 m high and 10 m wide give min(44.75, 67.6) = 44.75
  // units per metre. The drawing then stays within y 34 … 392 and x 162 … 838, which leaves the
  // margins for levels, heights and the rows below. The 0.01 prevents a division by zero height.
  const double s = std::min(358 / std::max(zmax - zmin, 0.01), 676 / (tmax - tmin));
  const double tc = (tmin + tmax) / 2, zc = (zmin + zmax) / 2;
  const auto X = [&](double t) { return (t - tc) * s + 500; };
  const auto Y = [&](double z) { return (zc - z) * s + 213; };
  const double xl = X(tmin), xr = X(tmax);
  picture.units_per_mm = float(s / 1000);

  std::vector<Level> levels, secondary;
  std::vector<double> distances;
  std::vector<MarkerSpot> spots;

  // 3. The storeys from the lowest up.
  for (std::size_t i = 0; i < n; ++i) {
    Storey& st = storeys[i];
    const gebaeude::Floor& floor = house.levels[i];
    const bool is_active = i == active;
    const double z = elevation(i);
    // Centre and scale are shared by the storeys and only the floor and ceiling lines differ, so
    // walls line up from storey to storey.
    const SectionTransform tr{tc, float(s), float(Y(z)), float(Y(z + floor.clear))};
    const ItemsById by_id = index_items(*st.items);
    const OpeningsByHost by_host = index_openings(*st.items);
    // Goes in first so that slab, stair and cut walls paint over it; the returned ranges are
    // passed on to the room labels.
    const std::vector<Range> soft = draw_view_beyond_cut(p, tr, st.cut, *st.items, by_id, by_host);
    draw_floor_slab(p, tr, floor.plate, st.slab, is_active);

    std::vector<Range> hard;
    if (st.stair) {
      const double mid = (tr.floor_y + tr.top_y) / 2;
      std::vector<Occupied> outlines;
      // Height of the pitch line above the floor: with a rise of 0.175 m, tread 2 at half its
      // going gives 0.35 + 0.0875 = 0.4375 m.
      const auto pitch = [&](const Step& step, double off) {
        return double(step.k) * st.rise + off / st.going * st.rise;
      };
      for (const Step& step : st.steps) {
        const double x0 = X(step.from), x1 = X(step.to);
        // The flight's body reaches from one rise above the pitch line to 0.1 m below it, cut off
        // at the floor. At the front edge of tread 2 with a rise of 0.175 m it spans 0.525 m down
        // to 0.25 m.
        const double u0 = pitch(step, step.s0) + st.rise, u1 = pitch(step, step.s1) + st.rise;
        const double l0 = std::max(pitch(step, step.s0) - 0.1, 0.0),
                     l1 = std::max(pitch(step, step.s1) - 0.1, 0.0);
        const CanvasPt body[] = {{float(x0), float(tr.floor_y - u0 * s)},
                                 {float(x1), float(tr.floor_y - u1 * s)},
                                 {float(x1), float(tr.floor_y - l1 * s)},
                                 {float(x0), float(tr.floor_y - l0 * s)}};
        detail_ui::add_picture_polygon(p, body, 4, 0xd7e0e2, no_colour, 0);
        line(p, x0, tr.floor_y - u0 * s, x1, tr.floor_y - u1 * s, 0.72, kGrey);
        line(p, x0, tr.floor_y - l0 * s, x1, tr.floor_y - l1 * s, 1.45, kSlate);
        if (s > 28) {
          const double xm = (x0 + x1) / 2, lower = tr.floor_y - (l0 + l1) / 2 * s;
          const double len = std::min(3.2, ((u0 + u1) / 2 - (l0 + l1) / 2) * s / 2);
          if (len > 0) line(p, xm, lower, xm, lower - len, 0.65, kGrey);
        }
        // When the line runs down the stair, x1 lies left of x0 and the riser's thickness must
        // grow to the left.
        const double dir = x1 >= x0 ? 1 : -1;
        const double top_y = tr.floor_y - step.top * s, bottom_y = tr.floor_y - double(step.k) * st.rise * s;
        // The riser stands at the tread's front edge, so it is drawn only if the crossing begins
        // within 20 mm of that edge.
        if (step.s0 <= 0.02) {
          const double rx = x0, rw = dir * 0.02 * s;
          rect(p, std::min(rx, rx + rw), top_y, std::abs(rw), bottom_y - top_y, 0xe6bb83, kInk, 0.76);
        }
        rect(p, std::min(x0, x1), top_y, std::abs(x1 - x0), 0.04 * s, 0xe6bb83, kInk, 0.75);
        line(p, x0, top_y, x1, top_y, 1.15, kInk);
        // The last tread, k = 14 with 16 rises, has no step after it, so the closing rise to the
        // next floor is drawn here if the line reaches its back edge.
        if (step.k + 2 == std::size_t(st.stair->rises) && step.s1 >= st.going - 1e-7)
          line(p, x1, top_y, x1, Y(elevation(i + 1)), 1.5, kInk);
        const double by0 = tr.floor_y - std::max(u0, u1) * s, by1 = tr.floor_y - std::min(l0, l1) * s;
        outlines.push_back({std::min(x0, x1), by0, std::max(x0, x1), by1});
        // A body that reaches within 23 units of the storey's mid-height blocks its width, plus 2
        // units on each side, for the room labels.
        if (by0 <= mid + 23 && by1 >= mid - 23) hard.push_back({std::min(x0, x1) - 2, std::max(x0, x1) + 2});
      }
      // Headroom below the slab edge of the opening.
      const std::size_t covered = std::size_t(st.stair->covered);
      for (const Step& step : st.steps) {
        // `covered` is compared as a count from 1, with 0 for none. The tread must be crossed over
        // its full going, so a line at right angles to the flight shows no headroom.
        if (covered == 0 || step.k + 1 != covered || !(step.s1 - step.s0 >= st.going - 1e-7)) continue;
        const double x0 = X(step.from), x1 = X(step.to), top_y = tr.floor_y - step.top * s;
        const double clear = floor.clear - step.top;
        if (!(clear * s > 64) || !(std::abs(x1 - x0) > 6)) continue;
        const std::string label = format_section_metres(clear) + " m";
        // Estimated from code points, not bytes: six characters take 6.8 × 6 + 9 = 49.8 units.
        const double w = 6.8 * double(grundlage::text::code_points(label)) + 9, h = 17, xm = (x0 + x1) / 2,
                     ym = (top_y + tr.top_y) / 2;
        // If the label would cover a step, the whole dimension is left out, its line included.
        const bool blocked = std::ranges::any_of(outlines, [&](const Occupied& o) {
          return o.x0 < xm + w / 2 && o.x1 > xm - w / 2 && o.y0 < ym + h / 2 && o.y1 > ym - h / 2;
        });
        if (blocked) continue;
        line(p, xm, top_y, xm, tr.top_y, 0.85, kTeal);
        oblique_tick(p, xm, top_y, 3.1, kTeal);
        oblique_tick(p, xm, tr.top_y, 3.1, kTeal);
        rect(p, xm - w / 2, ym - h / 2, w, h, kWhite, no_colour, 0);
        text(p, xm, ym, label, 11.3, kTeal, true, 0);
        hard.push_back({xm - w / 2, xm + w / 2});
      }
    }

    // The selection applies to the active storey, so the others are drawn without one.
    const CutWallsResult walls =
        draw_cut_walls(p, tr, st.cut, by_id, model, is_active ? selected : std::nullopt);
    std::vector<PlacedLabel> placed;
    if (is_active) {
      // Must precede the room labels, which receive each marker as an already placed label of 29 ×
      // 29 units.
      spots = place_markers(walls.markers, selected, float(xl), float(xr), active, float(s));
      for (const MarkerSpot& m : spots) placed.push_back({m.x, m.y, 29, 29});
    }
    place_room_labels(p, st.cut, st.names, tr, is_active, soft, placed, hard);
    if (is_active)
      line(p, 14, tr.top_y + 2, 14, tr.floor_y - 1, 3.4, kTeal);
    else
      line(p, 14, tr.top_y + 2, 14, tr.floor_y - 1, 0.85, kGrey);
    levels.push_back({gebaeude::datum_storey_name(house.datum, i) + "  ·  FFB", z, tr.floor_y, is_active});
    // If the first cut piece is an opening, its sill and head become secondary marks: a sill of
    // 0.90 m and a height of 1.35 m give 0.90 m and 2.25 m above the floor. A sill at floor level
    // adds no mark.
    if (!st.cut.walls.empty() && st.cut.walls.front().kind == kontrolle::CutKind::opening) {
      if (auto o = by_id.find(st.cut.walls.front().opening); o != by_id.end()) {
        for (const double h : {o->second->sill, o->second->sill + o->second->height})
          if (h > 0 && h < floor.clear) secondary.push_back({"", z + h, Y(z + h), false});
      }
    }
    line(p, xr + 5, tr.top_y, 971, tr.top_y, 0.64, kGrey);
    line(p, xr + 5, tr.floor_y, 971, tr.floor_y, 0.64, kGrey);
    // Height chain of the last cut piece.
    std::vector<double> heights{0, floor.clear};
    if (walls.last_heights)
      heights.insert(heights.end(), walls.last_heights->begin(), walls.last_heights->end());
    // Drops heights outside the storey, and NaN too because the test is negated.
    std::erase_if(heights, [&](double h) { return !(h >= 0 && h <= floor.clear); });
    // The merging below compares with the last kept height alone, so the list must be sorted.
    std::ranges::stable_sort(heights, grundlage::numbers::total_less);
    std::vector<double> merged;
    for (const double h : heights)
      if (merged.empty() || !(std::abs(h - merged.back()) <= 5e-4)) merged.push_back(h);
    // With just floor and ceiling left, the chain would repeat the clear height drawn further
    // right. Heights of 0, 0.90, 2.25 and 2.60 m give the pieces 0.90, 1.35 and 0.35 m.
    if (tr.floor_y - tr.top_y > 58 && merged.size() > 2) {
      for (const double h : merged)
        if (h > 0) line(p, xr + 5, tr.floor_y - h * s, 911, tr.floor_y - h * s, 0.63, kGrey);
      for (std::size_t k = 0; k + 1 < merged.size(); ++k)
        draw_height_dimension(p,
                              912,
                              tr.floor_y - merged[k + 1] * s,
                              tr.floor_y - merged[k] * s,
                              merged[k + 1] - merged[k],
                              false);
    }
    draw_height_dimension(p, 964, tr.top_y, tr.floor_y, floor.clear, is_active);
    const double under = Y(z - floor.plate.slab - floor.plate.finish);
    line(p, 964, tr.floor_y, 964, under, 0.85, kSlate);
    if (i == 0) {
      line(p, xr + 5, under, 971, under, 0.64, kGrey);
      oblique_tick(p, 964, under, 3.6, kInk);
    }
    // The thickness is printed only where 15 units or more leave room for the 13-unit box.
    if (under - tr.floor_y >= 15) {
      const double ym = (under + tr.floor_y) / 2;
      rect(p, 945, ym - 6.5, 38, 13, kWhite, no_colour, 0);
      text(p, 964, ym, format_section_metres(floor.plate.slab + floor.plate.finish), 10.8, kSlate, false, 0);
    }
    // Only the active storey feeds the dimension chain. Points are added as they come, so the list
    // is unsorted and may hold a place twice.
    if (is_active) {
      for (const auto& w : st.cut.walls) distances.push_back(w.from), distances.push_back(w.to);
      for (const auto& r : st.cut.rooms)
        if (r.net == 1) distances.push_back(r.from), distances.push_back(r.to);
      if (!st.steps.empty()) {
        // A flight contributes its two outer ends, not each tread. Both ends of a step enter both
        // comparisons because a step may run from right to left.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (const Step& step : st.steps)
          lo = std::min({lo, step.from, step.to}), hi = std::max({hi, step.from, step.to});
        distances.push_back(lo);
        distances.push_back(hi);
      }
      // Slab ends join when nothing else was found, or when a stair opens into this storey, so
      // that the edges of its opening are included.
      if (distances.empty() || st.stair_arrives)
        for (const Interval& iv : st.slab) distances.push_back(iv.from), distances.push_back(iv.to);
    }
  }

  // 4. The roof.
  if (!roof.empty()) {
    // The roof is drawn like the floor plate of a storey without height, whose floor line is the
    // roof's upper face.
    const SectionTransform tr{tc, float(s), float(Y(ztop)), float(Y(ztop))};
    draw_floor_slab(p, tr, house.roof, roof, false);
    levels.push_back({"OK Dach", ztop, Y(ztop), false});
    line(p, xr + 5, Y(ztop), 971, Y(ztop), 0.65, kGrey);
    line(p, 964, Y(ztop), 964, Y(ztop - house.roof.slab - house.roof.finish), 0.82, kSlate);
    oblique_tick(p, 964, Y(ztop), 3.6, kInk);
  }
  // 5. Multi-flight stairs, with absolute heights.
  draw_sloped_bands(p, SectionTransform{tc, float(s), float(Y(0)), float(Y(0))}, bands);
  // 6. Extremes beyond the building.
  if (zmax > ztop + 0.001) levels.push_back({"OK First", zmax, Y(zmax), false});
  // Only the landing stairs can widen the range beyond the building; the 1 mm margin ignores
  // rounding.
  if (zmin < zbottom - 0.001) levels.push_back({"UK Platte", zmin, Y(zmin), false});

  // 7. Level marks, the active storey's first.
  std::ranges::stable_partition(levels, [](const Level& l) { return l.active; });
  std::vector<double> drawn;
  for (const Level& l : levels) {
    // The active storey's mark comes first and so is never dropped; a later mark within 31 units
    // of a drawn one is.
    if (std::ranges::any_of(drawn, [&](double y) { return std::abs(y - l.y) <= 31; })) continue;
    drawn.push_back(l.y);
    const std::uint32_t c = l.active ? kTeal : kSlate;
    line(p, 22, l.y, xl - 4, l.y, l.active ? 1.1 : 0.72, l.active ? kTeal : kGrey);
    const CanvasPt tri[] = {{101, float(l.y)}, {96, float(l.y - 8)}, {106, float(l.y - 8)}};
    detail_ui::add_picture_polygon(p, tri, 3, c, no_colour, 0);
    text(p, 90, l.y - 9.5, format_section_level(l.z), 12.4, c, true, 1);
    text(p, 22, l.y - 24, l.label, 11.8, c, true, -1);
  }
  for (const Level& l : secondary) {
    // The distances differ because a mark's text stands above its line: a drawn mark higher up
    // needs 18 units, one lower down needs 34.
    if (std::ranges::any_of(
            drawn, [&](double y) { return (y <= l.y && l.y - y <= 18) || (y >= l.y && y - l.y <= 34); }))
      continue;
    line(p, 40, l.y, xl - 4, l.y, 0.65, kGrey);
    const CanvasPt tri[] = {{101, float(l.y)}, {96, float(l.y - 8)}, {106, float(l.y - 8)}};
    detail_ui::add_picture_polygon(p, tri, 3, kWhite, kGrey, 0.82f);
    text(p, 90, l.y - 8.5, format_section_level(l.z), 11.5, kSlate, false, 1);
  }

  // 8.–10. Markers, dimension chain, rule.
  draw_markers(p, spots, selected);
  picture.markers = spots;
  draw_dimension_chain(p, SectionTransform{tc, float(s), 0, 0}, distances, 20);
  line(p, 22, 471, 978, 471, 0.75, 0xb7c7ce);

  // 11. Information row.
  const gebaeude::Floor& af = house.levels[active];
  const std::string name = gebaeude::datum_storey_name(house.datum, active);
  const auto pair = [&](double x, const std::string& label, const std::string& value, std::uint32_t colour) {
    text(p, x, 485, label, 11.8, kSlate, false, -1);
    text(p, x, 502, value, 12.8, colour, true, -1);
  };
  pair(23, "Aktives Geschoss", name + "   ·   FFB " + format_section_level(elevation(active)) + " m", kTeal);
  pair(242, "Lichte Höhe", format_section_metres(af.clear) + " m", kInk);
  pair(392, "Tragplatte", whole_mm(af.plate.slab), kInk);
  pair(522, "Bodenaufbau", whole_mm(af.plate.finish), kInk);
  // The stair leading up from the active storey takes precedence over the one arriving from below;
  // with neither, the column shows the roof slab. A stair counts even if the line misses its
  // treads.
  const Storey* with_stair = storeys[active].stair                     ? &storeys[active]
                             : active > 0 && storeys[active - 1].stair ? &storeys[active - 1]
                                                                       : nullptr;
  if (with_stair)
    pair(673,
         std::to_string(with_stair->stair->rises) + " Steigungen",
         one_decimal(with_stair->rise * 100) + " / " + one_decimal(with_stair->going * 100) + " cm",
         kInk);
  else
    pair(673, "Dachplatte", whole_mm(house.roof.slab), kInk);
  // 12. Units.
  text(p, 977, 485, "Maße und Höhen in m", 11.6, kSlate, false, 1);
  text(p, 977, 502, "Flächen in m²", 11.6, kSlate, false, 1);
}

}  // namespace ortval::schnittbild
