#pragma once
// The menu "+ Ansicht platzieren": every view source the model offers (plans and sections per storey, the
// four elevations, the construction details) with its label, and the placing of the chosen one.
#include <vector>

#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/editor.hpp"

namespace ortval::ausgabe {

std::vector<planbuch::Source> placeable_view_sources(const projekt::Book& model,
                                                     const gebaeude::Items& working);

// Appends the view to the selected sheet, cascading from (18, 32) mm by (5, 6) mm per view already there, at
// 1:5 for details and 1:100 otherwise, pen 0.25, with the source's current identity token; it becomes the
// selected view. False without a selected sheet or when the sheet holds 24 views.
bool place_view(PlanBookWorkspace& ws, const planbuch::Source& source, const projekt::Book& model);

// The menu button (196 wide) and its list; nothing while the sheet already holds 24 views.
void show_place_view_menu(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                          const gebaeude::Items& working);

}  // namespace ortval::ausgabe