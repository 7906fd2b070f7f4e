#pragma once
// The small plan of the construction detail editor in which the wall or window whose junction is edited
// is chosen by a click.
#include <cstdint>
#include <optional>
#include <utility>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::phasenwahl {

// Model to screen inside the 94 × 62 picker: screen = model × scale + offset.
struct PickerMap {
  double scale{};
  double offset_x{}, offset_y{};
};
// Fitted over the walls alone; none without a wall. `left`, `top`: the picker's corner.
std::optional<PickerMap> detail_picker_map(const gebaeude::Items& items, float left, float top);

// The item under a screen point within 4 points, and whether it has wall figures (a wall, or a window
// whose host wall exists).
std::optional<std::pair<bool, std::uint32_t>> detail_pick_at(const gebaeude::Items& items,
                                                             const PickerMap& map, float x, float y);

// The id clicked in this frame, else `chosen`; the flag tells whether the clicked item has wall figures,
// and is false in every frame without such a click.
std::pair<bool, std::uint32_t> pick_detail_object(const gebaeude::Items& items, std::uint32_t chosen);

}  // namespace ortval::phasenwahl