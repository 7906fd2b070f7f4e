/*
 * Turns a manifest's places and a map of counts into the rows of a searchable list. Drawing first
 * collects the matching places, then writes a label and a summary for each. Filter and rows share
 * one label function, so a search also finds a place by its link target's path.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/places.hpp"

#include <imgui.h>

#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::rahmen {

namespace {
// Only exactly 1 takes the singular: 0 gives "0 Dateien", 1 gives "1 Datei".
std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}
}  // namespace

std::string capture_place_label(const aufnahme::Manifest& manifest, const aufnahme::Place& place) {
  std::string label = aufnahme::place_path(manifest, place.id);
  if (place.to) label += "   →  " + aufnahme::place_path(manifest, *place.to);
  return label;
}

std::string capture_place_summary(const PlaceSummaries& summaries, std::string_view place_id) {
  const auto found = summaries.find(place_id);
  const PlaceSummary s = found == summaries.end() ? PlaceSummary{} : found->second;
  return counted(s.files, "Datei", "Dateien") + "    ·    " + counted(s.measures, "Maß", "Maße") +
         "    ·    " + std::to_string(s.sides_with_evidence) + " von 6 Seiten mit Beleg";
}

// The pointers refer into `manifest.areas`, so they hold only while the manifest lives and its
// areas stay unchanged. Only the label is lowered here; a capital letter in `search` would match
// nothing.
std::vector<const aufnahme::Place*> shown_capture_places(const aufnahme::Manifest& manifest,
                                                         std::string_view search) {
  std::vector<const aufnahme::Place*> shown;
  for (const aufnahme::Place& p : manifest.areas)
    if (search.empty() ||
        grundlage::text::full_lower(capture_place_label(manifest, p)).find(search) != std::string::npos)
      shown.push_back(&p);
  return shown;
}

std::size_t capture_places_list(const aufnahme::Manifest& manifest, std::string_view search,
                                const PlaceSummaries& summaries) {
  const std::vector<const aufnahme::Place*> shown = shown_capture_places(manifest, search);
  for (const aufnahme::Place* p : shown) {
    ImGui::PushID(p->id.c_str());
    text(capture_place_label(manifest, *p), 14, kInk, true);
    text(capture_place_summary(summaries, p->id), 12, kSlate);
    stuecke::spaced_separator(6);
    ImGui::PopID();
  }
  // With an empty search this appears only when the manifest has no areas.
  if (shown.empty()) text("Keine passenden Orte.", 12, kSlate);
  return shown.size();
}

}  // namespace ortval::rahmen
