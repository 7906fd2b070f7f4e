#pragma once
// The grip view without its painting: the view vectors of the elevation, section and plan of one wall,
// the wheel zoom, the dimension labels that double as handles, and what a handle drag makes of the
// measures. Pure; view positions in pixels, screen y pointing down.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/greifen/lage.hpp"
#include "ortval-plan/src/modell/raum/wall_scene.hpp"
#include "ortval-plan/src/modell/raum/werkstueck/werkstueck.hpp"

namespace ortval::greifen {

enum class ViewMode : std::uint8_t { three_d, elevation, section, plan };

struct ViewPt {
  double x{}, y{};
  friend bool operator==(const ViewPt&, const ViewPt&) = default;
};
struct ViewRect {
  double min_x{}, min_y{}, max_x{}, max_y{};
  double width() const { return max_x - min_x; }
  double height() const { return max_y - min_y; }
  ViewPt centre() const { return {(min_x + max_x) / 2, (min_y + max_y) / 2}; }
};

inline constexpr std::uint8_t no_label = 255;
enum LabelKind : std::uint8_t { label_width = 0, label_position = 1, label_sill = 2, label_head = 3 };

// A view point is origin + along·a + across·n + up·u.
struct GripProjection {
  ViewPt origin, a, n, u;
  ViewPt at(double along, double across, double up) const {
    return {origin.x + along * a.x + across * n.x + up * u.x,
            origin.y + along * a.y + across * n.y + up * u.y};
  }
};

struct GripDrag {
  ViewPt press;
  Size measures;
  GripProjection projection;
  double factor{};
  double raster{};
  std::uint8_t kind{no_label};
};

// The cached scene of the drawn view: the wall's layer bodies, the opening data and the 3D preview.
struct GripScene {
  std::vector<raum::LayerPiece> layers;  // plan corners in metres, heights above the floor
  std::map<std::uint32_t, raum::OpeningDetail>
      openings;                           // by opening id: offset, half depth, joint, sill depth
  raum::werkstueck::BodyPreview preview;  // in coordinates relative to the wall start
};

struct GripViewState {
  GripDrag drag;
  double raster{0.005};  // "Griffraster"; 0 = free
  ViewPt pan;
  std::string message;
  double yaw{-0.37}, pitch{0.32}, zoom{1};
  std::uint8_t hovered{no_label};
  ViewMode mode{ViewMode::three_d};
  bool show_stored{true};
  ViewRect view;                     // where the view was last drawn
  std::optional<Size> scene;         // the measures of the cached scene, shown while others do not fit
  std::shared_ptr<GripScene> built;  // the cached scene, none until one was built
};

// A fresh state for another opening: the raster, the mode and the "Ausgangslage" choice stay.
GripViewState carry_grip_view(const GripViewState& s);

// Zoom 1, no pan, the start angles, no drag.
void reset_grip_view(GripViewState& s);
// Switching to another mode resets the view; the current one changes nothing.
void choose_grip_mode(GripViewState& s, ViewMode mode);
// A background drag by `delta` px: in 3D it turns the view (yaw, pitch within 0.06 … 1.53) unless Shift is
// held; otherwise, and in the 2D modes, it pans.
void drag_grip_background(GripViewState& s, ViewPt delta, bool shift);
// Wheel delta d: zoom by e^(d/235) within 0.35 … 80, the point under the pointer kept in place.
void zoom_grip_view(GripViewState& s, const ViewRect& view, ViewPt pointer, double d);

// The depth range across the wall: ±t/2, in plan widened by the swing of the wall's doors.
std::array<double, 2> grip_depth_range(const WallContext& wall, ViewMode mode);
GripProjection project_grip_view(const WallContext& wall, const GripViewState& s, const ViewRect& view);

struct GripLabel {
  ViewPt handle, box_min, box_max, start, end;
  double factor{}, value{};
  ViewPt offset;
  std::uint8_t kind{};
};

ViewPt clamp_label_centre(ViewPt p, const ViewRect& view, double box_width);
void place_grip_label(std::vector<GripLabel>& labels, const ViewRect& view, std::uint8_t kind, ViewPt handle,
                      ViewPt base, ViewPt offset, double factor, const Size& size, Anchor anchor);
// Every label of the mode in placement order.
std::vector<GripLabel> place_grip_labels(const WallContext& wall, const GripViewState& s,
                                         const GripProjection& p, const ViewRect& view, const Size& size,
                                         Anchor anchor);
const GripLabel* hit_grip_label(const std::vector<GripLabel>& labels, ViewPt pointer);

// The drag from the press to `pointer` applied to the measures saved at the press; none while the axis
// is shorter than 2 px per metre or the pointer has not moved along it.
std::optional<Size> drag_grip_measures(const GripDrag& drag, ViewPt pointer, Anchor anchor, Hold hold);

}  // namespace ortval::greifen
