/*
 * Runs the chain from an item list to layer solids: evaluate the walls, find their junctions, fix
 * the storey, then build the solids of each wall. Junctions, extents and solids address a wall by
 * its index in the evaluated list, so one call must use the same list, in the same order,
 * throughout. The single-wall entry shortens that list first, while the scan function needs only
 * the boundary extents and builds no solids. Interval subtraction stands apart as a plain helper.
 */
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"

namespace ortval::schichten {
namespace {

LayerStorey storey_at(const gebaeude::House& house, std::size_t n) {
  if (n >= house.levels.size()) return {};
  return {&house.levels[n], n == 0 ? StoreyPosition::lowest : StoreyPosition::other};
}

}  // namespace

// The map holds pointers into the item list, so the list must outlive it and must not be changed
// meanwhile.
OpeningsMap openings_by_host(const Items& items) {
  OpeningsMap map;
  for (const Item& it : items)
    if (it.kind == gebaeude::Kind::door || it.kind == gebaeude::Kind::window) map[it.host].push_back(&it);
  return map;
}

// The first wall decides for the whole list, so the items passed in should belong to one storey.
LayerStorey layer_storey_of(const projekt::Book& model, const std::vector<WallBuildUp>& walls) {
  if (!model.house || walls.empty()) return {};
  return storey_at(*model.house, gebaeude::storey_of(*model.house, walls.front().item->id));
}

LayerMap layer_solids_of_items(const Items& items, const projekt::Book& model, bool only_one,
                               std::uint32_t wall_id) {
  LayerMap out;
  const auto walls = wall_build_ups(items, model);
  if (walls.empty()) return out;
  const auto openings = openings_by_host(items);
  // Junctions are found among all walls even when only_one is set; otherwise the one wall would be
  // built as if it stood alone.
  const auto junctions = find_wall_junctions(walls);
  const LayerStorey storey = layer_storey_of(model, walls);
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const std::uint32_t id = walls[i].item->id;
    if (only_one && id != wall_id) continue;
    SolidsContext ctx{walls, junctions, i, {}, model, storey};
    if (auto o = openings.find(id); o != openings.end()) ctx.openings = o->second;
    out.insert_or_assign(id, wall_layer_solids(ctx));
  }
  return out;
}

LayerMap layer_solids_all(const Items& items, const projekt::Book& model) {
  return layer_solids_of_items(items, model, false, 0);
}

std::vector<std::pair<std::uint32_t, WallLayerSolids>> layer_solids_list(const Items& items,
                                                                         const projekt::Book& model) {
  auto map = layer_solids_all(items, model);
  std::vector<std::pair<std::uint32_t, WallLayerSolids>> out;
  out.reserve(map.size());
  // The map is a local copy, so its solids can be moved out; the list comes out in ascending wall
  // id.
  for (auto& [id, s] : map) out.emplace_back(id, std::move(s));
  return out;
}

std::optional<WallLayerSolids> wall_layer_solids_of_item(const Items& items, const projekt::Book& model,
                                                         const Item& wall,
                                                         const std::vector<const Item*>& openings) {
  // Only walls that can touch this one bear on its junctions; the order of the list is kept.
  const auto walls = joining_wall_candidates(wall, items, model);
  // The index counts within the shortened candidate list, the same list the junctions are found
  // in. The list size serves as "not found", which happens when the wall could not be evaluated.
  std::size_t index = walls.size();
  for (std::size_t i = 0; i < walls.size(); ++i)
    if (walls[i].item->id == wall.id) {
      index = i;
      break;
    }
  if (index == walls.size()) return std::nullopt;
  const auto junctions = find_wall_junctions(walls);
  LayerStorey storey;
  // The storey is taken from the active index and not looked up by wall id, as layer_storey_of
  // does it.
  if (model.house) storey = storey_at(*model.house, model.house->active);
  return wall_layer_solids({walls, junctions, index, openings, model, storey});
}

void wall_layer_faces(const Items& items, const projekt::Book& model, const WallFacesVisit& visit) {
  const auto walls = wall_build_ups(items, model);
  if (walls.empty()) return;
  const auto junctions = find_wall_junctions(walls);
  for (std::size_t i = 0; i < walls.size(); ++i)
    visit(*walls[i].item, layer_boundary_extents(walls, junctions[i], i));
}

void wall_face_extents_for_scan(const Items& items, const projekt::Book& model,
                                const laserscan::modell::ScanWallLinks& links,
                                const laserscan::modell::ScanModel& scan,
                                const laserscan::modell::ScanPlacement& placement, FaceExtents& result) {
  auto unit = [](Pt from, Pt to) {
    // The lower bound on the length prevents a division by zero: coincident points give the
    // direction (0, 0).
    const double dx = to.x - from.x, dy = to.y - from.y, len = std::max(std::hypot(dx, dy), 1e-12);
    return Pt{dx / len, dy / len};
  };
  wall_layer_faces(items, model, [&](const Item& wall, const std::vector<std::array<double, 2>>& extents) {
    const auto link = links.find(wall.id);
    // Both indices of a link are checked before use, since links and scan model arrive separately
    // and an index may point past the lists.
    if (link == links.end() || link->second.element >= scan.elements.size()) return;
    const auto& element = scan.elements[link->second.element];
    if (link->second.wall >= element.walls.size()) return;
    const auto& scan_wall = element.walls[link->second.wall];
    const Pt dw = unit(wall.a, wall.b);
    const Pt ds = unit(placement.to_plan(scan_wall.start), placement.to_plan(scan_wall.end));
    std::array<double, 2> face{0, 0};
    // The sign of the dot product tells whether both walls run the same way. Zero, as for a scan
    // wall without length, counts as the same way and picks the inner face.
    if (!extents.empty()) face = dw.x * ds.x + dw.y * ds.y >= 0 ? extents.back() : extents.front();
    // The end value is an offset from b, so the wall length is added: extents of (-0.1, 0.2) on a
    // 5 m wall give (-0.1, 5.2).
    result.insert_or_assign(
        wall.id, std::pair{face[0], std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y) + face[1]});
  });
}

std::vector<WallBuildUp> joining_wall_candidates(const Item& reference, const Items& items,
                                                 const projekt::Book& model) {
  constexpr double widen = 0.0000002;
  // std::min and std::max pass over a NaN operand, so each end is compared on its own: NaN fails.
  auto in_span = [&](double a, double b, double v) {
    return (a <= b ? a - widen <= v && v <= b + widen : b - widen <= v && v <= a + widen) && a == a && b == b;
  };
  // A wall along y = 0 has a box without height. The widening still admits an end point at y =
  // 1e-7, while one at 3e-7 falls outside. For a slanted wall the box covers more than the axis,
  // so this is only a preselection.
  auto in_box = [&](const Item& w, Pt p) { return in_span(w.a.x, w.b.x, p.x) && in_span(w.a.y, w.b.y, p.y); };
  std::vector<WallBuildUp> out;
  for (const Item& it : items) {
    if (it.kind != gebaeude::Kind::wall) continue;
    if (it.id != reference.id && !in_box(it, reference.a) && !in_box(it, reference.b)) continue;
    if (auto w = evaluate_wall_build_up(it, model)) out.push_back(std::move(*w));
  }
  return out;
}

// Each cut works on what the previous ones left. Starting from (0, 5), the cut (1, 2) leaves (0,
// 1) and (2, 5), and the cut (4, 6) then leaves (0, 1) and (2, 4).
std::vector<Interval> subtract_intervals(std::vector<Interval> current, const std::vector<Interval>& cuts) {
  constexpr double keep = 0.00000001;
  for (const auto& [e, f] : cuts) {
    std::vector<Interval> next;
    next.reserve(current.size() + 1);
    for (const auto& [g, h] : current) {
      // A cut that only touches an end leaves the interval unchanged, and the minimum length is
      // not applied to it.
      if (f <= g || e >= h) {
        next.emplace_back(g, h);
        continue;
      }
      if (e > g + keep) next.emplace_back(g, e);
      if (f + keep < h) next.emplace_back(f, h);
    }
    current = std::move(next);
  }
  return current;
}

}  // namespace ortval::schichten
