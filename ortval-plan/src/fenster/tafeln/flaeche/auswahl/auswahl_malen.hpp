#pragma once
// What the select tool's gestures paint over the plan: the selection window with its label, the ghosts,
// arrow and labels of the offset input, and the label of an element drag.
#include <optional>
#include <string_view>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/editor/rect.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImDrawList;

namespace ortval::flaeche {

struct GestureFrame {
  app::Rect field;
  float origin_x{}, origin_y{}, zoom{};  // screen = origin + model × zoom
  std::optional<gebaeude::Pt> pointer;   // model point under the pointer, while it is over the field
  bool offset_preview_failed = false;    // the moved or copied group was refused
  std::string_view snap_label;
};

// Nothing while a proposal is open.
void paint_selection_gestures(ImDrawList* painter, const app::EditorState& state, const GestureFrame& frame);

}  // namespace ortval::flaeche
