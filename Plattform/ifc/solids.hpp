#pragma once
// Solids the geometry evaluation lacks or draws wrongly, tessellated here: the CSG primitives, swept disks,
// faceted boundaries whose faces have holes and advanced boundaries with planar faces. Each takes its
// place in the model as a faceted boundary of triangles in the file's length unit, which the evaluation
// then places, cuts and combines like any other solid.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

class BuildingModel;
class CurveConverter;
class IfcSolidModel;

namespace plattform::ifc {

struct OwnMesh;

struct OwnSolidSettings {
  int chords_per_turn = 64;  // for circles and spheres; at least 64
  // IFC2X3 puts a pyramid's base corner at its position, the later schemas the base's centre.
  bool pyramid_on_corner = false;
  // No element of the file is cut by openings: a solid used directly as a representation's item then
  // goes to the evaluation as a stand-in (see OwnSolids::stand_ins) instead of its triangles. Without,
  // only those no opening is cut from do.
  bool stand_ins = false;
  // Faceted boundaries meshed from the text before the evaluation read it, by STEP number: their records
  // stand in for them with no shell (see `faceted_mesh`).
  const std::map<int, OwnMesh>* text_breps = nullptr;
};

// A solid made here, in the file's length unit.
struct OwnMesh {
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  bool closed = true;  // every edge walked once each way
};

// A bound of a planar face as the text gives it: its loop's corners, whether it is the face's outer bound and
// whether it runs along its loop.
struct TextBound {
  std::vector<std::array<double, 3>> points;
  bool outer = false;
  bool forward = true;
};
using TextFace = std::vector<TextBound>;
// A faceted boundary of these faces (each listed once), meshed as the boundaries the evaluation reads are
// meshed here, holes cut out. None where that makes no whole body: a face without a bound, with two outer
// ones or with more than 400 corners, a face with nothing in it or that does not split into triangles,
// corners that are no numbers, no triangle or more than a body takes. The evaluation then reads the
// boundary as before.
std::optional<OwnMesh> faceted_mesh(std::span<const TextFace* const> faces);

struct OwnSolids {
  // By STEP number, the products whose body cannot be made, with the German reason; they lose their
  // representation in the model, and so do the elements whose openings are such products.
  std::map<int, std::string> refused;
  std::size_t tessellated = 0;  // items tessellated here
  bool too_costly = false;      // the file's solids together exceed the budget; the model is left half done
  // The solids behind the stand-ins: a stand-in is a face set of a tetrahedron on the unit axes, whose
  // unused corners spell the solid's number here, so that whatever placement the evaluation gives it
  // places the solid the same way, while the evaluation meshes four triangles rather than the solid's.
  // `stand_in_of` reads it back from a mesh's corners.
  std::vector<OwnMesh> stand_ins;
};

inline constexpr std::size_t kStandInCorners = 4 + 2 + 32;
// The solid a mesh's corners (as the evaluation placed them) stand in for, none when they are no stand-in.
template <class Corner, class Same>
std::optional<std::uint32_t> stand_in_of(const Corner* corners, std::size_t count, Same same) {
  if (count != kStandInCorners || !same(corners[4], corners[2]) || !same(corners[5], corners[3]))
    return std::nullopt;
  std::uint32_t number = 0;
  for (std::size_t bit = 0; bit < 32; ++bit) {
    const Corner& c = corners[6 + bit];
    if (same(c, corners[1]))
      number |= 1u << bit;
    else if (!same(c, corners[0]))
      return std::nullopt;
  }
  return number;
}

// The entity as a T, none when it is not one: dynamic_cast's answer for the entity's type, worked out once
// per type, as passes over every entity of a large file would spend most of their time in failed casts.
// The answers are kept without allocating: the evaluation orders what it builds by address, and the bodies
// stay as they were only with the same allocations.
template <class T, class E>
std::shared_ptr<T> entity_as(const std::shared_ptr<E>& e) {
  if (!e) return nullptr;
  struct Known {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  thread_local std::array<Known, 256> known;
  const std::type_info* type = &typeid(*e);
  const auto start = (reinterpret_cast<std::uintptr_t>(type) >> 4) % known.size();
  for (std::size_t k = 0; k < known.size(); ++k) {
    Known& slot = known[(start + k) % known.size()];
    if (slot.type == type) return slot.is ? std::dynamic_pointer_cast<T>(e) : nullptr;
    if (!slot.type) {
      auto cast = std::dynamic_pointer_cast<T>(e);
      slot = {type, cast != nullptr};
      return cast;
    }
  }
  return std::dynamic_pointer_cast<T>(e);  // more types than slots: asked each time
}

// A solid as the evaluation meshes it: planar faces over shared corners, each turning left seen from
// outside, in the file's length unit and the coordinates the solid is given in.
struct PolygonSurface {
  std::vector<std::array<double, 3>> points;
  std::vector<std::vector<std::uint32_t>> faces;
};
// None when the evaluation makes no single closed surface of it.
using SolidEvaluation = std::function<std::optional<PolygonSurface>(const std::shared_ptr<IfcSolidModel>&)>;

// The closed body less the tool, a closed convex solid, cut by the tool's face planes, corners within
// `tolerance` of a plane taken to lie on it. None when the tool is not convex, the body not closed or a cut
// cannot be closed: the evaluation's Boolean then takes the tool. `work` counts the triangles the cut
// visits and makes; past `budget` it stops, `costly` set.
std::optional<PolygonSurface> cut_convex_tool(const PolygonSurface& body, const PolygonSurface& tool,
                                              double tolerance, std::size_t budget, std::size_t& work,
                                              bool& costly);

// Replaces the solids in the model that the shapes of products reach, and the chains of clippings by
// half-spaces over them, which are cut here; `evaluate` meshes the solids a chain starts from that are
// not made here.
OwnSolids replace_own_solids(BuildingModel& model, const CurveConverter& curves,
                             const SolidEvaluation& evaluate, const OwnSolidSettings& settings);

}  // namespace plattform::ifc
