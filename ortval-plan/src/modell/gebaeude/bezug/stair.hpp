#pragma once
// The derived geometry of a straight stair run and the checks that a stair fits its house. Plan metres;
// a box is axis-parallel (x min, y min, x max, y max).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"

namespace ortval::bezug {

using gebaeude::Item;
using gebaeude::Pt;
using stufen::Stair;

struct Box {
  double min_x{}, min_y{}, max_x{}, max_y{};
  friend bool operator==(const Box&, const Box&) = default;
};
Box box_of(Pt p, Pt q);

double stair_run_length(const Stair& s);
Pt stair_direction(const Stair& s);  // zero for a zero-length run
Pt stair_normal(const Stair& s);     // (-u.y, u.x)
double stair_going(const Stair& s);  // run length / max(rises - 1, 1)
double stair_riser_height(const Stair& s, const gebaeude::House& house);
Pt stair_tread_point(const Stair& s, double k);
Box stair_tread_box(const Stair& s, double k);
Box stair_footprint_rect(const Stair& s);
// The slab opening over the run, from the last covered tread to the end, widened by the margin.
Box stair_opening_rect(const Stair& s);
// The opening of the first stair (house order) that arrives at storey n, i.e. starts on storey n − 1; none
// for storey 0 or without such a stair.
std::optional<Box> stair_opening_rect(const gebaeude::House& house, std::size_t n);
double stair_void_area(const Stair& s);

// Per room, in the given order, the floor area a cut-out takes from it: the part of its outline inside the
// rectangle, at most the room's area; 0 for every room without a cut-out.
struct RoomDeduction {
  raeume::DetectedRoom room;
  double deduction{};
};
std::vector<RoomDeduction> room_cutout_deductions(std::vector<raeume::DetectedRoom> rooms,
                                                  const std::optional<Box>& cutout);

// The first wall whose rectangle overlaps the box by more than 1e-7 (separating axes).
const Item* first_wall_in_box(const std::vector<Item>& items, Pt p, Pt q);

// The run on its storey or the opening in the storey above overlaps a wall.
bool stair_meets_wall(const Stair& s, const gebaeude::House& house, const std::vector<Item>& active_items);

// Next storey, measures, headroom, then run and opening each against its slab and walls.
grundlage::Result<void> check_stair_in_house(const Stair& s, const gebaeude::House& house,
                                             const std::vector<Item>& active_items);

// Counts, every stair, one run per storey pair, and no run over the opening of the stair below.
grundlage::Result<void> check_house_stairs(const gebaeude::House& house,
                                           const std::vector<Item>& active_items);

// The stairs with the stair of storey s replaced (or removed when none is given), sorted stably by
// their lower storey.
std::vector<Stair> set_storey_stair(const gebaeude::House& house, std::size_t s,
                                    const std::optional<Stair>& stair);

// Appends the entry to the house's stair log, dropping the oldest beyond 100 entries.
void append_stair_log(gebaeude::House& house, stufen::Log entry);
inline constexpr std::size_t max_stair_log = 100;

// The stair's lower clear height minus riser height × covered treads.
double stair_free_height(const Stair& s, const gebaeude::House& house);

}  // namespace ortval::bezug
