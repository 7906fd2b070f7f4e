#pragma once
// The inspection of the picked cell of a computed depth map: where it lies, its depth or why it has none,
// its support and cross-check, the images to open beside it, and how the whole map and the scale stand.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/fenster/bildserie/dialog/karte/karte.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"

namespace ortval::bildserie {

struct InspectionLine {
  enum class Tone : std::uint8_t { ink, grey, teal, red };
  std::string text;
  Tone tone{Tone::ink};
  float size{13};
  bool semibold{};
  std::string hint;  // hover text
  friend bool operator==(const InspectionLine&, const InspectionLine&) = default;
};

// One partner image of the cross-check: a confirmed entry opens it, else it reads "keine Bestätigung".
struct PartnerRow {
  std::uint64_t position{};
  std::string text;
  bool confirmed{};
  std::string hint;
  friend bool operator==(const PartnerRow&, const PartnerRow&) = default;
};

struct DepthInspection {
  std::vector<InspectionLine> cell;      // "Messort …" down to the support lines
  std::vector<PartnerRow> partners;      // with a cross-check, for a depth hit
  std::vector<std::uint64_t> supports;   // further support images to open
  std::vector<InspectionLine> whole;     // "Gesamtes Bild" and the scale
  std::vector<std::pair<duzurazoruz::dichte::DepthReason, std::uint64_t>> gaps;  // reasons with a count, code order
};

// Nothing picked gives only the hint line. `scale` is the series' scale check, if any.
DepthInspection depth_inspection(const DepthViewState& state, const DepthWork& map, const LoadedSeries& series,
                                 const ScaleCheck* scale);
// Draws the inspection; may open a counter image or ask for the scale page.
void show_depth_inspection(DepthViewState& state, const DepthWork& map, const LoadedSeries& series,
                           const ScaleCheck* scale);

}  // namespace ortval::bildserie
