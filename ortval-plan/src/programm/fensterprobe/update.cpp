#include "ortval-plan/src/programm/fensterprobe/update.hpp"

#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "ortval-plan/src/fenster/bausatz/zeitmessung/phase_timer.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/schnittbereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/fensterprobe/rundgang.hpp"
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/einstieg.hpp"
#include "ortval-plan/src/programm/laserscan/wolken/lauf/lauf.hpp"
#include "ortval-plan/src/programm/raum/messfenster/change_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/hit_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/saved_view_check.hpp"
#include "ortval-plan/src/programm/raum/messfenster/view_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/zoom_run.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/schnitt/fokus/fokus.hpp"

namespace ortval::fensterprobe {

namespace {

raum::messfenster::GpuRunFolders& run_folders(const app::EditorState&) {
  static raum::messfenster::GpuRunFolders folders(ORTVAL_BASE_DIR, process_arguments());
  return folders;
}

// The GPU run of the mode: started once before the first editor frame, then stepped once per frame.
void step_gpu_run(app::EditorState& state, const app::WindowCalls& calls, studio::ShellState& shell,
                  int mode) {
  namespace mf = raum::messfenster;
  mf::GpuRunFolders& folders = run_folders(state);
  ImGuiContext* gui = ImGui::GetCurrentContext();
  static bool started = false;
  if (!started) {
    started = true;
    mf::run_start_view_checks(state, calls, shell, gui, folders);
  }
  grundlage::Result<void> ok;
  if (mode <= 2)
    ok = mf::step_hit_run(state, shell, gui, folders);
  else if (mode == 3 || mode == 4)
    ok = mf::run_gpu_change_check(state, shell, gui, folders);
  else if (mode == 5 || mode == 6)
    ok = mf::run_gpu_zoom_levels_check(state, shell, gui, folders);
  else
    ok = mf::step_view_run(state, calls, shell, gui);
  if (!ok) mf::fail_gpu_run(folders, ok.error().text);
}

// The point-cloud GPU run ("--wolken-test"): started once with the window, then one step per frame in place
// of the editor frame.
void step_point_cloud_probe(app::EditorState& state, studio::Shell& shell) {
  ImGuiContext* gui = ImGui::GetCurrentContext();
  static bool started = false;
  if (!started) {
    started = true;
    if (auto ok = laserscan::start_cloud_gpu_run(gui, ORTVAL_BASE_DIR); !ok)
      laserscan::fail_cloud_gpu_run(std::filesystem::path(ORTVAL_BASE_DIR) / "Test" / "GPU-06",
                                    ok.error().text);
  }
  laserscan::step_cloud_gpu_run(state, shell.parts(), gui);
}

// One step of the window tour before the editor frame; the tour is set up in its first frame.
void step_tour(app::EditorState& state, studio::Shell& shell, const LaunchOptions& o) {
  static bool prepared = false;
  if (o.window_probe && !prepared) {
    prepared = true;
    if (auto ok =
            prepare_window_probe(state, shell.calls, ORTVAL_BASE_DIR, *o.window_probe, process_arguments());
        !ok)
      end_run_process(1, ok.error().text);
  }
  std::shared_ptr<TourState> tour = current_tour();
  if (!tour) return;
  std::optional<TourEnd> end;
  {
    std::lock_guard<std::mutex> hold(tour->lock);
    end = step_window_tour(*tour, state, shell, native_tour_window(shell));
  }
  if (end) end_run_process(end->exit_code, end->text);
}

// The saved-view check of "--start-xxl" / "--start-komplex": started with the first frame, after which its
// state sits in the GUI context (a failed start ends the process).
void start_saved_view_check(app::EditorState& state, studio::ShellParts shell, int mode) {
  ImGuiContext* gui = ImGui::GetCurrentContext();
  if (raum::messfenster::load_saved_view_check(gui)) return;
  raum::messfenster::run_saved_view_check(state, shell, gui, ORTVAL_BASE_DIR, std::uint8_t(mode));
}

// The section workspace the editor shows, made when missing.
schnitt_ui::SectionViewState* section_view_for_run(studio::HeldWindows& held) {
  if (!held.section) held.section = std::make_unique<studio::SectionWorkspace>();
  return &held.section->view;
}

// The check runs' section focus on that workspace; one run per process, so one section cache for it.
void focus_section_for_run(app::EditorState& state, studio::HeldWindows& held) {
  static kontrolle::SectionCheckState section;
  kontrolle::focus_first_section_element(state, *section_view_for_run(held), section);
}

// The stair window's orders to the local model, made when missing: "--treppe-ki" starts its review there.
treppen::StairOrders* stair_orders_for_run(studio::HeldWindows& held) {
  if (!held.stair_orders) held.stair_orders.emplace();
  return &held.stair_orders->orders;
}

// The detail editor's orders and the local assistant's running detail order, which the editor frame runs
// whether the editor is shown or not: "--parallel" and "--haus-ki" judge, correct and adopt their proposal.
detail_ui::DetailWork* detail_work_for_run(studio::HeldWindows& held) {
  if (!held.detail) held.detail.emplace();
  return &*held.detail;
}

}  // namespace

void end_run_process(int exit_code, const std::string& text) {
  std::cerr << text << '\n';
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

void update_app_frame(app::EditorState& state, studio::Shell& shell) {
  // The point-cloud probe, the window tour, the start-path probe and the daily check run take their steps
  // here once their subsystems exist; every frame runs the editor frame.
  const LaunchOptions& o = launch_options();
  if (o.point_cloud_probe && !o.window_probe) return step_point_cloud_probe(state, shell);
  const bool earlier_run = o.window_probe || o.point_cloud_probe || o.start_path_probe;
  if (o.gpu_run_mode && !earlier_run) step_gpu_run(state, shell.calls, shell.window->shell, *o.gpu_run_mode);
  step_tour(state, shell, o);
  if (o.start_path_probe && !o.window_probe)
    start_saved_view_check(state, shell.parts(), *o.start_path_probe);
  // The picture runs show the plan: without a tour step in progress the detail editor stays closed.
  if (!current_tour() && kontrolle::has_picture_flag(process_arguments()))
    state.project_view.detail_focus.open = false;
  const auto frame_start = std::chrono::steady_clock::now();
  studio::run_editor_frame(state, shell.parts(), shell.calls);
  const double frame_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame_start).count();
  if (o.gpu_run_mode) {
    zeitmessung::end_frame_phase("Dialoge");
    zeitmessung::stop_frame_phase();
    if (!earlier_run) raum::messfenster::note_editor_frame(ImGui::GetCurrentContext(), frame_ms);
  }
  if (o.start_path_probe && !o.window_probe)
    raum::messfenster::step_saved_view_check(
        state, shell.parts(), ImGui::GetCurrentContext(), ORTVAL_BASE_DIR);
  // The project part keeps its address when it starts over: the check run's hooks may hold it.
  studio::HeldWindows& held = shell.project->held;
  if (!earlier_run && !o.gpu_run_mode)
    kontrolle::run_daily_check(
        state,
        kontrolle::process_check_run(),
        shell.parts(),
        process_arguments(),
        ORTVAL_BASE_DIR,
        kontrolle::with_entry_hooks(
            kontrolle::CheckRunHooks{studio::finish_proposal_review,
                                     [&held](app::EditorState& s) { focus_section_for_run(s, held); },
                                     [&held](app::EditorState&) { return section_view_for_run(held); },
                                     [&held](app::EditorState&) { return stair_orders_for_run(held); },
                                     [&held](app::EditorState&) { return detail_work_for_run(held); },
                                     [&held](app::EditorState&) { return &held.detail_run; }},
            shell));
}

}  // namespace ortval::fensterprobe
