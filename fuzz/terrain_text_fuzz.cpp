// The terrain text of a site ("P;…", "B;…", "G;…"). A refusal must say something; a terrain taken has
// passed the triangulation gate, and its written form reads back to the same terrain.
#include <cstdint>

#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"

using fuzzing::require;
using namespace ortval::gelaende;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto terrain = parse_terrain_csv(fuzzing::text_of(data, size), "gelaende.csv");
  if (!terrain) {
    require(!terrain.error().text.empty());
    return 0;
  }
  require(terrain_triangles(*terrain).has_value());
  auto back = parse_terrain_csv(write_terrain_csv(*terrain), "gelaende.csv");
  require(back.has_value() && *back == *terrain);
  return 0;
}
