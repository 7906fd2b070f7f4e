/*
 * Copies an item and finds a place for the copy. Most kinds are just shifted; a door or window is
 * projected onto its host wall, turning the search into one along a line from 0 to the wall's
 * length L. The free stretches between the openings there are tried in order, and the nearest fit
 * is turned back into plan points.
 */
#include "ortval-plan/src/fenster/tafeln/inspektor/duplicate.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace ortval::inspektor {

using gebaeude::Item;
using gebaeude::Kind;

grundlage::Result<Item> duplicate_item(const std::vector<Item>& items, const Item& item) {
  Item copy = item;
  copy.id = 0;
  if (item.kind != Kind::door && item.kind != Kind::window) {
    copy.a.x += 0.5, copy.a.y += 0.5;
    copy.b = item.kind == Kind::light || item.kind == Kind::air
                 ? copy.a
                 : gebaeude::Pt{item.b.x + 0.5, item.b.y + 0.5};
    return copy;
  }
  // The id alone is not enough: the host must also be a wall, or the copy is refused.
  auto host = std::find_if(items.begin(), items.end(), [&](const Item& it) {
    return it.id == item.host && it.kind == Kind::wall;
  });
  if (host == items.end()) return grundlage::fail("Die Bezugswand fehlt.");
  const Item& wall = *host;
  const double L = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y);
  const double ux = L > 0 ? (wall.b.x - wall.a.x) / L : 0, uy = L > 0 ? (wall.b.y - wall.a.y) / L : 0;
  auto along = [&](gebaeude::Pt p) { return (p.x - wall.a.x) * ux + (p.y - wall.a.y) * uy; };
  const double w = std::hypot(item.b.x - item.a.x, item.b.y - item.a.y);
  const double c = (along(item.a) + along(item.b)) / 2;
  std::vector<std::pair<double, double>> taken;
  for (const Item& it : items)
    if ((it.kind == Kind::door || it.kind == Kind::window) && it.host == wall.id) {
      const double s = along(it.a), e = along(it.b);
      taken.emplace_back(std::min(s, e), std::max(s, e));
    }
  // The sweep below needs the intervals ordered by their start.
  std::stable_sort(taken.begin(), taken.end());
  std::optional<double> best;
  double best_distance = std::numeric_limits<double>::infinity();
  auto gap = [&](double s, double e) {
    if (!((e - s) - w >= -1e-8)) return;
    // The margin is half the spare length, at most 0.2 m. On a 6 m wall with a 1 m window at 1 to
    // 2, gap 0 to 1 gives start 0 (centre 1.0 m away) and gap 2 to 6 gives 2.2 (1.2 m away), so 0
    // wins.
    const double m = std::min(std::max(((e - s) - w) / 2, 0.0), 0.2);
    const double start = c < e ? s + m : e - w - m;
    const double d = std::abs(start + w / 2 - c);
    if (d < best_distance) best_distance = d, best = start;
  };
  double cursor = 0;
  for (const auto& [s, e] : taken) {
    gap(cursor, s);
    // The maximum keeps the cursor from moving back when a shorter opening lies inside a longer
    // one.
    cursor = std::max(cursor, e);
  }
  gap(cursor, L);
  if (!best) return grundlage::fail("Auf dieser Wand ist kein Platz für eine weitere Öffnung.");
  gebaeude::Pt from{wall.a.x + *best * ux, wall.a.y + *best * uy},
      to{wall.a.x + (*best + w) * ux, wall.a.y + (*best + w) * uy};
  if (along(item.b) < along(item.a)) std::swap(from, to);  // keeps the source's orientation
  copy.a = from, copy.b = to;
  return copy;
}

}  // namespace ortval::inspektor
