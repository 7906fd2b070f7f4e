#pragma once
// The stair workspace as the editor frame lays it out: the bar with the storey and the actions, the central
// panel with the longitudinal section, the plan pane and the figure strip, and the side panel.
#include <imgui.h>

#include <functional>
#include <memory>
#include <optional>

#include "ortval-plan/src/fenster/bausatz/raumansicht/pane_fwd.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/workspace.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::treppen {

// False when the workspace cannot be shown (no design, no building of two storeys, a design past the top):
// the stair view is then closed and its design dropped. The side panel's row of stair actions under the
// heading offers "3D-Modell", "Schnitt am Lauf" and "L- / U-Treppe"; the last calls `open_multi_flight`,
// which the shell gives since the multi-flight window is not this panel's.
bool show_stair_workspace(app::EditorState& state, const app::WindowCalls& calls,
                          std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane, ImVec2 position,
                          ImVec2 size, const std::function<void()>& open_multi_flight = {});
// The same where the frame holds the stair orders and the section view: an adoption abandons a running
// order, and "Schnitt am Lauf" opens the section view with its selection prepared.
bool show_stair_workspace(app::EditorState& state, const app::WindowCalls& calls,
                          std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane, StairOrders& orders,
                          schnitt_ui::SectionViewState& section, ImVec2 position, ImVec2 size,
                          const std::function<void()>& open_multi_flight = {});

// The central panel between the bar and the side panel.
PaneRect stair_central_rect(ImVec2 position, ImVec2 size);

// The side panel's width for a window width: 0.247 of it, within 298 … 370 points.
float stair_side_panel_width(float window_width);

// Leaves the stair step: the design is dropped and the editor returns to its default tool.
void close_stair_design(app::EditorState& state, const app::WindowCalls& calls);

// The stair panel's "3D-Modell": the default tool, and the 3D view of the adopted state at zoom 0.98 without
// a focus, the scene of the editor's pane built anew.
void show_stair_in_3d(app::EditorState& state, const app::WindowCalls& calls,
                      std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane);

}  // namespace ortval::treppen