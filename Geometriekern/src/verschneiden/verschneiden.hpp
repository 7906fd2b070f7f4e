#pragma once
// Boolean combination of two extruded polygonal bodies into an evaluated solid.
#include <cstdint>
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
// Appends the pieces of `faces_of`'s faces, cut by every plane of `other`, that the operation keeps.
BodyResult<void> classify_faces(const Prism& faces_of, const Prism& other, Operation operation,
                                double tolerance, SolidBudget& budget, std::vector<Face>& out);

}  // namespace verschneiden
}  // namespace geometriekern
