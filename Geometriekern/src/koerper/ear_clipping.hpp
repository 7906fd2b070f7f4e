#pragma once
// Ear-clipping triangulation of a polygon with holes, as the caps of bodies and prisms need it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace geometriekern::koerper {

// `coords` holds x, y of the outside ring followed by the holes; `hole_starts` the first vertex index of
// each hole. Returns vertex index triples, or nothing when a hole cannot be bridged. Collinear vertices may
// be left out of every triangle (T-junctions), and a polygon that defeats the clipper gives fewer triangles.
std::optional<std::vector<std::array<std::uint32_t, 3>>> ear_clip(std::span<const double> coords,
                                                                  std::span<const std::uint32_t> hole_starts);
// The same into `out`, in the storage it holds; false when a hole cannot be bridged.
bool ear_clip_into(std::span<const double> coords, std::span<const std::uint32_t> hole_starts,
                   std::vector<std::array<std::uint32_t, 3>>& out);

}  // namespace geometriekern::koerper
