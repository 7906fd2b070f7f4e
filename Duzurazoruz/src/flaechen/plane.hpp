#pragma once
// What the laser-scan findings report of a measuring plane found in a scan, its occupancy raster and the
// edge where two planes meet. The report writes them only as value trees.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace duzurazoruz::flaechen {

using Vec2 = std::array<double, 2>;
using Vec3 = std::array<double, 3>;

// The occupancy raster of a plane: one count per cell, row by row.
struct SupportGrid {
  std::uint64_t columns{};
  std::uint64_t rows{};
  std::vector<std::uint32_t> counts;
  friend bool operator==(const SupportGrid&, const SupportGrid&) = default;
};
constexpr auto json_record(const SupportGrid*) {
  namespace json = grundlage::json;
  return json::fields("SupportGrid",
                      json::field("columns", &SupportGrid::columns),
                      json::field("rows", &SupportGrid::rows),
                      json::field("counts", &SupportGrid::counts));
}

// A plane fitted to scan points, metres: a point on it, its normal and in-plane axes, its extent in
// (u, v) and how far its points deviate.
struct MeasuringPlane {
  Vec3 origin{};
  Vec3 normal{};
  Vec3 u{};
  Vec3 v{};
  Vec2 min{};
  Vec2 max{};
  double rms{};
  double p95{};
  double peak{};
  SupportGrid support;
  std::vector<std::uint64_t> rows;
  std::optional<std::array<std::uint64_t, 3>> seeds;
  double tolerance{};
  friend bool operator==(const MeasuringPlane&, const MeasuringPlane&) = default;
};
constexpr auto json_record(const MeasuringPlane*) {
  namespace json = grundlage::json;
  return json::fields("MeasuringPlane",
                      json::field("origin", &MeasuringPlane::origin),
                      json::field("normal", &MeasuringPlane::normal),
                      json::field("u", &MeasuringPlane::u),
                      json::field("v", &MeasuringPlane::v),
                      json::field("min", &MeasuringPlane::min),
                      json::field("max", &MeasuringPlane::max),
                      json::field("rms", &MeasuringPlane::rms),
                      json::field("p95", &MeasuringPlane::p95),
                      json::field("peak", &MeasuringPlane::peak),
                      json::field("support", &MeasuringPlane::support),
                      json::field("rows", &MeasuringPlane::rows),
                      json::field("seeds", &MeasuringPlane::seeds),
                      json::field("tolerance", &MeasuringPlane::tolerance));
}

// The line where two measuring planes meet.
struct CutEdge {
  Vec3 start{};
  Vec3 end{};
  double angle{};
  double acute{};
  friend bool operator==(const CutEdge&, const CutEdge&) = default;
};
constexpr auto json_record(const CutEdge*) {
  namespace json = grundlage::json;
  return json::fields("CutEdge",
                      json::field("start", &CutEdge::start),
                      json::field("end", &CutEdge::end),
                      json::field("angle", &CutEdge::angle),
                      json::field("acute", &CutEdge::acute));
}

}  // namespace duzurazoruz::flaechen
