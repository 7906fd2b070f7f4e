/*
 * Prepares what the camera-path panel and the lens page show, and carries out the two changes the
 * lens page leads to. camera_path_panel and lens_page only read the window and return lines plus
 * flags for the buttons; without an open series they return an empty result. assign_profile_lens
 * and release_series_lens write to the open series. A camera path was computed with the lens in
 * force at the time, so both drop it, along with running depth work, before the lens changes.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/optik.hpp"

#include <array>
#include <optional>

#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/karte.hpp"
#include "ortval-plan/src/zustand/kamera/profildienst/profildienst.hpp"

namespace ortval::bildserie {

using Tone = CheckLine::Tone;

// The flags stay false unless a lens is present, and `enabled` also needs a link. With a lens but
// no link the button is therefore shown but cannot be clicked.
CameraPathPanel camera_path_panel(const SeriesWindow& w) {
  CameraPathPanel panel;
  if (!w.open_series) return panel;
  const Selection& s = w.open_series->selection;
  std::uint64_t views = 0, points = 0;
  for (const Observation& f : s.frames) views += !f.reason;
  for (const Link& l : s.links) {
    const std::size_t n = l.pair.inliers.size(), removed = l.removed.positions.size();
    // The counts are unsigned, so the subtraction is guarded: 120 inliers with 7 removed add 113,
    // while 5 inliers with 6 removed add 0 instead of wrapping to a huge number.
    points += removed >= n ? 0 : n - removed;
  }
  CheckLine heading{"Kameraweg und Raumpunkte", Tone::ink, 19, 8};
  heading.semibold = true;
  panel.lines.push_back(std::move(heading));
  panel.lines.push_back({std::to_string(views) + " verbundene Ansichten   ·   " +
                             std::to_string(s.links.size()) + " Bildpaare   ·   " + std::to_string(points) +
                             " Punkte zugeordnet",
                         Tone::ink,
                         14});
  panel.lines.emplace_back(
      "Aus dem Blickwinkel verschiedener Aufnahmen berechnet CAD die räumliche Lage der gemeinsamen "
      "Punkte und der Kameras. Ein Standortwechsel ist dafür erforderlich.",
      Tone::grey,
      12,
      6);
  panel.lens = s.lens.has_value();
  if (panel.lens) {
    panel.lines.push_back({"Optik   " + s.profile.value_or("Manuell"), Tone::ink, 13});
    panel.lines.emplace_back(
        "Die Strecke von der ersten zur zweiten Kamera bildet die Einheit. Ohne gemessene Referenz "
        "bleiben Längen relativ.",
        Tone::grey,
        12,
        10);
    panel.enabled = !s.links.empty();
  } else {
    panel.lines.push_back({"Für die Berechnung fehlt ein Kameraprofil.", Tone::red, 12});
  }
  return panel;
}

// The returned `offered` points into `cameras.items`, so the page must not be used after the
// catalog is changed or destroyed.
LensPage lens_page(const SeriesWindow& w, const kamera::Catalog& cameras) {
  LensPage page;
  if (!w.open_series) return page;
  const Selection& s = w.open_series->selection;
  page.lines.push_back({"Optik und Auflösung", Tone::ink, 17});
  page.lines.push_back({s.profile.value_or("Kein Kameraprofil zugeordnet."), Tone::grey, 12});
  for (const Observation& f : s.frames)
    if (!f.reason) {
      page.lines.push_back({"Erste Ansicht · " + std::to_string(f.original[0]) + " × " +
                                std::to_string(f.original[1]) + " px   Abgleich · " +
                                std::to_string(f.quality.size[0]) + " × " +
                                std::to_string(f.quality.size[1]) + " px",
                            Tone::grey,
                            12});
      break;
    }
  // An example series ends here: no profile is offered, no release button is set and note_at stays
  // empty.
  if (s.example) {
    page.lines.emplace_back(
        "Das Profil mit 700 px Brennweite gehört ausschließlich zu diesem Beispiel.", Tone::grey, 12, 8);
    return page;
  }
  // Covers an empty catalog as well as an index that names no profile.
  if (cameras.active >= cameras.items.size()) {
    page.lines.emplace_back(
        "Unter Aufmaß → Kameraprofil die Optik kalibrieren. Die Bildpaare können auch ohne bekanntes "
        "Profil verglichen werden.",
        Tone::grey,
        12,
        8);
  } else {
    const kamera::Profile& active = cameras.items[cameras.active];
    page.lines.push_back({"Aktives Profil · " + active.label, Tone::ink, 14, 8});
    bool fits = true;
    // The profile's own check runs once per image size, not once per photo.
    std::optional<std::array<std::uint32_t, 2>> checked;
    for (const Observation& f : s.frames) {
      // An empty `checked` equals no size, so the first used image is always checked. Only the
      // size checked last is remembered: sizes A, A, B take two checks, A, B, A take three.
      if (f.reason || f.original == checked) continue;
      checked = f.original;
      if (auto lens = kamera::lens_for_image(active, f.original[0], f.original[1]); !lens) {
        page.lines.push_back({lens.error().text, Tone::red, 12});
        fits = false;
        // One misfit rules the profile out, so a single error line is enough.
        break;
      }
    }
    // `fits` also stays true when no image is used, but a link is still required for the offer.
    if (fits && !s.links.empty()) page.offered = &active;
  }
  page.release = s.lens.has_value();
  page.note_at = page.lines.size();
  page.lines.emplace_back(
      "Nur Bilder desselben Objektivs, derselben Auflösung und desselben Zooms kombinieren. "
      "Stabilisierung und Beschnitt können die Optik verändern. Ein Kontrollmaß bleibt erforderlich.",
      Tone::grey,
      12,
      12);
  return page;
}

// Makes no check of its own that the profile fits the images; lens_page does that before it offers
// one. Old notices are cleared here, while release_series_lens leaves them standing.
void assign_profile_lens(SeriesWindow& w, const kamera::Profile& profile) {
  if (!w.open_series) return;
  w.depth_work.reset();
  Selection& s = w.open_series->selection;
  s.depth.reset();
  w.depth_view = depth_map_view_defaults(s);  // its map belonged to the dropped camera path
  s.lens = profile.lens;
  s.profile = profile.label;
  w.draft_changed = true;
  w.series_notice.clear();
  w.notice_failure = false;
}

// The view defaults are taken after the depth is gone, so they describe a series without a camera
// path. Lens and profile label are cleared together, since other pages show the label as the name
// of the lens.
void release_series_lens(SeriesWindow& w) {
  if (!w.open_series) return;
  w.depth_work.reset();
  Selection& s = w.open_series->selection;
  s.depth.reset();
  w.depth_view = depth_map_view_defaults(s);
  s.lens.reset();
  s.profile.reset();
  w.draft_changed = true;
}

}  // namespace ortval::bildserie
