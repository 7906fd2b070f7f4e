#pragma once
// The small floor plan of the sources window: the part, the openings it hosts and its neighbours, with the
// selected part highlighted, its ends marked A and B and its length; during a preview that moves the part,
// its old position in amber beneath the new one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/zustand/aufmass/belege/eingabe/step.hpp"

namespace ortval::aufnahme {

using SketchColour = std::array<unsigned char, 3>;

struct SketchPoint {
  float x{}, y{};
  friend bool operator==(const SketchPoint&, const SketchPoint&) = default;
};

struct SketchLine {
  SketchPoint from, to;
  SketchColour colour{};
  float width{};
};

struct SketchLabel {
  SketchPoint at;  // centre of "A"/"B"; the title's top left; the length's bottom right
  std::string text;
};

// Everything the sketch paints, in screen points, in painting order.
struct PartSketch {
  SketchPoint lo, hi;  // the area
  float scale{};       // points per metre
  float grid{};        // grid spacing in points
  std::vector<float> grid_x, grid_y;
  std::vector<SketchLine> lines;
  std::array<SketchPoint, 2> ends{};  // A and B of the selected part as drawn
  std::array<SketchLabel, 2> end_labels;
  SketchLabel title, length;
  bool has_selected{};
};

// `context`: the main part first. None without context items.
std::optional<PartSketch> layout_part_sketch(const gebaeude::Items& context, std::uint32_t selected,
                                             SketchPoint lo, SketchPoint hi,
                                             const std::vector<aufmass::belege::ItemChange>* preview);

// Allocates the available width less 8 points by `height` and paints the sketch there.
void paint_part_sketch(const gebaeude::Items& context, std::uint32_t selected, float height,
                       const std::vector<aufmass::belege::ItemChange>* preview);

}  // namespace ortval::aufnahme