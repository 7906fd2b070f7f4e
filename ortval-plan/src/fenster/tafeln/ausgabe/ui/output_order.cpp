/*
 * Ends an output proposal by clearing draft, suggestion and snapshot together, so that no review
 * or staleness check outlives it; the order's other fields are left alone.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_order.hpp"

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::ausgabe::ui {

void discard_output_proposal(OutputOrder& order) {
  order.draft.reset();
  order.suggestion.reset();
  order.base_snapshot.reset();
}

bool discard_output_button(OutputOrder& order, float width) {
  if (!look::semi_choice_button(width, "Vorschlag verwerfen", false).clicked) return false;
  discard_output_proposal(order);
  return true;
}

}  // namespace ortval::ausgabe::ui
