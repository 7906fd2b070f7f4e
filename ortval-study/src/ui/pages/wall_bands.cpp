/*
 * Formats the octave-band values of a library wall and draws the fields for editing a set of
 * bands. The labels, the table and the fields all run over the same seven indices, so a value
 * belongs to its band by position alone.
 */
#include "ortval-study/src/ui/pages/wall_bands.hpp"

#include "imgui.h"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

const std::array<std::string, 7>& octave_band_labels() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::array<std::string, 7> labels = {
      "63 Hz", "125 Hz", "250 Hz", "500 Hz", "1000 Hz", "2000 Hz", "4000 Hz"};
  return labels;
}

WallBandTable wall_band_table(const records::Entry& wall, bool italian) {
  WallBandTable t;
  const auto& w = wall.wall;
  // A wall whose R values share the wall's own source gets no note; only a missing or a different
  // reference is worth a line.
  if (!w.r_source)
    t.note = italian ? "R di facciata assente" : "Kein R für die Fassade";
  else if (*w.r_source != w.source)
    t.note = *w.r_source;
  const auto& alpha = wall.materials[3].alpha;  // the innermost material
  for (std::size_t b = 0; b < 7; ++b) {
    // R and α can be missing independently, and a dash keeps the row in place.
    const std::string r = w.r_db ? format_quantity((*w.r_db)[b], 1, "dB") : "—";
    const std::string a = alpha ? format_quantity((*alpha)[b], 2, "") : "—";
    t.values[b] = "R " + r + " · α " + a;
  }
  return t;
}

void show_wall_band_table(const records::Entry& wall, bool italian) {
  const WallBandTable t = wall_band_table(wall, italian);
  if (t.note) secondary_label(*t.note);
  for (std::size_t b = 0; b < 7; ++b) value_row(octave_band_labels()[b], t.values[b]);
}

void show_band_values(records::Bands& values, double maximum) {
  const auto& labels = octave_band_labels();
  const bool decibel = maximum > 1;
  for (std::size_t b = 0; b < 7; ++b)
    number_field(labels[b], values[b], decibel ? -20 : 0, maximum, 0.01, decibel ? "dB" : "");
}

}  // namespace studie::ui
