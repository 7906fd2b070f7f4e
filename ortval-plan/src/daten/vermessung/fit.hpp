#pragma once
// The placement fitted from pass points (least squares, mirrored plan turn, height offset with factor 1),
// the checks of a point list, and the check of a whole survey system before it is adopted or written.
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"

namespace ortval::vermessung {

inline constexpr std::size_t max_survey_pairs = 2048;

// Names unique and valid, coordinates in range, and no local or grid position (to the millimetre) twice.
grundlage::Result<void> check_survey_pairs(const std::vector<Pair>& pairs);

// The similarity that maps the pass points' local centroid to their grid centroid; control points stay out.
grundlage::Result<Placement> fit_survey_placement(const std::vector<Pair>& pairs);

// On success the fitted placement replaces the system's, and its source becomes `Ties`; else unchanged.
grundlage::Result<void> apply_fitted_placement(System& system);

// The plan distance of a residual, millimetres.
double horizontal_residual_mm(const Triple& residual_mm);

// Texts, code, north deviation, placement, pairs and, for a fitted system, that the fit still holds.
grundlage::Result<void> normalize_survey_system(const System& system);

}  // namespace ortval::vermessung
