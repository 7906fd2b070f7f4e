#pragma once
// The three window junctions of one component side by side as small clickable drawings, in the columns of a
// row that a comparison panel lays out.
#include <cstdint>
#include <string>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"

namespace ortval::detail {

// "D01   Fensterbank" … "D05   Deckenrand" for junction kinds 0 to 4.
std::string junction_card_label(std::uint8_t kind);

// Into the first three columns of the current table row, kinds 0, 1 and 2: a white card w × 0.66·w with the
// junction's compact drawing and its label below; further columns stay empty. A click on a card writes its
// kind into `selected`, which the caller sets to 255 before.
void junction_preview_cards(int columns, const detail::Spec& spec, const detail::Basis& basis,
                            std::uint8_t& selected);

}  // namespace ortval::detail
