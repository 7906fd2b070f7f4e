#pragma once
// The example plan book of the example house: four sheets of plans, a section and details, opened in the
// plan book window on a freshly reset example project.
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::kontrolle {

// The example house as a fresh start: the default tool with no step under way, item 21 in the inspector
// and the default room book.
grundlage::Result<void> reset_to_example_house(app::EditorState& state, const app::WindowCalls& calls);

// "A-01" "Grundriss und Schnitt", "A-02" "Hof und Obergeschoss", "D-01" "Fenster am Hof" and "D-02"
// "Sockel und Deckenrand", each at index "A"; their views carry the tokens `model` gives storeys 0 and 1
// and items 6, 18 and 42.
planbuch::Sheets example_plan_book_sheets(const projekt::Book& model);

// Resets to the example house (default tool, item 21 inspected, the default room book) with its section
// line along y = 1.4 m and the example plan book, counted as saved, and opens the plan book window.
// Refused while a proposal is open; a failed reset is the status notice and opens nothing. The window opens
// among the hooked windows of `shell`.
void open_example_plan_book(app::EditorState& state, studio::ShellParts shell);

}  // namespace ortval::kontrolle
