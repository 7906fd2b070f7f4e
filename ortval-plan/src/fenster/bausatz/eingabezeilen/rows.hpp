#pragma once
// Number rows of the opening correction, the window-junction measures of a detail order and the oriented
// image size of a camera profile. Drawn every frame inside a row their dialog lays out; they change only
// the values handed to them.
#include <cstdint>
#include <string>

#include "Duzurazoruz/src/raumlage/lens.hpp"

namespace ortval::eingabezeilen {

// The toolkit's drag number field with a unit suffix; typed and stored values are clamped into [lo, hi].
// True when the value changed.
bool unit_field(const char* id, std::uint32_t& value, std::uint32_t lo, std::uint32_t hi, float speed,
                const char* suffix);
bool unit_field(const char* id, float& value, float lo, float hi, float speed, const char* suffix);

inline constexpr std::uint32_t opening_min_mm = 1, opening_max_mm = 5000;

// "Rohbreite" (door) or "Brüstung" (window), the measure, "Projektziel   {target_text}" and the button
// "Ziel einsetzen", which sets the measure to the target in the same frame.
void show_opening_target_row(bool door, std::uint32_t& measure_mm, const std::string& target_text,
                             std::uint32_t target_mm);

// "Fuge" 5–30, "Überdämmung" 0–55 and "Einrückung" 20–600 mm, wrapping, then the frame-position note.
void show_window_junction_rows(float& joint_mm, float& over_insulation_mm, float& indent_mm);

// The direct dimension row of the window details: the sill's projection and slope always; joint,
// over-insulation and indent only while reveal and lintel are adjusted, since the series takes them only
// then. Each value is kept within its detail parameter's range.
void window_direct_dimension_row(float& projection_mm, float& slope_deg, float& joint_mm,
                                 float& over_insulation_mm, float& indent_mm, bool reveal_and_lintel);

// The from–to sliders of one section box axis over the displayed range, `width` points together, the span as
// hover text. Edits go into the two copies only; a not-a-number copy shows its end of the range and stays
// not-a-number until its own slider is moved. A minimum moved above the maximum takes the maximum along.
void axis_range_fields(double from, double to, double span, double& min_copy, double& max_copy, float width);
// The limit row of one axis ("X", "Y" or "Z"): the letter, teal while the box is active, then the fields
// right-aligned over the rest of the row.
void show_axis_range_row(const char* axis, bool active, double from, double to, double span, double& min_copy,
                         double& max_copy);

// "Breite" and "Höhe" of the lens size, 64–20,000 px. True when the size changed.
bool show_image_size_row(duzurazoruz::raumlage::Lens& lens);

}  // namespace ortval::eingabezeilen
