#pragma once
// The rows of the transform part picker: one check box per storey item, and the action row with the
// shortcut to the sample house's annex walls and "Auswahl leeren". They edit only the picker's selection.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "ortval-plan/src/zustand/umformen/ergebnis.hpp"

namespace ortval::umformen {

// "Fenster #7 · Wand #3 · 1010 mm", "Wand #4 · 5200 mm", "Leuchte #9 · 1,5 / 2 m".
std::string picker_row_label(const Item& item);
// The storey holds the built-in sample's annex: ids 4 and 121 to 127, and 127 a door on wall 4.
bool holds_annex_sample(const Items& items);
inline const std::set<std::uint32_t> annex_walls{4, 121, 122, 123};

// Rows first … count − 1 of the list, as the toolkit's row-virtualised scroll area passes them.
void picker_item_rows(int first, int count, const Items& items, std::set<std::uint32_t>& selection);
void picker_action_row(const Items& items, std::set<std::uint32_t>& selection, std::string& message);
// The picker's "Weiter" button; true when it was clicked.
bool transform_picker_next_row();
// The picker's last row: "Schließen" (sets `close`), the count of chosen parts and "Weiter" (sets
// `confirm`), as the dialog footer lays them out.
void transform_close_row(std::size_t chosen, bool& close, bool& confirm);

}  // namespace ortval::umformen
