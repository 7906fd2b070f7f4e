#pragma once
// The check of a project's as-built receipts against the scan originals of its capture directory, the
// recipes they were made from and the items and slabs they recorded.
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"

namespace ortval::laserscan::modell {

// The walls and openings of a kept room derived again from its choice: every recorded item of the room
// (by room, wall and cut) must be one of them, with its ends within 1e-6 and its measures equal, a wall's
// inner face span, when recorded, finite and ascending, and every gap's source one of its wall's openings.
// Gives the number of items the room accounts for, 0 for a room not kept; a contour the choice refuses
// gives its message.
grundlage::Result<std::size_t> check_room_records(const Choice& choice,
                                                  const duzurazoruz::bestand::Room& room,
                                                  std::uint64_t room_index, const Transform& transform,
                                                  const std::vector<Recorded>& entries,
                                                  const std::string& failure);

// The slab's ring is not the derived room's wall starts mapped into the plan, point for point within 1e-6.
bool plate_outline_differs(const std::vector<Pt>& ring, const std::vector<duzurazoruz::bestand::Wall>& walls,
                           const Transform& transform);

// Some gap of the rooms carries an image decision that no longer holds together.
bool scan_findings_damaged(const std::vector<Choice>& rooms);

// Stops at the first receipt that fails, with its message; nothing is changed.
grundlage::Result<void> check_scan_receipts(const Stock& receipts, const aufnahme::Media& directory);

}  // namespace ortval::laserscan::modell
