/*
 * Computes the effect of a transform operation on a snapshot of chosen items without changing the
 * plan itself. A map, split or extend step first fills the result's table of new items, keyed by
 * id. Unless the operation copies or splits, the walls that changed there then carry or interrupt
 * the walls joined to them, so this second step depends on the first. Last, the openings of the
 * snapshot are compared with the table to record their hosts and which of them stayed put. The
 * first failure ends the run with a message for the user.
 */
#include "ortval-plan/src/zustand/umformen/ergebnis.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/umformen/abbildung.hpp"

namespace ortval::umformen {
namespace {

using grundlage::fail;

// Distances in metres: below keep_tol a point counts as unmoved, within join_tol two places count
// as the same. min_length lies just under 1 mm so that rounding does not reject a part of exactly
// 1 mm.
constexpr double keep_tol = 1e-10;
constexpr double join_tol = 1e-8;
constexpr double min_length = 9.9999e-4;
constexpr std::uint64_t step_budget = 8'000'000;

double dist(Pt p, Pt q) {
  return std::hypot(p.x - q.x, p.y - q.y);
}
double dot(Pt p, Pt q) {
  return p.x * q.x + p.y * q.y;
}
Pt sub(Pt p, Pt q) {
  return {p.x - q.x, p.y - q.y};
}
Pt add_scaled(Pt p, Pt d, double s) {
  return {p.x + s * d.x, p.y + s * d.y};
}
bool is_opening(const Item& it) {
  return it.kind == Kind::door || it.kind == Kind::window;
}
bool same_points(const Item& a, const Item& b) {
  // Exact comparison works here because map_point hands back the old coordinates for a point that
  // did not really move.
  return a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y;
}
bool same_item(const Item& a, const Item& b) {
  return a.id == b.id && same_points(a, b) && a.thick == b.thick && a.height == b.height &&
         a.sill == b.sill && a.host == b.host && a.kind == b.kind && a.back_swing == b.back_swing;
}

// The change applied to p; a pair that moved by less than 1e-10 m keeps its exact old coordinates.
Pt map_point(const Change& change, Pt p) {
  auto q = geometriekern::profil::apply_change_to_point(change, {p.x, p.y});
  Pt out{q.x, q.y};
  return dist(out, p) < keep_tol ? p : out;
}

struct Frame {
  double x0, x1, y0, y1;
  bool contains(Pt p) const { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; }
};
// The two corners may come in any order. The margin makes points on the edge count as inside
// despite rounding.
Frame stretch_frame(const geometriekern::Stretch& s) {
  return {std::min(s.a.x, s.b.x) - keep_tol,
          std::max(s.a.x, s.b.x) + keep_tol,
          std::min(s.a.y, s.b.y) - keep_tol,
          std::max(s.a.y, s.b.y) + keep_tol};
}

std::uint32_t reserved_or_same(const TransformSnapshot& s, std::uint32_t id) {
  auto it = s.reserved.find(id);
  return it == s.reserved.end() ? id : it->second;
}

// Maps both ends of each snapshot item, then corrects what a plain point mapping gets wrong:
// point-like items, mirrored walls and doors, and openings whose host wall is stretched.
grundlage::Result<void> map_items(const TransformSnapshot& snapshot, const MapAct& act,
                                  TransformResult& result) {
  if (!geometriekern::profil::validate_change(act.op))
    return fail("Bezug und Maße prüfen. Der Rahmen und der Versatz brauchen eine Ausdehnung.");
  const auto* stretch = std::get_if<geometriekern::Stretch>(&act.op);
  const bool mirror = std::holds_alternative<geometriekern::Reflect>(act.op);
  std::optional<Frame> frame;
  if (stretch) frame = stretch_frame(*stretch);
  if (act.copy) {
    result.copies = snapshot.reserved;
    for (std::uint32_t id : remap_selection(snapshot.selected, snapshot.reserved)) result.chosen.insert(id);
  }
  for (const auto& [id, old] : snapshot.items) {
    Item it = old;
    it.a = map_point(act.op, old.a);
    it.b = map_point(act.op, old.b);
    // These kinds have a single place, so the second end is tied to the first.
    if (it.kind == Kind::light || it.kind == Kind::air) it.b = it.a;
    if (act.copy) {
      it.id = reserved_or_same(snapshot, id);
      // An opening copied without its wall keeps the old host; one copied together with it moves
      // to the wall's copy.
      if (snapshot.ids.contains(old.host)) it.host = reserved_or_same(snapshot, old.host);
    }
    if (mirror) {
      // A reflection exchanges left and right of the direction from a to b. Swapping the ends puts
      // each face of the wall back on its former side; doors keep their end order and flip the
      // swing instead.
      if (it.kind == Kind::wall) std::swap(it.a, it.b);
      if (it.kind == Kind::door) it.back_swing = !it.back_swing;
    }
    if (frame && is_opening(old)) {
      const bool in_a = frame->contains(old.a), in_b = frame->contains(old.b);
      // An opening with one end in the frame would change its width, so it must lie wholly inside
      // or wholly outside.
      if (in_a != in_b)
        return fail("Der Rahmen schneidet " + std::string(gebaeude::kind_word(old.kind)) + " #" +
                    std::to_string(id) + ". Beide Enden einschließen oder freilassen.");
      auto host = snapshot.items.find(old.host);
      if (host != snapshot.items.end()) {
        const Item& h = host->second;
        const bool host_a = frame->contains(h.a), host_b = frame->contains(h.b);
        // A stretched host can turn, so the opening is placed again along the new axis instead of
        // keeping its separately mapped ends. If neither host end lies in the frame, the mapped
        // points stand.
        if (host_a || host_b) {
          Pt ha = map_point(act.op, h.a), hb = map_point(act.op, h.b);
          const double new_length = dist(ha, hb);
          // Also guards the divisions by new_length below.
          if (new_length < min_length) return fail(item_label(h) + " ist zu kurz.");
          const Pt d_old = unit_direction(h);
          const Pt d_new{(hb.x - ha.x) / new_length, (hb.y - ha.y) / new_length};
          // With only one end in the frame the wall turns; a dot product near zero or negative
          // means a turn of 90 degrees or more.
          if (host_a != host_b && dot(d_old, d_new) <= join_tol)
            return fail(item_label(h) + " würde umklappen. Für größere Richtungswechsel drehen.");
          // Measure from the host end on the opening's own side of the frame. Example: the wall
          // (0,0) to (4,0) has only b in the frame and b goes to (4,3), so the new direction is
          // (0.8, 0.6). An opening point at (3,0) inside the frame lies -1 from b and lands at
          // (3.2, 2.4); one at (1,0) outside lies 1 from a and lands at (0.8, 0.6).
          const bool from_a = host_a == in_a;
          const Pt r_old = from_a ? h.a : h.b, r_new = from_a ? ha : hb;
          it.a = add_scaled(r_new, d_new, dot(sub(old.a, r_old), d_old));
          it.b = add_scaled(r_new, d_new, dot(sub(old.b, r_old), d_old));
        }
      }
    }
    // Unchanged items stay out of the table, so an empty table later means that nothing happened.
    // Copies are entered even when they coincide with the original.
    if (!act.copy && same_item(it, old)) continue;
    result.next[it.id] = it;
  }
  return {};
}

// The part from a to the cut keeps the id and the rest takes the reserved one. The item therefore
// needs a reserved id: with a shared id the second entry would replace the first.
grundlage::Result<void> split_item(const TransformSnapshot& snapshot, const SplitAct& act,
                                   TransformResult& result) {
  auto single = single_wall_or_line(snapshot);
  if (!single) return std::unexpected(single.error());
  const Item& item = **single;
  const double length = dist(item.a, item.b), v = act.at;
  // Both pieces must keep about 1 mm: a wall of 4 m can be cut from 0.001 to 3.999. This also
  // rules out a zero length before the divisions below.
  if (!std::isfinite(v) || v < min_length || v > length - 0.001 + join_tol)
    return fail("Teilpunkt zwischen 1 mm und " + format_mm(length - 0.001) + " ab A setzen.");
  const std::uint32_t piece_b = reserved_or_same(snapshot, item.id);
  const Pt u = unit_direction(item);
  const Pt split = add_scaled(item.a, sub(item.b, item.a), v / length);
  result.copies[item.id] = piece_b;
  result.chosen.insert(piece_b);
  Item a_piece = item, b_piece = item;
  a_piece.b = split;
  b_piece.a = split;
  b_piece.id = piece_b;
  result.next[a_piece.id] = a_piece;
  result.next[b_piece.id] = b_piece;
  for (const auto& [id, it] : snapshot.items) {
    if (!is_opening(it)) continue;
    const double s1 = dot(sub(it.a, item.a), u), s2 = dot(sub(it.b, item.a), u);
    const double lo = std::min(s1, s2), hi = std::max(s1, s2);
    // lo and hi are the opening's distances from a along the wall. For a cut at 2 m, an opening
    // from 1.5 to 2.4 is refused, one from 2 to 2.9 goes to the second piece, and one from 0.5 to
    // 1.4 keeps its host and gets no entry.
    if (lo < v - join_tol && hi > v + join_tol)
      return fail("Der Schnitt trifft " + item_label(it) + ". Vor " + format_mm(lo) + " oder nach " +
                  format_mm(hi) + " teilen.");
    if (lo >= v - join_tol) {
      Item moved = it;
      moved.host = piece_b;
      result.next[id] = moved;
    }
  }
  return {};
}

// Lengthens or, with a negative delta, shortens at one end while the other stays. The openings do
// not move; they are only checked against the new extent.
grundlage::Result<void> extend_item(const TransformSnapshot& snapshot, const ExtendAct& act,
                                    TransformResult& result) {
  auto single = single_wall_or_line(snapshot);
  if (!single) return std::unexpected(single.error());
  const Item& item = **single;
  const double length = dist(item.a, item.b), delta = act.delta;
  if (!std::isfinite(delta) || std::abs(delta) < join_tol || length + delta < min_length)
    return fail("Eine Länge ungleich null eingeben. Mindestens 1 mm Bauteil muss bleiben.");
  const Pt u = unit_direction(item);
  Item changed = item;
  if (act.start)
    changed.a = add_scaled(item.a, u, -delta);
  else
    changed.b = add_scaled(item.b, u, delta);
  result.next[changed.id] = changed;
  for (const auto& [id, it] : snapshot.items) {
    if (!is_opening(it)) continue;
    for (Pt p : {it.a, it.b}) {
      // Measured from the new start, so the allowed range is 0 to the new length. If the start
      // moved in by 1 m, an opening point formerly at 0.5 gives -0.5 and fails.
      const double s = dot(sub(p, changed.a), u);
      if (s < -join_tol || s > length + delta + join_tol)
        return fail("Die gekürzte Wand würde " + item_label(it) + " abschneiden.");
    }
  }
  return {};
}

// Moved walls whose grown bounding box holds a point, found through a uniform grid; the candidates of a
// cell are kept in the order of the moved walls.
class MoverGrid {
 public:
  // Needs at least one mover, since the cell size is the mean of the larger box sides: walls of 4,
  // 5 and 6 m along an axis give cells of 5 m. The floor of 1 cm keeps very short walls from
  // producing tiny cells.
  explicit MoverGrid(const std::vector<std::pair<Item, Item>>& movers) {
    double extent = 0;
    for (const auto& [before, after] : movers)
      extent += std::max(std::abs(before.b.x - before.a.x), std::abs(before.b.y - before.a.y));
    cell_ = std::max(extent / static_cast<double>(movers.size()), 0.01);
    for (std::uint32_t i = 0; i < movers.size(); ++i) {
      const Item& w = movers[i].first;
      const auto [x0, y0] = cell_of(std::min(w.a.x, w.b.x) - join_tol, std::min(w.a.y, w.b.y) - join_tol);
      const auto [x1, y1] = cell_of(std::max(w.a.x, w.b.x) + join_tol, std::max(w.a.y, w.b.y) + join_tol);
      // A wall far longer than the mean cell stays in the list that every point visits.
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
        wide_.push_back(i);
        continue;
      }
      for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y) cells_[key(x, y)].push_back(i);
    }
  }
  // Ascending indexes of the moved walls that may hold p.
  const std::vector<std::uint32_t>& candidates(Pt p) {
    const auto [x, y] = cell_of(p.x, p.y);
    auto it = cells_.find(key(x, y));
    if (wide_.empty()) return it == cells_.end() ? empty_ : it->second;
    // The buffer is reused, so the returned list holds only until the next call. Both inputs
    // ascend because the constructor adds indexes in order, and a wide wall is in no cell, so no
    // index appears twice.
    merged_.clear();
    const auto& cell = it == cells_.end() ? empty_ : it->second;
    std::merge(cell.begin(), cell.end(), wide_.begin(), wide_.end(), std::back_inserter(merged_));
    return merged_;
  }

 private:
  std::pair<std::int64_t, std::int64_t> cell_of(double x, double y) const {
    // floor rather than a plain cast, which would put -0.5 and 0.5 into the same cell.
    return {static_cast<std::int64_t>(std::floor(x / cell_)),
            static_cast<std::int64_t>(std::floor(y / cell_))};
  }
  static std::uint64_t key(std::int64_t x, std::int64_t y) {
    // The mask keeps the sign bits of a negative y out of the x half. Distant cells that share a
    // key merely yield extra candidates, which the box test in follow_junctions drops.
    return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(y) & 0xffffffffu);
  }
  double cell_ = 1;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> wide_, merged_, empty_;
};

}  // namespace

// Counts the followers that no host entry names already, so an opening listed in both is not
// counted twice.
std::size_t unlisted_followers(const TransformResult& r) {
  std::set<std::uint32_t> listed;
  for (const HostChange& h : r.hosts) listed.insert(h.opening);
  return static_cast<std::size_t>(std::count_if(
      r.following.begin(), r.following.end(), [&](std::uint32_t id) { return !listed.contains(id); }));
}

std::string item_label(const Item& item) {
  return std::string(gebaeude::kind_word(item.kind)) + " #" + std::to_string(item.id);
}

// Needs two different ends; equal ends would divide zero by zero.
Pt unit_direction(const Item& item) {
  const double l = dist(item.a, item.b);
  return {(item.b.x - item.a.x) / l, (item.b.y - item.a.y) / l};
}

// The pointer refers into the snapshot and is valid only as long as the snapshot's entry is.
grundlage::Result<const Item*> single_wall_or_line(const TransformSnapshot& snapshot) {
  if (snapshot.selected.size() == 1)
    if (auto it = snapshot.items.find(*snapshot.selected.begin());
        it != snapshot.items.end() && (it->second.kind == Kind::wall || it->second.kind == Kind::line))
      return &it->second;
  return fail("Dafür genau eine Wand oder Linie wählen. Ihre Öffnungen gehen mit.");
}

// Expects the table to hold the moved walls already. For each wall outside the snapshot it looks
// up where the moved walls take its two ends. A linked operation carries the wall and its openings
// along; an unlinked one only notes the wall as interrupted.
grundlage::Result<void> follow_junctions(const Items& storey, const TransformSnapshot& snapshot,
                                         const TransformOperation& op, TransformResult& result) {
  std::vector<std::pair<Item, Item>> movers;
  for (const auto& [id, before] : snapshot.items)
    if (before.kind == Kind::wall)
      if (auto after = result.next.find(id); after != result.next.end())
        movers.emplace_back(before, after->second);
  if (movers.empty()) return {};
  MoverGrid grid(movers);
  std::uint64_t steps = 0;
  std::optional<std::string> failure;
  // The new place of P, or none when no moved wall moves it.
  auto follow = [&](const Item& w, Pt p) -> std::optional<Pt> {
    std::optional<Pt> place;
    for (std::uint32_t i : grid.candidates(p)) {
      // The count runs over all walls together, not per point. An empty return can mean failure as
      // well as no move, so callers must test failure first.
      if (++steps > step_budget) {
        failure = "Zu viele mögliche Anschlussbeziehungen. Einen kürzeren Wandzug wählen.";
        return std::nullopt;
      }
      const auto& [before, after] = movers[i];
      // A grid cell covers more than the wall's own box, so each candidate is checked exactly.
      if (p.x < std::min(before.a.x, before.b.x) - join_tol ||
          p.x > std::max(before.a.x, before.b.x) + join_tol ||
          p.y < std::min(before.a.y, before.b.y) - join_tol ||
          p.y > std::max(before.a.y, before.b.y) + join_tol)
        continue;
      const Pt q = follow_point(p, before, after);
      if (dist(q, p) <= join_tol) continue;
      // Two moved walls that meet at p must agree on its new place. Without linking only the fact
      // that p moves matters, so differing places are accepted.
      if (op.linked && place && dist(q, *place) > join_tol) {
        failure = "Zwei widersprüchliche Anschlusslagen an " + item_label(w) + ". Auswahl prüfen.";
        return std::nullopt;
      }
      place = q;
    }
    return place;
  };
  for (const Item& w : storey) {
    if (w.kind != Kind::wall || snapshot.ids.contains(w.id)) continue;
    const auto a = follow(w, w.a);
    if (failure) return fail(*failure);
    const auto b = follow(w, w.b);
    if (failure) return fail(*failure);
    if (!a && !b) continue;
    if (!op.linked) {
      result.interrupted.push_back(w.id);
      continue;
    }
    Item carried = w;
    carried.a = a.value_or(w.a);
    carried.b = b.value_or(w.b);
    const double length = dist(carried.a, carried.b);
    // The length test comes first so that unit_direction never gets a carried wall of zero length.
    // The dot product refuses turns of 90 degrees or more.
    if (length < min_length || dot(unit_direction(w), unit_direction(carried)) <= join_tol)
      return fail(item_label(w) + " würde umklappen. Den Anschluss lösen oder weitere Wände mitnehmen.");
    result.following.insert(w.id);
    result.next[w.id] = carried;
  }
  if (!result.following.empty()) {
    std::unordered_map<std::uint32_t, const Item*> walls;
    for (const Item& it : storey)
      if (it.kind == Kind::wall) walls.emplace(it.id, &it);
    for (const Item& it : storey) {
      if (!is_opening(it) || !result.following.contains(it.host)) continue;
      // Such an opening was already placed by its own mapping, and following the wall as well
      // would give it a second, competing position.
      if (snapshot.ids.contains(it.id))
        return fail(
            item_label(it) +
            " ist direkt gewählt und die Wand ändert sich als Anschluss. Die Wand in die Auswahl aufnehmen.");
      auto host = walls.find(it.host);
      if (host == walls.end()) return fail("Bezugswand fehlt.");
      const Item& before = *host->second;
      const Item& after = result.next.at(it.host);
      // Anchor at the end that moved less, a on a tie. If only b is drawn out from 4 m to 5 m
      // along the axis, openings keep their distance from a and so do not move.
      const bool from_a = dist(before.a, after.a) <= dist(before.b, after.b);
      const Pt r_before = from_a ? before.a : before.b, r_after = from_a ? after.a : after.b;
      const Pt d_before = unit_direction(before), d_after = unit_direction(after);
      Item moved = it;
      for (Pt* p : {&moved.a, &moved.b}) {
        const Pt q = add_scaled(r_after, d_after, dot(sub(*p, r_before), d_before));
        // Keeps the exact old coordinates when the shift is only rounding, so that same_item can
        // recognise an unmoved opening.
        if (dist(q, *p) >= keep_tol) *p = q;
      }
      result.hosts.push_back({it.id, it.host, it.host});
      if (same_item(moved, it))
        result.fixed.push_back(it.id);
      else
        result.next[it.id] = moved;
    }
  }
  // Whatever changed outside the snapshot counts as following; this adds the openings that moved
  // with their walls.
  for (const auto& [id, item] : result.next)
    if (!snapshot.ids.contains(id)) result.following.insert(id);
  return {};
}

grundlage::Result<TransformResult> compute_transform_result(const Items& storey,
                                                            const TransformSnapshot& snapshot,
                                                            const TransformOperation& op) {
  TransformResult result;
  grundlage::Result<void> done;
  if (const auto* map = std::get_if<MapAct>(&op.act))
    done = map_items(snapshot, *map, result);
  else if (const auto* split = std::get_if<SplitAct>(&op.act))
    done = split_item(snapshot, *split, result);
  else
    done = extend_item(snapshot, std::get<ExtendAct>(op.act), result);
  if (!done) return std::unexpected(done.error());
  const bool copy = is_copy(op);
  // A copy leaves the originals in place and a split keeps the outer ends, so no joined wall has
  // anything to follow.
  if (!copy && !std::holds_alternative<SplitAct>(op.act))
    if (auto followed = follow_junctions(storey, snapshot, op, result); !followed)
      return std::unexpected(followed.error());
  for (const auto& [id, old] : snapshot.items) {
    if (!is_opening(old)) continue;
    // Copies are stored under their reserved id, so looking up the old id would miss them.
    const std::uint32_t result_id = copy ? reserved_or_same(snapshot, id) : id;
    auto entry = result.next.find(result_id);
    const Item& now = entry == result.next.end() ? old : entry->second;
    // Records the old and the new host: a door that a split hands from wall 7 to piece 12 gives 7
    // and 12. Without an entry in the table the host is unchanged.
    result.hosts.push_back({result_id, old.host, now.host});
    if (same_points(now, old)) result.fixed.push_back(result_id);
  }
  // Checked last, because followers may also have added entries.
  if (result.next.empty()) return fail("Kein Punkt ändert sich. Achse oder Maß anpassen.");
  return result;
}

}  // namespace ortval::umformen
