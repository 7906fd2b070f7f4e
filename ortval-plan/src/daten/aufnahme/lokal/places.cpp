/*
 * Climbs from the given place through its parents, collecting pointers to their names, then joins
 * them in reverse so that the outermost comes first.
 */
#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"

#include <algorithm>
#include <vector>

namespace ortval::aufnahme {

std::string place_path(const Manifest& manifest, std::string_view place_id) {
  std::vector<const std::string*> names;
  std::string_view id = place_id;
  // Thirteen names are the place and twelve ancestors, the longest chain check_places admits.
  while (names.size() < 13) {
    auto place = std::find_if(
        manifest.areas.begin(), manifest.areas.end(), [&](const Place& p) { return p.id == id; });
    if (place == manifest.areas.end()) break;
    names.push_back(&place->name);
    if (!place->parent) break;
    id = *place->parent;
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += " / ";
    path += **it;
  }
  return path;
}

}  // namespace ortval::aufnahme
