#pragma once
// The layer solids of a storey's item list, the entry points other modules call. Junctions are found
// among the walls of the one list only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/laserscan/modell/scan_walls.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/solids.hpp"

namespace ortval::schichten {

// Host id → its doors and windows in item-list order.
using OpeningsMap = std::unordered_map<std::uint32_t, std::vector<const Item*>>;
OpeningsMap openings_by_host(const Items& items);

using LayerMap = std::map<std::uint32_t, WallLayerSolids>;

// The storey of the first wall's id (first storey in the house's order whose list holds it), else the
// active storey; undetermined without a house or for an index past the storeys.
LayerStorey layer_storey_of(const projekt::Book& model, const std::vector<WallBuildUp>& walls);

// Every wall, or with only_one the wall with that id; a later wall with the same id replaces an earlier one.
LayerMap layer_solids_of_items(const Items& items, const projekt::Book& model, bool only_one,
                               std::uint32_t wall_id);
LayerMap layer_solids_all(const Items& items, const projekt::Book& model);
std::vector<std::pair<std::uint32_t, WallLayerSolids>> layer_solids_list(const Items& items,
                                                                         const projekt::Book& model);

// One wall on the active storey with the caller's openings; none for an item that is not an evaluable wall
// of the list.
std::optional<WallLayerSolids> wall_layer_solids_of_item(const Items& items, const projekt::Book& model,
                                                         const Item& wall,
                                                         const std::vector<const Item*>& openings);

// Every evaluable wall of the list in order with its layer boundary extents (outer face first, inner face
// last; see layer_boundary_extents), the junctions found among the list's walls.
using WallFacesVisit =
    std::function<void(const Item& wall, const std::vector<std::array<double, 2>>& extents)>;
void wall_layer_faces(const Items& items, const projekt::Book& model, const WallFacesVisit& visit);

// Wall id → (start, end) along the wall axis of the face a linked scan wall stands for: the inner face when
// the scan wall runs with the plan wall, the outer face when against it. Links past the scan model are
// ignored; a later wall with the same id replaces the earlier value.
using FaceExtents = std::map<std::uint32_t, std::pair<double, double>>;
void wall_face_extents_for_scan(const Items& items, const projekt::Book& model,
                                const laserscan::modell::ScanWallLinks& links,
                                const laserscan::modell::ScanModel& scan,
                                const laserscan::modell::ScanPlacement& placement, FaceExtents& result);

// The walls that may join the reference wall, in item order: the wall itself (by id) and every wall whose
// axis box, widened by 2e-7 m, holds one of its end points; build-ups that cannot be evaluated are left out.
std::vector<WallBuildUp> joining_wall_candidates(const Item& reference, const Items& items,
                                                 const projekt::Book& model);

// Intervals (low, high) along one line with the cuts removed one after another; remainders of 1e-8 m and
// less are dropped.
using Interval = std::pair<double, double>;
std::vector<Interval> subtract_intervals(std::vector<Interval> intervals, const std::vector<Interval>& cuts);

}  // namespace ortval::schichten
