#pragma once
// The output files of the phase comparison: the quantity list "Phasen.csv", the note "Hinweise.txt" and one
// overview drawing per storey and phase ("00-Bestand.svg" …). The caller writes them, e.g. as a package.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/phasen/compare.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::phasen {

struct OutputFile {
  std::string name;
  std::string bytes;
  friend bool operator==(const OutputFile&, const OutputFile&) = default;
};

// The drawing frame of the overview, in SVG units.
struct DrawingFrame {
  float left = 32, top = 70, right = 1088, bottom = 740;
};

// One shape of the overview: the row it draws, its mapped end points (equal for a point) and its width.
struct PlanEntry {
  std::size_t row{};
  float x1{}, y1{}, x2{}, y2{};
  float width{};
  friend bool operator==(const PlanEntry&, const PlanEntry&) = default;
};

// The shapes of one storey and phase, walls first, in drawing order. One scale serves the three phases of a
// storey: the box over all its rows with a metre of margin fitted into the frame. Rückbau and Neubau also
// show the existing objects that stay.
std::vector<PlanEntry> layout_phase_plan(const std::vector<PhaseRow>& rows, std::size_t storey,
                                         std::uint8_t phase, const DrawingFrame& frame = {});

// "Phasen.csv", "Hinweise.txt", then for each storey "<ss>-Bestand.svg", "<ss>-Rückbau.svg",
// "<ss>-Neubau.svg".
std::vector<OutputFile> write_phase_outputs(const PhaseComparison& comparison, const projekt::Book& model);

}  // namespace ortval::phasen
