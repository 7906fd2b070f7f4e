#pragma once
// The window series for the local model: its orders prepared from the order text and the two measures
// "Überstand" and "Neigung", or only prechecked with them before any order goes out.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/anschlussserie/series.hpp"

namespace ortval::anschlussserie {

// Millimetres and degrees, as the series panel's drag fields give them.
struct SeriesMeasures {
  int projection_mm = 60;
  float slope_deg = 6;
};

// "Beschreibe die gewünschte Änderung." for a blank order text, then "Mindestens ein Fenster markieren.";
// each marked window must then take the measures on its wall and opening, in ascending id order, its first
// refusal handed back. With `precheck_only` nothing of `series` changes; otherwise the marked windows'
// orders are prepared for the local model with the measures in their order text.
grundlage::Result<void> prepare_window_series(JunctionSeries& series, const gebaeude::Items& items,
                                              const projekt::Book& model, SeriesMeasures measures,
                                              bool precheck_only);

}  // namespace ortval::anschlussserie
