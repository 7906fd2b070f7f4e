/*
 * Applies the storey inputs to a copy of the project and lists what changes as a result.
 * inputs_from_house fills the inputs from the active storey, the roof and the datum;
 * apply_storey_inputs checks them, writes them into the copied house and its items, and validates
 * the outcome. Only then does consequence_lines compare the old house with the new one and write
 * the German lines. The caller's model and items stay untouched, so a failure at any step leaves
 * nothing half applied. Lengths are in metres. The file also builds a first house from plain items
 * and places a section line through the walls.
 */
#include "ortval-plan/src/modell/ebenen/inputs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/datum.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/platte/outline.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"

namespace ortval::ebenen {
namespace {

using bezug::format_level_m;
using bezug::storey_elevation;

using grundlage::text::decimal_comma;

// "a → b" with `places` decimals each.
std::string change(double a, double b, int places) {
  return decimal_comma(a, places) + " → " + decimal_comma(b, places);
}

bool same_plate(const gebaeude::Plate& a, const gebaeude::Plate& b) {
  return a.slab == b.slab && a.finish == b.finish && a.top == b.top && a.screed == b.screed &&
         a.outline == b.outline;
}

// The values are read only when both planes have an anchor; two planes without one count as equal.
bool same_anchor(const Plane& a, const Plane& b) {
  return a.anchor.has_value() == b.anchor.has_value() && (!a.anchor || *a.anchor == *b.anchor);
}

// Compares two complete houses, so knock-on effects appear beside the edited values. Reads
// levels[active] in both without a check; apply_storey_inputs has made sure that it exists.
std::vector<std::string> consequence_lines(const House& old_house, const House& h, std::size_t adjusted,
                                           bool clear_changed) {
  std::vector<std::string> lines;
  const gebaeude::Datum& od = old_house.datum;
  const gebaeude::Datum& nd = h.datum;
  std::size_t n = h.levels.size();
  bool datum_changed = od.offset != nd.offset || od.ground != nd.ground || od.names != nd.names ||
                       !planes_equal(od.planes, nd.planes);
  if (datum_changed) {
    // The former name of the new ground storey is used, since under the new datum it may already
    // be called something else.
    if (od.ground != nd.ground)
      lines.push_back("Neuer EG-Bezug an Stelle von " + gebaeude::datum_storey_name(od, nd.ground));
    for (std::size_t i = 0; i < n; ++i) {
      std::string before = gebaeude::datum_storey_name(od, i), after = gebaeude::datum_storey_name(nd, i);
      if (before != after) lines.push_back(before + " → " + after);
    }
  }
  // Runs even when the datum is unchanged, because a plane anchored to a storey moves with it.
  // Planes are matched by label, so a renamed plane shows up as one new and one dropped.
  for (const Plane& p : nd.planes) {
    auto old =
        std::find_if(od.planes.begin(), od.planes.end(), [&](const Plane& o) { return o.label == p.label; });
    if (old == od.planes.end()) {
      lines.push_back(p.label + " neu   " + format_level_m(bezug::plane_elevation(h, p)));
      continue;
    }
    double before = bezug::plane_elevation(old_house, *old), after = bezug::plane_elevation(h, p);
    // A plane counts as moved when its offset, its anchor or the elevation of its anchor storey
    // changed. The 1e-5 m tolerance keeps rounding noise out of the list.
    bool moved = old->offset != p.offset || !same_anchor(*old, p) ||
                 (p.anchor &&
                  std::abs(storey_elevation(h, *p.anchor) - storey_elevation(old_house, *p.anchor)) > 1e-5);
    if (moved) lines.push_back(p.label + "   " + format_level_m(before) + " → " + format_level_m(after));
  }
  for (const Plane& o : od.planes)
    if (std::none_of(nd.planes.begin(), nd.planes.end(), [&](const Plane& p) { return p.label == o.label; }))
      lines.push_back(o.label + " entfällt");
  std::size_t a = h.active;
  if (clear_changed)
    lines.push_back(std::to_string(adjusted) + " Wände   " + format_clear_height(old_house.levels[a].clear) +
                    " → " + format_clear_height(h.levels[a].clear));
  // Any differing part of the plate brings the line, even if the concrete volume on both sides
  // comes out the same.
  if (!same_plate(old_house.levels[a].plate, h.levels[a].plate)) {
    lines.push_back("Platte   " +
                    change(treppe::slab_net_concrete(old_house, a), treppe::slab_net_concrete(h, a), 2) +
                    " m³");
    // The underside is given for the lowest storey only: with elevation 0, finish 0,11 and slab
    // 0,22 it lies at −0,33 m. Screed and top are not subtracted.
    if (a == 0) {
      const gebaeude::Plate& p = h.levels[0].plate;
      lines.push_back("UK Platte   " + format_level_m(storey_elevation(h, 0) - p.finish - p.slab));
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    double before = storey_elevation(old_house, i), after = storey_elevation(h, i);
    if (std::abs(after - before) > 1e-5)
      lines.push_back(gebaeude::datum_storey_name(nd, i) + "   " + format_level_m(before) + " → " +
                      format_level_m(after));
  }
  // Stairs are paired by index, so one without a counterpart in the other house is left out.
  for (std::size_t i = 0; i < h.stairs.size() && i < old_house.stairs.size(); ++i) {
    const stufen::Stair& s = h.stairs[i];
    // A stair needs a storey above its lower one; on the topmost storey there is no upper level to
    // measure to.
    if (!(std::size_t(s.lower) + 1 < n)) continue;
    double before = bezug::stair_riser_height(old_house.stairs[i], old_house),
           after = bezug::stair_riser_height(s, h);
    // Much finer than the level tolerance, because a height change is spread over all risers: the
    // step changes by only a fraction of it.
    if (std::abs(after - before) <= 1e-8) continue;
    lines.push_back("Treppe   ·   " + change(before * 1000, after * 1000, 1) + " mm je Stufe");
    lines.push_back(
        "Unter der Decke   " +
        change(bezug::stair_free_height(old_house.stairs[i], old_house), bezug::stair_free_height(s, h), 3) +
        " m");
  }
  if (old_house.roof.outline != h.roof.outline) {
    // The sign of the area depends on the direction in which the outline runs, hence the absolute
    // value.
    lines.push_back("Dachfläche   " +
                    decimal_comma(std::abs(platte::polygon_signed_area(h.roof.outline)), 2) + " m²");
  }
  double roof_before = bezug::roof_top_level(old_house), roof_after = bezug::roof_top_level(h);
  if (std::abs(roof_after - roof_before) > 1e-5)
    lines.push_back("Dach   " + format_level_m(roof_before) + " → " + format_level_m(roof_after));
  return lines;
}

}  // namespace

// Order matters: the same planes in another sequence count as different.
bool planes_equal(const std::vector<Plane>& a, const std::vector<Plane>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].offset != b[i].offset || a[i].label != b[i].label || !same_anchor(a[i], b[i])) return false;
  return true;
}

// Exact comparison, without the tolerance apply_storey_inputs allows for the clear height.
bool operator==(const StoreyInputs& a, const StoreyInputs& b) {
  return a.datum.ground == b.datum.ground && a.datum.offset == b.datum.offset &&
         a.datum.names == b.datum.names && planes_equal(a.datum.planes, b.datum.planes) &&
         a.outline == b.outline && a.roof_outline == b.roof_outline && a.clear == b.clear &&
         a.slab == b.slab && a.roof_slab == b.roof_slab;
}

// With no valid active storey, outline, slab and clear height keep their defaults; datum and roof
// are still filled.
StoreyInputs inputs_from_house(const House& house) {
  StoreyInputs in;
  in.datum = house.datum;
  if (house.active < house.levels.size()) {
    const gebaeude::Floor& f = house.levels[house.active];
    in.outline = f.plate.outline;
    in.slab = f.plate.slab;
    in.clear = f.clear;
  }
  in.roof_outline = house.roof.outline;
  in.roof_slab = house.roof.slab;
  return in;
}

grundlage::Result<StoreyChange> apply_storey_inputs(const Items& working, const projekt::Book& model,
                                                    const StoreyInputs& inputs) {
  // Model and items are copied here, and every later step works on these copies.
  StoreyChange change{model, working, {}, 0};
  if (!change.model.house) return grundlage::fail("Gebäudemodell fehlt.");
  House& h = *change.model.house;
  if (h.active >= h.levels.size()) return grundlage::fail("Geschoss fehlt.");
  // Must be taken before the first write, as it is the "before" side of the consequence lines.
  const House old_house = h;
  // The datum is checked against the storey count before it is stored.
  if (auto ok = bezug::check_datum(inputs.datum, h.levels.size()); !ok) return std::unexpected(ok.error());
  h.datum = inputs.datum;
  // A difference up to 1e-7 m counts as unchanged, so the walls are not adjusted for it.
  bool clear_changed = std::abs(h.levels[h.active].clear - inputs.clear) > 1e-7;
  if (clear_changed) {
    // Changes the house and the copied items together and returns the number of adjusted walls,
    // which the "Wände" line shows.
    auto adjusted = gebaeude::set_storey_clear_height(h, change.items, h.active, inputs.clear);
    if (!adjusted) return std::unexpected(adjusted.error());
    change.adjusted_walls = *adjusted;
  }
  h.levels[h.active].plate.slab = inputs.slab;
  h.levels[h.active].plate.outline = inputs.outline;
  h.roof.slab = inputs.roof_slab;
  h.roof.outline = inputs.roof_outline;
  // Validates only after all inputs are in, so they are judged together and not in a half-changed
  // state.
  if (auto ok = gebaeude::validate_house(h, change.items); !ok) return std::unexpected(ok.error());
  change.lines = consequence_lines(old_house, h, change.adjusted_walls, clear_changed);
  return change;
}

// Makes a house of one storey whose floor and roof share the outline derived from the items.
grundlage::Result<House> build_house_from_items(const Items& items) {
  auto outline = platte::build_slab_outline(items);
  if (!outline) return std::unexpected(outline.error());
  // The tallest wall sets the clear height: walls of 2,50 and 2,75 give 2,75. Without walls it
  // stays 0, and validate_house decides.
  double clear = 0.0;
  for (const gebaeude::Item& it : items)
    if (it.kind == gebaeude::Kind::wall) clear = std::max(clear, it.height);
  House h;
  gebaeude::Floor f;
  // Values by position: slab, finish, top, screed. The roof below gets a 0,2 m slab and zero for
  // the rest.
  f.plate = gebaeude::Plate{*outline, 0.22, 0.11, 0.015, 0.06};
  f.clear = clear;
  h.levels.push_back(std::move(f));
  h.roof = gebaeude::Plate{*outline, 0.2, 0, 0, 0};
  if (auto ok = gebaeude::validate_house(h, items); !ok) return std::unexpected(ok.error());
  return h;
}

gebaeude::Axis section_line_through_walls(const Items& items) {
  // These values apply only when there are no walls; the line then runs from (−1, 4) to (13, 4).
  double x0 = 0, y0 = 0, x1 = 12, y1 = 8;
  bool any = false;
  for (const gebaeude::Item& it : items) {
    if (it.kind != gebaeude::Kind::wall) continue;
    for (Pt p : {it.a, it.b}) {
      // The first wall end replaces the default extent instead of widening it; otherwise a small
      // building would keep the 12 by 8 default.
      x0 = any ? std::min(x0, p.x) : p.x;
      x1 = any ? std::max(x1, p.x) : p.x;
      y0 = any ? std::min(y0, p.y) : p.y;
      y1 = any ? std::max(y1, p.y) : p.y;
      any = true;
    }
  }
  // Horizontal, halfway up the extent and 1 m beyond it on both sides: walls over x 0 to 10 and y
  // 2 to 8 give (−1, 5) to (11, 5).
  double mid = (y0 + y1) / 2;
  return gebaeude::Axis{{x0 - 1, mid}, {x1 + 1, mid}};
}

std::string format_clear_height(double metres) {
  return decimal_comma(metres, 3) + " m";
}

double plane_model_height(const House& house, const Plane& plane) {
  return bezug::plane_elevation(house, plane);
}

// Takes the lowest free number, so gaps are filled: with "Bezug 1" and "Bezug 3" present it
// returns "Bezug 2". The loop ends after at most planes.size() + 1 tries. A distinct label matters
// because consequence_lines matches planes by it.
std::string next_plane_label(const std::vector<Plane>& planes) {
  for (std::size_t n = 1;; ++n) {
    std::string label = "Bezug " + std::to_string(n);
    if (std::none_of(planes.begin(), planes.end(), [&](const Plane& p) { return p.label == label; }))
      return label;
  }
}

}  // namespace ortval::ebenen
