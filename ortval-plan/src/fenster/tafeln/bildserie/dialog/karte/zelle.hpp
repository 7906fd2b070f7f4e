#pragma once
// The inspection of the picked cell of a computed depth map: where it lies, its depth or why it has none,
// its support and cross-check, the images to open beside it, and how the whole map and the scale stand.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/karte.hpp"

namespace ortval::bildserie {

struct InspectionLine {
  enum class Tone : std::uint8_t { ink, grey, teal, red };
  std::string text;
  Tone tone{Tone::ink};
  float size{13};
  bool semibold{};
  std::string hint{};  // hover text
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
  std::vector<InspectionLine> cell;                       // "Messort …" down to the support lines
  std::vector<PartnerRow> partners;                       // with a cross-check, for a depth hit
  std::vector<std::uint64_t> supports;                    // further support images to open
  std::vector<InspectionLine> whole;                      // "Gesamtes Bild" and the scale
  std::vector<std::pair<GapReason, std::uint64_t>> gaps;  // reasons with a count, code order
};

// Nothing picked gives only the hint line. `scale` is the series' scale check, if any.
DepthInspection depth_inspection(const DepthViewState& state, const DepthWork& map,
                                 const LoadedSeries& series, const ScaleCheck* scale);
// A legend line of the "Lücken" layer: a square in the reason's colour, "{name} · {count}".
void point_state_legend_row(const std::array<std::uint8_t, 3>& colour, GapReason state, std::uint64_t count);
// The further support images of the picked cell (`supports` of its inspection), each opening as the counter
// image.
void show_support_image_buttons(DepthViewState& state, const std::vector<std::uint64_t>& supports,
                                const LoadedSeries& series);
// Draws the inspection; may open a counter image or ask for the scale page.
void show_depth_inspection(DepthViewState& state, const DepthWork& map, const LoadedSeries& series,
                           const ScaleCheck* scale);

}  // namespace ortval::bildserie
