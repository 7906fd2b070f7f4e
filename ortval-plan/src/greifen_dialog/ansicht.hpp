#pragma once
// The grip view drawn: one wall with the edited opening and its other doors and windows in elevation,
// section or plan, with the dimension labels that are dragged or clicked. It never changes the model.
#include <cstdint>

#include "ortval-plan/src/greifen/ansicht.hpp"

namespace ortval::greifen {

struct GripViewResult {
  bool changed{};
  Size size;                       // valid with `changed`
  std::uint8_t kind{no_label};     // the dragged label, else a clicked one
};

void grip_view_toolbar(GripViewState& s, float available_width);
GripViewResult draw_grip_view(GripViewState& s, const WallContext& wall, const Size& size, Anchor anchor, Hold hold,
                              std::uint8_t focused, bool interactive, float width, float height);

}  // namespace ortval::greifen
