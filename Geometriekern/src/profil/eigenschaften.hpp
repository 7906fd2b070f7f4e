#pragma once
// The full check of a profile and its measured properties, and point containment queries.
#include <vector>

#include "Geometriekern/src/profil/kreuzung.hpp"
#include "Geometriekern/src/profil/profil.hpp"

namespace geometriekern::profil {

struct RingStats {
  double signed_area{};  // positive for a counter-clockwise ring (x right, y up)
  Point center;          // area centroid
  double length{};       // along the curves
  Bounds bounds;         // true extent of the pieces
  friend bool operator==(const RingStats&, const RingStats&) = default;
};

struct Properties {
  std::vector<RingStats> rings;  // ring order, outside first
  double gross{};                // |area| of the outside ring
  double deductions{};           // sum of |area| of the holes
  double area{};                 // gross - deductions
  Point center;                  // centroid of the net region
  double length{};               // outside plus all holes
  Bounds bounds;                 // the outside ring's
  friend bool operator==(const Properties&, const Properties&) = default;
};

inline constexpr double kMinArea = 1e-12;

// Proves the profile a valid region (edges, closure, crossings, hole placement, area) and measures it.
ProfileResult<Properties> compute_profile_properties(const Profile& profile);
// Area, centroid, length and bounds of one ring's pieces, with compensated sums; errors at (ring, 0).
ProfileResult<RingStats> compute_ring_stats(std::span<const CurvePiece> pieces, std::uint32_t ring);
// Inside the closed path, taken as valid (no crossing check); a fresh budget per call.
ProfileResult<bool> path_contains_point(const Path& path, std::uint32_t ring, Point point);
// Inside the outside ring and in no hole.
ProfileResult<bool> profile_contains_point(const Profile& profile, Point point);

}  // namespace geometriekern::profil
