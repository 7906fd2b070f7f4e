#pragma once
// The plan view of the phase comparison: one storey for one phase ("Bestand", "Rückbau", "Neubau") in the
// phase colours, existing objects faded in the other two views, and a click that selects the element
// nearest to the pointer within 12 points.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/phasen/compare.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/phasen/ausgabe/ausgabe.hpp"

namespace ortval::phasenwahl {

struct PlanRgb {
  std::uint8_t r{}, g{}, b{};
  friend bool operator==(const PlanRgb&, const PlanRgb&) = default;
};
inline constexpr PlanRgb kPhaseSheet = look::rgb_as<PlanRgb>(look::pale_grey_blue),
                         kPhaseFaded = look::rgb_as<PlanRgb>(look::phase_faded),
                         kPhaseSelected = look::rgb_as<PlanRgb>(look::phase_selected);
// The colour of phase 0, 1 or 2.
PlanRgb phase_colour(std::uint8_t phase);

// The storey shown and the identity token of the selected element.
struct PhaseViewState {
  std::size_t storey{};
  std::optional<std::string> selected;
};

// Selected, else the element's phase colour; existing elements faded in the demolition and new-work views.
PlanRgb phase_segment_colour(const phasen::PhaseRow& row, std::uint8_t view_phase,
                             const std::optional<std::string>& selected);

struct PlanPointer {
  float x{}, y{};
};
// The segment nearest to the pointer within 12 points, measured to its nearest point; later segments win
// ties.
std::optional<std::size_t> nearest_phase_segment(const std::vector<phasen::PlanEntry>& segments,
                                                 PlanPointer pointer);

struct PhasePlanResponse {
  bool clicked{};
  bool hovered{};
  std::optional<std::size_t> hovered_row;  // the comparison row nearest to the pointer
};

// One view of the full available width and `height` points; a primary click writes the selection.
PhasePlanResponse show_phase_plan(const phasen::PhaseComparison& comparison, PhaseViewState& view,
                                  std::uint8_t phase, float height);

}  // namespace ortval::phasenwahl