// The visibility pass of a depth map: a cell whose point a supporting partner sees more than 4 % behind the
// nearest point that partner sees at the same place is taken to be hidden there.
#include "Duzurazoruz/src/dichte/sicht/visibility.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace duzurazoruz::dichte {

// Works like a depth buffer per partner: the points of the map are projected into the partner, the
// smallest depth per grid slot is kept, and the partner's supported cells are then held against
// it. Step k is reported anew before each partner, so a failed report can end the pass between two
// partners.
grundlage::Result<void> finish_depth_map(DepthMap& map, const std::vector<DepthPartner>& partners,
                                         ProgressContext& progress, std::uint64_t k, std::uint64_t n) {
  namespace vec = raumlage::vec;
  // Runs first, so that a cell left without a depth here hides nothing below.
  mark_depth_edges(map);
  std::vector<bool> flagged(map.cells.size(), false);
  const double cs = static_cast<double>(map.cell_size);
  struct Seen {
    std::uint64_t cell, slot;
    double z;
  };
  std::vector<Seen> seen;
  for (const DepthPartner& partner : partners) {
    if (auto ok = report_progress(progress, k, n); !ok) return ok;
    std::vector<double> nearest(map.cells.size(), std::numeric_limits<double>::infinity());
    seen.clear();
    // The same bit that search_cell_depth sets for a supporting partner.
    const std::uint64_t bit = std::uint64_t{1} << (partner.index % 64);
    for (std::uint64_t i = 0; i < map.cells.size(); ++i) {
      if (!has_depth(map.cells[i])) continue;
      const MeasuredCell& cell = std::get<MeasuredCell>(map.cells[i]);
      const auto ray = optik::undistort_pixel(map.lens, cell_center(map, i));
      if (!ray) continue;
      // The ray has a third component of 1, so z is depth along the optical axis, not distance
      // along the ray.
      const Vec3 x = {(*ray)[0] * cell.z, (*ray)[1] * cell.z, cell.z};
      const Vec3 xp = vec::add(vec::mul(partner.rotation, x), partner.translation);
      const auto pixel = optik::project_to_pixel(map.lens, xp);
      if (!pixel) continue;
      const double u = (*pixel)[0], v = (*pixel)[1];
      // Written as a negation so that NaN is dropped too; the casts and the slot index below rely
      // on it.
      if (!(u >= 0 && u < static_cast<double>(map.columns) * cs && v >= 0 &&
            v < static_cast<double>(map.rows) * cs))
        continue;
      const std::uint64_t slot =
          static_cast<std::uint64_t>(u / cs) + static_cast<std::uint64_t>(v / cs) * map.columns;
      // Every projected cell may hide others, but only cells this partner supports are tested.
      nearest[slot] = std::min(nearest[slot], xp[2]);
      if (cell.views & bit) seen.push_back({i, slot, xp[2]});
    }
    // Needs the finished buffer: with a nearest depth of 2.00, a cell at 2.10 exceeds 2.08 and is
    // flagged.
    for (const Seen& s : seen)
      if (s.z > 1.04 * nearest[s.slot]) flagged[s.cell] = true;
  }
  // Applied only after the last partner, so the order of partners does not change the result.
  for (std::uint64_t i = 0; i < map.cells.size(); ++i)
    if (flagged[i]) map.cells[i] = DepthCell{DepthReason::hidden};
  return {};
}

}  // namespace duzurazoruz::dichte
