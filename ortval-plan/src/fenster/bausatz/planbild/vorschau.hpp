#pragma once
// A small picture of a storey's drawing for dialogs outside the plan field, with one element ringed, and
// the stateless helpers of row-wise area filling and thin-wall junctions of the plan image: edges crossing a
// band of rows, crossing pairs in row order, junction walls by angle, and how far a meeting line runs in.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::planbild {

// Where the thumbnail puts the model: screen = origin + model × scale.
struct ThumbnailFit {
  float origin_x{}, origin_y{}, scale{};
};
// The box of both end points of every item fitted into the panel with margins of 18 × 17 points; none
// without items. Panel corner at (left, top).
std::optional<ThumbnailFit> thumbnail_fit(const gebaeude::Items& items, float left, float top, float width,
                                          float height);

// Paints into the current region: the background, the plan image and, in mode 1, a ring around the
// highlighted item's midpoint. `ids` are drawn selected.
void show_plan_thumbnail(const gebaeude::Items& items, std::uint8_t mode, std::uint32_t highlighted,
                         std::span<const std::uint32_t> ids, float height);

// One polygon edge in screen pixels, its end with the smaller y first.
struct BandEdge {
  float x_low{}, y_low{}, x_high{}, y_high{};
  friend bool operator==(const BandEdge&, const BandEdge&) = default;
};
using ScreenPoint = std::pair<float, float>;  // x, y

// The edge p–q when it crosses the band y_min … y_max (touching is outside; horizontal edges never).
std::optional<BandEdge> edge_in_band(ScreenPoint p, ScreenPoint q, float y_min, float y_max);
// Each pair of consecutive points of the open polyline, in point order.
std::vector<BandEdge> edges_in_band(std::span<const ScreenPoint> points, float y_min, float y_max);
// The same over several polylines, handed out one edge at a time.
void edges_in_band_of_polylines(std::span<const std::vector<ScreenPoint>> polylines, float y_min, float y_max,
                                const std::function<void(const BandEdge&)>& take);

// Crossings of one edge with the top and bottom of a pixel row.
struct CrossingPair {
  float x0{}, x1{};
  friend bool operator==(const CrossingPair&, const CrossingPair&) = default;
};
// By x0 + x1 in the total order of floats; equal sums keep their order.
void sort_crossing_pairs(std::vector<CrossingPair>& pairs);

// A wall end at a junction: its direction and the extent by which a meeting line is lengthened.
struct JunctionEntry {
  float dx{}, dy{}, extent{};
};
// Orders the indices by atan2(dy, dx) in single precision, total order.
void sort_junction_entries_by_angle(std::vector<std::size_t>& indices,
                                    std::span<const JunctionEntry> entries);
// The largest extent of the entries perpendicular to (dx, dy), or `start` when larger or none qualifies;
// NaN extents are skipped. Without a junction: `start`.
float max_perpendicular_extent(const std::vector<JunctionEntry>* junction, float dx, float dy, float start);

}  // namespace ortval::planbild
