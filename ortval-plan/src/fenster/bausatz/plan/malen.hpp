#pragma once
// Painting of the floor-plan field: the dotted grid, the label box, the plan image of a storey's drawing
// items with their highlight states, and the field's layers in their fixed order. Everything goes to an
// ImGui draw list (the painter) clipped to the field; screen = origin + model × zoom, in points, y down.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/netzanzeige.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/screen.hpp"
#include "ortval-plan/src/zustand/editor/rect.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImDrawList;

namespace ortval::plan {

using app::Item;
using app::Items;
using app::Rect;

// Packed as the GUI toolkit packs its colours (red in the low byte).
constexpr std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
  return r | (g << 8) | (b << 16) | (a << 24);
}

inline constexpr std::uint32_t accent_teal = look::col32(look::teal);
inline constexpr std::uint32_t error_red = look::col32(look::warning_red);

// Highlight state of one item; a higher state wins (Active over Selected over Hovered over Normal).
enum class ItemState : std::uint8_t { normal, hovered, selected, active, preview };

// Screen boxes of the dimension labels already placed in one painting.
struct LabelRect {
  float min_x{}, min_y{}, max_x{}, max_y{};
};
using LabelList = std::vector<LabelRect>;

// origin: screen position of the model point (0, 0); scale in points per metre.
struct PlanTransform {
  float origin_x{}, origin_y{}, scale{};
};

// ---- Field overlays ----

// Background, then square dots every e points from the model origin (e the grid step on screen, grown until
// at least 10 points), every fifth crossing darker, and the origin cross.
void paint_plan_grid(ImDrawList* painter, const Rect& field, float origin_x, float origin_y, float zoom,
                     double grid_step);
// The dot spacing paint_plan_grid uses; 0 without a grid.
float grid_spacing(double grid_step, float zoom);

// White "Semi" 12 text on a rounded box, kept 3 points inside the left and top and 5 points inside the
// right and bottom edges of the field.
void paint_label_box(ImDrawList* painter, const Rect& field, float x, float y, std::string_view text,
                     std::uint32_t colour);

// ---- Plan image ----

// Draws the items at the transform: face fills between wall axes, then walls, openings, lines and circles,
// lights and air outlets, dimensions, each group in state order; handles at the active item. Nothing with
// no items or a scale that is not a finite positive number. `selected` lists the ids drawn Selected.
void paint_plan_image(ImDrawList* painter, const gebaeude::Items& items, const projekt::Book* model,
                      float origin_x, float origin_y, float scale, std::optional<std::uint32_t> active,
                      std::span<const std::uint32_t> selected, std::optional<std::uint32_t> hovered);
void paint_plan_without_model(ImDrawList* painter, const gebaeude::Items& items, float origin_x,
                              float origin_y, float scale, std::optional<std::uint32_t> active,
                              std::span<const std::uint32_t> selected, std::optional<std::uint32_t> hovered);

// One item in its state; half_width is half the screen thickness of the item or of its host wall.
void paint_plan_item(ImDrawList* painter, const PlanTransform& t, const gebaeude::Item& item,
                     float half_width, ItemState state, LabelList& labels);
// One item in the Preview state at the transform, half width thick·scale/2; nothing at a scale that is not
// a finite positive number.
void paint_item_preview(ImDrawList* painter, const gebaeude::Item& item, float origin_x, float origin_y,
                        float scale);
// A wall body without layer geometry from screen point a to b.
void paint_wall_body(ImDrawList* painter, ScreenPt a, ScreenPt b, float half_width, ItemState state);
// The closed polygon a − o, b − o, b + o, a + o; the outline only with a positive width and a colour that is
// not all zero.
void paint_band(ImDrawList* painter, ScreenPt a, ScreenPt b, ScreenPt offset, std::uint32_t fill,
                float outline_width = 0, std::uint32_t outline = 0);
// Dashes and gaps (5 and 4 points, 1.05 wide unless given), only across the painter's clip rectangle (+4).
void paint_dashed_segment(ImDrawList* painter, ScreenPt a, ScreenPt b, std::uint32_t colour, float dash = 5,
                          float gap = 4, float width = 1.05f);

// Where a frame sits in the wall's layers, in screen points: offset across the wall, half thickness,
// inset from each jamb.
struct OpeningFrame {
  float offset{}, half_thickness{}, inset{};
};
// A door (swing form) or window (framed form) across its wall.
void paint_opening_symbol(ImDrawList* painter, ScreenPt a, ScreenPt b, float half_width, bool framed,
                          bool flip, ItemState state, const std::optional<OpeningFrame>& frame);

// The dimension text: two decimals for whole centimetres, else three, " m", decimal comma.
std::string dimension_label(double metres);

// ---- Area fill by horizontal trapezoids ----

// x at the upper end (smaller y), upper y, x at the lower end, lower y.
struct EdgeRecord {
  float x_upper{}, y_upper{}, x_lower{}, y_lower{};
  friend bool operator==(const EdgeRecord&, const EdgeRecord&) = default;
};
// The edge p-q when it is not horizontal (1e-5) and reaches into the clip rectangle's rows.
std::optional<EdgeRecord> clip_edge(ScreenPt p, ScreenPt q, const Rect& clip);
// The edges of every consecutive point pair of the rings that `clip_edge` keeps, in ring and point order.
std::vector<EdgeRecord> ring_edges(std::span<const std::vector<ScreenPt>> rings, const Rect& clip);
struct FillMesh {
  std::vector<ScreenPt> vertices;
  std::vector<std::uint32_t> indices;
};
// Appends the even-odd fill of the explicitly closed rings as trapezoids, held to the clip rows.
void fill_polygon_rings(FillMesh& mesh, std::span<const std::vector<ScreenPt>> rings, const Rect& clip);
// The even-odd fill of the rings in one colour, held to `clip`; a ring whose last point is not its first is
// closed here.
void paint_filled_rings(ImDrawList* painter, std::vector<std::vector<ScreenPt>> rings, const Rect& clip,
                        std::uint32_t colour);

// ---- The field's layers of one frame ----

// What the plan field decided this frame before painting.
struct FieldPaint {
  Rect field;
  float origin_x{}, origin_y{}, zoom{};
  double grid_step{};
  bool select_tool = true;
  bool field_hovered = false;             // hovered or dragged
  std::optional<gebaeude::Pt> pointer;    // model point under the pointer
  std::optional<std::uint32_t> selected;  // the single selection
  std::span<const std::uint32_t> selected_objects;
  std::optional<std::uint32_t> hovered;  // the item under the pointer
  bool selection_window_open = false;
  // The offset input for moving or copying the selection: the moved list and the moved or copied ids.
  const gebaeude::Items* offset_moved = nullptr;
  std::span<const std::uint32_t> offset_ids;
  const gebaeude::Items* drag_result = nullptr;  // the list an element drag would give
  // While the offset follows the pointer: the moved or copied items at the current offset, painted in the
  // preview style over the plan.
  const gebaeude::Items* move_copies = nullptr;
  bool drawing_step_open = false;
  bool section_view_exists = false;
  bool section_line_shown = false;
  PlanNetworkDisplay networks;   // the services networks drawn over the plan
  bool room_areas_shown = true;  // the room stamps with their areas
};

// Ids of `shown` that `other` lacks or holds with any field changed.
std::vector<std::uint32_t> changed_item_ids(const gebaeude::Items& shown, const gebaeude::Items& other);

// The painted items and, for every straight run on the storey, a line across its box (its run when it
// leaves the storey, its slab opening when it arrives), since a line's obstacle is its box: what room stamps
// keep off, as the plan sheets keep them off the stairs. The painted list itself when no run is there.
const gebaeude::Items& stamp_obstacle_items(const gebaeude::Items& painted, const gebaeude::House* house,
                                            gebaeude::Items& out);

// Paints grid, storey outline, plan image with the walls' layers, section marker and the empty-storey
// greeting; returns the storey index of the stair under the pointer, for the double click and the cursor.
std::optional<std::size_t> paint_plan_field(ImDrawList* painter, const app::EditorState& state,
                                            const FieldPaint& frame);

}  // namespace ortval::plan