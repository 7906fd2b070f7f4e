#pragma once
// "Zur Auswahl" of the 3D view: the orbit camera turned towards the selected wall, door, window, light or
// air outlet, from the side with more free room in front of it.
#include <optional>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

struct Focus3d {
  double x{}, y{};             // the element's centre, metres
  float height{}, distance{};  // the target height and the viewing distance, metres
  std::optional<float> yaw;    // none: the yaw stays
  float pitch{};
};

// The camera for the item `id` of `items`, or none for a missing item, a line, a circle or a dimension.
std::optional<Focus3d> focus_for_item(const app::Items& items, std::uint32_t id, float current_yaw);

// Writes the camera (zoom 1, no pan, the focus target at the centre and height, yaw and pitch); without a
// fitting selection the notice "Zuerst eine Wand, Öffnung, Leuchte oder einen Luftauslass wählen.".
void focus_3d_on_selection(app::EditorState& state);

}  // namespace ortval::studio
