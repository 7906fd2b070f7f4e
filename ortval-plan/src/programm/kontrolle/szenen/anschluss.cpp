/*
 * Advances an unattended check by one step per drawn frame, with run.check_stage as its state: 0
 * submits the order, 1 polls until the answer is filed, 2 means finished. Once an answer is there,
 * judge_proposal does everything else within that single frame, from the hand correction through
 * adoption and reading back to the undo. A refused step ends in fail or fail_with_report, neither
 * of which returns, so the code after a check relies on its success. The small functions at the
 * end build the report text and decide what counts as a valid proposal.
 */
#include "ortval-plan/src/programm/kontrolle/szenen/anschluss.hpp"

#include <chrono>
#include <utility>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

constexpr std::string_view flag = "--anschluss-ki";
constexpr const char* report_name = "Architektur-KI.txt";
constexpr const char* copy_name = "Architektur-KI.json";

[[noreturn]] void fail(const CheckRunBlock& run, const std::string& text) {
  fail_run(run, "Lauf --anschluss-ki: " + text);
}

// The report is written in every outcome that has one; a failed run then ends with exit code 2.
void write_report(const CheckRunBlock& run, const std::string& text) {
  write_run_file(run, flag, report_name, text);
}
// Writes the report first, because fail does not return.
[[noreturn]] void fail_with_report(const CheckRunBlock& run, const std::string& text) {
  write_report(run, text);
  fail(run, text);
}

// The job of the window once the model's answer (or its failure) is filed; none while it waits or runs.
const detail_ui::DetailOrder* filed_job(const studio::HeldWindows& held, std::uint32_t window) {
  // running holds a window number, so only this window's own job is ruled out here; a job running
  // for another window does not hide a filed answer.
  if (!held.detail || held.detail->running == window) return nullptr;
  const auto job = held.detail->orders.find(window);
  if (job == held.detail->orders.end() || job->second.status == detail::OrderStatus::waiting ||
      job->second.status == detail::OrderStatus::running)
    return nullptr;
  return &job->second;
}

void start_order(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run) {
  studio::open_window_workshop(s, shell.project->held);
  // The dereference relies on open_window_workshop having filled window_details just before.
  studio::WindowDetailsWindow& workshop = *shell.project->held.window_details;
  workshop.series.marked = {junction_run_window};
  workshop.series.order_text = junction_run_order;
  if (auto refused = studio::show_window_detail_input(s, shell.project->held, true))
    fail(run, "der Werkstattauftrag startet nicht: " + *refused);
  workshop.shown = false;
  run.check_stage = 1;
}

// Takes the job by value: the caller's pointer leads into held.detail->orders, and storing and
// adopting below work on that same held state.
void judge_proposal(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                    detail_ui::DetailOrder job) {
  if (!is_valid_model_proposal(job))
    fail_with_report(run, "Kein gültiger Modellvorschlag · " + job.error + " · " + job.reason);
  // Has to be cloned before the adoption changes the model, since the undo at the end is measured
  // against it.
  const projekt::Book before = gebaeude::clone_model(s.document.model);
  std::string report = junction_job_summary(junction_run_window, job);

  const std::optional<detail::Basis> figures = gebaeude::wall_figures(
      detail::component_items(s.document.model, s.document.items, junction_run_window), junction_run_window);
  if (!figures) fail(run, "Fenster 21 fehlt in seiner Wand.");
  detail::Spec corrected = detail_ui::detail_state_from_proposal(job);
  corrected.projection = hand_corrected_overhang(corrected.projection);
  studio::store_detail_proposal(s, shell.project->held, *figures, corrected);

  if (auto adopted = studio::adopt_marked_details(s, shell.project->held); !adopted)
    fail_with_report(run, adopted.error().text);
  if (s.document.model.history.empty()) fail_with_report(run, "Keine Historie");
  const detail::Note& last = s.document.model.history.back();
  // Both marks can be demanded because hand_corrected_overhang never returns the proposed value,
  // so the stored detail always differs from the model's answer.
  if (!last.ai || !last.edited || last.origin.empty())
    fail(run, "der letzte Verlaufseintrag ist nicht als KI-Vorschlag mit Handkorrektur markiert.");
  report += junction_hand_part(last);

  const std::string copy = (*run.folder / copy_name).string();
  if (auto saved = dateien::save_project_copy(s, shell.calls, copy, "json"); !saved)
    fail_with_report(run, saved.error().text);
  auto bytes = dateien::read_file_limited(copy, std::uint64_t(1) << 30);
  if (!bytes) fail_with_report(run, bytes.error().text);
  auto loaded = modellkern::abbild::load_project_model(*bytes);
  if (!loaded) fail_with_report(run, loaded.error().text);
  // The items are a list beside the model in the document, so models_equal alone would not notice
  // a lost or altered component.
  if (!gebaeude::models_equal(loaded->model, s.document.model) || !(loaded->items == s.document.items))
    fail(run,
         std::string(copy_name) + " weicht nach dem Lesen vom Modell ab (" +
             std::to_string(loaded->items.size()) + " statt " + std::to_string(s.document.items.size()) +
             " Bauteile, Verlauf " + std::to_string(loaded->model.history.size()) + " statt " +
             std::to_string(s.document.model.history.size()) + " Einträge).");
  // One undo has to take back the whole adoption, including its history entry, to match the clone.
  journal::undo_redo_command(s, shell.calls, false);
  if (!gebaeude::models_equal(s.document.model, before))
    fail(run,
         "nach der Rücknahme weicht das Modell vom Stand vor der Übernahme ab (Verlauf " +
             std::to_string(s.document.model.history.size()) + " statt " +
             std::to_string(before.history.size()) + " Einträge).");
  report += junction_run_closing;
  write_report(run, report);
  run.check_stage = 2;
  close_run(run);
}

}  // namespace

// A proposed 60 becomes 65 and a proposed 65 becomes 68. The exact float comparison is enough: a
// value slightly off 65 is still changed by returning 65.
float hand_corrected_overhang(float proposed) {
  return proposed == 65.0f ? 68.0f : 65.0f;
}

std::string notice_debug_text(const app::ProjectView& s) {
  return s.status_notice ? "Some(\"" + s.status_notice->text + "\")" : "None";
}

// filed_job also hands over failed orders; this test tells them from real answers.
bool is_valid_model_proposal(const detail_ui::DetailOrder& job) {
  return job.ai && job.error.empty();
}

std::string junction_job_summary(std::uint32_t window, const detail_ui::DetailOrder& job) {
  return "F-" + detail_ui::two_digits(window) + " · " + job.request + "\nModellvorschlag · " +
         detail_ui::derived_detail_summary(detail_ui::detail_state_from_proposal(job), true) + "\nGrund · " +
         job.reason + "\nPrüfung · " + job.check + "\n";
}

std::string junction_hand_part(const detail::Note& note) {
  std::string text =
      "Automatisierte Handkorrektur im Test · Überstand " + report_number(note.after.projection) + " mm\n";
  for (const std::string& line : note.origin) text += line + "\n";
  return text;
}

void run_junction_assistant(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                            const fs::path& base) {
  // Without this return, a frame drawn after the end would judge the same order a second time.
  if (run.check_closing || run.check_stage >= 2) return;
  if (!run.folder) {
    auto folder = fresh_run_folder(base / "Test" / "Anschluss", "Anschluss");
    if (!folder) fail(run, "kein Ordner für den Lauf: " + folder.error().text);
    run.folder = *folder;
  }
  if (run.check_stage == 0) {
    start_order(s, shell, run);
  } else {
    ++run.check_frames;
    const studio::HeldWindows& held = shell.project->held;
    if (const detail_ui::DetailOrder* job = filed_job(held, junction_run_window))
      return judge_proposal(s, shell, run, *job);
    // With nothing running or queued and still no filed job, no answer can come any more, so the
    // run ends now instead of using up the frame limit.
    const bool idle = !held.detail_run.running && s.project_view.detail_orders.queue.empty();
    if (run.check_frames > junction_run_frame_limit || idle)
      fail_with_report(run, "Auftrag nicht abgeschlossen. " + notice_debug_text(s.project_view));
  }
  // The state advances only when a frame is drawn, so the next one is requested even without user
  // input. At 150 ms each, 2500 waiting frames last about 375 seconds, less if other events cause
  // repaints.
  plattform::fenster::request_repaint_after(150ms);
}

}  // namespace ortval::kontrolle
