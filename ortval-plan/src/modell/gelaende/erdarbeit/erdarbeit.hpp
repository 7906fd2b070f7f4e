#pragma once
// Cut and fill of a site: the existing terrain against a design terrain or a sloped formation level, the
// level for equal volumes, heights, contour lines, and the stored earthworks re-evaluated; also the whole
// site check that passes every terrain through the triangulation.
#include <optional>
#include <string>
#include <vector>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gelaende/order.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"

namespace ortval::gelaende {

using TriangulatedSurface = geometriekern::erdarbeit::TerrainSurface;

struct EarthworksResult {
  TriangulatedSurface before;  // existing terrain
  TriangulatedSurface after;   // design
  geometriekern::erdarbeit::Earthwork earthwork;
  Terrain design;  // the design terrain that was triangulated
};

struct PointHeights {
  std::optional<double> before;
  std::optional<double> after;
};

// The kernel's error with 1-based triangle numbers.
std::string earthwork_error_text(const geometriekern::erdarbeit::EarthworkError& error);

grundlage::Result<TriangulatedSurface> triangulate_site_terrain(const Terrain& terrain);
// The existing terrain with every height on the plane, source "Planum".
grundlage::Result<Terrain> formation_terrain(const Grade& grade, const Terrain& existing);
grundlage::Result<EarthworksResult> compute_site_earthworks(const Terrain& existing, const Target& design);
// With `balance` the plane shifted by surplus / common so that cut equals fill; else the grade as given,
// once proved computable.
grundlage::Result<Grade> solve_formation_level(const Terrain& existing, const Grade& grade, bool balance);
// A typed order read and evaluated on the existing terrain: the trace the workflow proposes.
grundlage::Result<Trace> evaluate_earthworks_order(const Terrain& existing, const Grade& current,
                                                   std::string_view order);
// The trace's order replayed from its starting plane gives the same kind and plane again.
grundlage::Result<void> verify_order_proposal(const Trace& trace, const Terrain& existing);
PointHeights heights_at_point(const EarthworksResult& result, double x, double y);
// Contours of the design (`design`) or the existing surface at multiples of `interval`, by height.
grundlage::Result<std::vector<geometriekern::erdarbeit::Isoline>> compute_contour_lines(
    const EarthworksResult& result, bool design, double interval);

// `places` decimals with a decimal comma, never a negative zero.
std::string format_decimal_comma(double value, unsigned places);
inline std::string open_value_text() {
  return "offen";
}

// A stored earthworks record recomputed against the existing terrain and compared with what it stores;
// the recomputed result, since a stored record is never used on trust.
grundlage::Result<EarthworksResult> check_earthwork_record(const Work& work, const Terrain& existing);
inline grundlage::Result<EarthworksResult> evaluate_site_earthworks(const Work& work,
                                                                    const Terrain& existing) {
  return check_earthwork_record(work, existing);
}

// The whole-site check before a site is accepted, taken over or built on: the stored site's limits
// (`check_site`), the terrain's triangles and a stored earthworks record recomputed.
grundlage::Result<void> validate_site(const Site& site);

}  // namespace ortval::gelaende
