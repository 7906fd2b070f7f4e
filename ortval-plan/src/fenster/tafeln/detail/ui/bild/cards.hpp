#pragma once
// The three window junctions of a component side by side as small clickable drawings: one card per column
// of the table row the caller has opened.
#include <cstdint>
#include <string>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"

namespace ortval::detail_ui {

inline constexpr std::uint8_t no_junction = 255;

// "D01   Fensterbank" … "D05   Deckenrand"; empty past kind 4.
std::string junction_card_label(std::uint8_t kind);

// Draws kinds 0, 1 and 2 into the first three columns of the current table row; a primary click on a card
// writes its kind into `selected`, which the caller sets to no_junction before the row.
void junction_preview_cards(const detail::Spec& spec, const detail::Basis& basis, std::uint8_t& selected);

}  // namespace ortval::detail_ui
