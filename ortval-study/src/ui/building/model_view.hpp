#pragma once
// The model mode of the building view: the oblique projection fitted to the rect, the ground grid and
// shadow, and the exterior walls facing the viewer with their windows and doors, far ones first.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"
#include "ortval-study/src/study/selection.hpp"
#include "ortval-study/src/ui/building/building_view.hpp"

namespace studie::ui {

struct ModelProjection {
  double sy{}, cy{}, sp{}, cp{};  // sine and cosine of yaw and pitch
  double cx{}, cyy{};             // plan centre
  double scale{}, ox{}, oy{};
};
ModelProjection fit_model(const ModelExtents& e, ImVec2 min, ImVec2 max, const study::VolumeView& v);
ImVec2 project_model_point(const ModelProjection& p, double x, double y, double z);

// The exterior faces turned towards the viewer, lower storeys and farther faces first.
std::vector<const records::Face*> visible_walls(const records::Model& m, double yaw);
// The drawing order of an exterior face: ten times its storey's height plus its middle's depth towards the
// viewer.
double model_depth_key(const records::Model& m, const records::Face& f, double yaw);
// A zone's outline at its top, lifted 2 cm so that the roof covers the wall tops.
std::vector<ImVec2> project_roof_points(const ModelProjection& p, std::span<const records::Pt> outline,
                                        double top);
// A plan outline on the ground, moved (48 t, 6 t) pixels: one layer of the soft shadow.
std::vector<ImVec2> project_ground_points(const ModelProjection& p, std::span<const records::Pt> outline,
                                          float t);
bool wall_is_lit(const records::Face& f, double yaw);

// The one wall and the one window that carry a label.
struct ModelLabel {
  std::string text;
  std::int64_t id{};
  ImVec2 anchor;
  bool selected{};
};
struct ModelLabels {
  std::optional<ModelLabel> wall, opening;
};

void draw_model_walls(ImDrawList* painter, const records::Model& m, const study::VolumeView& v,
                      const ModelExtents& e, const ModelProjection& p, ImVec2 pointer,
                      study::BuildingPick& hover, ModelLabels& labels);

// The roofs of zones with nothing above, the overall dimensions and the wall, window and roof callouts, which
// pick like the objects under them.
void draw_model_roofs_and_labels(ImDrawList* painter, const records::Study& s, const records::Model& m,
                                 const study::VolumeView& v, const ModelExtents& e, const ModelProjection& p,
                                 ImVec2 min, ImVec2 max, ImVec2 pointer, study::BuildingPick& hover,
                                 const ModelLabels& labels);

// The Numerical Recipes generator of the roof gravel.
constexpr std::uint32_t next_gravel(std::uint32_t v) {
  return 1664525u * v + 1013904223u;
}

}  // namespace studie::ui
