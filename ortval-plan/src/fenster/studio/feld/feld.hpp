#pragma once
// The plan field: the large drawing area of the editor. Each frame it senses clicks and drags, snaps the
// pointer, applies the active tool and commits finished steps through the one checked commit path.
#include <cstdint>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/netzanzeige.hpp"
#include "ortval-plan/src/fenster/studio/feld/raumtafel.hpp"
#include "ortval-plan/src/zustand/app/klick/click.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

using kontrolle::is_draw_tool;       // 0 … 7
using kontrolle::is_drawing_tool;    // every tool but the selection and panning
using kontrolle::is_opening_tool;    // door, window
using kontrolle::is_two_point_tool;  // wall, line, circle, dimension, wall rectangle

// Runs the field for one frame in the current GUI window, filling the space it has left; in the 3D view the
// plan 3D panel fills it on the editor's `pane` and leaves its requests in `panel`. `networks` are drawn over
// the plan.
void show_floor_plan_canvas(app::EditorState& state, const app::WindowCalls& calls,
                            std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane,
                            Plan3dPanel& panel, plan::PlanNetworkDisplay networks = {});

// One click of the active tool at a model point: a first point, or the items of the step committed as one
// change; a refusal becomes an error notice and leaves the step as it was.
inline void place_plan_point(app::EditorState& state, gebaeude::Pt p) {
  kontrolle::apply_plan_click(state, p.x, p.y);
}

// The items that the next click at p would add, or the reason why none.
inline grundlage::Result<app::Items> preview_drawn_items(const app::EditorState& state, gebaeude::Pt p) {
  return kontrolle::tool_result_at(state, p);
}

// A primary click in the field with the hover hit of this frame.
void primary_click(app::EditorState& state, const std::optional<std::uint32_t>& hover_hit);

}  // namespace ortval::studio
