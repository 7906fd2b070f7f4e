#pragma once
// The room book against the drawing: room keys, the rooms of a storey less its stair opening, the book's
// synchronisation after a committed change and the check of a changed book.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/raeume/room_book.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::raeume {

using gebaeude::Items;

inline constexpr std::size_t max_room_book_records = 20000;

// "room/{storey token}/{wall tokens joined by -}/{count}", one per room in order; count tells rooms with
// the same walls apart.
std::vector<std::string> room_keys(const projekt::Book& model, std::uint64_t storey,
                                   const std::vector<DetectedRoom>& rooms);

// The opening cut into storey n's slab by the first stair that leads up to it; none for storey 0.
std::optional<bezug::Box> storey_stair_opening(const gebaeude::House& house, std::uint64_t n);

// detect_rooms, each area reduced by the part of its outline inside the stair opening (not below 0). The
// thread remembers its last few detections and detects a changed wall list only around its changes.
std::vector<DetectedRoom> storey_rooms(const Items& items, const gebaeude::House* house, std::uint64_t n);

// The same for a caller that asks every frame (the plan field's stamps): the rooms are detected again only
// when the items or the stair opening differ from the previous call on this thread. The reference stays
// valid until the next call on this thread.
const std::vector<DetectedRoom>& storey_rooms_remembered(const Items& items, const gebaeude::House* house,
                                                         std::uint64_t n);

// Two decimals with a decimal comma and " m²".
std::string format_area(double value);

// Letters, digits and "-/_~" only, beginning with "room/", three "/" in all, at most 32,768 bytes.
bool is_room_key(std::string_view text);

// Brings the new model's room book in step with its drawing: records whose room is found again take its
// area, records whose room is gone go to review unless exactly one new room of the same shape shares an
// unchanged wall with the old one. Only key, last_area and state of records change; never fails.
void sync_room_book(const Items& old_items, const projekt::Book& old_model, const Items& new_items,
                    projekt::Book& new_model);

// The rules of a book that is about to be installed; `items` is the active storey's working list.
grundlage::Result<void> validate_room_book(const std::vector<Record>& records, const Items& items,
                                           const projekt::Book& model);

}  // namespace ortval::raeume
