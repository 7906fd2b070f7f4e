// Entry of the study program.
#include "ortval-study/src/entry/start.hpp"
#include "ortval-study/src/ui/tour/tour.hpp"
#include "ortval-study/src/ui/window/window.hpp"

int main(int argc, char** argv) {
  // Returns whatever run_physics_app returns as the exit status. The window, the probe tour, the
  // error box and the plan chooser go in as callbacks, so this call is where UI and start code
  // meet.
  return studie::entry::run_physics_app(
      argc,
      argv,
      [](auto study, auto path, const auto& options) {
        return studie::software_window::open_study_window(std::move(study), std::move(path), options);
      },
      [](const std::string& folder, bool solver) {
        return studie::ui::tour::run_ui_probe_tour(folder, solver);
      },
      [](const std::string& text) { studie::software_window::show_error_box(text); },
      [] { return studie::software_window::choose_pilot_plan(); });
}
