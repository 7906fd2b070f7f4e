#pragma once
// The content of one storey in a sheet drawing list: the drawing items, the stairs that start on it or
// arrive from below, and a stamp inside every room. Model metres in, sheet millimetres out, not yet centred.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::planblatt {

using papier::DrawingList;
using papier::OccupiedBoxes;
using papier::SheetPoint;
using papier::SheetTransform;

// The filled shapes the walls are drawn as, in model metres and item order: each wall's band (its axis
// ± half its thickness) with its ends joined to the walls it meets at any angle, as the plan field joins
// the layer spans. `item` indexes the items.
struct WallShape {
  std::array<gebaeude::Pt, 4> corners{};
  std::size_t item{};
};
std::vector<WallShape> wall_plan_shapes(const gebaeude::Items& items);

// Walls first (the shapes of `wall_plan_shapes`), then the other items; returns the boxes they occupy.
OccupiedBoxes draw_plan_items(DrawingList& list, const gebaeude::Items& items,
                              const SheetTransform& transform, const ausgabe::Meta& meta);

// The stairs starting on the storey and those arriving from below; nothing without a house.
void draw_stairs_on_sheet(DrawingList& list, const projekt::Book& model, std::size_t storey,
                          const SheetTransform& transform, OccupiedBoxes& boxes);

struct StampSize {
  float width{}, height{};
};

// The first candidate whose box, grown by 0.5 mm, lies inside the outline, overlaps no occupied box and
// holds no outline vertex.
std::optional<SheetPoint> find_stamp_position(const std::vector<SheetPoint>& candidates, StampSize size,
                                              const std::vector<SheetPoint>& outline,
                                              const OccupiedBoxes& boxes);

// Room i gets the stamp of entry i; a room too tight for every stamp size gets none.
void place_room_stamps(DrawingList& list, const ausgabe::Meta& meta, const SheetTransform& transform,
                       const std::vector<raeume::DetectedRoom>& rooms,
                       const std::vector<raeume::RoomEntry>& entries, OccupiedBoxes& boxes);

// The storey's items: the working list for the active storey (or without a house), else the stored plan;
// none past the storeys.
const gebaeude::Items* sheet_storey_items(const projekt::Book& model, const gebaeude::Items& working,
                                          std::size_t storey);

// origin: the first end point of the first item; k = 1000 / scale.
SheetTransform sheet_transform(const gebaeude::Items& items, std::uint32_t scale);

// The storey's rooms less the stair opening, with their room-book entries.
struct StoreyRooms {
  std::vector<raeume::DetectedRoom> rooms;
  std::vector<raeume::RoomEntry> entries;
};
StoreyRooms storey_rooms(const projekt::Book& model, const gebaeude::Items& items, std::size_t storey);

// One layer of a wall's build-up in plan: class 0 outside render, 1 insulation, 2 core, 3 inside plaster;
// visible for the full-height spans a plan shows.
struct WallLayerQuad {
  std::array<gebaeude::Pt, 4> corners{};
  std::uint8_t kind{};
  bool visible{};
  friend bool operator==(const WallLayerQuad&, const WallLayerQuad&) = default;
};
// Every wall of the items that has a layered build-up, by wall id; nothing for a storey without walls.
std::map<std::uint32_t, std::vector<WallLayerQuad>> wall_layer_quads(const gebaeude::Items& items,
                                                                     const projekt::Book& model);

// A plan-book plan view: the storey drawn with its wall layers, chains and stamps, without centring.
grundlage::Result<DrawingList> draw_plan_view(const gebaeude::Items& working, const projekt::Book& model,
                                              const ausgabe::Meta& meta, std::size_t storey);

}  // namespace ortval::planblatt
