#pragma once
// The working copy of one storey's straight stair while its stair step is open, how a new design is laid
// out, and how stairs and their log follow a rebuilt storey stack.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/treppe/context.hpp"

namespace ortval::treppe {

struct StairDesign {
  StairContext reference;                 // its stair is the stored stair of the storey, none for a new one
  std::optional<stufen::Stair> proposed;  // the local model's open proposal
  std::optional<gebaeude::Pt> redraw_step;
  std::string task;
  std::string question;
  stufen::Stair current;  // current.lower is the design's storey
  double clear_target = 2.1;
  bool remove = false;      // adopting removes the storey's stair and closes its opening
  bool upper_view = false;  // the plan pane shows the storey above
  bool redraw = false;      // the plan pane waits for two clicks
  std::string message;      // the last refusal of the adoption, shown in red below the side panel
};

// The stored stair of the storey, or a first run laid into its plate, moved to the nearest spot clear of the
// walls where it meets one. Storey s + 1 must exist.
StairDesign new_stair_design(const gebaeude::House& house, const gebaeude::Items& working, std::size_t s);

// The reference has a stair, no remove mark, and the current stair equals it exactly.
bool stair_design_unchanged(const StairDesign& design);

// One entry per old storey: its new index, none when it is dropped.
using StoreyMap = std::vector<std::optional<std::size_t>>;

// Carries the old house's stairs into the new stack (which holds a copy of the old log), appends one note
// per remark, then keeps the log entries that still fit. Stops at a stair the new stack would split or turn.
grundlage::Result<void> remap_stairs_to_storeys(const gebaeude::House& old_house, gebaeude::House& new_house,
                                                const StoreyMap& map, std::vector<std::string>& notes);

// Keeps, in order, the entries all of whose stairs stay on an adjacent surviving pair, renumbered; returns
// how many were dropped.
std::size_t retain_stair_log(std::vector<stufen::Log>& log, const StoreyMap& map);

}  // namespace ortval::treppe
