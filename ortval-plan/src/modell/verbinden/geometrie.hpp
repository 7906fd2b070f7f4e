#pragma once
// Trim and join of two components (walls or lines) of a storey: an L corner, a T-joint or a cross, each
// component keeping one end in place and moving the other along its own axis. Pure geometry over an item
// list; nothing here changes the model.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/agent/antworten.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::verbinden {

using agent::Command;
using agent::JoinFace;
using agent::JoinShape;
using agent::KeptEnd;
using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

inline constexpr std::uint32_t default_run_mm = 1000;

struct WallChange {
  Item before, after;
  KeptEnd kept{};
  friend bool operator==(const WallChange&, const WallChange&) = default;
};

struct JoinResult {
  std::vector<WallChange> changes;  // the first component, then the second unless a tee
  std::vector<std::uint32_t> affected_openings;
  std::optional<std::string> note;  // the first finding; adoption refuses a result with a note
  Pt point;                         // where the axes cross
};

// "W-09", "T-12", "F-112"; lines and every other kind "L-…".
std::string format_item_label(Kind kind, std::uint32_t id);

grundlage::Result<JoinResult> compute_wall_join(const Command& command, const std::vector<Item>& items);
grundlage::Result<std::pair<Item, Item>> find_join_pair(const Command& command,
                                                        const std::vector<Item>& items);
// The crossing of the two axes and the sine of their angle.
grundlage::Result<std::pair<Pt, double>> intersect_join_axes(const Item& first, const Item& second);
grundlage::Result<WallChange> trim_wall_to_join(const Item& item, KeptEnd kept, Pt point, double offset,
                                                const Command& command);
// Each component keeps the end farther from the crossing ("Seiten automatisch"); a on a tie. Unchanged
// when the pair or the crossing is not found.
Command choose_kept_ends(const Command& command, const std::vector<Item>& items);
// The storey's items, or two preview walls on an empty storey.
std::vector<Item> join_working_items(const std::vector<Item>& storey_items);

// A wall's footprint truly overlaps the opening's (depth across it), the opening's own host and openings
// at or above the wall's height excepted.
bool wall_cuts_opening(const Item& wall, const Item& opening, double depth);
// Two components of one kind lying on top of each other along parallel axes.
bool components_overlap(const Item& c, const Item& r);

}  // namespace ortval::verbinden
