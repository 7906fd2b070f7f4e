/*
 * Moves or copies a selected group of plan items by an offset and refuses the result if bodies
 * then overlap. offset_group drives this: it adds the openings of selected walls, assigns ids,
 * turns the group into item operations, applies them to a copy of the list and checks the outcome.
 * The editor state is only read, so the caller receives the new list with its id map and has to
 * commit it. find_body_overlap is a separate test for a finished list; both paths leave the exact
 * decision to bodies_overlap.
 */
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::gruppe {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;
// Serves as a length tolerance and as the limit for cross products of unit vectors, below which
// directions count as parallel.
constexpr double eps = 1e-8;

bool is_opening(const Item& it) {
  return it.kind == Kind::door || it.kind == Kind::window;
}

// Items of other kinds take no part in the overlap tests.
bool has_body(const Item& it) {
  return it.kind == Kind::wall || is_opening(it);
}

// The lower limit on the length avoids a division by zero. An item of zero length yields (0, 0),
// and bodies_overlap then finds no overlap on that axis.
Pt item_direction(const Item& it) {
  double dx = it.b.x - it.a.x, dy = it.b.y - it.a.y;
  double len = std::max(std::hypot(dx, dy), eps);
  return {dx / len, dy / len};
}

std::string label(const Item& it) {
  return std::string(gebaeude::kind_word(it.kind)) + " " + std::to_string(it.id);
}

struct Box {
  double min_x, min_y, max_x, max_y;
};

// The body's bounding box, widened a little beyond the overlap tolerance so that no overlapping pair is
// ever apart.
Box box_of(const Item& it) {
  // Half the thickness is enough in both axes for a slanted body too, since its corners lie that
  // far from the end points, measured along the normal.
  double m = it.thick / 2 + 1e-6;
  return {std::min(it.a.x, it.b.x) - m,
          std::min(it.a.y, it.b.y) - m,
          std::max(it.a.x, it.b.x) + m,
          std::max(it.a.y, it.b.y) + m};
}

// Boxes that just touch are not apart, so doubtful pairs go on to the exact test.
bool apart(const Box& p, const Box& q) {
  return p.max_x < q.min_x || q.max_x < p.min_x || p.max_y < q.min_y || q.max_y < p.min_y;
}

// The first target (in list order) whose body overlaps another body, with the first such other (in list
// order), where at least one of the two is a wall. The others sit in a grid of 2 m cells, so each target
// meets only its neighbours.
std::optional<std::pair<std::size_t, std::size_t>> first_overlap(const app::Items& items,
                                                                 const std::vector<char>& target) {
  constexpr double cell = 2.0;
  constexpr long long max_cells = 64;  // a larger body is met by every target
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;
  std::vector<std::size_t> large;
  std::vector<Box> boxes(items.size());
  // Packs both cell numbers into one key. The mask keeps a negative cy, such as -1, from
  // overwriting the cx half. Should two cells share a key, that only adds candidates, because each
  // is tested again.
  auto key = [](long long cx, long long cy) {
    return (std::uint64_t(cx) << 32) ^ std::uint64_t(cy & 0xffffffff);
  };
  auto span = [&](const Box& b, long long& x0, long long& y0, long long& x1, long long& y1) {
    // floor is needed for negative coordinates: a box from -0.1 to 4.1 covers cells -1 to 2,
    // whereas a plain cast would start at 0.
    x0 = (long long)std::floor(b.min_x / cell), y0 = (long long)std::floor(b.min_y / cell);
    x1 = (long long)std::floor(b.max_x / cell), y1 = (long long)std::floor(b.max_y / cell);
    return x1 - x0 < max_cells && y1 - y0 < max_cells;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!has_body(items[i])) continue;
    boxes[i] = box_of(items[i]);
    // Targets stay out of the grid, so they are not tested against each other; the group moves as
    // a whole and keeps its inner arrangement.
    if (target[i]) continue;
    long long x0, y0, x1, y1;
    if (!span(boxes[i], x0, y0, x1, y1)) {
      large.push_back(i);
      continue;
    }
    for (long long cx = x0; cx <= x1; ++cx)
      for (long long cy = y0; cy <= y1; ++cy) grid[key(cx, cy)].push_back(i);
  }
  std::vector<std::size_t> near;
  for (std::size_t t = 0; t < items.size(); ++t) {
    if (!target[t] || !has_body(items[t])) continue;
    near = large;
    long long x0, y0, x1, y1;
    if (span(boxes[t], x0, y0, x1, y1)) {
      for (long long cx = x0; cx <= x1; ++cx)
        for (long long cy = y0; cy <= y1; ++cy)
          if (auto c = grid.find(key(cx, cy)); c != grid.end())
            near.insert(near.end(), c->second.begin(), c->second.end());
    } else {
      // For a target spanning too many cells, going through all other bodies replaces the cell
      // lookup.
      for (std::size_t o = 0; o < items.size(); ++o)
        if (!target[o] && has_body(items[o])) near.push_back(o);
    }
    // A body lying in several cells was collected several times. Sorting allows unique to drop the
    // repeats and restores list order, on which the choice of the first hit depends.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (std::size_t o : near) {
      if (items[t].kind != Kind::wall && items[o].kind != Kind::wall) continue;
      if (!apart(boxes[t], boxes[o]) && bodies_overlap(items[t], items[o])) return std::pair{t, o};
    }
  }
  return std::nullopt;
}

}  // namespace

// Tests two rectangles in plan for a separating axis, after ruling out pairs that may share space.
// Touching bodies don't overlap.
bool bodies_overlap(const Item& p, const Item& q) {
  Pt dp = item_direction(p), dq = item_direction(q);
  if (p.kind == Kind::wall && q.kind == Kind::wall) {
    // Walls that aren't parallel may meet or cross, as at corners, so only parallel walls go on to
    // the test.
    if (std::abs(dp.x * dq.y - dp.y * dq.x) > eps) return false;
  } else {
    // An opening lies within its own wall. For other pairs the heights must overlap as well: a
    // sill at 2.5 over a wall of height 2.5 is no conflict.
    if (p.host == q.id || q.host == p.id) return false;
    if (p.sill >= q.height - eps || q.sill >= p.height - eps) return false;
  }
  double lp = std::hypot(p.b.x - p.a.x, p.b.y - p.a.y), lq = std::hypot(q.b.x - q.a.x, q.b.y - q.a.y);
  Pt cp{(p.a.x + p.b.x) / 2, (p.a.y + p.b.y) / 2}, cq{(q.a.x + q.b.x) / 2, (q.a.y + q.b.y) / 2};
  // Full width of a body projected onto the axis u, from its length and its thickness.
  auto extent = [](const Pt& d, double len, double thick, const Pt& u) {
    return len * std::abs(d.x * u.x + d.y * u.y) + thick * std::abs(-d.y * u.x + d.x * u.y);
  };
  for (Pt u : {dp, Pt{-dp.y, dp.x}, dq, Pt{-dq.y, dq.x}}) {
    double sum = extent(dp, lp, p.thick, u) + extent(dq, lq, q.thick, u);
    double distance = 2 * std::abs((cq.x - cp.x) * u.x + (cq.y - cp.y) * u.y);
    if (!(sum - eps > distance)) return false;
  }
  return true;
}

// Adds the openings hosted by selected walls. Ids that no longer exist stay in the set, and
// offset_group notices them by the count.
std::set<std::uint32_t> expand_group_selection(const app::Items& items,
                                               const std::set<std::uint32_t>& selection) {
  std::set<std::uint32_t> out = selection;
  for (const Item& it : items)
    if (is_opening(it) && selection.contains(it.host)) out.insert(it.id);
  return out;
}

// Maps old ids to new ones. A move keeps each id; a copy gets ids used neither on a storey nor in
// the history.
IdMap group_id_map(const app::EditorState& s, const std::set<std::uint32_t>& expanded, bool copy) {
  IdMap map;
  if (!copy) {
    for (std::uint32_t id : expanded) map.emplace(id, id);
    return map;
  }
  std::set<std::uint32_t> used;
  for (const Item& it : s.document.items) used.insert(it.id);
  if (s.document.model.house)
    for (std::size_t n = 0; n < s.document.model.house->levels.size(); ++n)
      if (n != s.document.model.house->active)
        if (const app::Items* list = gebaeude::storey_items_of(*s.document.model.house, s.document.items, n))
          for (const Item& it : *list) used.insert(it.id);
  // Ids the detail history still names stay taken, so a copy never takes over an old record's id.
  for (const detail::Note& note : s.document.model.history)
    for (const Item& it : note.source.members) used.insert(it.id);
  // Counts on from the highest id taken: with 3 and 7 in use, copies get 8 and 9. After the
  // largest 32-bit value it wraps to 1 and looks for gaps; 0 is not given out.
  std::uint32_t counter = used.empty() ? 0 : *used.rbegin();
  for (std::uint32_t id : expanded) {
    do {
      counter = counter == std::numeric_limits<std::uint32_t>::max() ? 1 : counter + 1;
    } while (counter == 0 || used.contains(counter));
    used.insert(counter);
    map.emplace(id, counter);
  }
  return map;
}

// Each selected id must be a key of the map, since at throws otherwise.
std::set<std::uint32_t> map_group_selection(const IdMap& ids, const std::set<std::uint32_t>& selection) {
  std::set<std::uint32_t> out;
  for (std::uint32_t id : selection) out.insert(ids.at(id));
  return out;
}

grundlage::Result<GroupResult> offset_group(const app::EditorState& s) {
  const app::OffsetInput& in = s.project_view.plan_interaction.offset;
  const auto& selection = s.project_view.plan_interaction.selected;
  if (!in.active()) return grundlage::fail("Verschieben oder Kopieren wählen.");
  if (selection.empty() || s.project_view.open_proposal)
    return grundlage::fail("Die Auswahl ist nicht mehr verfügbar.");
  if (!std::isfinite(in.dx) || !std::isfinite(in.dy) || std::hypot(in.dx, in.dy) < eps)
    return grundlage::fail("Versatz eingeben oder im Plan festlegen.");

  auto expanded = expand_group_selection(s.document.items, selection);
  std::vector<const Item*> group;
  for (const Item& it : s.document.items)
    if (expanded.contains(it.id)) group.push_back(&it);
  // The counts differ if a selected item has vanished or an id occurs twice.
  if (group.size() != expanded.size())
    return grundlage::fail("Die Auswahl hat sich geändert. Bitte neu auswählen.");
  // Walls before their openings, so that each copied opening finds its copied wall.
  std::stable_partition(group.begin(), group.end(), [](const Item* it) { return !is_opening(*it); });
  IdMap ids = group_id_map(s, expanded, in.copy);

  std::vector<kern::Op> ops;
  std::map<std::uint32_t, std::pair<Pt, Pt>> positions;
  const Pt shift{in.dx, in.dy};
  for (const Item* q : group) {
    std::uint32_t target = ids.at(q->id);
    std::uint32_t host = 0;
    bool carried = false;
    if (is_opening(*q)) {
      // With its wall in the group, an opening follows that wall's new id. Otherwise it stays on
      // its old wall and may only slide along it.
      if (auto h = ids.find(q->host); h != ids.end()) {
        host = h->second;
        carried = true;
      } else {
        host = q->host;
        Pt u = item_direction(*q);
        // The cross product is the part of the shift at right angles to the wall. Along x, a shift
        // of (1, 0) passes, while (1, 0.2) gives 0.2 and is refused.
        if (std::abs(u.x * shift.y - u.y * shift.x) > eps)
          return grundlage::fail(std::string(gebaeude::kind_word(q->kind)) + " " + std::to_string(q->id) +
                                 " braucht die Wand " + std::to_string(q->host) +
                                 " in der Auswahl oder einen Versatz entlang dieser Wand.");
      }
      positions[target] = {{q->a.x + shift.x, q->a.y + shift.y}, {q->b.x + shift.x, q->b.y + shift.y}};
    }
    if (in.copy) {
      Item c = *q;
      c.id = target;
      c.host = host;
      c.a = {q->a.x + shift.x, q->a.y + shift.y};
      c.b = {q->b.x + shift.x, q->b.y + shift.y};
      ops.push_back(kern::AddOp{c});
    } else if (!carried) {
      ops.push_back(kern::MoveOp{q->id, shift.x, shift.y});
    }
  }
  auto applied = kern::apply_item_ops(
      s.document.items, ops, gebaeude::highest_item_id(s.document.model.house, s.document.items));
  if (!applied) return std::unexpected(applied.error());
  // Sets each opening of the group to its original end points plus the shift, whatever the
  // operations made of them. This has to precede the checks below, which judge the final geometry.
  for (Item& it : *applied)
    if (auto p = positions.find(it.id); p != positions.end()) std::tie(it.a, it.b) = p->second;
  if (auto ok = kern::check_storey_items(*applied); !ok) return std::unexpected(ok.error());
  auto checked = app::validate_object_list(s, std::move(*applied));
  if (!checked) return std::unexpected(checked.error());

  std::set<std::uint32_t> targets;
  for (const auto& [from, to] : ids) targets.insert(to);
  std::vector<char> is_target(checked->size());
  std::size_t found = 0;
  for (std::size_t i = 0; i < checked->size(); ++i)
    if (targets.contains((*checked)[i].id)) {
      is_target[i] = 1;
      ++found;
    }
  if (auto hit = first_overlap(*checked, is_target))
    return grundlage::fail(label((*checked)[hit->first]) + " überlagert " + label((*checked)[hit->second]) +
                           ". Versatz ändern.");
  // An id missing from the checked list would make the returned map point to nothing.
  if (found != ids.size()) return grundlage::fail("Kennungen geändert. Bitte die Auswahl erneuern.");
  return GroupResult{std::move(*checked), std::move(ids)};
}

// Sweeps the bodies in order of their left edge and reports the first overlap that involves a
// marked id. Unlike first_overlap it also compares marked bodies with each other. With no ids it
// succeeds.
grundlage::Result<void> find_body_overlap(const app::Items& items, const std::set<std::uint32_t>& ids) {
  struct Entry {
    Box box;
    const Item* item;
    bool marked;
  };
  std::vector<Entry> entries;
  for (const Item& it : items) {
    if (!has_body(it)) continue;
    const double m = it.thick / 2;
    entries.push_back({{std::min(it.a.x, it.b.x) - m,
                        std::min(it.a.y, it.b.y) - m,
                        std::max(it.a.x, it.b.x) + m,
                        std::max(it.a.y, it.b.y) + m},
                       &it,
                       ids.contains(it.id)});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& p, const Entry& q) {
    return p.box.min_x < q.box.min_x;
  });
  constexpr std::uint64_t max_visits = 40000000;
  std::uint64_t visits = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& p = entries[i];
    if (!p.marked) continue;
    // Starts at the first entry, because an unmarked body further left is not visited on its own
    // account. The sorting lets the loop stop at the first box beginning beyond p's right edge.
    for (std::size_t j = 0; j < entries.size() && entries[j].box.min_x < p.box.max_x - eps; ++j) {
      // Limits the work on crowded plans; visits are counted before the cheap rejections, and
      // going over the limit is reported as a failure.
      if (++visits > max_visits)
        return grundlage::fail("Sehr viele überlagerte Bauteile. Die Auswahl im Geschoss eingrenzen.");
      const Entry& q = entries[j];
      if (p.box.min_x + eps >= q.box.max_x || p.box.max_y - eps <= q.box.min_y ||
          p.box.min_y + eps >= q.box.max_y)
        continue;
      // Skips the body itself and pairs of marked bodies already compared when the earlier one had
      // its turn.
      if (j == i || (q.marked && j < i)) continue;
      if (is_opening(*p.item) && is_opening(*q.item)) continue;
      if (bodies_overlap(*p.item, *q.item))
        return grundlage::fail(label(*p.item) + " überlagert " + label(*q.item) +
                               ". Die Geometrie oder die Anschlüsse prüfen.");
    }
  }
  return {};
}

// Keys are the plural words. A count of 1 takes the singular, so "Türen" with 1 gives "1 Tür";
// zero and words not in the table keep the given form.
std::vector<std::string> kind_count_texts(const std::map<std::string, std::size_t>& counts) {
  static const std::map<std::string, std::string> singular = {{"Wände", "Wand"},
                                                              {"Türen", "Tür"},
                                                              {"Fenster", "Fenster"},
                                                              {"Linien", "Linie"},
                                                              {"Kreise", "Kreis"},
                                                              {"Maße", "Maß"},
                                                              {"Leuchten", "Leuchte"},
                                                              {"Luftauslässe", "Luftauslass"}};
  std::vector<std::string> out;
  for (const auto& [plural, count] : counts) {
    auto one = singular.find(plural);
    out.push_back(std::to_string(count) + " " + (count == 1 && one != singular.end() ? one->second : plural));
  }
  return out;
}

}  // namespace ortval::gruppe
