#pragma once
// The section view's own state between frames: zoom and pan of the picture, the window handle being
// dragged, the view's notice, and the section line tool (line editing, new-line mode, first point, pending
// line).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::schnitt_ui {

enum class Handle : std::uint8_t { sill, lintel };

struct WindowDrag {
  gebaeude::Item window;  // as it was when the drag began
  float start_y{};        // pointer y in screen pixels
  float pixels_per_metre{};
  Handle handle{};
};

struct ViewNotice {
  std::string text;
  std::chrono::steady_clock::time_point shown_at;
};

enum class LineGrip : std::uint8_t { none, start, end, whole };

// Plan metres to screen pixels in the line editor: screen = origin + p × scale.
struct LineFit {
  double origin_x{}, origin_y{}, scale{};
};
// A line grabbed in a line editor: the fit of the drag's start stays in force until release. The editor it
// began in owns it: another editor showing the same line keeps its own fit and ignores the pointer.
struct LineDrag {
  std::uint32_t canvas{};  // the owning editor's identity in the toolkit
  LineGrip grip{};
  gebaeude::Axis start_line;
  float start_x{}, start_y{};
  LineFit fit;
  bool moved{};
};

struct SectionViewState {
  float zoom = 1.0f;
  float pan_x = 0, pan_y = 0;
  std::optional<WindowDrag> drag;
  std::optional<ViewNotice> notice;
  // The canvas (section picture or line editor) as last laid out, in screen pixels: top left and size.
  float canvas_x = 0, canvas_y = 0, canvas_width = 0, canvas_height = 0;
  // The section line tool.
  bool line_editing = false;
  bool new_line = false;
  std::optional<gebaeude::Pt> first_point;
  std::optional<gebaeude::Axis> pending;
  std::optional<LineDrag> line_drag;
  // The typed end points and the section line they were read from: a refused entry keeps what was typed
  // until the line itself changes.
  std::optional<gebaeude::Axis> typed_coordinates;
  gebaeude::Axis typed_from;
  // The line editor fills the central area instead of the section picture.
  bool enlarged = false;
  // The detail orders' scope: false "Im Schnitt", true "Auswahl".
  bool orders_for_selection = false;
};

inline constexpr float min_zoom = 0.7f, max_zoom = 9.0f;

}  // namespace ortval::schnitt_ui
