#pragma once
// How the places of a capture project are shown: the path from the topmost place down.
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::aufnahme {

// The names of the place and of its parents, at most 13, the outermost first, joined with " / "; empty
// when the manifest has no such place. A parent chain that loops ends at the thirteenth name.
std::string place_path(const Manifest& manifest, std::string_view place_id);

}  // namespace ortval::aufnahme
