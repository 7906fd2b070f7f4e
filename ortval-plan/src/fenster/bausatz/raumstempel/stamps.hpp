#pragma once
// Room stamps on the floor plan: number, name, area and "Achsfläche" in a small box inside each room, placed
// clear of the plan's symbols and of the stamps already placed. Nothing is kept between frames.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

struct ImDrawList;

namespace ortval::raumstempel {

// Screen pixels, y down.
struct StampBox {
  float min_x{}, min_y{}, max_x{}, max_y{};
  friend bool operator==(const StampBox&, const StampBox&) = default;
};
struct ScreenPoint {
  float x{}, y{};
};

// The obstacle rectangles of the storey's symbols at the transform, those meeting the clip rectangle.
std::vector<StampBox> stamp_obstacles(const gebaeude::Items& items, float origin_x, float origin_y,
                                      float scale, const StampBox& clip);

// The stamp rectangle of a w × h stamp centred at (cx, cy) rounded to whole pixels, when its box grown by
// 2.5 lies within the visible rectangle, meets no obstacle and no side of the outline, and its centre lies
// inside the outline.
std::optional<StampBox> try_place_room_stamp(float w, float h, const StampBox& visible,
                                             const std::vector<StampBox>& obstacles,
                                             const std::vector<ScreenPoint>& outline, float cx, float cy);

// The centre a stamp of w × h takes in a room whose label is at (lx, ly): the label, the four moves around
// it, then the grid point nearest the label; none when nothing is free. e is the extra distance of the moves.
std::optional<StampBox> place_room_stamp(float w, float h, const StampBox& visible,
                                         const std::vector<StampBox>& obstacles,
                                         const std::vector<ScreenPoint>& outline, float lx, float ly,
                                         float e);

// Paints the stamps of the active storey's rooms; the entries come from the model's room book.
void paint_room_stamps(ImDrawList* painter, const std::vector<raeume::DetectedRoom>& rooms,
                       const gebaeude::Items& items, const projekt::Book& model, float origin_x,
                       float origin_y, float scale);

}  // namespace ortval::raumstempel