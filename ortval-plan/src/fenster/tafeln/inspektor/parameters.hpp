#pragma once
// The inspector's parameter grid and buttons: the field groups an item of each kind is edited with, two
// columns to a group, and the secondary and primary buttons of its rows.
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::inspektor {

// "Wand", "Linie", "Kreis", "Tür", "Fenster", "Maß", "Leuchte", "Luftauslass".
std::string_view kind_title(gebaeude::Kind kind);

// A full-width button 32 points high; "Löschen" reads red. Drawn disabled when not enabled (never clicked).
bool inspector_button(std::string_view text, bool primary, bool enabled = true);

// Draws the fields of the edit copy's kind and changes the copy; `shown` is the list it lives in (an
// opening's host wall is looked up there). True when a field changed.
bool edit_item_parameters(gebaeude::Item& copy, const std::vector<gebaeude::Item>& shown);

}  // namespace ortval::inspektor
