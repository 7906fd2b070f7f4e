/*
 * Ties a tick box to an optional value, whose presence is the ticked state, so no separate flag is
 * kept.
 */
#include "ortval-plan/src/fenster/bausatz/menge/menge.hpp"

#include <algorithm>
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

#include <imgui.h>

namespace ortval::menge {

void set_optional_amount(std::optional<double>& amount, bool ticked) {
  if (ticked)
    amount = 0.0;
  else
    amount.reset();
}

bool show_optional_amount(std::optional<double>& amount, const char* label, const std::string& unit) {
  // Keeps the "##amount" fields of differently labelled amounts apart.
  ImGui::PushID(label);
  bool changed = false;
  bool ticked = amount.has_value();
  if (look::checkbox(label, &ticked)) {
    set_optional_amount(amount, ticked);
    changed = true;
  }
  // Tested after the tick box has been handled, so the editor appears or vanishes in the same
  // frame as the click.
  if (amount) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    const double lo = 0, hi = 1e9;
    if (plattform::gui::comma_drag_field("##amount", *amount, lo, hi, 0.5, 1, {}, " " + unit)) changed = true;
  }
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::menge
