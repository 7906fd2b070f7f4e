#pragma once
// The profile canvas without its widgets: the view mapping (storey metres to screen pixels, Y down), view
// fitting and zoom, the handle and edge hit tests, and one frame of pointer interaction over a record of
// what the GUI reported, so that every rule runs headless.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Geometriekern/src/fang/fang.hpp"
#include "Geometriekern/src/profil/profil.hpp"
#include "ortval-plan/src/daten/profil/skizze/linien.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
#include "ortval-plan/src/zustand/profil/praezision/praezision.hpp"

namespace ortval::profil::zeichnung {

using bearbeitung::CanvasRect;
using bearbeitung::ProfileEditor;
using geometriekern::Point;
using skizze::EdgeSelection;
using skizze::HandleKind;
using skizze::ProfileDraft;

inline constexpr double kMinScale = 1e-5;
inline constexpr double kMaxScale = 2'000'000;

using skizze::ScreenPoint;

// The three view fields any plan view can hand to the painters.
struct ViewMap {
  Point center;
  double scale = 60;  // pixels per metre
  CanvasRect rect;
  geometriekern::fang::CanvasView canvas_view() const;
  // The kernel's canvas mapping: the offset rounded to 32 bits before the 32-bit centre is added.
  ScreenPoint to_screen(Point p) const;
  // A sketch polyline mapped as one list by the same rule.
  std::vector<ScreenPoint> polyline_to_screen(std::vector<Point>&& points) const;
  Point to_world(float px, float py) const;
  ScreenPoint rect_center() const;
  skizze::RingView ring_view() const;
};
ViewMap view_of(const ProfileEditor& editor);

// No prepared change, no order mode and the model unchanged.
bool canvas_editable(const ProfileEditor& editor);

// The box of every ring's start, edge ends and curve bounds, values beyond 1,000,000 left out; none
// when nothing counts.
std::optional<geometriekern::Bounds> profile_extent(const geometriekern::Profile& profile);
// What a fit shows: the proposal's profile, else the prepared change's new or old one, else the draft's.
std::optional<geometriekern::Profile> fitted_profile(const ProfileEditor& editor);
// Scale and centre for the profile, else (with the floor plan shown) the storey items, else x −1 … 9,
// y −1 … 6 m; clears the request.
void fit_profile_view(ProfileEditor& view, std::span<const gebaeude::Item> items,
                      const std::optional<geometriekern::Profile>& profile);
// The wheel amount w (points) scales by e^(w / 230), keeping the storey point under the pointer.
void zoom_view(ProfileEditor& view, float wheel, float pointer_x, float pointer_y);

struct GrabbedHandle {
  std::uint32_t contour{}, edge{};
  HandleKind kind{};
  friend bool operator==(const GrabbedHandle&, const GrabbedHandle&) = default;
};
// The handle strictly nearer than 10 px: first those of the selected edge, then each contour's start and
// edge ends. Only for the Select tool with an outside.
std::optional<GrabbedHandle> hit_test_handle(const ProfileDraft& draft, const ViewMap& view, float px,
                                             float py);
// The edge strictly nearest within 8 px of the storey point.
std::optional<EdgeSelection> nearest_edge(const ProfileDraft& draft, Point p, double scale);

// What the GUI reported for the canvas in one frame.
struct CanvasInput {
  bool pointer_over{};  // pointer inside the canvas rectangle
  bool hovered{};       // the canvas is hovered or being dragged
  float pointer_x{}, pointer_y{};
  float wheel{};
  bool middle_double_click{};
  bool primary_drag_began{};  // the primary button started a drag in this frame
  std::optional<ScreenPoint> press;
  bool primary_clicked{};
  bool secondary_clicked{};
  bool primary_held{};
  bool primary_dragging{};
  bool other_dragging{};  // middle or secondary button dragging
  float delta_x{}, delta_y{};
  bool alt{};
  praezision::PointerKeys keys;
};

enum class CanvasCursor : std::uint8_t { Arrow, Grab, Grabbing, PointingHand, Crosshair };

struct CanvasFrame {
  CanvasCursor cursor = CanvasCursor::Arrow;
  std::optional<Point> pointer;  // the storey point used this frame (snapped when the step ran)
  bool consumed{};               // the precise pointer step used this frame's input
  bool placed_point{};
};

// Steps 2 to 10 of a canvas frame on the editor, in their fixed order; the caller paints afterwards.
CanvasFrame run_canvas_frame(ProfileEditor& editor, const app::Document& project, const CanvasRect& rect,
                             const CanvasInput& input);

// "X 1.200   Y −300 mm   label": millimetres with up to three decimals.
std::string format_pointer_text(Point p, const std::string& label);

}  // namespace ortval::profil::zeichnung
