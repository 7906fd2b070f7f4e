#pragma once
// Boolean combination of two extruded polygonal bodies into an evaluated solid.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Geometriekern/src/verschneiden/prisma.hpp"
#include "Geometriekern/src/verschneiden/solid.hpp"

namespace geometriekern {

enum class Operation : std::uint8_t {
  Difference = 0,    // target minus tool
  Union = 1,         // target joined with tool
  Intersection = 2,  // common to both
};

namespace verschneiden {

inline constexpr std::size_t kMaxPieces = 16'384;

// The target's and the tool's extrusions combined; one tolerance from the size and place of the input.
BodyResult<Solid> combine_solids(const ProfileForm& target, const ProfileForm& tool, Operation operation);
// The corners where an edge of a face meets a plane of the other operand, computed once for both operands.
// A corner lies on three planes (the face's, the edge's and the cutting one); where the planes nearly
// coincide, the crossing moves far along the edge with the last bit of a distance, so the target's and the
// tool's faces would each put the same corner somewhere else. Every later crossing of the same three planes
// takes the first one's point.
class CutVertices {
 public:
  CutVertices(const Prism& target, const Prism& tool, double tolerance);
  // The shared number of an operand's plane (an index into its `planes`, or beyond for a cap diagonal).
  std::uint32_t id(bool tool, std::uint32_t plane) const;
  static constexpr std::uint32_t kNone = 0xFFFF'FFFF;
  template <class Compute>
  Point3 crossing(std::uint32_t a, std::uint32_t b, std::uint32_t c, Compute compute) {
    if (a == b || b == c || a == c || a == kNone || b == kNone || c == kNone) return compute();
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    const std::uint64_t key = std::uint64_t(a) << 42 | std::uint64_t(b) << 21 | c;
    auto [it, added] = points_.try_emplace(key);
    if (added) it->second = compute();
    return it->second;
  }

 private:
  static constexpr std::uint32_t kToolPlanes = 1u << 20;
  std::vector<std::uint32_t> tool_planes_;
  std::unordered_map<std::uint64_t, Point3> points_;
};

// Appends the pieces of `faces_of`'s faces, cut by every plane of `other`, that the operation keeps.
BodyResult<void> classify_faces(const Prism& faces_of, const Prism& other, Operation operation,
                                double tolerance, SolidBudget& budget, std::vector<Face>& out);
// The same with the corners shared between the two passes of one combination.
BodyResult<void> classify_faces(const Prism& faces_of, const Prism& other, Operation operation,
                                double tolerance, SolidBudget& budget, std::vector<Face>& out,
                                CutVertices& shared);

}  // namespace verschneiden
}  // namespace geometriekern
