#pragma once
// The scale bar that the small 3D and drawing views (grip view, workpiece view, cut view) share: its length
// for a scale and its caption. The painters of those views are in the window layer.
#include <string>

namespace ortval::greifen {

// 5, 2 or 1 × 10ⁿ m, the longest of them that stays within 96 px; 0 for a scale that is not positive.
double scale_bar_length(double pixels_per_metre);
// "500 mm" below one metre, else the metre text of the workpiece views.
std::string scale_bar_caption(double metres);

}  // namespace ortval::greifen
