#pragma once
// Solids the geometry evaluation lacks or draws wrongly, tessellated here: the CSG primitives, swept disks,
// faceted boundaries whose faces have holes and advanced boundaries with planar faces. Each takes its
// place in the model as a faceted boundary of triangles in the file's length unit, which the evaluation
// then places, cuts and combines like any other solid.
#include <cstddef>
#include <map>
#include <string>

class BuildingModel;
class CurveConverter;

namespace plattform::ifc {

struct OwnSolidSettings {
  int chords_per_turn = 64;  // for circles and spheres; at least 64
  // IFC2X3 puts a pyramid's base corner at its position, the later schemas the base's centre.
  bool pyramid_on_corner = false;
};

struct OwnSolids {
  // By STEP number, the products whose body cannot be made, with the German reason; they lose their
  // representation in the model, and so do the elements whose openings are such products.
  std::map<int, std::string> refused;
  std::size_t tessellated = 0;  // items tessellated here
  bool too_costly = false;      // the file's solids together exceed the budget; the model is left half done
};

// Replaces the solids in the model that the shapes of products reach.
OwnSolids replace_own_solids(BuildingModel& model, const CurveConverter& curves,
                             const OwnSolidSettings& settings);

}  // namespace plattform::ifc
