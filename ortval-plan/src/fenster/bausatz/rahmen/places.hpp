#pragma once
// The places list of the capture import dialog's places view: each place's path (and where a link leads),
// filtered by the view's normalised search text, with its files, measures and sides with evidence.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::rahmen {

struct PlaceSummary {
  std::size_t files{}, measures{}, sides_with_evidence{};  // of the six sides Nord … Unten
};
using PlaceSummaries = std::map<std::string, PlaceSummary, std::less<>>;

// The path from the topmost parent down (at most 13 names), then "   →  " and the linked place's path.
std::string capture_place_label(const aufnahme::Manifest& manifest, const aufnahme::Place& place);
// "{files} Datei(en)    ·    {measures} Maß(e)    ·    {sides} von 6 Seiten mit Beleg"; a place missing
// from the map counts zero.
std::string capture_place_summary(const PlaceSummaries& summaries, std::string_view place_id);
// The places shown for a search text (lower case, words joined by single blanks), in manifest order.
std::vector<const aufnahme::Place*> shown_capture_places(const aufnahme::Manifest& manifest,
                                                         std::string_view search);
// Draws the rows, or "Keine passenden Orte."; the number of rows drawn.
std::size_t capture_places_list(const aufnahme::Manifest& manifest, std::string_view search,
                                const PlaceSummaries& summaries);

}  // namespace ortval::rahmen