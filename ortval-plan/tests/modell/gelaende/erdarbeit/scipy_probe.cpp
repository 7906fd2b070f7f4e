// Prints, for a terrain text file and a plane "x y z sx sy", the existing triangles, cut and fill against
// the plane and the equal-volume height, as JSON for the scipy oracle script.
#include <cstdio>
#include <cstdlib>

#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"

int main(int argc, char** argv) {
  using namespace ortval::gelaende;
  if (argc != 7) return 2;
  auto text = read_source_text(argv[1]);
  if (!text) return 2;
  auto terrain = parse_terrain_csv(*text, "probe");
  if (!terrain) {
    std::fprintf(stderr, "%s\n", terrain.error().text.c_str());
    return 1;
  }
  const Grade grade{
      std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6])};
  auto result = compute_site_earthworks(*terrain, Target{grade});
  auto level = solve_formation_level(*terrain, grade, true);
  if (!result || !level) return 1;
  std::printf("{\"triangles\": [");
  const auto tris = *terrain_triangles(*terrain);
  for (std::size_t k = 0; k < tris.size(); ++k) {
    const auto c = triangle_corners(*terrain, tris[k]);
    std::printf("%s[[%.17g,%.17g,%.17g],[%.17g,%.17g,%.17g],[%.17g,%.17g,%.17g]]",
                k ? "," : "",
                c[0][0],
                c[0][1],
                c[0][2],
                c[1][0],
                c[1][1],
                c[1][2],
                c[2][0],
                c[2][1],
                c[2][2]);
  }
  const auto& t = result->earthwork.totals;
  std::printf("], \"cut\": %.17g, \"fill\": %.17g, \"level\": %.17g}\n", t.cut, t.fill, level->z);
  return 0;
}
