/*
 * Decides whether a door or window fits its host wall. The host is looked up by id in the storey's
 * list, the opening's end points are projected onto the wall's axis, and the resulting span is
 * tested against the wall's ends and its other openings. Reveals against other walls and the
 * build-up rules follow. The checks run in a fixed order and stop at the first finding, whose
 * German text goes back to the caller.
 */
#include "ortval-plan/src/modell/korrektur/lage/placement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/korrektur/layers.hpp"
#include "ortval-plan/src/modell/typen/vergleich/reveal.hpp"

namespace ortval::referenzen {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

constexpr double tol_m = 1e-8;

std::string labelled(const char* prefix, std::uint32_t id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s-%02u", prefix, id);
  return buf;
}

struct Span {
  double lo, hi;
};
// Positions in metres from wall.a, ordered so that the drawing direction of the opening does not
// matter: on a wall from (0,0) to (4,0), an opening from (3,0) to (2,0) gives 2 to 3. A wall of
// length 0 yields NaN.
Span span_on(const Item& wall, double length, const Item& o) {
  const double ex = (wall.b.x - wall.a.x) / length, ey = (wall.b.y - wall.a.y) / length;
  const double pa = (o.a.x - wall.a.x) * ex + (o.a.y - wall.a.y) * ey;
  const double pb = (o.b.x - wall.a.x) * ex + (o.b.y - wall.a.y) * ey;
  return {std::min(pa, pb), std::max(pa, pb)};
}

}  // namespace

std::string opening_label(const Item& item) {
  return labelled(item.kind == Kind::door ? "T" : item.kind == Kind::window ? "F" : "W", item.id);
}

grundlage::Result<void> check_opening_placement(const gebaeude::Items& items, const projekt::Book& model,
                                                const Item& opening) {
  auto host = std::find_if(items.begin(), items.end(), [&](const Item& it) { return it.id == opening.host; });
  if (host == items.end() || host->kind != Kind::wall) return grundlage::fail("Bezugswand fehlt.");
  const Item& wall = *host;
  if (!(opening.height >= 0.000999999) || !(opening.sill >= 0))
    return grundlage::fail("Die Unterkante muss unter dem Sturz liegen.");
  if (opening.sill + opening.height > wall.height + tol_m)
    return grundlage::fail("Sturz über Wandhöhe von " + detail::format_millimetres(wall.height * 1000) +
                           " mm.");
  const double length = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y);
  const Span mine = span_on(wall, length, opening);
  // A NaN extent fails here too: the comparisons are written as the accepted case.
  if (!(mine.lo >= -tol_m && mine.hi <= length + tol_m))
    return grundlage::fail("Öffnung ragt über " + labelled("W", wall.id) + " hinaus.");
  for (const Item& other : items) {
    // The list may hold the opening's earlier state, so its own id is skipped; otherwise it would
    // collide with itself.
    if (other.id == opening.id || other.host != wall.id ||
        (other.kind != Kind::door && other.kind != Kind::window))
      continue;
    const Span s = span_on(wall, length, other);
    // Openings that merely touch are accepted: with s.lo and mine.hi both 2.0, 2.0 < 2.0 - 1e-8 is
    // false.
    if (s.lo < mine.hi - tol_m && mine.lo < s.hi - tol_m)
      return grundlage::fail("Überschneidung mit " + opening_label(other) + ".");
  }
  for (const Item& other : items)
    if (other.kind == Kind::wall && other.id != wall.id &&
        typen::vergleich::reveal_overlaps_wall(opening, other, wall.thick))
      return grundlage::fail("Laibung schneidet Wand " + labelled("W", other.id) + ".");
  return korrektur::check_layer_thickness(items, model, opening);
}

std::optional<std::string> check_series_opening(const gebaeude::Items& items, const projekt::Book& model,
                                                const Item& target) {
  if (auto ok = check_opening_placement(items, model, target); !ok) return ok.error().text;
  return std::nullopt;
}

}  // namespace ortval::referenzen
