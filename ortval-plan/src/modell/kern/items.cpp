#include "ortval-plan/src/modell/kern/items.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "Grundlage/text/decimal.hpp"

namespace ortval::kern {
namespace {

using grundlage::fail;
using std::to_string;

constexpr double tol = geometric_tolerance_m;

// Coordinates lie within ±100 km, far from where the squares could overflow or lose the result.
double dist(Pt p, Pt q) {
  double dx = q.x - p.x, dy = q.y - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;  // false for NaN
}

// Unit direction of a → b and its length; zero direction below 1e-8.
std::pair<Pt, double> direction(Pt a, Pt b) {
  double len = dist(a, b);
  if (len < tol) return {Pt{}, len};
  return {Pt{(b.x - a.x) / len, (b.y - a.y) / len}, len};
}

std::string limit_text() {
  return "Höchstens " + to_string(max_storey_items) + " Objekte möglich.";
}

}  // namespace

grundlage::Result<void> check_item(const Item& it) {
  auto id = [&] { return to_string(it.id); };
  if (it.kind != Kind::door && it.back_swing)
    return fail("Nur Türen haben eine Öffnungsrichtung. Objekt " + id() + " prüfen.");
  for (double c : {it.a.x, it.a.y, it.b.x, it.b.y})
    if (!(std::abs(c) <= drawing_limit_m))
      return fail("Objekt " + id() + " liegt außerhalb des Zeichenbereichs von ±100 km.");
  double len = dist(it.a, it.b);
  if (it.kind != Kind::light && it.kind != Kind::air && len < min_length_m)
    return fail("Objekt " + id() + " braucht mindestens 1 mm Länge oder Radius.");
  if (!within(it.thick, 0, 20) || !within(it.height, 0, 1000) || !within(it.sill, 0, 1000))
    return fail("Stärke, Höhe oder Brüstung von Objekt " + id() + " ist ungültig.");
  if (is_opening(it.kind)) return {};
  if (it.kind == Kind::wall) {
    if (it.thick < 0.001 || it.height < 0.001)
      return fail("Wand " + id() + " braucht eine positive Stärke und Höhe.");
  }
  if (it.host != 0) return fail("Nur Türen und Fenster dürfen eine Bezugswand haben (Objekt " + id() + ").");
  if (it.kind == Kind::circle &&
      (std::abs(it.a.x) + len > drawing_limit_m || std::abs(it.a.y) + len > drawing_limit_m))
    return fail("Kreis " + id() + " reicht über den Zeichenbereich hinaus.");
  return {};
}

grundlage::Result<Span> opening_span(const Item& wall, const Item& op) {
  if (op.height < 0.001 || op.height + op.sill > wall.height + tol)
    return fail("Öffnung " + to_string(op.id) + " passt mit dieser Höhe und Brüstung nicht in Wand " +
                to_string(wall.id) + ".");
  auto [u, len] = direction(wall.a, wall.b);
  auto off_axis = [&](Pt p) { return std::abs((p.x - wall.a.x) * u.y - (p.y - wall.a.y) * u.x) > tol; };
  if (off_axis(op.a) || off_axis(op.b))
    return fail("Öffnung " + to_string(op.id) + " liegt nicht auf der Achse von Wand " + to_string(wall.id) +
                ".");
  double sa = (op.a.x - wall.a.x) * u.x + (op.a.y - wall.a.y) * u.y;
  double sb = (op.b.x - wall.a.x) * u.x + (op.b.y - wall.a.y) * u.y;
  Span s{std::min(sa, sb), std::max(sa, sb)};
  if (s.start < -tol || s.end > len + tol)
    return fail("Die Öffnung ragt über Wand " + to_string(wall.id) + " hinaus.");
  return s;
}

std::optional<std::string> junction_refusal(const Item& host, Span span, std::span<const Item> walls) {
  constexpr double on_host = 1e-6;
  auto [u, len] = direction(host.a, host.b);
  if (!(len > on_host)) return std::nullopt;
  const auto along = [&](Pt p) { return (p.x - host.a.x) * u.x + (p.y - host.a.y) * u.y; };
  const auto across = [&](Pt p) { return std::abs((p.x - host.a.x) * u.y - (p.y - host.a.y) * u.x); };
  for (const Item& other : walls) {
    if (other.kind != Kind::wall || other.id == host.id) continue;
    const Pt end = across(other.a) <= across(other.b) ? other.a : other.b;
    const double at = along(end);
    if (!(across(end) <= host.thick / 2 + on_host) || !(at > on_host && at < len - on_host)) continue;
    const double dx = other.b.x - other.a.x, dy = other.b.y - other.a.y, run = std::hypot(dx, dy);
    if (!(run > 1e-9)) continue;
    const double sine = std::abs((dx * u.y - dy * u.x) / run);
    if (sine < 1e-6) continue;  // runs along the host: no junction
    const double half = other.thick / 2 / sine, lo = at - half, hi = at + half;
    if (span.start < hi - tol && span.end > lo + tol)
      return "Trifft den Anschluss von Wand #" + to_string(other.id) + " an Wand #" + to_string(host.id) +
             " auf " +
             grundlage::text::decimal_comma((std::min(span.end, hi) - std::max(span.start, lo)) * 1000,
                                            6,
                                            grundlage::text::Zeros::trim) +
             " mm. Lage oder Breite ändern.";
  }
  return std::nullopt;
}

grundlage::Result<void> check_storey_items(const Items& items) {
  if (items.size() > max_storey_items) return fail(limit_text());
  IdIndex by_id(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.id == 0 || !by_id.insert(it.id, i))
      return fail("Kennung " + to_string(it.id) + " ist null oder mehrfach vergeben.");
    if (auto ok = check_item(it); !ok) return ok;
  }
  struct Placed {
    Span span;
    std::uint32_t host, id;
  };
  std::vector<Placed> spans;
  for (const Item& it : items) {
    if (!is_opening(it.kind)) continue;
    auto host = by_id.find(it.host);
    if (!host || items[*host].kind != Kind::wall)
      return fail("Öffnung " + to_string(it.id) + " hat keine gültige Bezugswand.");
    auto span = opening_span(items[*host], it);
    if (!span) return std::unexpected(span.error());
    spans.push_back({*span, it.host, it.id});
  }
  std::sort(spans.begin(), spans.end(), [](const Placed& l, const Placed& r) {
    if (l.host != r.host) return l.host < r.host;
    return std::strong_order(l.span.start, r.span.start) < 0;
  });
  for (std::size_t i = 1; i < spans.size(); ++i) {
    const Placed& p = spans[i - 1];
    const Placed& q = spans[i];
    if (p.host == q.host && p.span.end - tol > q.span.start)
      return fail("Die Öffnungen " + to_string(p.id) + " und " + to_string(q.id) +
                  " überlappen sich auf Wand " + to_string(p.host) + ".");
  }
  return {};
}

Pt nearest_point_on_item(const Item& it, double x, double y) {
  if (it.kind == Kind::light || it.kind == Kind::air) return it.a;
  double len = dist(it.a, it.b);
  if (len < tol) return it.a;
  if (it.kind == Kind::circle) {
    double vx = x - it.a.x, vy = y - it.a.y;
    double v = std::hypot(vx, vy);
    if (v < tol) return it.b;
    return Pt{it.a.x + vx * len / v, it.a.y + vy * len / v};
  }
  Pt u{(it.b.x - it.a.x) / len, (it.b.y - it.a.y) / len};
  double t = std::clamp((x - it.a.x) * u.x + (y - it.a.y) * u.y, 0.0, len);
  return Pt{it.a.x + u.x * t, it.a.y + u.y * t};
}

namespace {

// The first wall with id `host`, or nullptr, by a scan of the list.
auto wall_by_scan(const Items& items) {
  return [&items](std::uint32_t host) -> const Item* {
    for (const Item& it : items)
      if (it.kind == Kind::wall && it.id == host) return &it;
    return nullptr;
  };
}

// find_host_wall with the wall of a given host found by `wall_of`.
template <class WallOf>
grundlage::Result<const Item*> host_wall_in(const Items& items, std::uint32_t host, double x, double y,
                                            WallOf wall_of) {
  if (host != 0) {
    if (const Item* wall = wall_of(host)) return wall;
    return fail("Bezugswand " + to_string(host) + " fehlt.");
  }
  const Item* best = nullptr;
  double best_d = 0;
  bool tie = false;
  for (const Item& it : items) {
    if (it.kind != Kind::wall) continue;
    double d = dist(Pt{x, y}, nearest_point_on_item(it, x, y));
    if (!best) {
      best = &it;
      best_d = d;
    } else if (d < best_d - tol) {
      best = &it;
      best_d = d;
      tie = false;
    } else if (std::abs(d - best_d) <= tol) {
      tie = true;
    }
  }
  if (tie) return fail("Mehrere Wände sind gleich nah. Wähle eine Bezugswand.");
  if (best) return best;
  return fail("Zeichne zuerst eine Wand für die Öffnung.");
}

template <class WallOf>
grundlage::Result<void> place_opening_in(const Items& items, Item& op, double cx, double cy, double w,
                                         WallOf wall_of) {
  if (!(w >= min_length_m) || !std::isfinite(w) || !(std::abs(cx) <= drawing_limit_m) ||
      !(std::abs(cy) <= drawing_limit_m))
    return fail("Wähle eine gültige Position und eine Öffnungsbreite ab 1 mm.");
  auto wall = host_wall_in(items, op.host, cx, cy, wall_of);
  if (!wall) return std::unexpected(wall.error());
  const Item& wl = **wall;
  auto [u, len] = direction(wl.a, wl.b);
  double t = (cx - wl.a.x) * u.x + (cy - wl.a.y) * u.y;
  Pt p{wl.a.x + u.x * (t - w / 2), wl.a.y + u.y * (t - w / 2)};
  Pt q{wl.a.x + u.x * (t + w / 2), wl.a.y + u.y * (t + w / 2)};
  bool reversed = op.kind == Kind::door && (op.b.x - op.a.x) * u.x + (op.b.y - op.a.y) * u.y < -tol;
  op.a = reversed ? q : p;
  op.b = reversed ? p : q;
  op.host = wl.id;
  op.thick = wl.thick;
  if (auto ok = check_item(op); !ok) return ok;
  if (auto span = opening_span(wl, op); !span) return std::unexpected(span.error());
  return {};
}

}  // namespace

grundlage::Result<const Item*> find_host_wall(const Items& items, std::uint32_t host, double x, double y) {
  return host_wall_in(items, host, x, y, wall_by_scan(items));
}

grundlage::Result<void> place_opening(const Items& items, Item& op, double cx, double cy, double w) {
  const auto wall_of = wall_by_scan(items);
  if (auto ok = place_opening_in(items, op, cx, cy, w, wall_of); !ok) return ok;
  // Only new openings: edits and stored files keep an opening already drawn across a junction.
  const Item& wall = *wall_of(op.host);
  auto span = opening_span(wall, op);
  if (!span) return std::unexpected(span.error());
  if (auto refusal = junction_refusal(wall, *span, items)) return fail(*refusal);
  return {};
}

namespace {

// replace_item with its lookups given: `hosted(id, carry)` calling carry on every item whose host is wall id,
// and the wall of a host found by `wall_of`.
template <class Hosted, class WallOf>
grundlage::Result<void> replace_item(Items& items, std::size_t index, Item repl, Hosted hosted,
                                     WallOf wall_of) {
  if (auto ok = check_item(repl); !ok) return ok;
  if (is_opening(repl.kind)) {
    Pt mid{(repl.a.x + repl.b.x) / 2, (repl.a.y + repl.b.y) / 2};
    if (auto ok = place_opening_in(items, repl, mid.x, mid.y, dist(repl.a, repl.b), wall_of); !ok) return ok;
  }
  Item old = items[index];
  items[index] = repl;
  if (old.kind != Kind::wall || repl.kind != Kind::wall) return {};
  auto [u_old, len_old] = direction(old.a, old.b);
  auto [u_new, len_new] = direction(repl.a, repl.b);
  if (old.id == 0) return {};
  hosted(old.id, [&](Item& it) {
    auto carry = [&](Pt& p) {
      double d = (p.x - old.a.x) * u_old.x + (p.y - old.a.y) * u_old.y;
      p = Pt{repl.a.x + u_new.x * d, repl.a.y + u_new.y * d};
    };
    carry(it.a);
    carry(it.b);
    it.thick = repl.thick;
  });
  return {};
}

}  // namespace

grundlage::Result<void> replace_item(Items& items, std::size_t index, Item repl) {
  return replace_item(
      items,
      index,
      std::move(repl),
      [&](std::uint32_t host, const auto& carry) {
        for (Item& it : items)
          if (it.host == host) carry(it);
      },
      wall_by_scan(items));
}

std::optional<std::uint32_t> next_free_id(const Items& working, const Items& given) {
  std::vector<bool> used(max_storey_items + 1, false);
  for (const Items* list : {&working, &given})
    for (const Item& it : *list)
      if (it.id <= max_storey_items) used[it.id] = true;
  for (std::uint32_t id = 1; id <= max_storey_items; ++id)
    if (!used[id]) return id;
  return std::nullopt;
}

grundlage::Result<Items> apply_item_ops(const Items& given, const std::vector<Op>& ops,
                                        std::uint32_t house_highest_id) {
  if (auto ok = check_storey_items(given); !ok) return std::unexpected(ok.error());
  Items work = given;
  std::uint32_t highest = house_highest_id;
  IdIndex taken(given.size());  // ids of the given list stay taken for the whole batch
  for (std::size_t i = 0; i < given.size(); ++i) {
    highest = std::max(highest, given[i].id);
    taken.insert(given[i].id, i);
  }
  // Positions of the working list by id (an added item joins it; made again only after a delete moved
  // positions, with room for every add of the batch), and the positions of hosted items ordered by host,
  // made again after a step that changed a host. Ids stay unique in the working list throughout.
  const std::size_t adds = static_cast<std::size_t>(
      std::count_if(ops.begin(), ops.end(), [](const Op& op) { return std::holds_alternative<AddOp>(op); }));
  std::optional<IdIndex> at_of;
  std::vector<std::uint32_t> by_host;
  bool hosts_current = false;
  auto index = [&]() -> const IdIndex& {
    if (!at_of) {
      at_of.emplace(work.size() + adds);
      for (std::size_t i = 0; i < work.size(); ++i) at_of->insert(work[i].id, i);
    }
    return *at_of;
  };
  auto find = [&](std::uint32_t id) -> grundlage::Result<std::size_t> {
    if (auto i = index().find(id)) return std::size_t(*i);
    return fail("Objekt " + to_string(id) + " fehlt.");
  };
  auto wall_of = [&](std::uint32_t id) -> const Item* {
    auto i = index().find(id);
    return i && work[*i].kind == Kind::wall ? &work[*i] : nullptr;
  };
  auto hosted = [&](std::uint32_t host, const auto& carry) {
    auto host_of = [&](std::uint32_t i) { return work[i].host; };
    if (!hosts_current) {
      by_host.clear();
      for (std::size_t i = 0; i < work.size(); ++i)
        if (work[i].host != 0) by_host.push_back(static_cast<std::uint32_t>(i));
      std::stable_sort(by_host.begin(), by_host.end(), [&](std::uint32_t a, std::uint32_t b) {
        return host_of(a) < host_of(b);
      });
      hosts_current = true;
    }
    auto lo = std::lower_bound(by_host.begin(), by_host.end(), host, [&](std::uint32_t i, std::uint32_t h) {
      return host_of(i) < h;
    });
    for (; lo != by_host.end() && host_of(*lo) == host; ++lo) carry(work[*lo]);
  };
  // A replacement through both indexes; a host that changed makes the host order again.
  auto replace = [&](std::size_t at, Item repl) {
    std::uint32_t host_before = work[at].host;
    if (repl.host != host_before) hosts_current = false;
    auto r = replace_item(work, at, std::move(repl), hosted, wall_of);
    if (work[at].host != host_before) hosts_current = false;
    return r;
  };
  for (const Op& op : ops) {
    grundlage::Result<void> step;
    if (auto* add = std::get_if<AddOp>(&op)) {
      Item it = add->item;
      if (work.size() >= max_storey_items) return fail(limit_text());
      if (it.id != 0 && (taken.find(it.id) || index().find(it.id)))
        return fail("Kennung " + to_string(it.id) + " ist bereits vergeben.");
      if (it.id == 0) {
        if (highest == std::numeric_limits<std::uint32_t>::max()) {
          auto free = next_free_id(work, given);
          if (!free) return fail("Keine freie Kennung verfügbar.");
          it.id = *free;
        } else {
          it.id = highest + 1;
        }
      }
      highest = std::max(highest, it.id);
      if (auto ok = check_item(it); !ok) return std::unexpected(ok.error());
      if (is_opening(it.kind)) {
        Pt mid{(it.a.x + it.b.x) / 2, (it.a.y + it.b.y) / 2};
        if (auto ok = place_opening_in(work, it, mid.x, mid.y, dist(it.a, it.b), wall_of); !ok)
          return std::unexpected(ok.error());
      }
      work.push_back(it);
      if (at_of) at_of->insert(it.id, work.size() - 1);
      if (it.host != 0) hosts_current = false;
    } else if (auto* set = std::get_if<SetOp>(&op)) {
      auto at = find(set->item.id);
      if (!at) return std::unexpected(at.error());
      step = replace(*at, set->item);
    } else if (auto* mv = std::get_if<MoveOp>(&op)) {
      auto at = find(mv->id);
      if (!at) return std::unexpected(at.error());
      Item it = work[*at];
      it.a.x += mv->dx;
      it.a.y += mv->dy;
      if (it.kind == Kind::light || it.kind == Kind::air) {
        it.b = it.a;
      } else {
        it.b.x += mv->dx;
        it.b.y += mv->dy;
      }
      step = replace(*at, it);
    } else {
      std::uint32_t id = std::get<DeleteOp>(op).id;
      if (auto at = find(id); !at) return std::unexpected(at.error());
      std::erase_if(work, [&](const Item& it) { return it.id == id || it.host == id; });
      at_of.reset();
      hosts_current = false;
    }
    if (!step) return std::unexpected(step.error());
  }
  if (auto ok = check_storey_items(work); !ok) return std::unexpected(ok.error());
  return work;
}

}  // namespace ortval::kern
