/*
 * Builds the design of one storey's stair and carries stairs and their log over to a rebuilt
 * storey stack. A new design takes the stored stair, or lays a run from the plate's bounding box
 * and the storey height, fits its covered treads and, where it meets a wall, searches a grid for a
 * clear spot. The rebuild rests on one rule: a stair on storey a also needs a + 1, so both must
 * survive as neighbours. A lost storey drops the stair with a note and a separated pair stops the
 * rebuild, while log entries are dropped in both cases.
 */
#include "ortval-plan/src/modell/treppe/design.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"

namespace ortval::treppe {
namespace {

using grundlage::fail;

// The new index of a and the pair a, a + 1 adjacent in the new stack.
std::optional<std::size_t> carried(const StoreyMap& map, std::size_t a) {
  // The size test comes first, so a + 1 is a valid index. With the map {0, 2}, a storey inserted
  // between the two, storey 0 yields none because 2 is not 0 + 1.
  if (!(a + 1 < map.size()) || !map[a] || !map[a + 1]) return std::nullopt;
  if (*map[a + 1] != *map[a] + 1) return std::nullopt;
  return map[a];
}

std::string signed_mm(double metres) {
  char buf[32];
  // The sign is printed for increases too: 0.0042 becomes "+4 mm", and a change that rounds to
  // nothing reads "+0 mm".
  std::snprintf(buf, sizeof buf, "%+lld mm", static_cast<long long>(std::llround(metres * 1000)));
  return buf;
}

bool overlaps(const bezug::Box& a, const bezug::Box& b) {
  // Strict comparisons: boxes that merely share an edge do not overlap.
  return a.min_x < b.max_x && b.min_x < a.max_x && a.min_y < b.max_y && b.min_y < a.max_y;
}

// What adopting asks of a new run: it fits its plates and clears every wall, and it does not stand in the
// opening of the stair arriving on its storey.
bool fits(const stufen::Stair& run, const gebaeude::House& house, const gebaeude::Items& working) {
  if (bezug::stair_meets_wall(run, house, working) || !bezug::check_stair_in_house(run, house, working))
    return false;
  for (const stufen::Stair& below : house.stairs)
    if (below.lower + 1 == run.lower &&
        overlaps(bezug::stair_footprint_rect(run), bezug::stair_opening_rect(below)))
      return false;
  return true;
}

// The first run laid across the middle of the plate meets the inner wall of most plans. This looks for the
// clear run nearest to it: along either axis and either way, on a 10 cm grid over the plate, at the first
// run's length, then shorter down to treads of 25 cm. None when no run fits anywhere.
std::optional<stufen::Stair> clear_run_near(const stufen::Stair& first, const gebaeude::House& house,
                                            const gebaeude::Items& working, const bezug::Box& plate) {
  constexpr double shortest_going = 0.25, shorter_by = 0.25;
  // 10 cm on a house, coarser on a large plate so that the search stays quick.
  const double step = std::max(0.1, std::max(plate.max_x - plate.min_x, plate.max_y - plate.min_y) / 200);
  const double length = bezug::stair_run_length(first);
  // A run of n risers has n − 1 treads, so 16 risers may shrink to 15 × 0.25 = 3.75 m. The floor
  // is 1 m, and a first run already shorter than that is not lengthened.
  const double shortest = std::min(length, std::max(1.0, shortest_going * double(first.rises - 1)));
  std::vector<double> lengths;
  // The tolerance keeps the shortest length from being tried twice: 4.0 m with a shortest of 3.75
  // m gives just 4.0 and 3.75.
  for (double len = length; len > shortest + 1e-9; len -= shorter_by) lengths.push_back(len);
  lengths.push_back(shortest);
  struct Spot {
    double distance;
    gebaeude::Pt start;
  };
  std::vector<Spot> spots;
  // Whole multiples of the step, so the start reads as round figures.
  const double ix = std::ceil(plate.min_x / step), jy = std::ceil(plate.min_y / step);
  const double nx = std::floor(plate.max_x / step) - ix, ny = std::floor(plate.max_y / step) - jy;
  // Written as a negated conjunction so that NaN bounds are refused as well, before the casts to
  // int below. Negative counts mean that no grid point lies within the plate.
  if (!(nx >= 0 && ny >= 0 && nx <= 400 && ny <= 400)) return std::nullopt;
  for (int i = 0; i <= int(nx); ++i)
    for (int j = 0; j <= int(ny); ++j) {
      const gebaeude::Pt p{(ix + i) * step, (jy + j) * step};
      spots.push_back({std::hypot(p.x - first.start.x, p.y - first.start.y), p});
    }
  // Stable, so spots at equal distance keep the scan order, lower x first and then lower y, and
  // the same input gives the same run.
  std::stable_sort(
      spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.distance < b.distance; });
  const gebaeude::Pt ways[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // Length is the outer loop: a full-length run far away wins over a shortened one close by. At
  // one spot the directions are tried in the order of `ways`.
  for (const double len : lengths)
    for (const Spot& spot : spots)
      for (const gebaeude::Pt& u : ways) {
        stufen::Stair run = first;
        run.start = spot.start;
        run.end = {spot.start.x + u.x * len, spot.start.y + u.y * len};
        if (fits(run, house, working)) return run;
      }
  return std::nullopt;
}

}  // namespace

StairDesign new_stair_design(const gebaeude::House& house, const gebaeude::Items& working, std::size_t s) {
  StairDesign d;
  d.reference = capture_stair_context(house, working, s);
  if (d.reference.stair) {
    d.current = *d.reference.stair;
    return d;
  }
  const auto& outline = house.levels[s].plate.outline;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // An empty outline leaves the box at zero, and the run below then starts at the origin with its
  // minimum length of 1 m.
  if (!outline.empty()) {
    x0 = x1 = outline[0].x;
    y0 = y1 = outline[0].y;
    for (const gebaeude::Pt& p : outline) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  const double w = x1 - x0;
  stufen::Stair& st = d.current;
  st.lower = s;
  st.width = 1.04;
  st.margin = 0.04;
  const double height = bezug::storey_elevation(house, s + 1) - bezug::storey_elevation(house, s);
  const double rises = std::round(height / 0.18);
  // The bounds are tested before the cast, so a huge or NaN height never reaches it; NaN ends at
  // 3. A height of 2.80 m gives 15.56, rounded to 16 risers.
  st.rises = rises >= 48 ? 48 : rises >= 3 ? static_cast<std::uint64_t>(rises) : 3;
  st.start = {x0 + 0.2 * w, (y0 + y1) / 2};
  // The run takes 60 % of the box width, held between 1 and 4.5 m: a plate 10 m wide gets 4.5 m,
  // from 2 m to 6.5 m off its left edge.
  st.end = {st.start.x + std::min(std::max(0.6 * w, 1.0), 4.5), st.start.y};
  st.covered = 0;
  // The fit works on a copy that is taken over on success only; otherwise the design keeps 0
  // covered treads.
  if (stufen::Stair fitted = st; fit_covered_steps(fitted, house, 2.1)) st = fitted;
  // When the search finds no clear run, the first one stays as laid.
  if (bezug::stair_meets_wall(st, house, working))
    if (auto clear = clear_run_near(st, house, working, {x0, y0, x1, y1})) st = *clear;
  return d;
}

bool stair_design_unchanged(const StairDesign& d) {
  return d.reference.stair && !d.remove && d.current == *d.reference.stair;
}

std::size_t retain_stair_log(std::vector<stufen::Log>& log, const StoreyMap& map) {
  const std::size_t before = log.size();
  std::vector<stufen::Log> kept;
  for (stufen::Log& entry : log) {
    bool keep = true;
    // The stairs of an entry are tested before one is renumbered, so an entry is carried whole or
    // dropped whole. An entry without stairs is kept.
    for (auto* st : {&entry.original, &entry.proposed, &entry.applied})
      if (*st) keep = keep && carried(map, (*st)->lower).has_value();
    if (!keep) continue;
    // Rewrites the old index in place, so a map must be applied to a log just once.
    for (auto* st : {&entry.original, &entry.proposed, &entry.applied})
      if (*st) (*st)->lower = *carried(map, (*st)->lower);
    kept.push_back(std::move(entry));
  }
  log = std::move(kept);
  return before - log.size();
}

// The old house supplies the stairs, names and former measures; the new one must already have its
// levels, since the new riser and free heights are measured in it. A failure returns midway, with
// new_house.stairs and notes already changed.
grundlage::Result<void> remap_stairs_to_storeys(const gebaeude::House& old_house, gebaeude::House& new_house,
                                                const StoreyMap& map, std::vector<std::string>& notes) {
  new_house.stairs.clear();
  for (const stufen::Stair& st : old_house.stairs) {
    const std::size_t a = st.lower;
    if (!(a + 1 < old_house.levels.size())) return fail("Ungültiger Treppenbezug.");
    const std::string label = "Treppe " + gebaeude::datum_storey_name(old_house.datum, a) + " → " +
                              gebaeude::datum_storey_name(old_house.datum, a + 1);
    const bool both = a + 1 < map.size() && map[a] && map[a + 1];
    if (!both) {
      notes.push_back(label + " und zugehörige Deckenöffnung entfallen.");
      continue;
    }
    const std::size_t na = *map[a];
    // Both storeys survive here, so the stair is not dropped silently: with the map {0, 2, 1} the
    // stair from 0 to 1 would have to span 0 to 2, which is refused.
    if (*map[a + 1] != na + 1 || !(na + 1 < new_house.levels.size()))
      return fail(
          label +
          " würde getrennt oder umgekehrt. Den Lauf zuerst im Treppenwerkzeug anpassen oder entfernen.");
    stufen::Stair moved = st;
    moved.lower = na;
    const double dr = bezug::stair_riser_height(moved, new_house) - bezug::stair_riser_height(st, old_house);
    const double dF = bezug::stair_free_height(moved, new_house) - bezug::stair_free_height(st, old_house);
    // Differences up to 1e-8 m count as rounding. A riser going from 0.175 to 0.185 m is noted as
    // "+10 mm".
    if (std::abs(dr) > 1e-8 || std::abs(dF) > 1e-8)
      notes.push_back(label + " · Steigung " + signed_mm(dr) + " · Durchgang " + signed_mm(dF));
    new_house.stairs.push_back(moved);
  }
  // The map may reorder storeys, so the order is restored by lower storey. It must be stable,
  // because capture_stair_context takes the first stair it finds on a storey.
  std::stable_sort(new_house.stairs.begin(),
                   new_house.stairs.end(),
                   [](const stufen::Stair& x, const stufen::Stair& y) { return x.lower < y.lower; });
  if (const std::size_t k = retain_stair_log(new_house.stair_log, map); k > 0)
    notes.push_back("Entfallende Treppenprotokolle im neuen Stand · " + std::to_string(k));
  return {};
}

}  // namespace ortval::treppe
