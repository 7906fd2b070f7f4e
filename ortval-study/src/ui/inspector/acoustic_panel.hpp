#pragma once
// The acoustics section of a building project: the library wall's facade sound reduction, the selected
// octave band of the current acoustic result for the sub-topic, and the acoustic inputs of the case with
// their flanking corrections and source and receiver positions.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-study/src/records/model.hpp"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/records/settings.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

struct AcousticInputs {
  bool editable{};
  bool italian{};
  std::uint64_t topic{};  // 0 room acoustics … 5 window test
  bool& changed;          // the section's changed flag; the panel ORs its changes in
  std::size_t band{};     // 0 … 6, clamped by the caller
  records::Acoustics& sound;
  const records::Finish* finish{};  // the innermost layer's surface finish
};

// Draws the inputs; true when the user changed one of them in this frame.
bool show_acoustic_inputs(AcousticInputs in);
bool show_flank_corrections(bool italian, bool& changed, std::array<double, 4>& path_delta);
bool show_source_receiver(bool italian, std::array<double, 3>& source, std::array<double, 3>& receiver,
                          std::uint64_t& rays, bool& changed);

// What the section shows of one band of an acoustic result for a sub-topic.
struct AcousticBandView {
  std::optional<std::string> heading;  // room acoustics: "T₃₀ · 500 Hz" and its big value below
  std::string big_value;
  std::vector<std::pair<std::string, std::string>> rows;
  bool low_band{};  // below the Schroeder frequency
  // The low-band warning stands after this many rows: before the room acoustics' deviation from its target.
  std::size_t rows_before_note = SIZE_MAX;
  bool flank_note{};  // the note on the common wall and the four flanking paths
};
// None when the band is not in the result.
std::optional<AcousticBandView> acoustic_band_view(const records::Sound& sound, std::size_t band,
                                                   std::uint64_t topic, double target_s,
                                                   const std::vector<records::Zone>& zones, bool italian);

// The section of the Akustik page; true when the user changed an input.
bool acoustics_section(study::StudyState& s);

}  // namespace studie::ui
