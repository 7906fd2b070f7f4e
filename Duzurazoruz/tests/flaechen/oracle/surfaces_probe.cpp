// Reads "tolerance" and then "x y z" lines (records count from 1) on standard input, runs the surface
// search and the corner points over them and prints what they found as JSON, for the oracle script.
#include <cstdio>
#include <iostream>
#include <vector>

#include "Duzurazoruz/src/flaechen/eckpunkt/corners.hpp"

// Exits with 2 only if no tolerance can be read; a failed search still exits with 0 and is
// reported in the JSON.
int main() {
  using namespace duzurazoruz;
  double tolerance = 0;
  if (!(std::cin >> tolerance)) return 2;
  std::vector<wolke::CloudPoint> points;
  // Reading ends at the first token that is no number or at an incomplete triple, whose values are
  // dropped. The size is taken before the push, so the first point gets record 1.
  double x, y, z;
  while (std::cin >> x >> y >> z) points.push_back({x, y, z, points.size() + 1, 0, 0});
  auto surfaces = flaechen::find_measuring_surfaces(points, tolerance, 24, nullptr);
  if (!surfaces) {
    std::printf("{\"error\": \"%s\"}\n", surfaces.error().text.c_str());
    return 0;
  }
  auto corners = flaechen::find_surface_corners(*surfaces, points);
  std::printf("{\"surfaces\": [");
  for (std::size_t s = 0; s < surfaces->size(); ++s) {
    const auto& f = (*surfaces)[s];
    // 17 significant digits let the reader recover the exact double.
    std::printf("%s{\"normal\": [%.17g, %.17g, %.17g], \"origin\": [%.17g, %.17g, %.17g], \"support\": [",
                s ? ", " : "",
                f.normal[0],
                f.normal[1],
                f.normal[2],
                f.origin[0],
                f.origin[1],
                f.origin[2]);
    for (std::size_t i = 0; i < f.ids.size(); ++i)
      std::printf("%s%llu", i ? ", " : "", static_cast<unsigned long long>(f.ids[i]));
    std::printf("]}");
  }
  std::printf("], \"corners\": [");
  // A refused corner search leaves this array empty, while the surfaces already printed stay valid
  // output.
  if (corners)
    for (std::size_t c = 0; c < corners->size(); ++c) {
      const auto& k = (*corners)[c];
      // These surface numbers count from 1: number 1 is entry 0 of the "surfaces" array above.
      std::printf("%s{\"surfaces\": [%llu, %llu, %llu], \"point\": [%.17g, %.17g, %.17g]}",
                  c ? ", " : "",
                  static_cast<unsigned long long>(k.surfaces[0]),
                  static_cast<unsigned long long>(k.surfaces[1]),
                  static_cast<unsigned long long>(k.surfaces[2]),
                  k.point[0],
                  k.point[1],
                  k.point[2]);
    }
  // The key is written in both cases; an empty text tells "no corners found" from a refusal.
  std::printf("], \"corner_error\": \"%s\"}\n", corners ? "" : corners.error().text.c_str());
  return 0;
}
