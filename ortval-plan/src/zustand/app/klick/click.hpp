#pragma once
// One primary click of the active drawing tool at a plan point. The plan field calls it after snapping,
// scripted runs call it with fixed points; both end in the same checked commit path.
#include <cstdint>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::kontrolle {

bool is_draw_tool(std::uint8_t tool);       // 0 … 7
bool is_opening_tool(std::uint8_t tool);    // door, window
bool is_two_point_tool(std::uint8_t tool);  // wall, line, circle, dimension, wall rectangle
bool is_drawing_tool(std::uint8_t tool);    // every tool but the selection and panning

// A typed opening width: a length between 1 mm and 1000 m.
grundlage::Result<double> parse_opening_width(std::string_view text);

// The items that the active tool makes at p given the pending start, or the reason why none. Openings
// take the typed width when one is typed.
grundlage::Result<app::Items> tool_result_at(const app::EditorState& state, gebaeude::Pt p);

// A first point of a two-point tool becomes the pending start; otherwise the tool's items go through the
// dependent geometry and the checked commit as one undoable change. Wall and line chains draw on from
// the click until a click lands on the chain's first point (within 0.1 mm). A refusal becomes an error
// notice and changes nothing else. Ignored while an assistant order or a proposal is open.
void apply_plan_click(app::EditorState& state, double x, double y);

}  // namespace ortval::kontrolle
