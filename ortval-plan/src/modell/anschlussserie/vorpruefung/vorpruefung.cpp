/*
 * Readies the series in two passes over copies: a trial that takes the measures as direct input,
 * then an ordered copy that carries them as words in its order text. The caller's series is
 * assigned only after both have succeeded, so a refusal at any step leaves it as it was.
 */
#include "ortval-plan/src/modell/anschlussserie/vorpruefung/vorpruefung.hpp"

#include <cstdio>
#include <string>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::anschlussserie {

grundlage::Result<void> prepare_window_series(JunctionSeries& series, const gebaeude::Items& items,
                                              const projekt::Book& model, SeriesMeasures m,
                                              bool precheck_only) {
  if (grundlage::text::trim_white_space(series.order_text).empty())
    return grundlage::fail("Beschreibe die gewünschte Änderung.");
  if (series.marked.empty()) return grundlage::fail("Mindestens ein Fenster markieren.");
  // The direct series on a copy drafts every marked window with the measures and checks its fit.
  JunctionSeries trial = series;
  trial.input.projection = float(m.projection_mm);
  trial.input.slope = m.slope_deg;
  trial.reveal_and_lintel = false;
  if (auto fits = start_window_series(trial, items, model, false); !fits)
    return std::unexpected(fits.error());
  if (precheck_only) return {};
  JunctionSeries ordered = series;
  ordered.order_text += " Überstand " + std::to_string(m.projection_mm) + " mm, Neigung " +
                        grundlage::text::decimal_comma(m.slope_deg, 1) + "°.";
  if (auto started = start_window_series(ordered, items, model, true); !started)
    return std::unexpected(started.error());
  // The measures are in the text only while start_window_series runs; with the user's wording
  // back, a second call does not append them twice.
  ordered.order_text = series.order_text;
  series = std::move(ordered);
  return {};
}

}  // namespace ortval::anschlussserie
