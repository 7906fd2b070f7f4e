#pragma once
// The measuring planes of a scan finding: the surface search and the three-point plane in the finding's
// plane record, its check, the cut edge of two planes and the corner points.
#include <array>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/flaechen/eckpunkt/corners.hpp"
#include "Duzurazoruz/src/flaechen/plane.hpp"
#include "Duzurazoruz/src/flaechen/surfaces.hpp"

namespace duzurazoruz::flaechen {

MeasuringPlane measuring_plane_from_fit(const SurfaceProof& fit);
SurfaceProof fit_from_measuring_plane(const MeasuringPlane& plane);

grundlage::Result<std::vector<MeasuringPlane>> search_measuring_planes(
    const std::vector<wolke::CloudPoint>& points, double tolerance, std::size_t max_planes,
    const grundlage::CancelFlag& flag);
grundlage::Result<MeasuringPlane> fit_surface_from_three_points(const std::vector<wolke::CloudPoint>& points,
                                                                const std::array<std::uint64_t, 3>& rows,
                                                                double tolerance);
grundlage::Result<void> check_measuring_plane(const MeasuringPlane& plane);
double tilt_from_vertical_deg(const MeasuringPlane& plane);
// The share of the raster's cells holding at least one point (over at least one cell) and their number.
struct GridOccupancy {
  double share{};
  std::uint64_t occupied{};
};
GridOccupancy plane_grid_occupancy(const MeasuringPlane& plane);
// origin + u · u-axis + v · v-axis.
Vec3 plane_point_at(const MeasuringPlane& plane, double u, double v);
std::optional<CutEdge> cut_edge_of_planes(const MeasuringPlane& a, const MeasuringPlane& b);
grundlage::Result<std::vector<SurfaceCorner>> find_corner_points(
    const std::vector<MeasuringPlane>& planes, const std::vector<wolke::CloudPoint>& points);

}  // namespace duzurazoruz::flaechen
