#include "Plattform/ifc/geometry.hpp"

#include <mutex>
#include <string>

#include "ifcpp/IFC4/include/IfcProject.h"
#include "ifcpp/geometry/Carve/GeometryConverter.h"
#include "ifcpp/model/BuildingModel.h"
#include "ifcpp/reader/ReaderSTEP.h"

namespace plattform::ifc {

struct GeometryModel::Impl {
  shared_ptr<BuildingModel> model = std::make_shared<BuildingModel>();
  shared_ptr<GeometryConverter> converter;
  bool uncertain = true;
};

namespace {
// Carve keeps its tolerance in a global; one evaluation at a time.
std::mutex evaluation_mutex;
}  // namespace

GeometryModel::GeometryModel(std::string_view text) : impl_(std::make_unique<Impl>()) {
  std::lock_guard lock(evaluation_mutex);
  std::string copy(text);
  try {
    ReaderSTEP reader;
    reader.loadModelFromString(copy, impl_->model);
    if (auto project = impl_->model->getIfcProject()) impl_->uncertain = !project->m_UnitsInContext;
    impl_->converter = std::make_shared<GeometryConverter>(impl_->model);
    impl_->converter->convertGeometry();
  } catch (...) {
    impl_->converter.reset();
  }
}

GeometryModel::~GeometryModel() = default;

double GeometryModel::length_factor() const {
  auto units = impl_->model->getUnitConverter();
  return units ? units->getLengthInMeterFactor() : 1.0;
}

bool GeometryModel::factor_uncertain() const { return impl_->uncertain; }

std::optional<Mesh> GeometryModel::evaluate(std::uint64_t step_number) const {
  if (!impl_->converter || step_number > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
  auto& shapes = impl_->converter->getShapeInputData();
  auto it = shapes.find(static_cast<int>(step_number));
  if (it == shapes.end() || !it->second) return std::nullopt;
  const auto& shape = it->second;
  carve::math::Matrix transform = shape->getTransform();
  Mesh mesh;
  bool origin_set = false;
  for (const auto& rep : shape->m_vec_representations) {
    for (const auto& item : rep->m_vec_item_data) {
      for (const auto* sets : {&item->m_meshsets, &item->m_meshsets_open}) {
        for (const auto& meshset : *sets) {
          for (auto* m : meshset->meshes) {
            for (auto* face : m->faces) {
              std::vector<std::uint32_t> corners;
              auto* edge = face->edge;
              for (std::size_t k = 0; k < face->n_edges; ++k, edge = edge->next) {
                carve::geom::vector<3> p = transform * edge->vert->v;
                if (!origin_set) {
                  mesh.origin = {p.x, p.y, p.z};
                  origin_set = true;
                }
                corners.push_back(static_cast<std::uint32_t>(mesh.positions.size()));
                mesh.positions.push_back({static_cast<float>(p.x - mesh.origin[0]), static_cast<float>(p.y - mesh.origin[1]),
                                          static_cast<float>(p.z - mesh.origin[2])});
              }
              // Carve's faces are planar and, from extrusions and Booleans, convex: a fan covers them.
              for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
                mesh.indices.push_back(corners[0]);
                mesh.indices.push_back(corners[k]);
                mesh.indices.push_back(corners[k + 1]);
              }
            }
          }
        }
      }
    }
  }
  return mesh;
}

}  // namespace plattform::ifc
