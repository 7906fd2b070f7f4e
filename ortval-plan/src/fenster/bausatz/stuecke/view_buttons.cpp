#include "ortval-plan/src/fenster/bausatz/stuecke/view_buttons.hpp"

#include <algorithm>
#include <array>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::stuecke {

void back_to_floor_plan_button(bool& leave_view) {
  if (look::semi_choice_button(180, "Im Grundriss weiter", false).clicked) leave_view = true;
}

void show_apply_sheets_button(const ausgabe::Meta& meta, bool& apply) {
  static constexpr std::array<const char*, 4> labels{
      "Blätter übernehmen", "Applica tavole", "Apply sheets", "Appliquer les feuilles"};
  // A language this program does not know yet shows the last one, as every plan-book label does.
  const char* label = labels[std::min<std::size_t>(meta.lang, labels.size() - 1)];
  if (look::semi_choice_button(174, label, true).clicked) apply = true;
}

}  // namespace ortval::stuecke