/*
 * Joins five editor flags into one busy answer and starts the change rating with it.
 */
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/prioritaet.hpp"

#include "ortval-plan/src/modell/analyse/folgen/vergleich/vergleich.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::analyse {

// One set flag is enough, and the same answer decides whether the rating may use the agent or
// shows its notice.
bool assistant_slots_busy(const app::EditorState& s) {
  return s.project_view.assistant_order || s.session.jobs.assistant_reply ||
         s.session.jobs.detail_order_running || s.session.jobs.stair_job_running ||
         s.session.jobs.plan_output_running;
}

void start_local_prioritisation(AnalysisWindow& window, const app::EditorState& s) {
  start_change_rating(
      grundlage::job_runner(), window.comparison, s.session.local_model, assistant_slots_busy(s));
}

}  // namespace ortval::analyse
