/*
 * Lists what the open series holds and what saving it would change, as lines for the check page.
 * series_check_lines first looks for a saved series made of the same clip and images, then
 * describes the new state, the parts of the saved one that would be lost, the omitted images, the
 * links and the size of new original files. It changes nothing in the window; tables and the scale
 * status are left as marked lines for the drawing code. The helpers above it count frames and
 * pairs and measure the model's error.
 */
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/pruefung.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/bildserie/raum/raumtiefe.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/tafel.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/vergleich/vergleich.hpp"

namespace ortval::bildserie {
namespace {

// A frame counts as used when it has no rejection reason; the bool is added as 0 or 1.
std::uint64_t used_frames(const Selection& s) {
  std::uint64_t n = 0;
  for (const auto& f : s.frames) n += !f.reason;
  return n;
}

std::uint64_t active_pairs(const Selection& s) {
  std::uint64_t sum = 0;
  // The call for a single Link is found through the namespace of its argument, because the
  // overload being defined here hides outer functions of the same name.
  for (const Link& l : s.links) sum += active_pairs(l);
  return sum;
}

std::string links_text(std::size_t n) {
  return n == 1 ? "1 Übergang" : std::to_string(n) + " Übergänge";
}

std::string fixed(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

// Root mean square over each sight of each point, not an average of per-point values, so points
// seen often weigh more. Errors of 3 and 4 px give the root of 25 / 2, about 3.54. Without any
// sight the divisor is 1 and the result 0 instead of a division by zero.
double model_rms(const raumlage::Solution& model) {
  double sum = 0;
  std::uint64_t n = 0;
  for (const auto& p : model.points)
    for (const auto& v : p.views) sum += v.error * v.error, ++n;
  return std::sqrt(sum / static_cast<double>(n < 2 ? 1 : n));
}

}  // namespace

// Describes a series by its clip start, frame rate and image files in order. Rejected frames are
// included, so leaving an image out does not turn the series into a different one.
rahmen::SeriesPick series_pick(const Selection& series) {
  rahmen::SeriesPick pick;
  if (series.clip) pick.clip = std::pair<double, double>(series.clip->start, series.clip->fps);
  for (const Observation& o : series.frames) pick.frames.push_back(o.file);
  return pick;
}

// Yields one entry per saved series, even for an empty slot, because the match found in this list
// is used as an index into saved_series. Skipping a slot would shift the later ones.
std::vector<rahmen::SeriesPick> series_picks(const Images& saved) {
  std::vector<rahmen::SeriesPick> out;
  for (const auto& s : saved)
    // A frame's file is a fingerprint, never empty, so the placeholder matches no series.
    out.push_back(s ? series_pick(*s) : rahmen::SeriesPick{std::nullopt, {std::string()}});
  return out;
}

// Finds the saved counterpart itself and hands over to the overload below, which serves callers
// that already know the match. The early return is needed because the search reads the open
// series.
std::vector<CheckLine> series_check_lines(const SeriesWindow& w, const aufnahme::Media& project_media) {
  if (!w.open_series) return {};
  return series_check_lines(
      w,
      project_media,
      rahmen::matching_saved_series(series_pick(w.open_series->selection), series_picks(w.saved_series)));
}

std::vector<CheckLine> series_check_lines(const SeriesWindow& w, const aufnahme::Media& project_media,
                                          std::optional<std::size_t> saved_match) {
  std::vector<CheckLine> out;
  if (!w.open_series) return out;
  const Selection& s = w.open_series->selection;
  // Null means the series counts as new: no match, an index past the end, or an empty slot. The
  // pointer borrows from saved_series and is used only during this call.
  const Selection* before =
      saved_match && *saved_match < w.saved_series.size() ? w.saved_series[*saved_match].get() : nullptr;
  out.push_back({"Bildfolge prüfen", Tone::ink, 20});
  out.push_back({before ? "Dieselbe Bildfolge wird mit den folgenden Zuordnungen aktualisiert."
                        : "Eine neue Bildfolge wird mit dem Projekt verknüpft.",
                 Tone::grey,
                 12});
  out.push_back({std::to_string(used_frames(s)) + " von " + std::to_string(s.frames.size()) + " Bildern · " +
                     links_text(s.links.size()) + " · " + std::to_string(active_pairs(s)) + " Punktpaare",
                 Tone::ink,
                 16,
                 10});
  if (before)
    out.push_back({"Bisher " + std::to_string(used_frames(*before)) + " Bilder und " +
                       std::to_string(active_pairs(*before)) + " Punktpaare",
                   Tone::grey,
                   12});
  if (const auto& r = s.depth) {
    const auto visibility = raumlage::evaluate_visibility(r->model);
    // A point is clean only if none of the four warnings applies. The next lines subtract this
    // count from the number of points, which relies on one visibility entry per point: 430 clean
    // of 500 leave 70 with a hint.
    std::uint64_t clean = 0;
    for (const auto& v : visibility)
      clean += v.depth_jumps.empty() && v.conflicts.empty() && !v.two_views && !v.small_base;
    const double rms = model_rms(r->model);
    out.push_back({"Raumtiefe   " + std::to_string(r->model.poses.size()) + " Kameras · " +
                       std::to_string(r->model.points.size()) + " Punkte · " + std::to_string(clean) +
                       " ohne Warnung",
                   Tone::teal,
                   14});
    out.push_back({std::to_string(r->model.points.size() - clean) + " Punkte mit Prüfhinweis · RMS " +
                       fixed(rms, 3) + " px · Bezug " + r->source.substr(0, 12) + " …",
                   Tone::grey,
                   12});
    // The list holds the starting error first, so an entry count of 4 means 3 steps. The empty
    // check protects both front() and the subtraction.
    if (r->adjustment && !r->adjustment->rms.empty())
      out.push_back({"Ausgleich " + fixed(r->adjustment->rms.front(), 3) + " → " + fixed(rms, 3) + " px · " +
                         std::to_string(r->adjustment->rms.size() - 1) + " Schritte" +
                         (r->adjustment->stabilized ? " · Tiefe stabilisiert" : ""),
                     Tone::grey,
                     12});
    if (r->tracking)
      out.push_back({std::to_string(r->tracking->changes.size()) + " Bildorte an " +
                         std::to_string(r->tracking->original.size()) + " Punkten verfeinert",
                     Tone::grey,
                     12});
    // Only marks the place of the comparison table; its contents are read from the measure state
    // when it is drawn.
    if (w.measure_state.history && !w.measure_state.history->empty()) {
      CheckLine table;
      table.table = CheckLine::Table::comparison;
      out.push_back(table);
    }
    if (w.measure_state.scale)
      out.push_back({format_scale_status(*w.measure_state.scale),
                     scale_status_tone(*w.measure_state.scale),
                     13,
                     0,
                     CheckLine::Table::scale_status});
    if (r->surface) {
      out.push_back({format_depth_map_caption(*r->surface, s), Tone::teal, 13});
      out.push_back(
          {"Raster, Ergebnisprüfsumme und Kamerabezug werden gesichert. Die Karte lässt sich aus den "
           "Originalen nachrechnen.",
           Tone::grey,
           12});
    }
    if (const auto& scale = w.measure_state.scale)
      for (std::size_t i = 0; i < r->measures.size() && i < scale->rows.size(); ++i) {
        const Reading& m = r->measures[i];
        const ScaleCheckRow& row = scale->rows[i];
        const std::string mm = grundlage::text::shortest_comma(m.mm);
        const std::string deviation =
            row.error
                ? " · " + grundlage::text::decimal_comma(*row.error, 1, grundlage::text::Zeros::keep, true) +
                      " mm"
                : "";
        out.push_back({std::string(reading_role_text(m.purpose)) + " · " + std::to_string(m.ends[0]) + "–" +
                           std::to_string(m.ends[1]) + " · " + mm + " mm · " + row.status + deviation +
                           " · " + m.evidence,
                       row.warning ? Tone::red : Tone::grey,
                       13});
        if (row.sight) out.push_back({*row.sight + " · Endpunkte vor Ort prüfen.", Tone::red, 12});
      }
  }
  // From here on the lines tell what the saved series would lose, so they are red. This also runs
  // when the open series has no depth at all.
  if (before && before->depth) {
    const auto& old = *before->depth;
    // Warns when the saved map has no equal in the open series, whether it is missing there or
    // merely different.
    if (old.surface && (!s.depth || s.depth->surface != old.surface))
      out.push_back({"Die bisherige Tiefenkarte wird ersetzt oder entfällt.", Tone::red, 12});
    for (const Reading& m : old.measures) {
      // A saved reading survives if an equal one exists anywhere among the new readings; its
      // position does not matter. Without a new depth none survives, so each saved reading is
      // listed.
      bool kept = false;
      if (s.depth)
        for (const Reading& n : s.depth->measures) kept = kept || n == m;
      if (!kept) {
        const std::string mm = grundlage::text::shortest_comma(m.mm);
        out.push_back({"Entfällt im Feldbuch · " + m.evidence + " · " + std::to_string(m.ends[0]) + "–" +
                           std::to_string(m.ends[1]) + " · " + mm + " mm",
                       Tone::red,
                       13});
      }
    }
    out.push_back({std::string(s.depth ? "Der bisherige Raumstand wird ersetzt."
                                       : "Die bisherige Raumtiefe entfällt.") +
                       " Bisher " + std::to_string(old.model.poses.size()) + " Kameras und " +
                       std::to_string(old.model.points.size()) + " Punkte.",
                   Tone::red,
                   12});
  }
  // Counts positions across all links; the three wordings follow German number forms for none, one
  // and several.
  std::uint64_t removed = 0;
  for (const Link& l : s.links) removed += l.removed.positions.size();
  const std::string removed_text = removed == 0   ? "Kein Punktpaar manuell verworfen"
                                   : removed == 1 ? "Ein Punktpaar manuell verworfen"
                                                  : std::to_string(removed) + " Punktpaare manuell verworfen";
  out.push_back({removed_text + ". Kameraprofil · " + s.profile.value_or("offen"), Tone::grey, 12});
  if (s.more)
    out.push_back(
        {"Der Ausschnitt umfasst nur die ersten 60 Bilder ab der gewählten Startzeit.", Tone::red, 12});
  // The number shown is the position among all frames, not among the rejected ones, so a lone
  // rejected third frame reads "03".
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    const Observation& f = s.frames[i];
    if (!f.reason) continue;
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", i + 1);
    std::string where;
    // A frame with a time is named by it, 12345 ms becoming "12,3 s". Otherwise the name of the
    // original with the same fingerprint is used, and the fingerprint itself remains if no
    // original matches.
    if (f.time_ms) {
      where = fixed(static_cast<double>(*f.time_ms) / 1000.0, 1) + " s";
    } else {
      where = f.file;
      for (const auto& o : w.open_series->originals)
        if (o.fingerprint == f.file) where = o.source.name;
    }
    out.push_back({std::string(number) + " · " + where + " · " + std::string(rejection_text(*f.reason)),
                   Tone::grey,
                   12});
  }
  for (const Link& l : s.links) {
    std::string discarded;
    if (!l.removed.positions.empty()) {
      discarded = " · verworfene Nr. ";
      // Writes at most 12 numbers, counted from 1, so position 0 appears as 1. With exactly 12
      // removed pairs the list is complete; from 13 on an ellipsis shows that it was cut.
      std::size_t k = 0;
      for (const auto p : l.removed.positions) {
        if (k == 12) break;
        discarded += (k++ ? ", " : "") + std::to_string(p + 1);
      }
      if (l.removed.positions.size() >= 13) discarded += " …";
    }
    out.push_back({"Bild " + std::to_string(l.left + 1) + " → " + std::to_string(l.right + 1) + "    " +
                       std::to_string(active_pairs(l)) + " aktive Paare" + discarded,
                   Tone::grey,
                   13});
  }
  // Gathers the digests of files the project already holds, over all its studies, so that these do
  // not count as new below. Empty slots are skipped.
  std::set<std::string> stored;
  for (const auto& study : project_media)
    if (study)
      for (const auto& [id, digest] : study->hashes) stored.insert(digest);
  std::set<std::string> counted;
  std::uint64_t bytes = 0;
  for (const auto& o : w.open_series->originals)
    if (!stored.contains(o.fingerprint) && counted.insert(o.fingerprint).second) bytes += o.capture.bytes;
  // 1048576 bytes make one MiB: 5505024 bytes are shown as 5,25. The line appears even when
  // nothing new is to be stored.
  out.push_back(
      {grundlage::text::decimal_comma(static_cast<double>(bytes) / 1048576.0, 2) +
           " MiB neue Originaldateien im lokalen Datenordner. Die Originale umfassen auch ausgelassene "
           "Bilder und bei Video die gesamte Datei. Keine Änderung der Bauteile.",
       Tone::grey,
       12,
       8});
  return out;
}

}  // namespace ortval::bildserie
