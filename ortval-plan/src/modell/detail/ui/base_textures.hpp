#pragma once
// The material patterns of the wall base and slab drawing and its two number texts. Canvas units, y
// downwards; textures are placed by a hash of an element counter, so every call gives the same items.
#include <cstdint>
#include <string>

#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"

namespace ortval::detail_ui {

// 45° lines rising to the right at pitch p across the rectangle.
void hatch45(DetailPicture& pic, double x, double y, double w, double h, double p, std::uint32_t colour,
             double width);
// Soft insulation: its rectangle and a zigzag running down (along h) or to the right (along w).
void zigzag_insulation_rect(DetailPicture& pic, double x, double y, double w, double h, bool down);
// The core from x = 410 by its material; s is canvas units per millimetre (masonry bed joints).
void draw_core_layer(DetailPicture& pic, double y, double w, double h, double s, const detail::Spec& spec);
// Rigid boards of at most 74 units with their joints.
void rigid_insulation_rect(DetailPicture& pic, double x, double y, double w, double h);
// Concrete from x = 410: rectangle, grains and dots, outline again.
void concrete_rect(DetailPicture& pic, double y, double w, double h);
void soil_rect(DetailPicture& pic, double x, double y, double w, double h, bool gravel);
// Dots in the screed from x0 to x 734.
void screed_grain(DetailPicture& pic, double x0, double y1, double y2);
// A height dimension at x 246 with its text at x 236 linked to the field.
void left_height_dimension(DetailPicture& pic, double y1, double y2, double xe, float value,
                           std::uint8_t field);

// 120 → "120", 12.5 → "12,5": no decimals within 0.001 of a whole number, else one.
std::string format_base_mm(float v);
// 2750 → "+2,750", −300 → "-0,300", |v| < 0.5 → "±0,000"; no unit.
std::string format_base_level(float v);

}  // namespace ortval::detail_ui
