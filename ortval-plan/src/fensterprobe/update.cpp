#include "ortval-plan/src/fensterprobe/update.hpp"

#include "ortval-plan/src/fensterprobe/options.hpp"
#include "ortval-plan/src/studio/frame.hpp"
#include "ortval-plan/src/studio/phase_timer.hpp"

namespace ortval::fensterprobe {

void update_app_frame(app::EditorState& state) {
  // The point-cloud probe, the GPU measuring runs, the window tour, the start-path probe and the daily
  // check run take their steps here once their subsystems exist; every frame runs the editor frame.
  const LaunchOptions& o = launch_options();
  studio::run_editor_frame(state);
  if (o.gpu_run_mode) {
    studio::end_frame_phase("Dialoge");
    studio::stop_frame_phase();
  }
}

}  // namespace ortval::fensterprobe
