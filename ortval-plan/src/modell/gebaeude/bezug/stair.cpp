/*
 * Derives the geometry of straight stairs and checks them against the house. Direction, going and
 * riser height come from the start and end points, the number of rises and the storey elevations,
 * and the footprint and the opening are built from them. check_house_stairs runs
 * check_stair_in_house on each stair before it compares stairs with one another. Wall tests take
 * the caller's working list for the active storey and the stored plan for the others. The
 * rectangles are axis-aligned boxes and describe a run exactly only when it is parallel to an
 * axis, which check_stair_in_house enforces.
 */
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::bezug {
namespace {

Pt add(Pt p, Pt v, double k) {
  return Pt{p.x + v.x * k, p.y + v.y * k};
}

// Separating axis test between the turned wall rectangle and the upright box. If their projections
// stay apart on one of the four axes, the shapes do not overlap. A wall of zero length gets a zero
// direction, fails on the first axis and so never overlaps.
bool overlap(const Item& wall, const Box& box) {
  double len = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y);
  double l = std::max(len, 1e-8);
  Pt u{(wall.b.x - wall.a.x) / l, (wall.b.y - wall.a.y) / l};
  Pt n{-u.y, u.x};
  double hl = len / 2, hw = wall.thick / 2;
  Pt wc{(wall.a.x + wall.b.x) / 2, (wall.a.y + wall.b.y) / 2};
  Pt bc{(box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2};
  double bx = (box.max_x - box.min_x) / 2, by = (box.max_y - box.min_y) / 2;
  Pt d{bc.x - wc.x, bc.y - wc.y};
  for (Pt ax : {u, n, Pt{1, 0}, Pt{0, 1}}) {
    double wall_r = hl * std::abs(u.x * ax.x + u.y * ax.y) + hw * std::abs(n.x * ax.x + n.y * ax.y);
    double box_r = bx * std::abs(ax.x) + by * std::abs(ax.y);
    double centre = std::abs(d.x * ax.x + d.y * ax.y);
    // The tolerance lets a box touch a wall. A wall 0.2 thick along y = 0 and a box from y = 0.1
    // to 1.1 have half extents 0.1 + 0.5 and centres 0.6 apart, so they count as clear.
    if (!(wall_r + box_r - 1e-7 > centre)) return false;
  }
  return true;
}

// A storey without a plan holds no walls.
const std::vector<Item>& items_of(const gebaeude::House& h, const std::vector<Item>& active, std::size_t n) {
  // Static because a reference is returned, which has to outlive the call.
  static const std::vector<Item> none;
  if (n == h.active) return active;
  const auto& plan = h.levels[n].plan;
  return plan ? plan->items : none;
}

// Compared without adding to the stored number, which may be the largest value and would wrap round.
bool has_storey_above(const Stair& s, const gebaeude::House& house) {
  return s.lower < house.levels.size() && house.levels.size() - s.lower > 1;
}

bool strictly_overlap(const Box& a, const Box& b) {
  // Strict comparisons: boxes that share just an edge or a corner do not overlap.
  return a.min_x < b.max_x && b.min_x < a.max_x && a.min_y < b.max_y && b.min_y < a.max_y;
}

}  // namespace

Box box_of(Pt p, Pt q) {
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

double stair_run_length(const Stair& s) {
  return std::hypot(s.start.x - s.end.x, s.start.y - s.end.y);
}
Pt stair_direction(const Stair& s) {
  // The lower bound gives a run of zero length a zero direction instead of a division by zero.
  double l = std::max(stair_run_length(s), 1e-8);
  return Pt{(s.end.x - s.start.x) / l, (s.end.y - s.start.y) / l};
}
Pt stair_normal(const Stair& s) {
  Pt u = stair_direction(s);
  return Pt{-u.y, u.x};
}
double stair_going(const Stair& s) {
  std::size_t rises = s.rises;
  // The last rise ends on the upper floor, so there is one tread fewer than rises: 16 rises over
  // 3.75 m give 15 treads of 0.25 m. With 0 or 1 rises the whole run counts as one tread.
  std::size_t treads = rises > 1 ? rises - 1 : 1;
  return stair_run_length(s) / static_cast<double>(treads);
}
double stair_riser_height(const Stair& s, const gebaeude::House& house) {
  // A storey height of 2.8 m and 16 rises give 0.175 m. The count is not tested here;
  // check_stair_in_house refuses fewer than 3.
  return stair_storey_height(s, house) / static_cast<double>(s.rises);
}
Pt stair_tread_point(const Stair& s, double k) {
  return add(s.start, stair_direction(s), k * stair_going(s));
}
Box stair_tread_box(const Stair& s, double k) {
  Pt u = stair_direction(s), v = stair_normal(s);
  // Tread k reaches from k to k + 1 goings after the start, across the full width.
  double g = stair_going(s);
  return box_of(add(add(s.start, u, (k + 1) * g), v, -s.width / 2),
                add(add(s.start, u, k * g), v, s.width / 2));
}
Box stair_footprint_rect(const Stair& s) {
  Pt v = stair_normal(s);
  return box_of(add(s.end, v, s.width / 2), add(s.start, v, -s.width / 2));
}
Box stair_opening_rect(const Stair& s) {
  Pt u = stair_direction(s), v = stair_normal(s);
  double half = s.width / 2 + s.margin;
  // The opening leaves out the covered treads at the start: 4 of them at 0.25 m let it begin 1 m
  // into the run. The margin widens it to both sides but does not lengthen it.
  double c = stair_going(s) * static_cast<double>(s.covered);
  // The start-side corner first: std::min/std::max keep their first argument against a NaN.
  return box_of(add(add(s.start, u, c), v, -half), add(s.end, v, half));
}
std::optional<Box> stair_opening_rect(const gebaeude::House& house, std::size_t n) {
  // The opening in the plate of storey n belongs to the stair that starts one storey below, so
  // storey 0 has none.
  if (n < 1) return std::nullopt;
  for (const Stair& s : house.stairs)
    if (std::size_t(s.lower) + 1 == n) return stair_opening_rect(s);
  return std::nullopt;
}
double stair_void_area(const Stair& s) {
  Box b = stair_opening_rect(s);
  return (b.max_x - b.min_x) * (b.max_y - b.min_y);
}

std::vector<RoomDeduction> room_cutout_deductions(std::vector<raeume::DetectedRoom> rooms,
                                                  const std::optional<Box>& cutout) {
  std::vector<RoomDeduction> out;
  out.reserve(rooms.size());
  for (auto& r : rooms) {
    double e = cutout ? raeume::clipped_polygon_area(
                            r.outline, cutout->min_x, cutout->min_y, cutout->max_x, cutout->max_y)
                      : 0.0;
    // A room area that is not a number leaves the clipped area as it is.
    double d = std::min(e, r.area);
    out.push_back({std::move(r), d});
  }
  return out;
}

const Item* first_wall_in_box(const std::vector<Item>& items, Pt p, Pt q) {
  Box box = box_of(p, q);
  // Returns the first hit in list order as a pointer into the caller's list, valid only as long as
  // that list is unchanged.
  for (const Item& it : items)
    if (it.kind == gebaeude::Kind::wall && overlap(it, box)) return &it;
  return nullptr;
}

double stair_free_height(const Stair& s, const gebaeude::House& house) {
  // Clear height of the lower storey less the height climbed on the covered steps: 2.5 - 4 × 0.175
  // = 1.8. The storey index is not checked here, so callers need to have done so.
  return house.levels[s.lower].clear - stair_riser_height(s, house) * static_cast<double>(s.covered);
}

bool stair_meets_wall(const Stair& s, const gebaeude::House& house, const std::vector<Item>& active) {
  // Comes first because both storeys are indexed below.
  if (!has_storey_above(s, house)) return false;
  const Box run = stair_footprint_rect(s), opening = stair_opening_rect(s);
  // The run is tested against the walls it stands among, the opening against those of the storey
  // above.
  return first_wall_in_box(
             items_of(house, active, s.lower), {run.min_x, run.min_y}, {run.max_x, run.max_y}) ||
         first_wall_in_box(items_of(house, active, s.lower + 1),
                           {opening.min_x, opening.min_y},
                           {opening.max_x, opening.max_y});
}

grundlage::Result<void> check_stair_in_house(const Stair& s, const gebaeude::House& house,
                                             const std::vector<Item>& active) {
  using grundlage::fail;
  // Has to pass before anything else, since the riser height and the plates below rely on both
  // storeys.
  if (!has_storey_above(s, house)) return fail("Für den Austritt fehlt die nächste Ebene.");
  double len = stair_run_length(s);
  double going = stair_going(s);
  double riser = stair_riser_height(s, house);
  std::size_t rises = s.rises, covered = s.covered;
  // The lower limit on rises stands before rises - 2, which would wrap round for smaller unsigned
  // values. The limits are written as conditions to be met, so a NaN measure fails them.
  bool ok = rises >= 3 && rises <= 48 && covered <= rises - 2 && s.width >= 0.4 && s.width <= 4.0 &&
            s.margin >= 0 && s.margin <= 0.4 && len >= 0.5 && len <= 24 &&
            std::min(std::abs(s.end.x - s.start.x), std::abs(s.end.y - s.start.y)) <= 1e-8 && going >= 0.04 &&
            going <= 1.5 && riser >= 0.03 && riser <= 1.5;
  if (!ok) return fail("Laufrichtung, Breite, Länge und Stufenzahl prüfen. Nur achsparallele Läufe möglich.");
  if (!(stair_free_height(s, house) > 0)) return fail("Die Decke schneidet die Stufen. Öffnung verlängern.");
  struct Part {
    std::size_t storey;
    Box box;
    const char* plate_word;
    const char* wall_word;
  };
  // The same two tests run for the footprint on the lower storey and the opening on the upper one,
  // with separate words for the messages.
  const Part parts[] = {{s.lower, stair_footprint_rect(s), "Treppenlauf", "Lauf"},
                        {s.lower + 1, stair_opening_rect(s), "Öffnung", "Öffnung"}};
  for (const Part& p : parts) {
    std::string name = gebaeude::storey_label_for_messages(house, p.storey);
    const gebaeude::Plate& plate = house.levels[p.storey].plate;
    if (!platte::check_slab_cutout(plate.outline, p.box.min_x, p.box.min_y, p.box.max_x, p.box.max_y))
      return fail(name + " · " + p.plate_word + " liegt außerhalb oder am Rand der Platte.");
    const Item* wall = first_wall_in_box(
        items_of(house, active, p.storey), Pt{p.box.min_x, p.box.min_y}, Pt{p.box.max_x, p.box.max_y});
    if (wall)
      return fail(name + " · " + p.wall_word + " überschneidet Wand " + std::to_string(wall->id) + ".");
  }
  return {};
}

grundlage::Result<void> check_house_stairs(const gebaeude::House& house, const std::vector<Item>& active) {
  using grundlage::fail;
  // A house has one storey pair fewer than storeys, and each pair takes one stair, so 3 storeys
  // allow at most 2.
  if (house.stairs.size() >= house.levels.size() || house.stair_log.size() >= 101)
    return fail("Zu viele Treppen oder Änderungen.");
  for (std::size_t i = 0; i < house.stairs.size(); ++i) {
    const Stair& s = house.stairs[i];
    if (auto ok = check_stair_in_house(s, house, active); !ok) return ok;
    // Comparing with the earlier stairs is enough, as each pair of stairs is met once.
    for (std::size_t j = 0; j < i; ++j) {
      const Stair& e = house.stairs[j];
      if (e.lower == s.lower) return fail("Nur ein Lauf je Geschosspaar möglich.");
    }
    // Only the first stair that arrives on this storey counts; a second one is refused at its own turn.
    const auto below = std::find_if(house.stairs.begin(), house.stairs.end(), [&](const Stair& b) {
      return std::size_t(b.lower) + 1 == std::size_t(s.lower);
    });
    // The stair from the storey below leaves an opening in this floor, and the run starting here
    // must not lie over it. Touching edges are allowed.
    if (s.lower > 0 && below != house.stairs.end() &&
        strictly_overlap(stair_footprint_rect(s), stair_opening_rect(*below)))
      return fail("Der Treppenlauf überlagert die darunterliegende Öffnung.");
  }
  return {};
}

// Returns a new list and leaves the house as it is. Stairs starting on storey s are dropped, so an
// empty stair removes them and a given one replaces them. Sorting by lower storey restores the
// order after the new one is appended.
std::vector<Stair> set_storey_stair(const gebaeude::House& house, std::size_t s,
                                    const std::optional<Stair>& stair) {
  std::vector<Stair> out;
  for (const Stair& st : house.stairs)
    if (st.lower != s) out.push_back(st);
  if (stair) out.push_back(*stair);
  std::stable_sort(out.begin(), out.end(), [](const Stair& a, const Stair& b) { return a.lower < b.lower; });
  return out;
}

void append_stair_log(gebaeude::House& house, stufen::Log entry) {
  house.stair_log.push_back(std::move(entry));
  // The oldest entries are erased from the front, so the newest max_stair_log remain in order.
  if (house.stair_log.size() > max_stair_log)
    house.stair_log.erase(house.stair_log.begin(), house.stair_log.end() - max_stair_log);
}

}  // namespace ortval::bezug
