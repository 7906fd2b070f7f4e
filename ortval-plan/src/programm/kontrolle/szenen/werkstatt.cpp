/*
 * Runs the workshop scenario frame by frame. run_workshop lets `waiting` hold a frame back, then
 * hands over to the picture protocol, which calls after_picture with the stage whose picture is
 * done so that the next one can be set up. The steps lead from drawing commands through the IFC
 * export to assistant orders for two windows, which judge finally adopts, undoes, reports and
 * redoes. The windows held by the shell keep the state between frames, and the run's clock times
 * the waits. The report functions at the end work on their arguments alone.
 */
#include "ortval-plan/src/programm/kontrolle/szenen/werkstatt.hpp"

#include <chrono>
#include <memory>
#include <utility>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_comparison.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/serie/fenster/fenster.hpp"
#include "ortval-plan/src/modell/anschlussserie/gueltigkeit/proposal.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/anschluss.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view flag = "--werkstatt-ki";
constexpr const char* folder_name = "Werkstatt";
constexpr std::uint32_t settle_frames = 17;
// A wait for the 3D load or the model's answers that outlasts this is a run that hangs, not a slow one.
constexpr auto wait_limit = 15min;
constexpr double series_width_mm = 2200.0, series_sill_mm = 850.0;
constexpr std::uint32_t offset_distance_mm = 600, offset_count = 4;
constexpr float hand_overhang_mm = 65.0f;

[[noreturn]] void fail(const CheckRunBlock& run, const std::string& text) {
  fail_run(run, "Lauf --werkstatt-ki: " + text);
}

// Filed means finished in either way; a failed order counts too, so callers that need a good
// answer must look at `error` as well.
bool filed(const detail_ui::DetailOrder& job) {
  return job.status != detail::OrderStatus::waiting && job.status != detail::OrderStatus::running;
}

// The detail orders' map, with the running order's record left out: it is filed once its answer arrives.
std::map<std::uint32_t, detail_ui::DetailOrder> filed_jobs(studio::Shell& shell) {
  std::map<std::uint32_t, detail_ui::DetailOrder> out;
  const studio::HeldWindows& held = shell.project->held;
  // Without a detail window there are no orders: the report then has no job lines, and marked
  // windows count as unanswered.
  if (!held.detail) return out;
  for (const auto& [id, job] : held.detail->orders)
    if (held.detail->running != id && filed(job)) out.emplace(id, job);
  return out;
}

// Opens the workshop on demand, so callers need no check of their own. The reference points into
// the held windows and ends with that window.
studio::WindowDetailsWindow& workshop(app::EditorState& s, studio::Shell& shell) {
  studio::HeldWindows& held = shell.project->held;
  if (!held.window_details) studio::open_window_workshop(s, held);
  return *held.window_details;
}

ausgabe::ui::IfcReference& reference(studio::Shell& shell) {
  return studio::output_workspace(shell.project->held).reference;
}

// The model works through the marked windows one after the other, with a pause between two orders; a
// queue that a failed order paused starts nothing more by itself.
bool assistant_busy(const app::EditorState& s, studio::Shell& shell) {
  const studio::HeldWindows& held = shell.project->held;
  if (held.detail_run.running) return true;
  return !s.project_view.detail_orders.queue.empty() && !s.project_view.detail_orders.paused;
}

void open_series(app::EditorState& s, studio::Shell& shell) {
  if (s.project_view.open_proposal)
    return app::show_status_notice(s, "Zuerst den Zeichenvorschlag abschließen.", 1);
  auto series = serie::series_command(s, workshop_run_window);
  if (!series) return app::show_status_notice(s, "Eine Tür oder ein Fenster auswählen.", 1);
  // The command supplies the remaining values from the chosen window; only width and sill are
  // replaced by the run's own figures.
  series->width_mm = series_width_mm;
  series->sill_mm = series_sill_mm;
  studio::HeldWindows& held = shell.project->held;
  held.opening_series = std::move(*series);
  // A series still pending from before is dropped, so the one built here is the only one left.
  held.pending_opening_series.reset();
}

void begin_offset(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  studio::HeldWindows& held = shell.project->held;
  // The series of the step before is closed first, so the picture shows the offset alone.
  held.opening_series.reset();
  held.pending_opening_series.reset();
  // The selection is emptied before the element is chosen, so nothing selected earlier goes into
  // the offset.
  auswahl::select_plan_element(s, std::nullopt);
  auswahl::select_plan_element(s, workshop_run_element);
  studio::begin_offset_command(s, shell.project->held);
  // The command reports success only through `held.offset`, which must exist before its fields are
  // set below.
  if (!held.offset) fail(run, "der Parallelversatz startet nicht. " + notice_debug_text(s.project_view));
  held.offset->distance = offset_distance_mm;
  held.offset->count = offset_count;
  held.offset->clear = false;
}

// An open proposal or order only keeps the page from being switched. The export, the written file
// and the 3D load follow in either case, since the next stage waits for that load.
void export_ifc(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  if (s.project_view.open_proposal || studio::floor_plan_order_open(s.project_view)) {
    app::show_status_notice(s, "Bitte zuerst den Grundrissauftrag abschließen.", 1);
  } else {
    studio::return_to_default_tool(s, shell.calls);
    s.view.views.detail_orders_view = false;
    s.view.views.plan_output_view = true;  // the output workspace on its IFC page shows the reference
    studio::output_workspace(shell.project->held).view = 5;
  }
  auto exported =
      ausgabe_export::export_checked_ifc4(s.document.items, s.document.model, s.document.model.meta);
  if (!exported) fail(run, "IFC-Export: " + exported.error().text);
  write_run_file(run, flag, "Werkstatt.ifc", exported->text);
  // The view gets the bytes as they stand on disk, together with the inventory the checked export
  // already holds. Both are moved on, so `exported` is used up afterwards except for its text.
  auto bytes = dateien::read_file_limited((*run.folder / "Werkstatt.ifc").string(), ifc::max_inventory_bytes);
  if (!bytes) fail(run, "Werkstatt.ifc nicht gelesen: " + bytes.error().text);
  ausgabe::ui::IfcReference& ref = reference(shell);
  ausgabe::ui::show_reference_in_3d(ref, "Werkstatt.ifc", std::move(exported->inventory), std::move(*bytes));
  if (!ref.view.load) fail(run, "3D-Ladevorgang konnte nicht gestartet werden.");
}

void start_orders(app::EditorState& s, studio::Shell& shell) {
  studio::return_to_default_tool(s, shell.calls);
  auswahl::select_plan_element(s, workshop_run_window);
  studio::open_window_workshop(s, shell.project->held);
  // The assignment replaces earlier marks. judge reads the same set later to know which windows
  // must have an answer.
  workshop(s, shell).series.marked = {workshop_run_window, workshop_run_second_window};
}

void send_orders(app::EditorState& s, studio::Shell& shell) {
  // A refusal is the workshop's message, which the next picture shows.
  (void)studio::show_window_detail_input(s, shell.project->held, true);
  // Hidden for now; `waiting` shows the workshop again as long as answers are outstanding.
  workshop(s, shell).shown = false;
}

// The order carries the result: take the assistant's answers and a copy of the model, store the
// hand decision, adopt, compare the encoded state, undo, compare with the copy, write the report,
// redo.
void judge(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  // A copy made before the hand decision is stored, so the job lines and the verdict on the
  // proposals rest on the assistant's answers and not on the changed overhang.
  const std::map<std::uint32_t, detail_ui::DetailOrder> jobs = filed_jobs(shell);
  const std::optional<ifc::IfcModel>& loaded = reference(shell).view.model;
  std::string report = workshop_import_line(loaded) + workshop_job_lines(jobs);

  studio::WindowDetailsWindow& w = workshop(s, shell);
  WorkshopVerdict verdict;
  verdict.two_valid = two_valid_proposals(w.series.marked, jobs, s.document.items, s.document.model);
  // The state the undo has to lead back to; it must be taken before the adoption.
  const projekt::Book before = gebaeude::clone_model(s.document.model);

  // The hand decision on window 21: its overhang set to 65 mm and stored as the user's proposal.
  if (const auto job = jobs.find(workshop_run_window); job != jobs.end()) {
    studio::HeldWindows& held = shell.project->held;
    const auto figures = gebaeude::wall_figures(
        detail::component_items(s.document.model, s.document.items, workshop_run_window),
        workshop_run_window);
    // Without figures for the wall, or without a filed order for the window, the hand decision is
    // left out and the adoption runs on what there is.
    if (held.detail && figures) {
      // Starts from the assistant's values, so the overhang is the only figure that differs from
      // its proposal.
      detail::Spec decided = detail_ui::detail_state_from_proposal(job->second);
      decided.projection = hand_overhang_mm;
      detail::store_detail_proposal(*held.detail, held.detail_run, s, *figures, decided);
    }
  }
  verdict.adoption = studio::adopt_marked_details(s, shell.project->held);
  verdict.notes = s.document.model.history.size();

  const grundlage::Result<std::string> encoded =
      dateien::encode_project_file(s.document.items, s.document.model);
  // The flag is set only when encoding and loading both succeed; on a failure it keeps its initial
  // value.
  if (encoded)
    if (auto back = modellkern::abbild::load_project_model(*encoded))
      verdict.json_matches =
          back->items == s.document.items && gebaeude::models_equal(back->model, s.document.model);
  // Undone only after a successful adoption, as the undo would otherwise take back an earlier
  // step. The result file comes from `encoded`, made before the undo, and so holds the adopted
  // details.
  if (verdict.adoption) {
    write_run_file(run, flag, "Werkstatt-Ergebnis.json", encoded);
    journal::undo_redo_command(s, shell.calls, false);
    verdict.undo_matches = gebaeude::models_equal(s.document.model, before);
  }
  write_run_file(run, flag, "Werkstatt.txt", report + workshop_summary_lines(verdict));
  // Puts the adoption back once the report is written, so the last picture shows the adopted
  // details.
  if (verdict.adoption) journal::undo_redo_command(s, shell.calls, true);
  w.shown = false;
  auswahl::focus_plan_element(s, shell.calls, workshop_run_window);
}

void after_picture(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run, std::uint8_t pictured) {
  plan::PlanNetworkDisplay& networks = shell.project->shell.plan_networks;
  switch (pictured) {
    // Written before the first command of the run, so both files hold the plan as it was at the
    // start.
    case 0:
      write_run_file(
          run, flag, "Werkstatt.json", dateien::encode_project_file(s.document.items, s.document.model));
      write_run_file(run,
                     flag,
                     "Werkstatt-Technik.csv",
                     ausgabe_export::services_table_csv(s.document.items, s.document.model));
      return open_series(s, shell);
    case 1:
      return begin_offset(s, shell, run);
    case 2:
      shell.project->held.offset.reset();
      studio::return_to_default_tool(s, shell.calls);
      // Stays on when the next step adds the air network, so that picture shows both.
      networks.electric = true;
      return;
    case 3:
      networks.air = true;
      return;
    case 4:
      return export_ifc(s, shell, run);
    case 5:
      return start_orders(s, shell);
    case 6:
      return send_orders(s, shell);
    case 7:
      return judge(s, shell, run);
    default:
      return close_run(run);
  }
}

// Stage 5 waits for the 3D reference, stage 7 for the model's answers; true while waiting.
bool waiting(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run) {
  bool wait = false;
  if (run.check_stage == 5) {
    ausgabe::ui::IfcReference& ref = reference(shell);
    // Asked again on each frame until the poll reports that the load is over.
    wait = !ausgabe::poll_ifc_preview_load(ref.view);
  } else if (run.check_stage == 7 && assistant_busy(s, shell)) {
    wait = true;
    workshop(s, shell).shown = true;
  }
  if (!wait) {
    // Stopping the clock gives each wait its own 15 minutes; the time spent on the 3D load does
    // not count against the answers.
    run.check_clock.reset();
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  // The clock starts with the first waiting frame and is kept on the later ones, so the limit
  // covers the whole wait.
  if (!run.check_clock) run.check_clock = now;
  if (now - *run.check_clock > wait_limit)
    fail(run,
         std::string(run.check_stage == 5 ? "die 3D-Referenz lädt nicht zu Ende. "
                                          : "die Aufträge der KI enden nicht. ") +
             notice_debug_text(s.project_view));
  // The caller returns at once while this waits, so the next frame has to be requested here or the
  // polling could stop.
  plattform::fenster::request_repaint_after(run.check_stage == 5 ? 100ms : 330ms);
  return true;
}

}  // namespace

// Gives lights and air items their service points before the run. Only the technical nodes change;
// a model without a house is left as it is.
void prepare_workshop_start(app::Document& s) {
  if (!s.model.house) return;
  std::vector<technik::Node>& nodes = s.model.tech.nodes;
  for (std::size_t n = 0; n < s.model.house->levels.size(); ++n) {
    // Counted afresh on every storey.
    std::size_t lights = 0;
    for (const app::Item& it : *gebaeude::storey_items_of(*s.model.house, s.items, n)) {
      // The first two lights of a storey go to 1, the others to 2: five lights give 1, 1, 2, 2, 2.
      // Air items below all go to 1.
      if (it.kind == gebaeude::Kind::light)
        technik::assign_service_point(nodes, it.id, false, lights++ < 2 ? 1 : 2);
      if (it.kind == gebaeude::Kind::air) technik::assign_service_point(nodes, it.id, true, 1);
    }
  }
  // The baseline follows the assignment, so the new points belong to the saved state and do not
  // count as a change by the user.
  s.baseline_model = gebaeude::clone_model(s.model);
  s.saved_items = s.items;
}

// Thirty bodies with 900 triangles and nothing skipped end the line in "Some((30, 900, 0))";
// without a model it ends in "None".
std::string workshop_import_line(const std::optional<ifc::IfcModel>& model) {
  std::string line = "IFC (Körper, Dreiecke, übersprungen) = ";
  if (!model) return line + "None\n";
  return line + "Some((" + std::to_string(model->bodies.size()) + ", " +
         std::to_string(model->triangle_count) + ", " + std::to_string(model->skipped_count) + "))\n";
}

std::string workshop_job_lines(const std::map<std::uint32_t, detail_ui::DetailOrder>& jobs) {
  std::string out;
  for (const auto& [window, job] : jobs) {
    // Tested again here, so a map that still holds open orders can be passed as well.
    if (!filed(job)) continue;
    // The detail's summary has a line per figure; a job keeps to one line of the report.
    std::string detail = detail_ui::derived_detail_summary(detail_ui::detail_state_from_proposal(job),
                                                           job.source.basis.id != job.source.basis.wall);
    // The replacement has no line feed, so the loop ends: "a" and "b" on two lines become "a   ·
    // b".
    for (std::size_t at; (at = detail.find('\n')) != std::string::npos;) detail.replace(at, 1, "   ·   ");
    out += std::to_string(window) + " · KI " + (job.ai ? "true" : "false") + " · " + detail + " · " +
           job.reason + " · " + job.check + " · Fehler " + job.error + "\n";
  }
  return out;
}

// True when no marked window fails, and so also for an empty set; the caller must have marked the
// windows it asks about.
bool two_valid_proposals(const std::set<std::uint32_t>& marked,
                         const std::map<std::uint32_t, detail_ui::DetailOrder>& jobs, const app::Items& items,
                         const projekt::Book& model) {
  for (std::uint32_t window : marked) {
    const auto job = jobs.find(window);
    if (job == jobs.end() || !filed(job->second) || !job->second.ai || !job->second.error.empty())
      return false;
    // An answer counts only while it still fits the items and the model passed in, so this must
    // run before the adoption changes them.
    if (!detail_proposal_is_current(detail_ui::order_draft(job->second, model), items, model)) return false;
  }
  return true;
}

std::string workshop_summary_lines(const WorkshopVerdict& v) {
  auto flag_text = [](bool b) { return b ? "true" : "false"; };
  // A failed adoption appears as Err with its message, a successful one as Ok(()); each figure has
  // a line of its own.
  return std::string("Zwei gültige KI-Vorschläge = ") + flag_text(v.two_valid) + "\nÜbernahme = " +
         (v.adoption ? std::string("Ok(())") : "Err(\"" + v.adoption.error().text + "\")") +
         "\nÄnderungen = " + std::to_string(v.notes) + "\nJSON stimmt = " + flag_text(v.json_matches) +
         "\nRücknahme = " + flag_text(v.undo_matches) + "\n";
}

void run_workshop(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                  const std::vector<std::string>&, const fs::path& base) {
  if (run.check_closing) return;
  if (run.check_stage >= workshop_run_pictures.size()) return;
  // Once a capture is requested the wait is not tested again, so the protocol can collect the
  // picture even if something becomes busy meanwhile.
  if (!run.check_capture_pending && waiting(s, shell, run)) return;
  // Runs on every frame that does not wait; a notice set during a wait stays until the wait ends,
  // so the time limit's message can quote it.
  s.project_view.status_notice.reset();
  step_picture_protocol(
      run, base, flag, folder_name, workshop_run_pictures, settle_frames, 48ms, [&](std::size_t stage) {
        after_picture(s, shell, run, static_cast<std::uint8_t>(stage));
      });
}

}  // namespace ortval::kontrolle
