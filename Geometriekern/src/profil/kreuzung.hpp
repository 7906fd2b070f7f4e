#pragma once
// Boundary crossing check and point-in-ring test on curve pieces, exact up to fixed tolerances and
// without flattening. All work is counted against one budget so that a pathological profile ends early.
#include <cstdint>
#include <span>
#include <vector>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern::profil {

// Steps of one profile check; a step that finds it at 0 fails with TooLarge without a place.
struct WorkBudget {
  std::uint64_t remaining{4'000'000};
};

// A short, nearly straight sub-piece [t0, t1] of one curve piece.
struct SweepElement {
  const CurvePiece* piece{};
  std::uint32_t ring{}, edge{};
  std::size_t index{};  // position in the element list, set when accepted
  double t0{}, t1{};
  Point chord_start, chord_end;
  double deviation{};  // bound of the piece's distance from the chord over [t0, t1]
  Bounds box;          // chord box widened by deviation + 0.000001

  EdgeRef place() const { return {ring, edge}; }
};

inline constexpr std::size_t kMaxSweepElements = 131'072;

// Element of `piece` over [t0, t1] with chord, deviation and widened box.
SweepElement make_sweep_element(const CurvePiece& piece, std::uint32_t ring, std::uint32_t edge, double t0,
                                double t1);

// No two edges cross, no two non-neighbouring parts come closer than 0.000001, no turn-back. `rings` are
// the pieces of every ring in ring order (ring 0 the outside).
ProfileResult<void> check_crossings(std::span<const std::vector<CurvePiece>> rings, WorkBudget& budget);
// Whether `point` lies inside the closed ring; a point within 0.000001 of the boundary gives TooClose.
ProfileResult<bool> point_in_ring(std::span<const CurvePiece> pieces, std::uint32_t ring, Point point,
                                  WorkBudget& budget);

// Steps of the two checks above.
bool is_monotone_along(const SweepElement& e, Point direction);
ProfileResult<void> split_monotone(const SweepElement& e, std::vector<SweepElement>& list, int depth,
                                   WorkBudget& budget);
ProfileResult<void> check_element_pair(const SweepElement& a, const SweepElement& b, int depth,
                                       WorkBudget& budget);
// p ends at the vertex where q starts.
ProfileResult<void> check_adjacent_elements(const SweepElement& p, const SweepElement& q, int depth,
                                            WorkBudget& budget);
ProfileResult<bool> ray_crossing_parity(const SweepElement& e, Point point, int depth, WorkBudget& budget);

}  // namespace geometriekern::profil
