#pragma once
// The dark drawings of the as-built workflow: the run plan of one area, the wall view of one wall with its
// witness points and gaps, and the position plan of all areas over the active storey. Each is painted
// afresh every frame, hit-tests this frame's click and returns what was hit; the caller applies it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"
#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImDrawList;

namespace ortval::laserscan::modell {

// Screen rectangle, the view point at its centre and pixels per metre.
struct ViewFrame {
  std::array<float, 4> rect{};  // min x, min y, max x, max y
  double cx{}, cy{};
  double scale{};
  ImDrawList* painter{};
  std::array<float, 2> to_screen(double x, double y) const;
  std::array<double, 2> to_view(float sx, float sy) const;
};

// One cut in the wall view: along the wall and height above the room floor, metres.
struct GapRect {
  double x0{}, x1{}, y0{}, y1{};
  std::uint8_t label{};  // 0 open, 1 window, 2 door, 3 blocked
  bool selected{};
};

// Centre and scale fitting the box (NaN bounds skipped) with margin `margin`, at most 1800 px/m.
void fit_view(ViewFrame& frame, const std::vector<std::array<double, 2>>& points, double width, double height,
              double margin);
// The first of 0.1 … 1000 m longer than 32 px on screen, else 10,000 m; none for a degenerate scale.
std::optional<double> grid_step(double scale);
// Screen positions of at most 96 lines from the first at or after `lo` to the last at or before `hi`.
std::vector<double> grid_positions(double lo, double hi, double step);
void draw_view_grid(const ViewFrame& frame);
void draw_number_marker(const ViewFrame& frame, float x, float y, int number, bool selected);

// A witness point against the gaps and the clear height: strictly inside a window or door, or above the
// clear height, it contradicts the model.
bool point_contradicts(double along, double height, const std::vector<GapRect>& rects, double clear_height);
// What a gap rect shows on screen: its width in mm (wider than 62 and taller than 24 px), its number
// (wider than 22 and taller than 24 px), or nothing.
enum class GapCaption : std::uint8_t { none, marker, width };
GapCaption gap_caption(float width_px, float height_px);
// A click within the wall rectangle grown by 10 px, clamped to the wall; none farther out.
std::optional<std::array<double, 2>> wall_view_click(const ViewFrame& frame, float px, float py,
                                                     double length, double clear_height);
// Every wall's a and then b of the given rooms, mapped to the project.
std::vector<std::array<double, 2>> wall_end_points(const std::vector<duzurazoruz::bestand::Room>& rooms,
                                                   const Transform& transform);
// "{:.2} m²   ·   innen" for a closed room (shoelace of the walls' a points times scale²), else
// "Wandzug offen".
std::string run_plan_area_text(const duzurazoruz::bestand::Room& room, double scale);

std::optional<std::size_t> draw_run_plan(float width, float height, const Recipe& recipe,
                                         const Bundle& bundle, const FaceMap& witnesses, std::size_t area,
                                         std::size_t selected_wall);
std::optional<std::array<double, 2>> draw_wall_view(float width, float height,
                                                    const duzurazoruz::bestand::Room& room, std::size_t wall,
                                                    const std::vector<duzurazoruz::wolke::CloudPoint>* points,
                                                    double scale, const std::vector<GapRect>& rects,
                                                    double clear_height,
                                                    const std::optional<std::array<double, 2>>& first_corner,
                                                    bool drawing);
std::optional<std::size_t> draw_position_plan(float width, float height, const Recipe& recipe,
                                              const Bundle& bundle, const app::Document& state,
                                              std::size_t selected_area);

}  // namespace ortval::laserscan::modell
