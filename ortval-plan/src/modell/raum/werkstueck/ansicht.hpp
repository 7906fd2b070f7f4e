#pragma once
// One profile body's workpiece view, owned by the page that shows it: the 3D preview, the flat cross-section
// ("Querschnitt") and the horizontal section ("Schnitt"), with the mode row, the measured values and the
// section height above the drawing area. The page fills profile, values, section and preview; the view
// keeps mode, section switch and height, and the camera across frames. The view is drawn in the window
// layer.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Geometriekern/src/kurve/kurve.hpp"
#include "Geometriekern/src/profil/profil.hpp"
#include "ortval-plan/src/modell/raum/werkstueck/werkstueck.hpp"

namespace ortval::raum::werkstueck {

// Pans in pixels; the reset values are these.
struct WorkpieceCamera {
  float yaw{-0.57f}, pitch{0.73f}, zoom{1}, pan_x{}, pan_y{};
  friend bool operator==(const WorkpieceCamera&, const WorkpieceCamera&) = default;
};

struct WorkpieceValues {
  geometriekern::Bounds bounds{};  // of the profile, metres
  double area{}, volume{};         // m², m³
  double bottom{}, top{}, span{};  // levels of the body, metres
  std::optional<std::string> error;
};

// A section result: its error, or its faces (metres) and area.
struct WorkpieceSection {
  std::optional<std::string> error;
  std::vector<geometriekern::Profile> faces;
  double area{};
};

struct WorkpieceView {
  std::uint8_t mode{};  // 0 3D, 1 "Querschnitt", 2 "Schnitt"
  bool section_switch{};
  WorkpieceCamera camera;
  double section_fraction{0.5};
  std::optional<geometriekern::Profile> profile;
  std::optional<double> axis_distance;  // a revolution: profile's left edge to the rotation axis
  WorkpieceValues values;
  std::optional<WorkpieceSection> section;
  std::vector<std::vector<geometriekern::Point3>> outlines;  // project metres
  std::optional<BodyPreview> preview;
};

// The wheel's zoom about the pointer's offset (cx, cy) from the area's centre: the point under it stays.
void zoom_workpiece_camera(WorkpieceCamera& camera, float scroll, float cx, float cy);
// A drag: turns in 3D without Shift, else pans.
void drag_workpiece_camera(WorkpieceView& view, float dx, float dy, bool shift);
// "GPU", "3D" or "Kontur".
const char* workpiece_mode_label(const WorkpieceView& view);
// The slider's millimetres and its inverse (clamped to the body's levels).
double section_height_mm(const WorkpieceView& view);
void set_section_height_mm(WorkpieceView& view, double mm);
// The cross-section's bounds, widened left to the rotation axis of a revolution (its x, when one).
geometriekern::Bounds cross_section_bounds(const WorkpieceView& view, std::optional<double>& axis);
// The merged bounds of the section faces whose properties can be computed, and those faces.
std::optional<geometriekern::Bounds> section_face_bounds(std::span<const geometriekern::Profile> faces,
                                                         std::vector<geometriekern::Profile>& counted);

}  // namespace ortval::raum::werkstueck
