#pragma once
// The number texts of every stair view, the slab edge handle of the longitudinal section that snaps to the
// treads, and the five figures of the stair strip.
#include <array>
#include <cstdint>
#include <string>

#include "ortval-plan/src/modell/treppe/design.hpp"

namespace ortval::treppe {

// Fixed point with exactly that many decimals, every "." shown as ",".
std::string format_comma_decimal(double v, std::uint16_t decimals);
// 2.15 → "2,150 m".
std::string format_stair_metres(double metres);
// 0.175 → "175,0 mm".
std::string format_stair_millimetres(double metres);

// Covered treads for a slab edge dragged to screen x: the nearest tread edge from the run start x0 at gp px
// per going, at least 0 and at most rises − 2.
std::uint64_t slab_edge_covered(double pointer_x, double x0, double gp, std::uint64_t rises);

// The wanted free height exceeds the free height by more than 1e-8.
bool free_height_short(double target, double free_height);

struct StripFigure {
  const char* label;
  std::string value;
  enum class Tone { ink, alarm, teal } tone;
};
// "Steigung", "Auftritt", "Unter der Decke", "Öffnung", "Beton netto"; with the remove mark the first three
// read "—" and the opening is none. The design's storey and the one above must exist.
std::array<StripFigure, 5> stair_strip_figures(const gebaeude::House& house, const StairDesign& design);

}  // namespace ortval::treppe
