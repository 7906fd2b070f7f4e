#pragma once
// A height range in metres (two bound fields with a track between them) and a pair of coordinate fields.
// Numbers are shown and typed with a decimal comma; the bounds always stay 0.005 m apart.
#include <optional>
#include <string>
#include <string_view>

namespace ortval::felder {

inline constexpr double min_gap = 0.005;

// Trimmed, every comma read as a point; only a finite number is taken.
std::optional<double> parse_decimal(std::string_view text);

// The range a bound may take: the lower one up to the upper less the gap, the upper one from the lower
// plus the gap.
struct BoundRange {
  double lo{}, hi{};
};
BoundRange bound_range(bool upper, double other, double minimum, double maximum);

// A click or drag on the track at `pointer`: the bound nearer by the handles' midpoint moves there, rounded
// to whole millimetres and clamped to its range.
void pick_on_track(float pointer, float track_start, float track_width, double minimum, double span,
                   double& lower, double& upper);

struct BoundEdit {
  bool changed{};
  double value{};
};
BoundEdit show_bound_field(double value, double other, bool upper, double minimum, double maximum,
                           float width);

void show_height_range(const std::string& title, bool active, double minimum, double maximum, double span,
                       double& lower, double& upper);

// The label (12 pt, muted), then the fields "X " and "Y ", each from -100 000 to 100 000 m, 0.05 per drag
// unit.
void show_coordinate_pair(const char* label, double& x, double& y);

}  // namespace ortval::felder