#pragma once
// The survey core's measuring planes and their cut edges as value trees, for the scan finding's files.
#include "Duzurazoruz/src/flaechen/plane.hpp"
#include "Grundlage/json/json.hpp"

namespace ortval::laserscan {

// "start", "end", "angle", "acute".
inline grundlage::json::Value cut_edge_to_json(const duzurazoruz::flaechen::CutEdge& edge) {
  return grundlage::json::to_value(edge);
}

// "origin", "normal", "u", "v", "min", "max", "rms", "p95", "peak", "support" (columns, rows, counts),
// "rows", "seeds" (null when none), "tolerance".
inline grundlage::json::Value measuring_plane_to_json(const duzurazoruz::flaechen::MeasuringPlane& plane) {
  return grundlage::json::to_value(plane);
}

}  // namespace ortval::laserscan
