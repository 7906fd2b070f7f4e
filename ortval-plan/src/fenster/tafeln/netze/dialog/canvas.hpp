#pragma once
// The drawing area of the services design workspace: one storey in plan or all storeys in an isometric
// view, fitted to the area every frame. A click selects; in plan with drawing on it places and joins
// points, each change tried on a copy and checked before it replaces the network.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"

namespace ortval::netze {

struct ScreenPt {
  float x{}, y{};
};

// Everything one frame paints and hit-tests, in screen coordinates.
struct CanvasLayout {
  double scale{};  // pixels per metre
  double ox{}, oy{};
  bool iso{};
  struct Wall {
    ScreenPt a, b;
    float width{};
  };
  struct Point {
    std::uint32_t id{};
    ScreenPt at;
    std::uint32_t colour{};
    bool source{};
  };
  struct Segment {
    std::uint32_t id{};
    ScreenPt a, b;
    std::uint32_t colour{};
    bool line{};  // false: a riser marker around `a`, labelled with the other end's storey
    std::string other_storey;
  };
  std::vector<Wall> walls;
  std::vector<Point> points;
  std::vector<Segment> segments;
  std::string header;
};

// The area's top left corner and size in screen points.
CanvasLayout network_canvas_layout(const NetworkEditor& editor, ScreenPt origin, float width, float height,
                                   const gebaeude::Items& working, const projekt::Book& model,
                                   const NetworkCheck& check);

// The number under the pointer: a point within 12 px wins over any segment line within 13 px.
std::optional<std::uint32_t> network_canvas_hit(const CanvasLayout& layout, ScreenPt pointer);

// Whether a segment line this long gets its flow arrow.
bool segment_has_arrow(ScreenPt a, ScreenPt b);

// A primary click at the pointer: selection, or in plan with drawing on a new or continued point.
void network_canvas_click(NetworkEditor& editor, const CanvasLayout& layout, ScreenPt pointer,
                          const projekt::Book& model);

// Paints the canvas into the current window at the cursor and handles a click; returns whether the area
// was clicked.
bool show_network_canvas(NetworkEditor& editor, float height, const gebaeude::Items& working,
                         const projekt::Book& model, const NetworkCheck& check);

}  // namespace ortval::netze
