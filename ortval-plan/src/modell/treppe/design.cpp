#include "ortval-plan/src/modell/treppe/design.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"

namespace ortval::treppe {
namespace {

using grundlage::fail;

// The new index of a and the pair a, a + 1 adjacent in the new stack.
std::optional<std::size_t> carried(const StoreyMap& map, std::size_t a) {
  if (!(a + 1 < map.size()) || !map[a] || !map[a + 1]) return std::nullopt;
  if (*map[a + 1] != *map[a] + 1) return std::nullopt;
  return map[a];
}

std::string signed_mm(double metres) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+lld mm", static_cast<long long>(std::llround(metres * 1000)));
  return buf;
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
  const double w = x1 - x0, h = y1 - y0;
  stufen::Stair& st = d.current;
  st.lower = s;
  st.width = 1.04;
  st.margin = 0.04;
  const double height = bezug::storey_elevation(house, s + 1) - bezug::storey_elevation(house, s);
  const double rises = std::round(height / 0.18);
  st.rises = rises >= 48 ? 48 : rises >= 3 ? static_cast<std::uint64_t>(rises) : 3;
  const auto lay = [&](stufen::Stair& run, gebaeude::Pt start, bool along_x) {
    run.start = start;
    run.end = along_x ? gebaeude::Pt{start.x + std::min(std::max(0.6 * w, 1.0), 4.5), start.y}
                      : gebaeude::Pt{start.x, start.y + std::min(std::max(0.6 * h, 1.0), 4.5)};
    run.covered = 0;
    stufen::Stair fitted = run;
    if (fit_covered_steps(fitted, house, 2.1)) run = fitted;
  };
  lay(st, {x0 + 0.2 * w, (y0 + y1) / 2}, true);
  // The first run across the middle of the plate meets the inner wall of most plans; a run that clears every
  // wall, along either axis, serves the user better. Without one the first run stays for the user to move.
  if (!bezug::stair_meets_wall(st, house, working)) return d;
  for (const bool along_x : {true, false})
    for (const double fa : {0.5, 0.3, 0.7, 0.15, 0.85})
      for (const double fb : {0.2, 0.1, 0.3}) {
        stufen::Stair run = st;
        lay(run,
            along_x ? gebaeude::Pt{x0 + fb * w, y0 + fa * h} : gebaeude::Pt{x0 + fa * w, y0 + fb * h},
            along_x);
        if (bezug::check_stair_in_house(run, house, working)) {
          st = run;
          return d;
        }
      }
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
    for (auto* st : {&entry.original, &entry.proposed, &entry.applied})
      if (*st) keep = keep && carried(map, (*st)->lower).has_value();
    if (!keep) continue;
    for (auto* st : {&entry.original, &entry.proposed, &entry.applied})
      if (*st) (*st)->lower = *carried(map, (*st)->lower);
    kept.push_back(std::move(entry));
  }
  log = std::move(kept);
  return before - log.size();
}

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
    if (*map[a + 1] != na + 1 || !(na + 1 < new_house.levels.size()))
      return fail(
          label +
          " würde getrennt oder umgekehrt. Den Lauf zuerst im Treppenwerkzeug anpassen oder entfernen.");
    stufen::Stair moved = st;
    moved.lower = na;
    const double dr = bezug::stair_riser_height(moved, new_house) - bezug::stair_riser_height(st, old_house);
    const double dF = bezug::stair_free_height(moved, new_house) - bezug::stair_free_height(st, old_house);
    if (std::abs(dr) > 1e-8 || std::abs(dF) > 1e-8)
      notes.push_back(label + " · Steigung " + signed_mm(dr) + " · Durchgang " + signed_mm(dF));
    new_house.stairs.push_back(moved);
  }
  std::stable_sort(new_house.stairs.begin(),
                   new_house.stairs.end(),
                   [](const stufen::Stair& x, const stufen::Stair& y) { return x.lower < y.lower; });
  if (const std::size_t k = retain_stair_log(new_house.stair_log, map); k > 0)
    notes.push_back("Entfallende Treppenprotokolle im neuen Stand · " + std::to_string(k));
  return {};
}

}  // namespace ortval::treppe
