#pragma once
// The triangulated terrain of a site: the one gate every terrain passes (`terrain_triangles`), the small
// plan queries on a terrain and its plot boundary, and the terrain text with its file helpers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/daten/gelaende/target.hpp"

namespace ortval::gelaende {

using gebaeude::Pt;
// Point positions (a, b, c) with a < b, a < c, counter-clockwise in the x/y frame.
using Triangle = std::array<std::size_t, 3>;
using Corner = std::array<double, 3>;  // x, y, z

// The positions of the boundary points in boundary order; the terrain must be checked.
std::vector<Pt> boundary_points(const Terrain& terrain);
std::array<Corner, 3> triangle_corners(const Terrain& terrain, const Triangle& triangle);
// The height from the first triangle in list order whose barycentric weights are all ≥ −1e-8.
std::optional<double> terrain_height_at(const Terrain& terrain, const std::vector<Triangle>& triangles,
                                        double x, double y);
// The sloped area, m².
double terrain_surface_area(const Terrain& terrain, const std::vector<Triangle>& triangles);

// Even-odd rule; a point within 1e-8 of an edge is inside. An empty polygon holds nothing.
bool point_in_polygon(double x, double y, const std::vector<Pt>& polygon);
// Touching the outer boundary from inside is allowed, leaving it between two of its corners is not.
bool polygon_inside_polygon(const std::vector<Pt>& inner, const std::vector<Pt>& outer);

// The full terrain check and its constrained greedy triangulation over the plot: boundary edges and break
// lines are triangle edges, and the triangles cover the plot without gaps.
grundlage::Result<std::vector<Triangle>> terrain_triangles(const Terrain& terrain);

struct ShadedTriangle {
  std::array<Corner, 3> corners{};
  std::array<std::uint8_t, 3> rgb{};
};
// Lighter for higher ground, in 28 steps of the mean height.
std::vector<ShadedTriangle> shade_terrain_triangles(const Terrain& terrain,
                                                    const std::vector<Triangle>& triangles);

// A coordinate field: decimal point or comma, finite, at most 100000 in size.
grundlage::Result<double> parse_terrain_number(std::string_view field);
// The terrain text ("P;ID;X;Y;Z", "B;ID;ID", "G;ID;ID;ID;…"), all or nothing; the terrain passes
// `terrain_triangles` before it is returned.
grundlage::Result<Terrain> parse_terrain_csv(std::string_view text, std::string_view source);

// The example courtyard: a 4 × 4 grid over a 24 m × 20 m plot with its raised row y = 3 and three break
// lines, as terrain text; and the site built from it through the reader, with three building variants.
std::string courtyard_terrain_text();
Site build_courtyard_terrain_examples();

// Every occurrence of either character replaced by one blank: a note kept on one line.
std::string replace_line_breaks(std::string_view text, std::array<char, 2> breaks);

// A source file of at most 8 MiB of UTF-8.
grundlage::Result<std::string> read_source_text(const std::string& path);
// A new file (never replacing one), written and forced to the device; a failed write leaves no file.
grundlage::Result<void> write_new_file(const std::string& path, std::string_view bytes);

}  // namespace ortval::gelaende
