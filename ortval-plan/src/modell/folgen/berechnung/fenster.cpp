/*
 * Takes a snapshot of the figures and detail record behind a window and later tells whether they
 * still hold. The check derives a fresh snapshot through the same function that made the stored
 * one, so both sides are prepared alike. Detail records are compared exactly, figures with a small
 * tolerance.
 */
#include "ortval-plan/src/modell/folgen/berechnung/fenster.hpp"

#include <array>
#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"

namespace ortval::folgen {
namespace {

// Coordinates of a moved window are sums of doubles, so a figure may come out a rounding step apart.
bool same_figures(const detail::Basis& a, const detail::Basis& b) {
  if (a.id != b.id || a.wall != b.wall || a.ff.has_value() != b.ff.has_value()) return false;
  const std::array<float, 8> x{
      a.ff.value_or(0), a.width, a.height, a.sill, a.wall_height, a.thickness, a.length, a.area};
  const std::array<float, 8> y{
      b.ff.value_or(0), b.width, b.height, b.sill, b.wall_height, b.thickness, b.length, b.area};
  // The negated comparison makes a NaN on either side count as a difference. A width of 1.2
  // against 1.200004 passes, against 1.20002 it does not.
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!(std::abs(x[i] - y[i]) <= 1e-5f)) return false;
  return true;
}

}  // namespace

WindowContext record_window_context(const gebaeude::Items& items, const projekt::Book& model,
                                    std::uint32_t window) {
  WindowContext context{
      .window = window, .figures = gebaeude::wall_figures(items, window), .detail = std::nullopt};
  if (context.figures) context.figures->members.clear();
  if (auto spec = model.windows.find(window); spec != model.windows.end()) context.detail = spec->second;
  return context;
}

bool window_context_changed(const WindowContext& recorded, const gebaeude::Items& items,
                            const projekt::Book& model) {
  const WindowContext now = record_window_context(items, model, recorded.window);
  if (now.detail != recorded.detail || now.figures.has_value() != recorded.figures.has_value()) return true;
  // Presence is already known to match here, so figures missing on both sides mean no change, and
  // the recorded ones can be read without a further test.
  return now.figures && !same_figures(*now.figures, *recorded.figures);
}

}  // namespace ortval::folgen
