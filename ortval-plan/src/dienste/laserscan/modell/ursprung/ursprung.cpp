/*
 * Recognises a scan in earlier receipts and prepares the recipe for a new adoption.
 * default_scan_recipe ties it together: it proposes a placement from the frame, prefers an earlier
 * one for the same scan, frame and storey, and then builds one choice per room with the resulting
 * scale. Scans are matched by hash and summary, storeys by identity token, and rooms by the
 * reference rows of their walls. Nothing here changes the project or its receipts.
 */
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;
// Converts degrees, in which the frames give their angles, to the radians that cos and sin take.
constexpr double degree = 0.017453292519943295;

bool same_frame(const Frame& a, const Frame& b) {
  // Equal indexes come first, so the std::get calls on b cannot meet another alternative and
  // throw.
  if (a.index() != b.index()) return false;
  if (const auto* l = std::get_if<Local>(&a)) {
    const auto& m = std::get<Local>(b);
    return l->at[0] == m.at[0] && l->at[1] == m.at[1] && l->at[2] == m.at[2] && l->angle == m.angle;
  }
  if (const auto* g = std::get_if<Grid>(&a)) {
    const auto& h = std::get<Grid>(b);
    // Values are compared exactly, without tolerance: a slightly altered frame counts as a new
    // one, and its earlier placement is not reused.
    return g->code == h.code && g->height == h.height && g->placement == h.placement;
  }
  // A frame that is neither Local nor Grid has no values to compare, so the same kind is enough.
  return true;
}

}  // namespace

// Divided, not multiplied by 0.001: 2401 * 0.001 is 2.4010000000000002, and a stored recipe keeps that.
double round_mm(double v) {
  return std::round(v * 1000) / 1000;
}

bestand::Support compress_witness_rows(std::uint64_t face, std::span<const std::uint64_t> rows) {
  bestand::Support s{face, {}};
  // Rows 4, 5, 6, 9 give the runs 4 to 6 and 9 to 9. Nothing is sorted or merged: a repeated row
  // starts a run of its own. The test for the largest value keeps the + 1 from wrapping to 0,
  // which would let a row 0 join that run.
  for (std::uint64_t r : rows) {
    if (!s.spans.empty() && s.spans.back()[1] != std::numeric_limits<std::uint64_t>::max() &&
        r == s.spans.back()[1] + 1)
      s.spans.back()[1] = r;
    else
      s.spans.push_back({r, r});
  }
  return s;
}

std::string item_identity_token(const projekt::Book& project, std::uint32_t id) {
  return identitaet::identity_token_u32(project.identities, "item", id);
}

bool same_scan(const Scan& a, const Scan& b) {
  return a.hash == b.hash && scan_info_equals(a.info, b.info);
}

std::string active_storey_token(const projekt::Book& project) {
  return identitaet::identity_token_u64(project.identities, "storey", projekt::active_storey(project));
}

double active_elevation(const projekt::Book& project) {
  return bezug::active_storey_elevation(project.house);
}

bool scan_room_already_adopted(const Stock& receipts, const Bundle& bundle, std::size_t i,
                               const projekt::Book& project) {
  // An index past the bundle's rooms throws here through at().
  const bestand::Room& mine = bundle.rooms.at(i);
  const std::string level = active_storey_token(project);
  for (const auto& receipt : receipts) {
    const Snapshot& s = receipt->snapshot;
    if (!same_scan(s.basis.scan, bundle.scan) || s.level != level) continue;
    // The bound covers both lists, as the recipe's choice and the room are read with the same
    // index.
    for (std::size_t j = 0; j < s.basis.rooms.size() && j < s.recipe.rooms.size(); ++j) {
      if (!s.recipe.rooms[j].keep) continue;
      const bestand::Room& theirs = s.basis.rooms[j];
      if (theirs.walls.size() != mine.walls.size()) continue;
      // The order of the walls does not matter; with equal counts, each wall here must find one
      // there with the same reference row. Rows can be compared because both rooms come from the
      // same scan.
      bool all = std::all_of(mine.walls.begin(), mine.walls.end(), [&](const bestand::Wall& w) {
        return std::any_of(theirs.walls.begin(), theirs.walls.end(), [&](const bestand::Wall& v) {
          return v.plane.reference.row == w.plane.reference.row;
        });
      });
      if (all) return true;
    }
  }
  return false;
}

std::optional<Transform> find_previous_scan_placement(const Stock& receipts, const Bundle& bundle,
                                                      const projekt::Book& project) {
  const std::string level = active_storey_token(project);
  // Walks from the back, so the receipt added last wins when several match.
  for (auto it = receipts.rbegin(); it != receipts.rend(); ++it) {
    const Snapshot& s = (*it)->snapshot;
    if (same_scan(s.basis.scan, bundle.scan) && same_frame(s.basis.frame, bundle.frame) && s.level == level)
      return s.recipe.transform;
  }
  return std::nullopt;
}

std::optional<double> plan_content_right_edge(std::span<const gebaeude::Item> items,
                                              const std::vector<baukoerper::Body>& bodies) {
  std::optional<double> right;
  // A NaN candidate is passed over, so one broken item cannot hide the others' edge.
  auto take = [&](double x) {
    if (!std::isnan(x)) right = right ? std::max(*right, x) : x;
  };
  for (const gebaeude::Item& it : items) {
    // Both ends are tried because an item may be drawn in either direction. The full thickness is
    // added whatever way the item runs, so the edge may lie further right than the drawing but not
    // short of it.
    take(it.a.x + it.thick);
    take(it.b.x + it.thick);
  }
  for (const baukoerper::Body& b : bodies)
    for (const Pt& p : b.ring) take(p.x);
  // Stays empty when there are no items or rings, which the placement below takes as an empty
  // drawing.
  return right;
}

grundlage::Result<Transform> suggest_scan_placement(const projekt::Book& project,
                                                    std::span<const gebaeude::Item> items, const Frame& frame,
                                                    const std::vector<bestand::Room>& rooms) {
  if (rooms.empty()) return grundlage::fail("Mindestens einen Bereich ableiten.");
  double minx = std::numeric_limits<double>::infinity(), maxy = -std::numeric_limits<double>::infinity();
  for (const bestand::Room& r : rooms)
    for (const bestand::Wall& w : r.walls)
      for (const auto& p : {w.a, w.b}) minx = std::min(minx, p[0]), maxy = std::max(maxy, p[1]);
  Transform t;
  // The origin is the corner in scan coordinates; t.at, set in each branch below, is the plan
  // point it lands on.
  t.origin = {minx, maxy};
  if (std::holds_alternative<Station>(frame)) {
    t.scale = 1;
    t.angle = 0;
    t.aligned = false;
    // Shifts the scan so that the floor of the first room lies on the active storey's elevation.
    t.z = active_elevation(project) - rooms[0].floor;
    auto right = plan_content_right_edge(items, project.volumes.bodies);
    // Rounded up to a whole metre: a right edge of 7.2 gives 9, which leaves 1.8, and 7.5 gives 9
    // with exactly 1.5. An empty drawing starts at 0.
    t.at = right ? Pt{std::ceil(*right + 1.5), 0.0} : Pt{0.0, 0.0};
  } else if (const auto* l = std::get_if<Local>(&frame)) {
    double c = std::cos(l->angle * degree), s = std::sin(l->angle * degree);
    t.scale = 1;
    t.angle = l->angle;
    t.z = l->at[2];
    t.aligned = true;
    // Rotates the corner and adds the frame's position, with y turned round because plan y runs
    // against scan y. At angle 0 and position (10, 20), the corner (1, 4) lands on (11, 16).
    t.at = {l->at[0] + c * minx - s * maxy, l->at[1] - (s * minx + c * maxy)};
  } else {
    const vermessung::Placement& p = std::get<Grid>(frame).placement;
    double c = std::cos(p.angle * degree), s = std::sin(p.angle * degree), k = p.scale;
    // The placement is applied backwards, from grid to local: subtract the grid point, rotate by
    // the opposite angle, divide by the scale. With angle 0, scale 2, grid point (100, 200) and
    // local point (0, 0), the corner (104, 206) lands on (2, -3). Scale and angle below are
    // inverted for the same reason.
    double dx = minx - p.grid[0], dy = maxy - p.grid[1];
    t.at = {p.local[0] + (s * dy + c * dx) / k, p.local[1] + (s * dx - c * dy) / k};
    t.z = p.local[2] - p.grid[2];
    t.scale = 1 / k;
    t.angle = -p.angle;
    t.aligned = true;
  }
  // Every branch ends here, so a proposal has to keep the same limits that check_scan_receipts
  // later demands of a stored recipe.
  if (auto ok = check_transform_limits(t); !ok) return std::unexpected(ok.error());
  return t;
}

Choice default_area_choice(std::size_t index, const bestand::Room& room, double scale) {
  Choice c;
  c.keep = index == 0;
  c.name = "Bereich " + std::to_string(index + 1);
  c.slab = room.closed && room.base.has_value();
  c.ceiling = room.closed && room.ceiling.has_value();
  c.height = round_mm(room.height);
  // Both thicknesses are set even when the slab or ceiling is off, so switching one on later finds
  // a value.
  c.lower = 0.2;
  c.upper = 0.18;
  for (const bestand::Wall& w : room.walls) {
    Shape shape{true, {0, 0}, 0.24, {}};
    for (std::size_t k = 0; k < w.gaps.size(); ++k) {
      const bestand::Opening& o = w.gaps[k];
      Cut cut;
      // Ties the cut to its scan opening by position; check_room_records refuses a source beyond
      // the wall's gaps.
      cut.source = k;
      cut.label = GapLabel::open;  // a gap stays unclear until its review or the user says otherwise
      // Only lengths along the wall take the scale; sill and height stay as measured. With scale
      // 0.5, an opening from 2 to 4 starts at 1 and is 1 wide.
      cut.start = round_mm(scale * o.start);
      cut.width = round_mm(scale * (o.end - o.start));
      cut.sill = round_mm(o.sill);
      cut.height = round_mm(o.head - o.sill);
      shape.cuts.push_back(std::move(cut));
    }
    c.walls.push_back(std::move(shape));
  }
  c.end = {0, 0};
  return c;
}

grundlage::Result<Recipe> default_scan_recipe(const projekt::Book& project,
                                              std::span<const gebaeude::Item> items, const Bundle& bundle) {
  // The proposal is made even when an earlier placement exists, so its failure, for example
  // without rooms, ends the whole call.
  auto t = suggest_scan_placement(project, items, bundle.frame, bundle.rooms);
  if (!t) return std::unexpected(t.error());
  if (auto previous = find_previous_scan_placement(project.stock, bundle, project)) *t = *previous;
  Recipe r{*t, {}};
  // Must follow the replacement above, so that the cuts are scaled with the placement really used.
  append_default_choices(r.rooms, bundle.rooms, 0, t->scale);
  return r;
}

void append_default_choices(std::vector<Choice>& choices, std::span<const bestand::Room> rooms, std::size_t k,
                            double scale) {
  // The index counts from the start of the list, not from k: with k = 3 the first room added is
  // "Bereich 4" and is not kept. A k at or past the end adds nothing.
  for (std::size_t i = k; i < rooms.size(); ++i) choices.push_back(default_area_choice(i, rooms[i], scale));
}

}  // namespace ortval::laserscan::modell
