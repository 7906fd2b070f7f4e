#pragma once
// Boundary evaluation: planar convex faces welded, repaired at T-junctions, stitched along shared edges
// and triangulated into a closed solid with named creases, volume, area and shells.
#include <span>

#include "Geometriekern/src/verschneiden/solid.hpp"

namespace geometriekern::verschneiden {

inline constexpr std::size_t kMaxBoundaryCorners = 80'000;

// Faces in coordinates relative to `origin`; corners within 4 * tolerance are one vertex. Draws the
// T-junction candidate tests from `budget`.
BodyResult<Solid> evaluate_boundary(std::span<const Face> faces, Point3 origin, double tolerance,
                                    SolidBudget& budget);
// Every directed edge once, each with its reverse, no index past the points; true for no facets.
bool is_closed(const Solid& solid);

}  // namespace geometriekern::verschneiden
