/*
 * Checks a finished depth map against two further maps computed from partner images.
 * cross_check_depth_map first rebuilds the map's setup to confirm that it belongs to the given
 * solution, then picks the two partners and computes a map for each. Each measured cell is carried
 * into the world by cell_world_point and handed to probe_depth_map, which looks for agreeing
 * depths there. Progress and cancellation run through the one ProgressContext shared by both
 * passes.
 */
#include "Duzurazoruz/src/dichte/gegenprobe/cross.hpp"

#include <cmath>

#include "Duzurazoruz/src/dichte/karte/compute.hpp"
#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace duzurazoruz::dichte {
namespace {
namespace vec = raumlage::vec;
using grundlage::fail;
}  // namespace

std::optional<CrossSupport> probe_depth_map(const DepthMap& cross, const Vec3& point) {
  const Vec3 p = optik::world_to_camera(cross.pose, point);
  const double d = p[2];
  if (!(d > 1e-8) || !std::isfinite(d)) return std::nullopt;
  const auto pixel = optik::project_to_pixel(cross.lens, p);
  // Negative coordinates must go before the casts below, which cut toward zero and would put −0.5
  // into cell 0.
  if (!pixel || !std::isfinite((*pixel)[0]) || !std::isfinite((*pixel)[1]) || (*pixel)[0] < 0 ||
      (*pixel)[1] < 0)
    return std::nullopt;
  const double cs = static_cast<double>(cross.cell_size);
  const double gu = (*pixel)[0] / cs, gv = (*pixel)[1] / cs;
  if (gu >= static_cast<double>(cross.columns) || gv >= static_cast<double>(cross.rows)) return std::nullopt;
  const auto hc = static_cast<std::int64_t>(gu), hr = static_cast<std::int64_t>(gv);
  std::optional<CrossSupport> best;
  double best_value = 0;
  std::uint8_t agreeing = 0;
  for (std::int64_t r = hr - 1; r <= hr + 1; ++r)
    for (std::int64_t c = hc - 1; c <= hc + 1; ++c) {
      if (r < 0 || c < 0 || r >= static_cast<std::int64_t>(cross.rows) ||
          c >= static_cast<std::int64_t>(cross.columns))
        continue;
      const auto i = static_cast<std::uint64_t>(r) * cross.columns + static_cast<std::uint64_t>(c);
      if (!has_depth(cross.cells[i])) continue;
      const double w = depth_of(cross.cells[i]);
      const Vec2 centre = cell_center(cross, i);
      const double distance = std::hypot(centre[0] - (*pixel)[0], centre[1] - (*pixel)[1]);
      // A cell agrees within 1 percent of depth and 1.55 cells of distance. From the centre of a
      // cell this includes the diagonal neighbours at 1.41 cells. The negated form drops NaN as
      // well.
      if (!(std::abs(w / d - 1) <= 0.01) || !(distance <= 1.55 * cs)) continue;
      ++agreeing;
      // Adds percent of depth to distance in cells: depth 10.05 against 10 and 4 pixels at spacing
      // 8 give 0.5 + 0.5 = 1. The smallest sum wins, the earlier cell on a tie.
      const double value = std::abs(w / d - 1) * 100 + distance / cs;
      if (!best || value < best_value) {
        best_value = value;
        best = CrossSupport{cross.reference,
                            0,
                            static_cast<float>((w / d - 1) * 100),
                            static_cast<float>(distance),
                            i,
                            centre,
                            w};
      }
    }
  // One agreeing cell could be chance, so two are required; past this point `best` is set, and its
  // support, stored as 0 until now, gets the final count.
  if (agreeing < 2) return std::nullopt;
  best->support = agreeing;
  return best;
}

grundlage::Result<CrossCheck> cross_check_depth_map(const DepthMap& m, const Solution& solution,
                                                    const std::vector<GrayImage>& images,
                                                    ProgressContext& progress) {
  auto fresh = prepare_depth_map(solution, images, m.lens, m.reference, m.cell_size);
  if (!fresh) return std::unexpected(fresh.error());
  const DepthMap& f = fresh->map;
  // Exact comparison works because the same input takes the same steps to the same numbers. Cell
  // contents are left out, as the fresh map has no depths. Once the partner lists match, the
  // indices below are known to fit solution.poses.
  if (f.columns != m.columns || f.rows != m.rows || !(f.pose == m.pose) || f.partners != m.partners ||
      f.near != m.near || f.far != m.far || f.cells.size() != m.cells.size())
    return fail(kMismatchText);
  const Vec3& ref = m.pose.center;
  std::optional<std::array<std::uint64_t, 2>> views;
  double best = 0;
  for (std::uint64_t a : m.partners)
    for (std::uint64_t b : m.partners) {
      // Partners stand in choice order, so a < b takes each pair once, whichever comes first.
      if (!(a < b) || b >= images.size()) continue;
      const Vec3& ca = solution.poses[a].center;
      const Vec3& cb = solution.poses[b].center;
      // Favours two views far from each other and both away from the reference. Distances 4 and 6
      // to the reference and 8 between them give 0.75 · 4 + 8 = 11. If all centres coincide, no
      // value exceeds 0 and the check fails below.
      const double value = 0.75 * std::min(vec::norm(vec::sub(ca, ref)), vec::norm(vec::sub(cb, ref))) +
                           vec::norm(vec::sub(ca, cb));
      if (value > best) best = value, views = {a, b};
    }
  if (!views) return fail(kCamerasText);
  CrossCheck out;
  out.views = *views;
  const std::uint64_t steps = m.rows + 4, n = 2 * steps;
  out.checks.resize(m.cells.size());
  for (int k = 0; k < 2; ++k) {
    auto cross = compute_depth_map(solution, images, m.lens, (*views)[k], m.cell_size, progress, k);
    if (!cross) return std::unexpected(cross.error());
    out.valid[k] = count_valid_cells(*cross);
    for (std::uint64_t i = 0; i < m.cells.size(); ++i) {
      // Holds the position one step short of the pass's end, mainly to notice a cancel every 1024
      // cells. With 100 rows, steps is 104 and n 208: the passes report 103 and 207, and the final
      // call 208.
      if (i % 1024 == 0)
        if (auto ok = report_progress(progress, steps * (static_cast<std::uint64_t>(k) + 1) - 1, n); !ok)
          return std::unexpected(ok.error());
      if (const auto x = cell_world_point(m, i)) out.checks[i][k] = probe_depth_map(*cross, *x);
    }
  }
  if (auto ok = report_progress(progress, n, n); !ok) return std::unexpected(ok.error());
  return out;
}

}  // namespace duzurazoruz::dichte
