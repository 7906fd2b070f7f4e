#include "Plattform/ifc/geometry.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include "ifcpp/IFC4/include/IfcBuildingElementProxy.h"
#include "ifcpp/IFC4/include/IfcFeatureElementSubtraction.h"
#include "ifcpp/IFC4/include/IfcProject.h"
#include "ifcpp/IFC4/include/IfcRelVoidsElement.h"
#include "ifcpp/geometry/Carve/GeometryConverter.h"
#include "ifcpp/model/BuildingModel.h"
#include "ifcpp/reader/ReaderSTEP.h"

#include "Plattform/ifc/ifc.hpp"

// IFC++'s decoding of STEP argument texts; its header does not compile as C++23.
void decodeArgumentStrings(std::vector<std::string>& entity_arguments, std::vector<std::wstring>& args_out);

namespace plattform::ifc {

struct GeometryModel::Impl {
  shared_ptr<BuildingModel> model = std::make_shared<BuildingModel>();
  shared_ptr<GeometryConverter> converter;
  bool uncertain = true;
  // The void relations made for decoded products: the elements hold them only weakly.
  std::vector<shared_ptr<IfcRelVoidsElement>> decoded_voids;
};

namespace {
constexpr char kFileSchema[] = "FILE_SCHEMA";
// Carve keeps its tolerance in a global; one evaluation at a time.
std::mutex evaluation_mutex;
}  // namespace

GeometryModel::GeometryModel(std::string_view text) : impl_(std::make_unique<Impl>()) {
  std::lock_guard lock(evaluation_mutex);
  std::string copy(text);
  // IFC++ reads IFC4 only and refuses the later IFC4 schemas by name; their IFC4 classes keep their
  // layout, and the classes they added are decoded one by one (decode_product).
  if (auto name = header_schema(copy)) {
    const auto schema = recognise_schema(*name);
    if (schema == Schema::ifc4x1 || schema == Schema::ifc4x2 || schema == Schema::ifc4x3) {
      const auto head = std::search(
          copy.begin(), copy.end(), std::begin(kFileSchema), std::end(kFileSchema) - 1, [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == b;
          });
      const std::size_t at = copy.find("'" + *name + "'", static_cast<std::size_t>(head - copy.begin()));
      if (at != std::string::npos) copy.replace(at + 1, name->size(), "IFC4");
    }
  }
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

bool GeometryModel::factor_uncertain() const {
  return impl_->uncertain;
}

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
                mesh.positions.push_back({static_cast<float>(p.x - mesh.origin[0]),
                                          static_cast<float>(p.y - mesh.origin[1]),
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

bool GeometryModel::holds(std::uint64_t step_number) const {
  if (step_number > static_cast<std::uint64_t>(INT32_MAX)) return false;
  return impl_->model->getMapIfcEntities().contains(static_cast<int>(step_number));
}

std::optional<std::string> GeometryModel::decode_product(std::uint64_t step_number,
                                                         std::span<const std::string> attributes,
                                                         std::span<const std::uint64_t> openings) {
  const std::string unreadable = "STEP-Eintrag #" + std::to_string(step_number) + " ist unlesbar.";
  if (!impl_->converter || step_number > static_cast<std::uint64_t>(INT32_MAX) || attributes.size() < 7 ||
      holds(step_number))
    return unreadable;
  std::lock_guard lock(evaluation_mutex);
  try {
    // IfcProduct's seven attributes lead every product; Tag and PredefinedType stay unset.
    std::vector<std::string> args(attributes.begin(), attributes.begin() + 7);
    args.push_back("$");
    args.push_back("$");
    std::vector<std::wstring> wide;
    decodeArgumentStrings(args, wide);
    auto element = std::make_shared<IfcBuildingElementProxy>(static_cast<int>(step_number));
    const auto& entities = impl_->model->getMapIfcEntities();
    element->readStepArguments(wide, entities);
    if (!element->m_Representation) return unreadable;
    for (std::uint64_t number : openings) {
      auto found = number <= static_cast<std::uint64_t>(INT32_MAX) ? entities.find(static_cast<int>(number))
                                                                   : entities.end();
      if (found == entities.end()) continue;
      auto opening = dynamic_pointer_cast<IfcFeatureElementSubtraction>(found->second);
      // The conversion dereferences an opening's placement unchecked.
      if (!opening || !opening->m_Representation || !opening->m_ObjectPlacement) continue;
      auto voids = std::make_shared<IfcRelVoidsElement>();
      voids->m_RelatingBuildingElement = element;
      voids->m_RelatedOpeningElement = opening;
      element->m_HasOpenings_inverse.push_back(voids);
      impl_->decoded_voids.push_back(voids);
    }
    impl_->model->insertEntity(element, false, false);
    auto shape = std::make_shared<ProductShapeData>(static_cast<int>(step_number));
    shape->m_ifc_object_definition = element;
    impl_->converter->convertIfcProductShape(shape);
    impl_->converter->getShapeInputData()[static_cast<int>(step_number)] = shape;
  } catch (...) {
    return unreadable;
  }
  return std::nullopt;
}

}  // namespace plattform::ifc
