/*
 * Enters a sample extension into the profile editor through its measure row and tells how far two
 * drawings lie apart. Each row is opened, filled with text and applied, and the reference axes are
 * set anew between rows because the later measures refer to them. The drawing can be closed or
 * left with its next row filled but not applied.
 */
#include "ortval-plan/src/programm/profilbau/probe/uebung.hpp"

#include <cmath>
#include <limits>

#include "Geometriekern/src/konstruktion/konstruktion.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/zustand/profil/praezision/praezision.hpp"

namespace ortval::profil::probe {
namespace {

using bearbeitung::MeasureForm;
using geometriekern::Point;

// Fills the row without applying it. `mode` is cast to the form unchecked, so callers must pass a
// valid form number; 0, 1 and 2 are used here.
bool fill_measure_row(bearbeitung::ProfileEditor& e, int mode, const std::string& first,
                      const std::string& second, const std::string& height) {
  if (!praezision::open_measure_row(e, false) || !e.measure_row) return false;
  e.measure_row->form = MeasureForm(mode);
  e.measure_row->first_text = first;
  e.measure_row->second_text = second;
  e.measure_row->height_text = height;
  return true;
}

// Takes the construction's result directly, so a refused line becomes a sentence and the previous
// axes stay as they were.
grundlage::Result<void> put_axis(
    bearbeitung::ProfileEditor& e,
    const geometriekern::ProfileResult<geometriekern::konstruktion::ConstructionLine>& line) {
  if (!line) return grundlage::fail(skizze::describe_profile_error(line.error()));
  e.reference_axes = {true, line->origin, line->direction};
  return {};
}

double distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

grundlage::Result<void> type_measure_row(bearbeitung::ProfileEditor& e, int mode, const std::string& first,
                                         const std::string& second, const std::string& height) {
  if (!fill_measure_row(e, mode, first, second, height)) return grundlage::fail("Maßleiste fehlt.");
  return praezision::apply_measure_row(e);
}

grundlage::Result<void> draw_extension_by_measure_rows(bearbeitung::ProfileEditor& e, bool finish) {
  e.view_center = {1.7, 5.75};
  e.view_scale = 61;
  e.fit_view_requested = false;  // the view stays where it was put
  e.draft.title = "Anbau West";
  TRY(type_measure_row(e, 0, "200 mm", "3800 mm", "112 cm"));
  TRY(type_measure_row(e, 2, "4,25 m", "17,5 Grad", ""));
  // The axis along the first edge, through its end.
  if (!e.draft.outside || e.draft.outside->edges.empty()) return grundlage::fail("Erst die Kontur zeichnen.");
  // Copied as values, because later rows add edges. With 4.25 m at 17.5 degrees the direction is
  // about (4.05, 1.28).
  const Point start = e.draft.outside->start, end = geometriekern::edge_end(e.draft.outside->edges.back());
  TRY(put_axis(e,
               geometriekern::konstruktion::make_line_from_point_direction(
                   end.x, end.y, end.x - start.x, end.y - start.y)));
  if (!finish) {
    if (!fill_measure_row(e, 1, "0", "280 cm", "")) return grundlage::fail("Maßleiste fehlt.");
    return {};
  }
  TRY(type_measure_row(e, 1, "0", "280 cm", ""));
  // The axis moved to the new end, keeping its direction.
  const Point now = geometriekern::edge_end(e.draft.outside->edges.back());
  // Without the new origin, the next row's 4250 mm back would be counted from the first edge's end
  // and land on the contour's start.
  TRY(put_axis(e,
               geometriekern::konstruktion::make_line_along_segment(
                   {e.reference_axes.origin, e.reference_axes.direction}, now.x, now.y)));
  // Goes back by the first edge's 4.25 m, so the closing edge runs parallel to the 2.80 m one.
  TRY(type_measure_row(e, 1, "\u22124250 mm", "0", ""));
  if (!bearbeitung::close_contour_action(e))
    return grundlage::fail(e.status_text.empty() ? "Erst die Kontur zeichnen." : e.status_text);
  return {};
}

// Returns the largest single difference, not a sum: starts 0.003 apart and heights 0.01 apart give
// 0.01. Only the outline's corner points and the height count; holes, titles and the course of an
// arc between its ends do not.
double drawing_deviation(const Drawing& a, const Drawing& b) {
  const auto& p = a.shape.outside;
  const auto& q = b.shape.outside;
  // Outlines with different edge counts have no matching corners. Infinity exceeds any finite
  // limit, and leaving here keeps the loop from indexing past `q`.
  if (p.edges.size() != q.edges.size()) return std::numeric_limits<double>::infinity();
  double d = std::max(distance(p.start, q.start), std::abs(a.z - b.z));
  for (std::size_t i = 0; i < p.edges.size(); ++i)
    d = std::max(d, distance(geometriekern::edge_end(p.edges[i]), geometriekern::edge_end(q.edges[i])));
  return d;
}

}  // namespace ortval::profil::probe
