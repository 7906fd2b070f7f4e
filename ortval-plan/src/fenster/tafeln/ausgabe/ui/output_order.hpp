#pragma once
// Leaving an output-settings proposal without adopting it: the order text stays for a corrected order.
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"

namespace ortval::ausgabe::ui {

// Drops the proposal, the assistant's proposal and the plan it was made on; the order text stays.
void discard_output_proposal(OutputOrder& order);
// "Vorschlag verwerfen" of `width` points (0: its text's width); true when clicked, the proposal then gone.
bool discard_output_button(OutputOrder& order, float width = 0);

}  // namespace ortval::ausgabe::ui