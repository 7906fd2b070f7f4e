/*
 * Plays one working session over two program starts and checks what the restart keeps. The first
 * start sets one window by hand, gives two more to the local model, writes a backup while a job
 * runs, leaves a one-line report in a new run folder and closes. The second start finds that
 * folder by its report, opens the backup, checks the restored jobs and a saved copy, then goes
 * through search, wall junction and project switch, one picture per stage. Run folder and latest
 * local save carry the state across, so the first start must come first. A failed check ends the
 * process.
 */
#include "ortval-plan/src/programm/kontrolle/szenen/alltag.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/anschluss.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/werkstatt/uebernahme/jobs.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;
using Kind = app::OpenSource::Kind;

constexpr std::string_view stop_flag = "--alltag-stopp";
constexpr std::string_view restart_flag = "--alltag";
constexpr const char* report_name = "Alltag.txt";
constexpr const char* copy_name = "Alltag-Modell.json";
// Written by a successful first start and demanded by the second. A failed start also leaves a
// single line, so only this beginning tells the two apart.
constexpr const char* first_line_start = "Lokales Modell bereit · ";
// The index is the stage: the picture shows what the action after the previous one set up, so the
// order must match the cases of after_restart_picture.
constexpr std::array<std::string_view, 6> picture_names = {
    "Einstieg", "Auftraege", "Suche", "Anschluss", "Wechsel", "Leer"};
// With the 60 ms repaint requested below, 17 frames come to about one second (17 × 60 = 1020 ms).
constexpr std::uint32_t settle_frames = 17;

fs::path run_family(const fs::path& base) {
  return base / "Test" / "Alltag";
}

// Never returns, so callers may use an optional or result right after the check that calls this.
[[noreturn]] void fail(const CheckRunBlock& run, std::string_view flag, const std::string& text) {
  fail_run(run, "Lauf " + std::string(flag) + ": " + text);
}

// ---- first start: orders out, backup while the model works, close with the job running ----

void start_workshop_orders(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run) {
  // Opened before anything else, because the next line dereferences window_details.
  studio::open_window_workshop(s, shell.project->held);
  anschlussserie::JunctionSeries& series = shell.project->held.window_details->series;
  // The marks say which windows the next input applies to. The manual window goes first with its
  // projection; the marks are then replaced by 20 and 24 for the model. A returned text is a
  // refusal.
  series.marked = {everyday_hand_window};
  series.input.projection = everyday_hand_overhang_mm;
  if (auto refused = studio::show_window_detail_input(s, shell.project->held, false))
    fail(run, stop_flag, "F-21 von Hand nicht gestartet: " + *refused);
  series.marked = {20, 24};
  if (auto refused = studio::show_window_detail_input(s, shell.project->held, true))
    fail(run, stop_flag, "F-20 und F-24 nicht an das lokale Modell gegeben: " + *refused);
  s.view.views.detail_orders_view = true;
  run.check_stage = 1;
}

// Called once per frame in stage 1 and ends in one of three ways: a job is seen running with the
// local model present, the wait is given up, or another frame is requested.
void wait_for_running_job(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run) {
  studio::HeldWindows& held = shell.project->held;
  if (s.session.local_model && held.detail_run.running) {
    const std::uint32_t running = held.detail_run.running->id;
    // The backup has to be written while the job is still running: the second start expects F-20
    // as interrupted and F-24 as paused, which a backup taken after the jobs ended could not show.
    if (auto saved = dateien::write_work_state_backup(s, shell.calls); !saved)
      fail(run, stop_flag, "Arbeitsstand nicht gesichert: " + saved.error().text);
    write_run_file(run, stop_flag, report_name, everyday_first_line(running));
    if (held.detail) detail::poll_detail_order(*held.detail, held.detail_run, s);
    run.check_stage = 2;
    close_run(run);
    return;
  }
  // Nothing running and nothing queued means no job is left to wait for, so the run fails at once
  // instead of using up the frame limit. The limit counts frames, not time.
  const bool idle = !held.detail_run.running && s.project_view.detail_orders.queue.empty();
  if (run.check_frames > everyday_frame_limit || idle) {
    const std::string text = "Start fehlgeschlagen · " + notice_debug_text(s.project_view);
    // The failure also goes into the report, where the second start finds it as a single line and
    // quotes it in its own error.
    write_run_file(run, stop_flag, report_name, text + "\n");
    fail(run, stop_flag, text);
  }
  ++run.check_frames;
  plattform::fenster::request_repaint_after(100ms);
}

void step_first_start(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run, const fs::path& base) {
  if (run.check_closing || run.check_stage >= 2) return;
  // This start takes no pictures, so it makes the folder itself; the report needs it later.
  if (!run.folder) {
    auto folder = fresh_run_folder(run_family(base), "Alltag");
    if (!folder) fail(run, stop_flag, "kein Ordner für den Lauf: " + folder.error().text);
    run.folder = *folder;
  }
  if (run.check_stage == 0) {
    start_workshop_orders(s, shell, run);
    plattform::fenster::request_repaint_after(100ms);
  } else {
    wait_for_running_job(s, shell, run);
  }
}

// ---- second start: the backup opened, its jobs checked, then search, junction and switch ----

void open_backup(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  if (!s.session.latest_local_save)
    fail(run, restart_flag, "der Editor kennt keinen Arbeitsstand zum Wiederherstellen.");
  studio::request_project_open(
      s, shell.parts(), app::OpenSource{Kind::work_state_file, *s.session.latest_local_save});
  // Success is read from the document, as the request's outcome is not looked at here. The notice
  // is cleared only afterwards because the error text quotes it.
  if (!s.document.restored_work_state)
    fail(run,
         restart_flag,
         "der Arbeitsstand " + *s.session.latest_local_save +
             " wurde nicht geöffnet: " + notice_debug_text(s.project_view));
  s.project_view.status_notice.reset();
  s.view.views.detail_orders_view = true;  // the next picture shows the restored jobs
}

// Checks in three steps: the job states, the first start's report, then a JSON copy that must read
// back with the same items and model. The report is extended only after all of them hold.
void check_restored_jobs(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  const WorkshopJobs jobs = studio::workshop_jobs(s, shell.project->held);
  const std::string_view label_20 = job_state_label(jobs, s.document.items, s.document.model, 20);
  const std::string_view label_24 = job_state_label(jobs, s.document.items, s.document.model, 24);
  if (label_20 != "Unterbrochen" || label_24 != "Pausiert")
    fail(run,
         restart_flag,
         "F-20 ist „" + std::string(label_20) + "“ statt „Unterbrochen“, F-24 „" + std::string(label_24) +
             "“ statt „Pausiert“.");
  const auto hand = jobs.jobs.find(everyday_hand_window);
  if (hand == jobs.jobs.end()) fail(run, restart_flag, "F-21 hat keinen Auftrag mehr.");
  if (hand->second.hand_mm != everyday_hand_overhang_mm)
    fail(run, restart_flag, "F-21 steht auf " + report_number(hand->second.hand_mm) + " mm statt 65 mm.");
  // Restored jobs must not start by themselves: no local model, no job in work, and exactly one
  // entry still waiting.
  const bool busy = jobs.running || s.session.jobs.detail_order_running;
  if (s.session.local_model || busy || jobs.waiting.size() != 1)
    fail(run,
         restart_flag,
         std::string("nach dem Neustart läuft etwas von selbst (Modelldienst ") +
             (s.session.local_model ? "läuft" : "aus") + ", Auftrag " +
             (busy ? "in Arbeit" : "keiner in Arbeit") + ", " + std::to_string(jobs.waiting.size()) +
             " statt 1 in der Warteliste).");

  // Must still be one line, so the second line is never appended to a report that already has it.
  std::string report = read_run_file(run, restart_flag, report_name);
  if (!is_single_line(report) || !report.starts_with(first_line_start))
    fail(run, restart_flag, "der erste Programmstart ist nicht gelungen: " + report);
  report += everyday_second_line(label_20, hand->second.hand_mm, label_24);

  const std::string copy = (*run.folder / copy_name).string();
  if (auto saved = dateien::save_project_copy(s, shell.calls, copy, "json"); !saved)
    fail(run, restart_flag, std::string(copy_name) + " nicht gespeichert: " + saved.error().text);
  auto bytes = dateien::read_file_limited(copy, dateien::json_project_limit);
  if (!bytes) fail(run, restart_flag, std::string(copy_name) + " nicht gelesen: " + bytes.error().text);
  auto loaded = modellkern::abbild::load_project_model(*bytes);
  if (!loaded) fail(run, restart_flag, std::string(copy_name) + " nicht geladen: " + loaded.error().text);
  if (!gebaeude::same_items(loaded->items, s.document.items) ||
      !gebaeude::models_equal(loaded->model, s.document.model))
    fail(run,
         restart_flag,
         std::string(copy_name) + " weicht nach dem Lesen ab (" + std::to_string(loaded->items.size()) +
             " statt " + std::to_string(s.document.items.size()) + " Bauteile, Modell " +
             (gebaeude::models_equal(loaded->model, s.document.model) ? "gleich" : "verschieden") + ").");
  report += everyday_third_line;
  // The report now has more than one line, so first_start_folder passes this folder over from here
  // on. A run that failed earlier leaves it unchanged and can be repeated on the same folder.
  write_run_file(run, restart_flag, report_name, report);
  // Sets up the search picture; the action after that picture closes the search again.
  studio::open_entry_window(shell.window->shell, true);
}

// Takes the number of the picture just stored and prepares the next one; after the last picture,
// stage 5, the run closes.
void after_restart_picture(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                           std::uint8_t pictured) {
  switch (pictured) {
    case 0:
      return open_backup(s, shell, run);
    case 1:
      return check_restored_jobs(s, shell, run);
    case 2:
      shell.window->shell.command_search.open = false;
      s.view.views.detail_orders_view = false;
      if (auto joined = verbinden::apply_junction_json(
              s, shell.calls, shell.project->shell.wall_join, everyday_junction_order);
          !joined)
        fail(run, restart_flag, "der Wandanschluss wurde abgelehnt: " + joined.error().text);
      return;
    case 3:
      verbinden::close_wall_join_tool(shell.project->shell.wall_join);
      // The junction was applied after the copy was saved, so opening a blank plan must bring up
      // the question and hold the request back. Both are required for the next picture.
      studio::request_project_open(s, shell.parts(), app::OpenSource{Kind::blank, {}});
      if (!s.session.unsaved_changes_dialog || !s.session.pending_open)
        fail(run,
             restart_flag,
             "der Wechsel zu einem leeren Plan fragt nicht nach den ungesicherten Änderungen.");
      return;
    case 4:
      // Carries out the blank open directly, in place of an answer in the dialog.
      if (auto opened =
              studio::carry_out_open_request(s, shell.parts(), app::OpenSource{Kind::blank, {}}, false);
          !opened)
        fail(run, restart_flag, "der leere Plan wurde nicht geöffnet: " + opened.error().text);
      return;
    default:
      return close_run(run);
  }
}

void step_second_start(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run, const fs::path& base) {
  if (run.check_closing || run.check_stage >= picture_names.size()) return;
  // Set before the picture protocol runs, so that the pictures join the first start's report
  // instead of going into a new folder.
  if (!run.folder) {
    auto folder = first_start_folder(run_family(base));
    if (!folder)
      fail(run,
           restart_flag,
           "kein Ordner mit dem Alltag.txt eines ersten Programmstarts unter " + run_family(base).string() +
               ".");
    run.folder = *folder;
  }
  step_picture_protocol(
      run, base, restart_flag, "Alltag", picture_names, settle_frames, 60ms, [&](std::size_t stage) {
        after_restart_picture(s, shell, run, static_cast<std::uint8_t>(stage));
      });
}

// "Alltag-12" → 12; folders of another name sort first.
long run_number(const fs::path& folder) {
  const std::string name = folder.filename().string();
  if (!name.starts_with("Alltag-") || name.size() == 7) return -1;
  long n = 0;
  for (char c : name.substr(7)) {
    // Tested before multiplying: n is at most 100000000 here, so the result is at most 1000000009
    // and fits a 32-bit long.
    if (c < '0' || c > '9' || n > 100000000) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// Only the running job's number varies; 20 gives "Lokales Modell bereit · F-20 läuft · F-21 von
// Hand 65 mm · F-24 wartet". The rest is fixed text.
std::string everyday_first_line(std::uint32_t running) {
  std::string line = first_line_start;
  line += "F-" + std::to_string(running);
  line += " läuft · F-21 von Hand 65 mm · F-24 wartet\n";
  return line;
}

std::string everyday_second_line(std::string_view label_20, float hand_21, std::string_view label_24) {
  return "Neuer Prozess · F-20 " + std::string(label_20) + " · F-21 " + report_number(hand_21) +
         " mm · F-24 " + std::string(label_24) + " · keine automatische Ausführung\n";
}

// True when the first line feed is also the last character: "a\n" passes, while "", "a" and
// "a\nb\n" do not.
bool is_single_line(std::string_view text) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// Returns the highest-numbered folder whose report is still one line, or nothing, also when the
// parent cannot be read.
std::optional<fs::path> first_start_folder(const fs::path& parent) {
  std::vector<std::pair<long, fs::path>> folders;
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
    if (const long n = run_number(it->path()); n >= 0 && it->is_directory(ec))
      folders.emplace_back(n, it->path());
  // Sorted by number, not by name, so 1000 comes before 999.
  std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [n, folder] : folders) {
    // A missing report or one over 65536 bytes only rules out this folder; the search goes on with
    // the next lower number.
    auto text = dateien::read_file_limited((folder / report_name).string(), 1 << 16);
    if (text && is_single_line(*text)) return folder;
  }
  return std::nullopt;
}

// Flags are compared as whole arguments, so "--alltag-stopp" alone does not count as "--alltag"
// and leads to the first start.
void run_everyday(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                  const std::vector<std::string>& args, const fs::path& base) {
  // "--alltag" wins when both are given: the restart reads what a first start left.
  if (has_any_flag(args, {restart_flag})) return step_second_start(s, shell, run, base);
  step_first_start(s, shell, run, base);
}

}  // namespace ortval::kontrolle
