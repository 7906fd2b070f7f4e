#pragma once
// The header row of the detail view: the active storey's name and one tile per section kind the selection
// allows ("Fensterbank", "Laibung", "Sturz", "Sockel", "Deckenrand"); a click switches the kind and resets
// the view. The detail drawings inside the tiles' cards come from the host.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::detail {

// "D 01" (thin space) … "D 05"; the name.
std::string section_code_text(std::uint8_t kind);
std::string_view section_name(std::uint8_t kind);

// The kinds offered, in kind order. `element_storey` is the storey holding the selected element, none
// when it is on none; the active storey then decides.
std::vector<std::uint8_t> offered_section_kinds(bool window_selected, bool has_house,
                                                std::optional<std::size_t> element_storey,
                                                std::size_t active_storey);
// clamp((available − 250) / 5, 115, 177); the tiles show a card from 140 points.
float section_tile_width(float available_width);
bool section_tile_has_card(float tile_width);

// The storey of the model whose list holds the item, none when no storey does.
std::optional<std::size_t> storey_of_item(const app::Document& state, std::uint32_t id);

// Paints the kind's detail drawing scaled into the card's rectangle (screen points).
using SectionCardPainter = std::function<void(std::uint8_t kind, float x0, float y0, float x1, float y1)>;
// Laid out left to right; the detail view's other controls follow on the same row.
void show_section_picker(app::EditorState& state, bool window_selected, const SectionCardPainter& card);

}  // namespace ortval::detail
