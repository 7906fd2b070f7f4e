#pragma once
// Straight and oblique extrusions of polygonal profiles as prisms of planar faces, and single bodies as
// evaluated solids.
#include <algorithm>
#include <array>
#include <cassert>
#include <initializer_list>
#include <vector>

#include "Geometriekern/src/profil/profil.hpp"
#include "Geometriekern/src/verschneiden/solid.hpp"

namespace geometriekern::verschneiden {

// A body: the form and the profile it moves, both owned by the caller.
struct ProfileForm {
  Form form;
  Profile profile;
};

// The side face over one profile edge, walked from `start` to `end` (outside positive, holes negative).
struct Side {
  Source source;
  Point3 point;
  Point3 normal;  // out of the material, unit
  Point start;
  Point end;
};

// The planes along a face's edges, one per corner: a prism's faces have three or four.
class EdgePlanes {
 public:
  EdgePlanes(std::initializer_list<std::uint32_t> planes) : count_(std::uint32_t(planes.size())) {
    assert(planes.size() <= planes_.size());
    std::copy(planes.begin(), planes.end(), planes_.begin());
  }
  std::size_t size() const { return count_; }
  std::uint32_t operator[](std::size_t i) const { return planes_[i]; }

 private:
  std::array<std::uint32_t, 4> planes_{};
  std::uint32_t count_{};
};

// All coordinates relative to the caller's reference point.
struct Prism {
  Halfspace top;
  Halfspace bottom;
  std::vector<Side> sides;
  std::vector<Halfspace> planes;  // bottom, top, then one per side
  std::vector<Face> faces;        // side quadrilaterals, then per cap triangle its top and bottom
  // Per face the index of its own plane in `planes`, and per corner i the plane that bounds the face along
  // the edge from corner i to i + 1: an index into `planes`, or planes.size() + j for the vertical plane
  // through the cap's inner diagonal j. Two faces that share an edge name the same pair of planes.
  std::vector<std::uint32_t> face_planes;
  std::vector<EdgePlanes> edge_planes;
  double base{};
  Point offset;
  double height{};
  double volume{};
};

inline constexpr std::size_t kMaxOperandEdges = 254;

// The extrusion's prism; `tool` marks every source as the tool's.
BodyResult<Prism> build_prism(const ProfileForm& body, bool tool, Point3 reference);
// The same into `prism`, in the storage it holds from an earlier prism.
BodyResult<void> build_prism_into(const ProfileForm& body, bool tool, Point3 reference, Prism& prism);
// The evaluated solid of one extruded polygonal body, in world coordinates.
BodyResult<Solid> build_solid_from_form(const ProfileForm& body);

}  // namespace geometriekern::verschneiden
