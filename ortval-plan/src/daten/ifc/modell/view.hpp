#pragma once
// The shaded picture of a read IFC model, rendered on the processor: an orthographic view of the bodies
// that pass a class filter, fitted into the picture, with a body index per pixel for picking and darkened
// outlines where bodies meet or the depth steps.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"

namespace ortval::ifc {

struct ReferenceCamera {
  std::optional<std::size_t> selected;
  double yaw{-0.62}, pitch{0.51};
  double zoom{1.0};
  float pan_x{}, pan_y{};
  unsigned filter{};
  friend bool operator==(const ReferenceCamera&, const ReferenceCamera&) = default;
};

struct ReferenceRender {
  std::size_t width{}, height{};
  std::vector<std::uint8_t> picture;  // row by row from the top, R, G, B, A (always opaque)
  std::vector<std::int32_t> index;    // the body seen at each pixel, -1 for background
  Corner min{}, max{};                // over the drawn bodies; all 0 when none is drawn
  std::size_t drawn_count{};
};

// Screen x, screen y and depth (larger is nearer) of one model point.
struct ReferenceProjection {
  Corner centre{};
  Corner right{}, down{}, towards{};
  double scale{};
  double offset_x{}, offset_y{};
};
Corner project_reference_point(const Corner& p, const ReferenceProjection& projection);

// 0: everything but spaces; 1: without slabs, roofs, coverings and spaces; 2: walls only; 3: spaces only.
bool body_in_filter(std::string_view ifc_class, unsigned filter);

// One RGB triple (0..255) per body index in `colours` overrides the class colour; the selected body is
// always drawn in the selection colour.
ReferenceRender render_reference_model(const IfcModel& model, const ReferenceCamera& camera,
                                       std::size_t width, std::size_t height,
                                       const std::vector<std::array<double, 3>>& colours = {});

// The plain mesh picture that the comparison view and the review topics draw: the model's bodies in their
// colours at yaw, pitch, zoom and pan; the index holds the body drawn at each pixel, all bits set for
// background.
struct MeshImage {
  std::size_t width{}, height{};
  std::vector<std::uint8_t> rgba;  // rows from the top
  std::vector<std::uint32_t> index;
};
inline constexpr std::uint32_t kMeshBackground = 0xFFFFFFFFu;
MeshImage render_mesh_image(const IfcModel& model, double yaw, double pitch, double zoom, float pan_x,
                            float pan_y, std::size_t width, std::size_t height,
                            const std::vector<std::array<double, 3>>& colours);

}  // namespace ortval::ifc
