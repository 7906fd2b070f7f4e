#pragma once
// The sheet beside the landing-stair window's input column: the plan ("GRUNDRISS") of the upper slab with
// the stair's opening, the other openings, treads, landing and walking line, and the unrolled elevation
// ("ABWICKLUNG  ·  BEWEGUNGSRAUM") with the movement space above every step, the railing and both levels.
// Both are computed as plain shapes first and painted from them; a click into the plan returns the model
// point, on a 5 cm grid, that becomes the stair's pivot.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/turn.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/headroom.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"

namespace ortval::baukoerper {

struct SheetRgb {
  std::uint8_t r{}, g{}, b{};
  friend bool operator==(const SheetRgb&, const SheetRgb&) = default;
};
inline constexpr SheetRgb kSheetFill = look::rgb_as<SheetRgb>(look::pale_grey_blue),
                          kSheetSlate = look::rgb_as<SheetRgb>(look::muted),
                          kSheetTeal = look::rgb_as<SheetRgb>(look::teal),
                          kSheetOpening = look::rgb_as<SheetRgb>(look::sheet_opening),
                          kSheetRed = look::rgb_as<SheetRgb>(look::warning_red),
                          kSheetNavy = look::rgb_as<SheetRgb>(look::text_navy),
                          kSheetLanding = look::rgb_as<SheetRgb>(look::sheet_landing),
                          kSheetClashPlan = look::rgb_as<SheetRgb>(look::sheet_clash_plan),
                          kSheetSpace = look::rgb_as<SheetRgb>(look::sheet_space),
                          kSheetClashSpace = look::rgb_as<SheetRgb>(look::sheet_clash_space),
                          kSheetLandingBlock = look::rgb_as<SheetRgb>(look::sheet_landing_block),
                          kSheetWhite = look::rgb_as<SheetRgb>(look::white);

struct SheetPoint {
  float x{}, y{};
  friend bool operator==(const SheetPoint&, const SheetPoint&) = default;
};
struct SheetArea {
  float left{}, top{}, right{}, bottom{};
};

enum class SheetAnchor : std::uint8_t { top_left, top_right, centre, right_centre, left_bottom };
enum class SheetKind : std::uint8_t {
  rect,      // spanned by its two points: filled, or outlined with `stroke`
  polyline,  // open, or closed when `filled`
  dot,       // a filled circle of radius `stroke` at its point
  text,      // at its point, `stroke` the size
};
// One shape of a drawing. A tagged record rather than a variant: a variant holding a vector trips g++ 12's
// maybe-uninitialized check whenever the list grows.
struct SheetShape {
  SheetKind kind{};
  std::vector<SheetPoint> points;
  SheetRgb colour;
  float stroke{};
  float rounding{};
  bool filled{};
  std::string text;
  SheetAnchor anchor{};
};

// Screen = model × scale + offset; no axis flipped.
struct TurnPlanMap {
  double scale{};
  double offset_x{}, offset_y{};
};

struct TurnPlanPaint {
  TurnPlanMap map;
  std::vector<SheetShape> shapes;  // in drawing order, the background first
};

// The first body named `host`; none draws only the background and returns no point.
const Body* turn_sheet_host(const std::vector<Body>& bodies, const Turn& turn);

// The plan in `area`; only the background when the host is missing (then `map` stays zero).
TurnPlanPaint compute_turn_plan(const std::vector<Body>& bodies, const Turn& turn, const TurnBody& layout,
                                const std::optional<HeadroomClash>& clash, SheetArea area);

// The model point under a click, computed in single precision, each coordinate on the 5 cm grid.
Pt turn_pivot_from_click(const TurnPlanMap& map, SheetPoint pointer);
// Multiplied by 20, rounded half away from zero, divided by 20.
double round_to_five_centimetres(double v);

// Length along the walking line: the goings of both flights and the landing.
double turn_development_length(const Turn& turn);
// Where along the walking line the clash at step index i is marked.
double turn_clash_distance(const Turn& turn, std::size_t index);

// The unrolled elevation in `area`; the title only when the stair has no length or height to show.
std::vector<SheetShape> compute_turn_development(const Turn& turn, const TurnBody& layout, const Body& host,
                                                 const std::optional<HeadroomClash>& clash, SheetArea area);

// Draws the sheet into the current window, `height` pixels high; the clicked plan point, if any.
std::optional<Pt> draw_turn_sheet(const std::vector<Body>& bodies, const Turn& turn, const TurnBody& layout,
                                  const std::optional<HeadroomClash>& clash, float height);

}  // namespace ortval::baukoerper
