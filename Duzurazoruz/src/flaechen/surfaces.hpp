#pragma once
// Measuring surfaces ("Messflächen") in scan points: a deterministic random-sample search for the
// best-supported plane of the remaining points, refined by least squares into a fit with its supporting
// points, coverage grid and deviations, pass after pass.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::flaechen {

using Point3 = std::array<double, 3>;

struct SurfacePlane {
  Point3 origin{};
  Point3 normal{};  // unit
};

struct SurfaceProof {
  std::optional<std::array<std::uint64_t, 3>> seed;  // records the user picked on the surface
  std::vector<std::uint32_t> grid;                   // point counts, row by row
  std::uint64_t columns{}, rows{};
  std::vector<std::uint64_t> ids;  // records of the supporting points, strictly ascending
  Point3 origin{}, normal{}, axis_u{}, axis_v{};
  double u_min{}, v_min{}, u_max{}, v_max{};
  double rms{}, p95{}, max_distance{};
  double tolerance{};
  friend bool operator==(const SurfaceProof&, const SurfaceProof&) = default;
};

inline constexpr std::size_t kMaxSurfacePoints = 131'072;

// The distinct points ordered by record; refuses bad input and conflicting records.
grundlage::Result<std::vector<wolke::CloudPoint>> prepare_measuring_points(
    const std::vector<wolke::CloudPoint>& points, double tolerance);
std::optional<SurfacePlane> plane_from_three_points(const Point3& a, const Point3& b, const Point3& c);
double point_plane_distance(const SurfacePlane& plane, const Point3& p);
double surface_coverage_ratio(const SurfaceProof& fit);
// The principal-axes plane of the connected patch of points near the hypothesis, refined pass by pass until
// its support settles; nothing where the patch is too small, too narrow or not flat.
std::optional<SurfaceProof> fit_surface(const std::vector<wolke::CloudPoint>& points,
                                        const SurfacePlane& hypothesis, double tolerance,
                                        const std::optional<std::array<std::uint64_t, 3>>& seed);
grundlage::Result<void> check_surface_proof(const SurfaceProof& fit);

grundlage::Result<std::vector<SurfaceProof>> find_measuring_surfaces(
    const std::vector<wolke::CloudPoint>& points, double tolerance, std::size_t max_surfaces,
    const grundlage::CancelFlag& flag);

}  // namespace duzurazoruz::flaechen
