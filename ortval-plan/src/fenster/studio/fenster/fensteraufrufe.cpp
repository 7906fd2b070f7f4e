#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"

#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"

namespace ortval::studio_fenster {

bool ShellWindowCalls::output_edit_open() const {
  const HeldWindows& w = shell_.project->held;
  return w.output && ausgabe_ui::plan_output_proposal_open(w.output->order);
}

}  // namespace ortval::studio_fenster
