#pragma once
// The hand-drawn extension of the practice run: the measure row typed point by point against a reference
// axis that is put on the first edge and moved along, and the measure that compares two drawings' ends.
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

namespace ortval::profil::probe {

// Opens the measure row at the current point, sets its form (0 X and Y, 1 along and across the axis, 2
// length and angle) and texts and applies it; "Maßleiste fehlt." when the row does not open.
grundlage::Result<void> type_measure_row(bearbeitung::ProfileEditor& editor, int mode,
                                         const std::string& first, const std::string& second,
                                         const std::string& height);

// "Anbau West": 200 mm / 3800 mm at 112 cm, 4,25 m at 17,5°, then 280 cm across the first edge and
// −4250 mm back along it, closed. With `finish` false it stops with the third row typed, not applied.
grundlage::Result<void> draw_extension_by_measure_rows(bearbeitung::ProfileEditor& editor, bool finish);

// +∞ for different outside edge counts, else the largest distance between the start points, between the
// ends of corresponding edges, and of the two heights.
double drawing_deviation(const Drawing& a, const Drawing& b);

}  // namespace ortval::profil::probe
