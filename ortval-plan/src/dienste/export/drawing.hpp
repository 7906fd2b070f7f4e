#pragma once
// The storey plan as a line drawing for DXF and SVG: twelve lists of primitives in plan metres (X right,
// Y down), one per drawing layer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::ausgabe_export {

enum class PrimitiveKind : std::uint8_t { line, circle, arc, text };

// line: x1, y1, x2, y2; circle: radius, centre x, centre y; arc: centre x, centre y, start x, start y,
// end x, end y; text: angle in degrees, value in metres, x, y.
struct PlanPrimitive {
  PrimitiveKind kind{};
  std::array<double, 6> v{};
  friend bool operator==(const PlanPrimitive&, const PlanPrimitive&) = default;
};

enum Layer : std::size_t {
  wand,
  linie,
  kreis,
  tuer,
  fenster,
  bemassung,
  elektro,
  lueftung,
  treppe_unten,
  treppenoeffnung,
  treppe,
  laufrichtung,
  layer_count
};
using PlanDrawing = std::array<std::vector<PlanPrimitive>, layer_count>;

struct LayerStyle {
  const char* name;
  const char* svg_colour;
  int aci;
  double svg_width;
};
extern const std::array<LayerStyle, layer_count> plan_layers;

// Walls (the sheet's wall shapes between their hosted openings, one joined outline per connected run),
// lines, circles, doors, windows, dimensions, lights and air outlets.
PlanDrawing build_plan_drawing(const gebaeude::Items& items);

// The same with the stairs that start on the house's active storey or arrive at it from below.
PlanDrawing build_plan_drawing_with_stairs(const gebaeude::Items& items, const projekt::Book& model);

struct ClipBox {
  double min_x, min_y, max_x, max_y;
};
// The whole segment into TREPPE, or with a clip box only its part inside the box into TREPPE_UNTEN.
void add_plan_segment(PlanDrawing& drawing, gebaeude::Pt a, gebaeude::Pt b,
                      const std::optional<ClipBox>& clip);

// The profile sketches drawn with a plan, on the layers ORTVAL_PROFILE (outside) and ORTVAL_CUT (holes).
using PlanSketches = std::vector<const profil::Drawing*>;

struct PlanBounds {
  double min_x, min_y, max_x, max_y;
};
// (0, 0, 10, 7) for an empty drawing, else the extent of every primitive and of every sketch contour
// widened by 0.25 m.
PlanBounds plan_bounds(const PlanDrawing& drawing, const PlanSketches& sketches = {});

// Whether an arc, which takes the shorter way from its start to its end, turns clockwise on screen (Y down).
bool arc_runs_clockwise(const PlanPrimitive& arc);

// Six decimals without trailing zeros; "0" below 5e-7 in magnitude.
std::string format_plan_number(double x);

// Group codes 10+k, 20+k, 30+k with x, the negated y and 0.
void write_dxf_point(std::string& out, int k, double x, double y);

struct DxfLayer {
  std::string name;
  int aci;
};
// WAND to LUEFTUNG always, the four stair layers only when their list holds primitives.
std::vector<DxfLayer> dxf_layer_list(const PlanDrawing& drawing);

// AutoCAD 2000 text in metres, Y up, CR LF line ends.
std::string write_plan_dxf(const PlanDrawing& drawing, const PlanSketches& sketches = {});
// SVG at 1:1 in plan coordinates, LF line ends.
std::string write_plan_svg(const PlanDrawing& drawing, const PlanSketches& sketches = {});

// One profile sketch alone, through the plan writers.
std::string export_profile_drawing(const profil::Drawing& sketch, bool svg);

// The active storey's plan (with its stairs when the house has any) and its sketches as DXF or SVG text.
std::string export_plan_dxf_file(const gebaeude::Items& items, const projekt::Book& model);
std::string export_plan_svg_file(const gebaeude::Items& items, const projekt::Book& model);

}  // namespace ortval::ausgabe_export
