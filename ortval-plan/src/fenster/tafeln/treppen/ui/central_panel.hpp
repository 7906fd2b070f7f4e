#pragma once
// The stair workspace's central panel: the dimension rows in a bottom strip and above them the plan pane
// with the run's handles beside the longitudinal editor, or the plan pane alone while enlarged or while
// the run is redrawn.
#include <optional>

#include "ortval-plan/src/fenster/tafeln/treppen/ui/workspace.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::treppen {

struct StairPanels {
  PaneRect strip;                  // the dimension rows
  PaneRect plan;                   // the plan handles
  std::optional<PaneRect> editor;  // the longitudinal editor, none while the plan takes the whole area
  bool caption = false;            // the plan pane's caption fits
  std::optional<PaneRect> toggle;  // "Vergrößern" / "Verkleinern"
};

// The split of a central panel; `plan_only` is the design's redraw mode, which shows the plan alone and
// offers no toggle.
StairPanels stair_panels(PaneRect panel, bool enlarged, bool plan_only);

// One frame of the panel for the open design; the toolkit keeps the enlargement per window.
void show_stair_central_panel(app::EditorState& state, PaneRect panel);

}  // namespace ortval::treppen