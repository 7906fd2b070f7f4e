#pragma once
// The discard row of a computed correction: "Verwerfen", then a framed area that takes the correction over.
#include <functional>
#include <optional>
#include <utility>

namespace ortval::zeilen {

// "Verwerfen" (182 points) raises `discard`; true when the framed area, enabled with a computed correction,
// was clicked or its own control pressed (`area` tells whether it was).
bool correction_discard_clicked(bool& discard, bool computed, const std::function<bool()>& area);
// The click on the framed area moves the computed correction into its applied state.
template <class Correction>
void correction_discard_row(bool& discard, std::optional<Correction>& computed,
                            std::optional<Correction>& applied, const std::function<bool()>& area) {
  if (correction_discard_clicked(discard, computed.has_value(), area) && computed) {
    applied = std::move(computed);
    computed.reset();
  }
}

}  // namespace ortval::zeilen