#pragma once
// The octave-band texts of the acoustic inputs and the façade sound-reduction table of a library wall.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ortval-study/src/records/study.hpp"

namespace studie::ui {

// "63 Hz" … "4000 Hz".
const std::array<std::string, 7>& octave_band_labels();

struct WallBandTable {
  std::optional<std::string> note;    // no R for the façade, or the R values' own reference
  std::array<std::string, 7> values;  // "R 34,0 dB · α 0,02" by band, "—" where a value is missing
};

WallBandTable wall_band_table(const records::Entry& wall, bool italian);

// Seven number fields by band, step 0.01: 0 … maximum without unit, or −20 … maximum dB for a maximum above
// 1. The caller sets the identity of the region.
void show_band_values(records::Bands& values, double maximum);

// The table as the materials section shows it.
void show_wall_band_table(const records::Entry& wall, bool italian);

}  // namespace studie::ui
