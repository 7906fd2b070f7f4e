/*
 * Drives the program's window through scripted runs chosen by a command-line flag, storing a
 * picture at each stage and writing reports on what it found. run_daily_check is called anew for
 * every frame and picks the scenario; all progress lives in CheckRunBlock, where the stage counts
 * the stored pictures, the frame counter measures the settling and a pending mark keeps a second
 * screenshot from being requested. The action after one picture prepares the next, so a stage's
 * number, its name and its action belong together. A run that cannot go on ends the whole process
 * in fail_run, and the code after such a call relies on the checked condition.
 */
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/drawing.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/section_picker.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"
#include "ortval-plan/src/modell/anschlussserie/gueltigkeit/proposal.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/blatt/serie/output.hpp"
#include "ortval-plan/src/modell/blatt/serie/series_svg.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/lokal/presence.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/klick/click.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/auftraege.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/src/zustand/querschnitt/blatt.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::kontrolle {

// std::to_chars writes the shortest text that reads back as the same float, independent of the
// locale: 0.1f becomes "0.1". It sets no terminating zero, so the string is cut at the returned
// end.
std::string report_number(float v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool has(const std::vector<std::string>& args, std::string_view flag) {
  return has_any_flag(args, {flag});
}

}  // namespace

// A run that cannot go on: its text on the error stream and in "Fehler.txt" of its folder, exit code 2.
void fail_run(const CheckRunBlock& run, const std::string& text) {
  // Before the first picture there is no run folder, and then only the error stream receives the
  // text.
  std::cerr << text << "\n";
  if (run.folder) std::ofstream(*run.folder / "Fehler.txt", std::ios::binary | std::ios::trunc) << text;
  // Ends without the exit handlers: the run stops mid-frame while worker threads of the window may still
  // use objects that static destruction would tear down under them.
  std::cout.flush();
  // std::_Exit flushes no streams, so both are flushed by hand. "Fehler.txt" is already closed,
  // because its temporary stream ended with its own statement.
  std::cerr.flush();
  // Control never comes back from here. Callers depend on that: they use optionals and pointers
  // right after the call without returning themselves.
  std::_Exit(2);
}

// The window is only asked to close and further frames may still arrive; the mark is set so that
// the scenarios return early in those frames.
void close_run(CheckRunBlock& run) {
  run.check_closing = true;
  plattform::fenster::request_close();
}

// Replaces the whole project: the given items with a default book whose header is new and carries
// `name`.
void new_project_from_items(app::EditorState& s, app::Items items, const std::string& name) {
  auto book = projekt::default_book();
  book.meta = messung::new_project_meta(name);
  app::install_project(s, std::move(items), std::move(book), name);
}

namespace {

// The workflow pictures: the plan as opened, the 3D model, a small plan drawn by clicks; "--ablauf" adds
// the assistant's proposal and its acceptance.
constexpr std::array<std::string_view, 5> workflow_names = {
    "01 Grundriss", "02 Modell", "03 Zeichnen", "04 KI-Pruefung", "05 Uebernommen"};
// Frames that pass after an action before its picture is requested.
constexpr std::uint32_t workflow_settle_frames = 5;
// The figures of this order are checked again in is_expected_window: 2 m wide and centred, sill
// 0.90 m, height 1.50 m. Whoever changes one has to change the other.
constexpr const char* workflow_order =
    "Setze in die gewählte Wand mittig ein 2 Meter breites Fenster. Brüstung 0,90 m, Höhe 1,50 m. Sonst "
    "nichts "
    "ändern.";
// Allowed difference for the assistant's window: 3.000009 passes for 3.0, 3.00002 does not.
constexpr double window_tolerance = 1e-5;

// Stages 0 to 2 are pictured in both runs, 3 and 4 only with "--ablauf". Stage 3 also waits until
// the assistant's order is no longer open, however many frames have passed; from stage 5 on
// nothing is wanted.
bool workflow_wants_picture(const app::ProjectView& s, const CheckRunBlock& run, bool sequence) {
  if (run.check_stage <= 2) return true;
  if (run.check_stage == 3) return sequence && !s.assistant_order;
  if (run.check_stage == 4) return sequence;
  return false;
}

void after_workflow_picture(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                            std::uint8_t pictured, bool sequence, const CheckRunHooks& hooks) {
  // `pictured` is the stage just stored, so case 0 already prepares picture 1 and the stage in
  // `run` is one ahead.
  switch (pictured) {
    case 0:
      s.project_view.detail_focus.id.reset();
      s.view.three_d_mode = true;
      break;
    case 1: {
      s.view.three_d_mode = false;
      if (auto ok = dateien::open_project_file(
              s, shell.window_calls(), app::OpenSource{app::OpenSource::Kind::blank, {}}, false);
          !ok)
        fail_run(run, "Lauf --bilder: neues Projekt nicht angelegt: " + ok.error().text);
      studio::switch_editor_tool(s, shell.window_calls(), app::EditorTool::WallRectangle);
      // The two rectangle clicks are opposite corners and give four walls; the two clicks with
      // tool 0 then add one wall from (6, 1) to (6, 6). That makes the five items counted below.
      apply_plan_click(s, 1, 1);
      apply_plan_click(s, 9, 6);
      studio::switch_editor_tool(s, shell.window_calls(), 0);
      apply_plan_click(s, 6, 1);
      apply_plan_click(s, 6, 6);
      // The first return ends the wall chain that is still pending, the second leaves the wall tool.
      studio::return_to_default_tool(s, shell.window_calls());
      if (s.view.tool != app::EditorTool::Select) studio::return_to_default_tool(s, shell.window_calls());
      s.view.fit_pending = true;
      if (s.document.items.size() != 5)
        fail_run(
            run,
            "Lauf --bilder: 5 Wände erwartet, gezeichnet " + std::to_string(s.document.items.size()) + ".");
      break;
    }
    case 2:
      // Without "--ablauf" the run is complete after three pictures.
      if (!sequence) return close_run(run);
      new_project_from_items(s, beispiel::build_example_plan(), "Haus am Hof");
      studio::return_to_default_tool(s, shell.window_calls());
      // The order speaks of the chosen wall, so item 1 has to be selected before it is submitted;
      // the check later looks for a window hosted by item 1.
      auswahl::select_plan_element(s, 1);
      // The drawing as it stands when the order goes out. The verdict compares with it twice:
      // nothing may change before the release, and afterwards exactly one item may be added.
      run.sample_items = s.document.items;
      s.project_view.assistant_fields.floor_plan_order = workflow_order;
      studio::submit_selection_order(s,
                                     shell.window_calls(),
                                     shell.project->opening_edit,
                                     shell.project->transform_window,
                                     {.transform_pick = shell.hooks().transform_pick(),
                                      .open_window = shell.hooks().order_window_opener()});
      break;
    case 3: {
      if (!hooks.finish_proposal_review || !run.sample_items)
        fail_run(run, "Lauf --ablauf: die Freigabe des Vorschlags fehlt in diesem Programmstand.");
      // Drawing and open proposal are noted before the release, because the release changes them
      // both.
      const app::Items before = s.document.items;
      const bool shown = s.project_view.open_proposal.has_value();
      hooks.finish_proposal_review(s, true);
      // A negative verdict does not end the run. It goes into "Lauf.txt" together with the items,
      // and the last picture is still taken.
      const bool ok = workflow_window_verdict(*run.sample_items, before, shown, s.document.items);
      (void)dateien::write_file_atomically((*run.folder / "Lauf.txt").string(),
                                           workflow_report_text(ok, s.document.items));
      break;
    }
    default:
      close_run(run);
  }
}

void step_workflow_pictures(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                            const std::vector<std::string>& args, const fs::path& base,
                            const CheckRunHooks& hooks) {
  const bool sequence = has_sequence_flag(args);
  std::optional<plattform::bild::Image> shot = plattform::fenster::take_screenshot();
  if (run.check_closing) return;  // a late screenshot after the close request is dropped
  if (shot) {
    // A picture beyond the last name has no file name and is dropped.
    if (run.check_stage >= workflow_names.size()) return;
    // The folder is made with the first picture, so a run that never gets one leaves no folder.
    if (!run.folder) {
      auto folder = fresh_run_folder(base / "Test" / "Bilder", sequence ? "Ablauf" : "Bilder");
      if (!folder) fail_run(run, "Lauf: kein Ordner für die Bilder: " + folder.error().text);
      run.folder = *folder;
    }
    const fs::path file = *run.folder / (std::string(workflow_names[run.check_stage]) + ".png");
    if (auto ok = save_picture_png(*shot, file); !ok)
      fail_run(run, "Bild nicht gespeichert: " + ok.error().text);
    // Settling starts again for the next picture, and the next request becomes possible.
    run.check_frame_times.reset();
    run.check_frames = 0;
    run.check_capture_pending = false;
    // The stage goes up before the action runs. The shot of stage 0 is stored as "01
    // Grundriss.png", the stage becomes 1, and action 0 then switches to the 3D view for "02
    // Modell.png".
    const std::uint8_t pictured = run.check_stage++;
    after_workflow_picture(s, run, shell, pictured, sequence, hooks);
  } else {
    ++run.check_frames;
    if (workflow_wants_picture(s.project_view, run, sequence) && run.check_frames >= workflow_settle_frames &&
        !run.check_capture_pending) {
      // Set together with the request, since the picture arrives in a later frame; without the
      // mark every frame until then would request another one.
      run.check_capture_pending = true;
      plattform::fenster::request_screenshot();
    }
  }
  // An idle window draws no frames, and without frames neither the counter nor the waiting for the
  // assistant would move on. So each step asks for the next one.
  if (!run.check_closing && run.check_stage < workflow_names.size())
    plattform::fenster::request_repaint_after(70ms);
}

// The campus pictures: the start screen, the office park as opened, a close-up with a typed order, the
// room book.
constexpr std::array<std::string_view, 4> campus_names = {"Start", "Uebersicht", "Ausschnitt", "Raumbuch"};
constexpr std::uint32_t campus_settle_frames = 8;

void step_campus_pictures(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                          const fs::path& base) {
  std::optional<plattform::bild::Image> shot = plattform::fenster::take_screenshot();
  if (run.check_closing) return;
  if (shot) {
    if (run.check_stage >= campus_names.size()) return;
    if (!run.folder) {
      auto folder = fresh_run_folder(base / "Test" / "Campus", "Campus");
      if (!folder) fail_run(run, "Lauf --campus-bilder: kein Ordner für die Bilder: " + folder.error().text);
      run.folder = *folder;
    }
    const fs::path file = *run.folder / (std::string(campus_names[run.check_stage]) + ".png");
    if (auto ok = save_picture_png(*shot, file); !ok)
      fail_run(run, "Bild nicht gespeichert: " + ok.error().text);
    run.check_frames = 0;
    run.check_capture_pending = false;
    const std::uint8_t pictured = run.check_stage++;
    // The last picture has no action after it: with stage 3 stored, 3 + 1 equals the four names
    // and the run closes.
    if (pictured + 1u == campus_names.size()) return close_run(run);
    // The action's failure comes back as a result and ends the run here, with the flag in front of
    // its text.
    if (auto ok = after_campus_picture(s, shell, pictured); !ok)
      fail_run(run, "Lauf --campus-bilder: " + ok.error().text);
  } else if (++run.check_frames >= campus_settle_frames && !run.check_capture_pending) {
    // Reached after eight frames since the last picture, and only while no request is under way.
    run.check_capture_pending = true;
    plattform::fenster::request_screenshot();
  }
  if (!run.check_closing) plattform::fenster::request_repaint_after(55ms);
}

// The rotation pictures of the 3D view, with the orbit's frame timing in between.
constexpr std::array<std::string_view, 4> rotation_names = {"Gesamt", "Orbit", "Detail", "Ohne-Dach"};
// Counted from one picture to the next, since each stored picture sets the counter back. The five
// seconds of the orbit have to fit in as well, which they do up to an average of 600 frames a
// second.
constexpr std::uint32_t rotation_frame_limit = 3000;
constexpr double orbit_seconds = 5.0;

// Null while there is no 3D window, so each caller has to test it.
raumansicht::SceneWindow* scene_pane(const studio::ShellState& shell) {
  return shell.scene_window ? shell.scene_window->get() : nullptr;
}

// Gives 0 while there is no 3D window; the orbit only compares this count with the one seen
// before.
std::uint64_t painted_frames(const studio::ShellState& shell) {
  const raumansicht::SceneWindow* pane = scene_pane(shell);
  return pane ? pane->stats->painted_frames.load() : 0;
}

void step_rotation_pictures(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                            const fs::path& base) {
  if (run.check_closing) return;
  // The first frame makes the folder and turns the 3D view on; later frames find the folder and
  // leave the view mode alone.
  if (!run.folder) {
    auto folder = fresh_run_folder(base / "Test" / "Campus", "Drehen");
    if (!folder) fail_run(run, "Lauf --drehbilder: kein Ordner für die Bilder: " + folder.error().text);
    run.folder = *folder;
    s.view.three_d_mode = true;
  }
  const raumansicht::SceneWindow* pane = scene_pane(*shell.window);
  // Ends the run when the 3D view reports a failure or when a picture takes more than 3000 frames,
  // so a view that never becomes current cannot hold the run open.
  if (++run.check_frames > rotation_frame_limit || (pane && pane->failed))
    fail_run(run, "Zeitüberschreitung oder 3D-Fehler");

  app::PlanOrbitView& camera = s.view.view3d.camera;
  if (std::optional<plattform::bild::Image> shot = plattform::fenster::take_screenshot()) {
    if (run.check_stage >= rotation_names.size()) return;
    const fs::path file = *run.folder / ("Fenster-" + std::string(rotation_names[run.check_stage]) + ".png");
    if (auto ok = save_picture_png(*shot, file); !ok)
      fail_run(run, "Bild nicht gespeichert: " + ok.error().text);
    run.check_capture_pending = false;
    run.check_frames = 0;
    switch (run.check_stage++) {
      case 0:
        // Clock, painted count and time list start together, so every recorded time counts from
        // the same zero. The small turn of the camera makes the scene differ from the one just
        // pictured.
        run.check_clock = std::chrono::steady_clock::now();
        run.check_painted_seen = painted_frames(*shell.window);
        run.check_frame_times.emplace();
        camera.yaw += 0.01f;
        break;
      case 1:
        // A closer camera for the picture "Detail"; the next case moves closer still and takes the
        // roof away for "Ohne-Dach".
        camera.pan_x = 0.1f, camera.pan_y = -0.47f, camera.pitch = 0.4f, camera.zoom = 3.0f;
        break;
      case 2:
        camera.pan_x = 0.3f, camera.pan_y = -1.05f, camera.pitch = 0.63f, camera.zoom = 5.0f;
        s.view.view3d.storey_spacing_m = 2.8f;
        s.view.view3d.spacing_on = false;
        s.view.view3d.show_roof = false;
        break;
      default:
        return close_run(run);
    }
  } else if (!run.check_capture_pending) {
    if (run.check_stage == 1 && run.check_clock && run.check_frame_times) {
      const double t =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - *run.check_clock).count();
      // A time is noted only when the 3D view has painted since the last look. If the count jumps
      // from 10 to 12 between two calls, that gives one entry, not two.
      if (const std::uint64_t painted = painted_frames(*shell.window); painted > run.check_painted_seen) {
        run.check_frame_times->push_back(t);
        run.check_painted_seen = painted;
      }
      // The angle follows the elapsed time and not the number of frames, so a slow machine turns
      // just as far: from -0.65 at the start to about 0.525 after five seconds.
      camera.yaw = static_cast<float>(t * 0.235 - 0.65);
      if (t >= orbit_seconds) {
        const std::string report = orbit_report_text(*run.check_frame_times, t, run.check_frames);
        // Written before the number of painted frames is judged, so the timing is kept even when
        // the run ends just below.
        if (auto ok = dateien::write_file_atomically((*run.folder / "Fenster.json").string(), report); !ok)
          fail_run(run, "Lauf --drehbilder: Fenster.json nicht geschrieben: " + ok.error().text);
        if (run.check_frame_times->size() < 2)
          fail_run(run, "Lauf --drehbilder: die 3D-Ansicht hat beim Drehen weniger als zwei Bilder gezeigt.");
        // This also stops the orbit: with a request pending the whole branch is skipped, and the
        // report is not written again in the frames until the picture arrives.
        run.check_capture_pending = true;
        plattform::fenster::request_screenshot();
      }
    } else if (run.check_stage != 1 && run.check_frames > 2 && pane &&
               raumansicht::is_3d_view_current(*pane)) {
      // The still pictures wait for more than two frames and until the 3D view is current, so the
      // shot shows the camera set by the last action.
      run.check_capture_pending = true;
      plattform::fenster::request_screenshot();
    }
  }
  // The orbit asks for frames without a pause, because it measures how fast they come; the other
  // stages are content with one every 32 ms.
  if (!run.check_closing) plattform::fenster::request_repaint_after(run.check_stage == 1 ? 0ms : 32ms);
}

// The house scenario on the example house: as loaded, a pending height change, the section after it, a
// line drawn in the plan, the upper storey in 3D.
constexpr std::array<std::string_view, 8> house_names = {
    "Modell", "Hoehen", "Schnitt", "Grundriss", "Kompakt", "Deckenrand", "Verlauf", "Ergebnis"};
constexpr std::uint32_t scenario_settle_frames = 5;

}  // namespace

// A result file of a scenario in its run folder; a text that cannot be made or written ends the run.
void write_run_file(const CheckRunBlock& run, std::string_view flag, const char* name,
                    const grundlage::Result<std::string>& text) {
  // The run folder has to exist here. It is made when the first picture is stored, so result files
  // belong into the actions after a picture.
  const std::string head = "Lauf " + std::string(flag) + ": " + name;
  if (!text) fail_run(run, head + " nicht erstellt: " + text.error().text);
  if (auto ok = dateien::write_file_atomically((*run.folder / name).string(), *text); !ok)
    fail_run(run, head + " nicht geschrieben: " + ok.error().text);
}

namespace {

// The building section in the editor's main area with its first cut element focused, unless a floor-plan
// proposal or order is open.
void show_section(app::EditorState& s, const app::WindowCalls& calls, const CheckRunHooks& hooks) {
  // A refusal is only a notice in the status line; the caller is not told and goes on with its
  // next step.
  if (s.project_view.open_proposal || s.project_view.assistant_order)
    return app::show_status_notice(s, "Zuerst den Grundrissauftrag abschließen.", 0);
  // The tool switch keeps the single selection, so the focus below stays on the element focused before.
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.view.views.section_view = true;
  // Comes after the section view is switched on, and is left out where the hook is not set.
  if (hooks.focus_first_section_element) hooks.focus_first_section_element(s);
}

// The scenarios' picture protocol: settled for 5 frames, repainted every 70 ms while waiting and at once
// after an action unless a run says otherwise.
template <std::size_t N, class After>
void step_scenario(CheckRunBlock& run, const fs::path& base, std::string_view flag, const char* folder,
                   const char* prefix, const std::array<std::string_view, N>& names, After&& after,
                   std::chrono::milliseconds after_action = 0ms) {
  // The protocol counts stages in std::size_t, the scenarios in eight bits; with their eight names
  // each the narrowing loses nothing.
  step_picture_protocol(
      run,
      base,
      flag,
      folder,
      names,
      scenario_settle_frames,
      70ms,
      [&](std::size_t stage) { after(static_cast<std::uint8_t>(stage)); },
      prefix,
      after_action);
}

// The scenarios' drawn line from (9, 0.4) to (10.5, 0.4), clicked with the line tool as a user would.
void draw_scenario_line(app::EditorState& s, const app::WindowCalls& calls) {
  // The line tool is chosen by the number of the item kind `line`. The drawn line is appended to
  // the items, and later checks look for it as the last item of its storey, so nothing may be
  // drawn after it.
  studio::switch_editor_tool(s, calls, static_cast<std::uint8_t>(gebaeude::Kind::line));
  apply_plan_click(s, 9.0, 0.4);
  apply_plan_click(s, 10.5, 0.4);
  // Ends the line chain that the second click may have left open before the selection tool is set.
  studio::return_to_default_tool(s, calls);
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
}

// The assistant variants end where their first order would go out when no local model can be used.
void require_local_model(const app::Session& s, const CheckRunBlock& run, std::string_view flag) {
  // Either is enough: a local model held by the session or a port that can be read.
  if (!s.local_model && !lokal::read_local_model_port())
    fail_run(run,
             "Lauf " + std::string(flag) + ": Lokale KI fehlt. Bitte die Modellpfade in Liesmich.md prüfen.");
}

// The house run's assistant part: wall 42's slab edge is detailed, wall 40 stays as it was.
constexpr std::uint32_t house_slab_edge_wall = 42, house_other_wall = 40;
void judge_house_slab_edge(app::EditorState& s, CheckRunBlock& run, const CheckRunHooks& hooks);
void judge_section_orders(app::EditorState& s, CheckRunBlock& run, const CheckRunHooks& hooks);
bool detail_assistant_idle(app::EditorState& s, const CheckRunHooks& hooks);

void after_house_picture(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                         std::uint8_t pictured, bool with_assistant, const CheckRunHooks& hooks) {
  // Each case runs after the picture of the same number and prepares the next. The plain run ends
  // after picture 4; the cases from 5 on are only reached with the assistant.
  const std::string_view flag = with_assistant ? "--haus-ki" : "--haus";
  switch (pictured) {
    case 0: {
      write_run_file(
          run, flag, "Haus.json", dateien::encode_project_file(s.document.items, s.document.model));
      if (!s.document.model.house)
        fail_run(run, "Lauf " + std::string(flag) + ": das Projekt hat kein Gebäudemodell.");
      // The new height is only laid down as a pending input. The picture "Hoehen" therefore shows
      // the open change, and the next case applies it.
      ebenen::StoreyInputs change = ebenen::inputs_from_house(*s.document.model.house);
      // The judgement of the slab edge counts the ground walls of exactly this height, so the two
      // figures have to stay the same.
      change.clear = 3.15;
      s.project_view.pending_storey_inputs = std::move(change);
      return;
    }
    case 1: {
      if (!s.project_view.pending_storey_inputs)
        fail_run(run, "Lauf " + std::string(flag) + ": keine Höhenänderung offen.");
      // A change that cannot be worked out ends the run before any of it reaches the document.
      auto change = ebenen::apply_storey_inputs(
          s.document.items, s.document.model, *s.project_view.pending_storey_inputs);
      if (!change) fail_run(run, "Lauf " + std::string(flag) + ": " + change.error().text);
      // With the assistant the adoption queues the slab-edge order of the changed storey.
      if (with_assistant) require_local_model(s.session, run, flag);
      ebenen::apply_storey_change(s, std::move(*change), with_assistant);
      show_section(s, shell.window_calls(), hooks);
      write_run_file(run, flag, "Haus-Schnitt.svg", querschnitt::write_section_svg(s.document));
      return;
    }
    case 2:
      draw_scenario_line(s, shell.window_calls());
      return;
    case 3:
      (void)app::set_active_storey(s, shell.window_calls(), 1);
      s.view.three_d_mode = true;
      s.view.view3d.storey_spacing_m = 0;
      s.view.view3d.spacing_on = false;
      // Only an existing 3D window has a scene to reset.
      if (raumansicht::SceneWindow* pane = scene_pane(*shell.window)) raumansicht::reset_3d_scene(*pane);
      return;
    case 4:
      if (!with_assistant) return close_run(run);
      auswahl::focus_plan_element(s, shell.window_calls(), house_slab_edge_wall);
      return;
    case 5:
      // Judged after the picture "Deckenrand", which so still shows the assistant's proposal and
      // not the hand correction.
      return judge_house_slab_edge(s, run, hooks);
    case 6:
      show_section(s, shell.window_calls(), hooks);
      write_run_file(run, flag, "Haus-Ergebnis.svg", querschnitt::write_section_svg(s.document));
      return;
    default:
      return close_run(run);
  }
}

void run_house_scenario(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                        const fs::path& base, bool with_assistant, const CheckRunHooks& hooks) {
  // In the frames after the close request nothing more is done. That matters for the plain run
  // too, whose stage already stands at 5 when it closes.
  if (run.check_closing) return;
  // The slab-edge picture waits for the assistant without repaints; its own progress brings the frames.
  if (run.check_stage == 5 &&
      (!detail_assistant_idle(s, hooks) || !s.project_view.detail_orders.queue.empty()))
    return;
  s.project_view.status_notice.reset();  // no message of the previous action in a picture
  step_scenario(
      run,
      base,
      with_assistant ? "--haus-ki" : "--haus",
      "Haus",
      "Haus",
      house_names,
      [&](std::uint8_t pictured) { after_house_picture(s, run, shell, pictured, with_assistant, hooks); });
}

// The section scenario: the section as opened, the line tool, a diagonal line, the middle line with window
// 19 focused, its sill raised; "--schnitt-ki" goes on to the assistant's detail orders of the cut junctions.
constexpr std::array<std::string_view, 8> section_names = {
    "Schnitt", "Linie", "Diagonal", "Anschluss", "Hoehen", "Ergebnisse", "Pruefung", "Verlauf"};
// The 60 mm and 6° of this order return in judge_section_orders as projection 60 and slope 6; they
// have to be changed together.
constexpr const char* section_order =
    "Plane 60 mm Überstand und 6° Gefälle an den Fensterbänken. Bei Wänden ohne Fenster 160 mm "
    "Perimeterdämmung. "
    "Wanddicke beibehalten.";

}  // namespace

void after_section_picture(app::EditorState& s, const app::WindowCalls& calls, CheckRunBlock& run,
                           std::uint8_t pictured, bool with_assistant, const CheckRunHooks& hooks) {
  const std::string_view flag = with_assistant ? "--schnitt-ki" : "--schnitt";
  // The view is needed for the actions 0 to 2, which edit and place the section line, and for
  // action 4 with the assistant, which reads the cut elements from it. The other actions do
  // without it, so a null is no reason to stop there.
  schnitt_ui::SectionViewState* view = hooks.section_view ? hooks.section_view(s) : nullptr;
  if (!view && (pictured < 3 || (with_assistant && pictured == 4)))
    fail_run(run, "Lauf " + std::string(flag) + ": die Schnittansicht fehlt in diesem Programmstand.");
  switch (pictured) {
    case 0:
      write_run_file(run, flag, "Schnitt.svg", querschnitt::write_section_svg(s.document));
      view->line_editing = view->new_line = true;
      return;
    case 1:
      (void)schnitt_ui::place_section_line(s, *view, {{-1.0, 0.8}, {13.0, 6.1}});
      return;
    case 2: {
      // The horizontal middle line, 1 m beyond the walls on both sides.
      (void)schnitt_ui::place_section_line(s, *view, querschnitt::default_section_line(s.document.items));
      // Forgets begun drawing steps, so that no half-drawn element stands in the next picture.
      s.project_view.step_start.reset();
      s.project_view.chain_start.reset();
      const app::Items& shown = app::shown_items(s);
      const bool found =
          std::any_of(shown.begin(), shown.end(), [](const app::Item& i) { return i.id == 19; });
      // Window 19 is selected only if it is among the shown items; otherwise the selection is
      // emptied and does not stay on an earlier element.
      auswahl::select_plan_element(s, found ? std::optional<std::uint32_t>(19) : std::nullopt);
      auswahl::focus_section_selection(s, calls);
      return;
    }
    case 3: {
      show_section(s, calls, hooks);
      if (!s.project_view.selection.copy)
        fail_run(run, "Lauf " + std::string(flag) + ": im Schnitt ist kein Bauteil gewählt.");
      // A copy is changed; the element in the document keeps its sill until the change has been
      // accepted below.
      app::Item raised = *s.project_view.selection.copy;
      raised.sill = 1.05;
      if (!s.project_view.open_proposal) {
        // The new sill is first carried through the geometry that depends on it and then put
        // through the checked change. A refusal at either point becomes a notice, and the run goes
        // on with the old sill. With a proposal open the edit is left out altogether.
        auto items = umformen::update_dependent_geometry(
            s.document.items,
            {kern::SetOp{raised}},
            s.view.keep_wall_joints,
            gebaeude::highest_item_id(s.document.model.house, s.document.items));
        grundlage::Result<void> ok = items ? app::apply_checked_change(s, std::move(*items))
                                           : grundlage::Result<void>(std::unexpected(items.error()));
        if (!ok) app::show_status_notice(s, ok.error().text, 1);
      }
      // Typed in both variants, but only the run with the assistant sends it in the next action.
      app::set_section_order_text(s.project_view.assistant_fields, section_order);
      write_run_file(run, flag, "Schnitt-geaendert.svg", querschnitt::write_section_svg(s.document));
      return;
    }
    case 4: {
      if (!with_assistant) return close_run(run);
      require_local_model(s.session, run, flag);
      // The list of cut elements holds each id once, so an element cut more than once is passed
      // only once.
      const std::size_t queued = querschnitt::start_detail_orders(
          s,
          querschnitt::OrderScope::section,
          querschnitt::distinct_cut_ids(schnitt_ui::section_view_of(s, *view)));
      // Drawn while the detail orders are queued or running: the final check demands that this
      // line survives beside the adopted detail.
      draw_scenario_line(s, calls);
      show_section(s, calls, hooks);
      // The first line of a report that judge_section_orders reads back and extends.
      write_run_file(run, flag, "Schnitt-KI.txt", "Aufträge = " + std::to_string(queued) + "\n");
      return;
    }
    case 5:
      auswahl::focus_plan_element(s, calls, 19);
      s.project_view.status_notice.reset();
      return;
    case 6:
      // Runs after the picture "Pruefung", so the proposal is pictured before it is corrected and
      // adopted.
      judge_section_orders(s, run, hooks);
      s.project_view.status_notice.reset();
      return;
    default:
      return close_run(run);
  }
}

namespace {

void run_section_scenario(app::EditorState& s, const app::WindowCalls& calls, CheckRunBlock& run,
                          const fs::path& base, bool with_assistant, const CheckRunHooks& hooks) {
  if (run.check_closing) return;
  // The results' picture waits for every queued detail order without repaints.
  if (run.check_stage == 5) {
    if (!detail_assistant_idle(s, hooks) || !s.project_view.detail_orders.queue.empty()) return;
    s.project_view.status_notice.reset();
  }
  // Folder and file prefix differ here: the fourth picture of a first run is
  // "Test/Schnitt/Schnitt-001/EG-3-Anschluss.png".
  step_scenario(
      run,
      base,
      with_assistant ? "--schnitt-ki" : "--schnitt",
      "Schnitt",
      "EG",
      section_names,
      [&](std::uint8_t pictured) { after_section_picture(s, calls, run, pictured, with_assistant, hooks); });
}

// The stair scenario on the example stair: the run as prepared, a line in the plan, the upper storey, the
// design fitted to 19 rises and 2.1 m headroom (or the assistant's review), the hand-corrected width, the
// adopted stair in 3D, the section, the design opened again.
constexpr std::array<std::string_view, 8> stair_names = {
    "Lauf", "Grundriss", "Oeffnung", "Variante", "Korrektur", "Modell", "Schnitt", "Ergebnis"};

std::string yes_no(bool v) {
  return v ? "true" : "false";
}

std::string six_decimals(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", v);
  return buffer;
}

// The stair orders of the window above; none without the hook or the window.
treppen::StairOrders* stair_orders(app::EditorState& s, const CheckRunHooks& hooks) {
  return hooks.stair_orders ? hooks.stair_orders(s) : nullptr;
}

// The reference points into the open design. It has to be fetched again after anything that
// starts, adopts or closes a design.
treppe::StairDesign& stair_design(app::ProjectView& s, const CheckRunBlock& run, std::string_view flag) {
  if (!s.stair_design) fail_run(run, "Lauf " + std::string(flag) + ": keine Treppenplanung offen.");
  return *s.stair_design;
}

gebaeude::House& stair_house(app::Document& s, const CheckRunBlock& run, std::string_view flag) {
  if (!s.model.house) fail_run(run, "Lauf " + std::string(flag) + ": das Projekt hat kein Gebäudemodell.");
  return *s.model.house;
}

}  // namespace

// A result file an earlier stage of the run wrote; small, so the reader's limit never refuses it.
std::string read_run_file(const CheckRunBlock& run, std::string_view flag, const char* name) {
  // The limit is 2 to the power of 20, that is 1,048,576 bytes.
  auto text = dateien::read_file_limited((*run.folder / name).string(), std::uint64_t(1) << 20);
  if (!text) fail_run(run, "Lauf " + std::string(flag) + ": " + name + " nicht gelesen.");
  return std::move(*text);
}

namespace {

// The stair adoption with its checks and files: the release, the saved copy read back, the kept line, the
// hand correction in the stair log and the opening, slab and headroom figures.
void after_stair_adoption(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                          std::string_view flag, bool with_assistant, const CheckRunHooks& hooks) {
  // With the editor's orders, so that an order still running cannot land on the reopened review.
  treppen::StairOrders* orders = stair_orders(s, hooks);
  // The adoption answers with its refusal, so an empty answer means that stair and opening were
  // released.
  const bool released = !(orders ? treppen::adopt_stair_and_opening(s, shell.window_calls(), *orders)
                                 : treppen::adopt_stair_and_opening(s, shell.window_calls()));
  // Encoded once and read back from the text in memory. The same text is written to the file
  // further down, so the file holds exactly what was compared.
  auto encoded = dateien::encode_project_file(s.document.items, s.document.model);
  if (!encoded)
    fail_run(run,
             "Lauf " + std::string(flag) + ": Treppe-Ergebnis.json nicht erstellt: " + encoded.error().text);
  auto loaded = modellkern::abbild::load_project_model(*encoded);
  const bool reread =
      loaded && loaded->items == s.document.items && gebaeude::models_equal(loaded->model, s.document.model);
  const gebaeude::House& house = stair_house(s.document, run, flag);
  const auto stair = std::find_if(
      house.stairs.begin(), house.stairs.end(), [](const stufen::Stair& t) { return t.lower == 0; });
  if (stair == house.stairs.end())
    fail_run(run, "Lauf " + std::string(flag) + ": keine Treppe im Erdgeschoss.");
  const stufen::Stair st = *stair;
  const gebaeude::Items* ground = gebaeude::model_storey_items(s.document.model, s.document.items, 0);
  // The line drawn after the first picture has to be still the last item of the ground storey,
  // with an id of at least 73.
  const bool line_kept =
      ground && !ground->empty() && ground->back().kind == gebaeude::Kind::line && ground->back().id >= 73;
  bool corrected = false;
  if (!house.stair_log.empty()) {
    // Looks at the last entry of the log: 18 rises before, a width of 1.08 applied as set by hand
    // and, with the assistant, 1.04 as its proposal. The widths are compared exactly, because the
    // value is only passed on and not computed.
    const stufen::Log& last = house.stair_log.back();
    corrected = last.original && last.original->rises == 18 && last.applied && last.applied->width == 1.08 &&
                (!with_assistant || (last.proposed && last.proposed->width == 1.04));
  }
  // Begun after the picture "Variante". The old text is read, extended and written again as a
  // whole.
  std::string text = read_run_file(run, flag, "Treppe.txt");

  const double opening = bezug::stair_void_area(st);
  const double net = treppe::storey_net_volume(house, 1);
  const double rise = bezug::storey_elevation(house, st.lower + 1) - bezug::storey_elevation(house, st.lower);
  // Clear height less the height of the covered steps. With 2.9 m clear, a rise of 3.04 m in 19
  // steps and 5 of them covered that is 2.9 - 3.04 / 19 * 5 = 2.1 m. The lower bound of 1 keeps a
  // stair without rises from dividing by zero.
  const double free_height = house.levels.at(st.lower).clear -
                             rise / double(std::max<std::size_t>(st.rises, 1)) * double(st.covered);

  text += "Freigabe = " + yes_no(released) + "\n";
  text += "Handkorrektur im Verlauf = " + yes_no(corrected) + "\n";
  text += "Linie erhalten = " + yes_no(line_kept) + "\n";
  text += "JSON neu gelesen = " + yes_no(reread) + "\n";
  text += "Öffnung " + six_decimals(opening) + " m², netto " + six_decimals(net) + " m³, freies Maß " +
          six_decimals(free_height) + " m\n";
  write_run_file(run, flag, "Treppe.txt", text);
  write_run_file(run, flag, "Treppe-Ergebnis.json", *encoded);
  // Each storey is made the active one before its plan is exported, and storey 1 stays active for
  // the 3D picture. The project text was encoded before this loop and does not follow the
  // switching.
  for (std::size_t storey : {std::size_t{0}, std::size_t{1}}) {
    (void)app::set_active_storey(s, shell.window_calls(), storey);
    const std::string svg = "Treppe-Plan-" + std::to_string(storey) + ".svg";
    const std::string dxf = "Treppe-Plan-" + std::to_string(storey) + ".dxf";
    write_run_file(
        run, flag, svg.c_str(), ausgabe_export::export_plan_svg_file(s.document.items, s.document.model));
    write_run_file(
        run, flag, dxf.c_str(), ausgabe_export::export_plan_dxf_file(s.document.items, s.document.model));
  }
  studio::switch_editor_tool(s, shell.window_calls(), app::EditorTool::Select);
  s.view.three_d_mode = true;
  s.view.view3d.storey_spacing_m = 0;
  s.view.view3d.spacing_on = false;
  s.view.view3d.camera.pitch = 0.98f;
  if (raumansicht::SceneWindow* pane = scene_pane(*shell.window)) raumansicht::reset_3d_scene(*pane);
}

void after_stair_picture(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                         std::uint8_t pictured, bool with_assistant, const CheckRunHooks& hooks) {
  const std::string_view flag = with_assistant ? "--treppe-ki" : "--treppe";
  switch (pictured) {
    case 0:
      write_run_file(
          run, flag, "Treppe.json", dateien::encode_project_file(s.document.items, s.document.model));
      if (with_assistant) {
        treppen::StairOrders* orders = stair_orders(s, hooks);
        if (!orders)
          fail_run(run,
                   "Lauf --treppe-ki: die Treppenprüfung des Assistenten fehlt in diesem Programmstand.");
        // A refused start is kept as the message of the open design. The check after the picture
        // "Variante" demands an empty message, so the refusal shows there as a variant not
        // reached.
        if (auto refused = treppen::start_stair_review(s, *orders); refused && s.project_view.stair_design)
          s.project_view.stair_design->message = *refused;
      }
      // Drawn while the assistant's review may be running; the check after the adoption expects to
      // find this line again.
      draw_scenario_line(s, shell.window_calls());
      return;
    case 1:
      (void)app::set_active_storey(s, shell.window_calls(), 1);
      return;
    case 2: {
      treppen::start_stair_design(s, shell.window_calls(), 0);
      // With the assistant the variant comes from its review; only the plain run works it out
      // itself.
      if (with_assistant) return;
      treppe::StairDesign& design = stair_design(s.project_view, run, flag);
      // Recomputed from the current design with 19 rises and 2.1 m headroom. The result replaces
      // the design only when it succeeds; otherwise the run ends with the reason.
      auto recomputed = treppe::recompute_stair(design.current, stair_house(s.document, run, flag), 19, 2.1);
      if (!recomputed) fail_run(run, "Lauf --treppe: " + recomputed.error().text);
      design.current = *recomputed;
      return;
    }
    case 3: {
      treppe::StairDesign& design = stair_design(s.project_view, run, flag);
      // Judged before the correction by hand: 19 rises, 5 covered steps, no message, and with the
      // assistant a proposal as well.
      const bool variant = design.current.rises == 19 && design.current.covered == 5 &&
                           (!with_assistant || design.proposed) && design.message.empty();
      write_run_file(run,
                     flag,
                     "Treppe.txt",
                     "Lokale KI = " + yes_no(with_assistant) + "\n19 Steigungen, 5 überdeckte Auftritte = " +
                         yes_no(variant) + "\n" + design.question + " " + design.message + "\n");
      // Only the expected variant gets the hand correction. The check of the stair log after the
      // adoption looks for this same width.
      if (variant) design.current.width = 1.08;
      return;
    }
    case 4:
      return after_stair_adoption(s, run, shell, flag, with_assistant, hooks);
    case 5:
      (void)app::set_active_storey(s, shell.window_calls(), 0);
      show_section(s, shell.window_calls(), hooks);
      write_run_file(run, flag, "Treppe-Schnitt.svg", querschnitt::write_section_svg(s.document));
      return;
    case 6:
      // Opens the design again on the adopted stair, for the last picture.
      treppen::start_stair_design(s, shell.window_calls(), 0);
      return;
    default:
      return close_run(run);
  }
}

void run_stair_scenario(app::EditorState& s, CheckRunBlock& run, studio::ShellParts shell,
                        const fs::path& base, bool with_assistant, const CheckRunHooks& hooks) {
  if (run.check_closing) return;
  // The assistant's review is awaited without repaints; the editor frame polls it.
  if (const treppen::StairOrders* orders = stair_orders(s, hooks);
      run.check_stage == 3 && orders && orders->job)
    return;
  s.project_view.status_notice.reset();
  step_scenario(
      run,
      base,
      with_assistant ? "--treppe-ki" : "--treppe",
      "Treppe",
      "Treppe",
      stair_names,
      [&](std::uint8_t pictured) { after_stair_picture(s, run, shell, pictured, with_assistant, hooks); },
      70ms);  // the stair run waits 70 ms after an action as well
}

// The window detail scenario: the five junctions of window 18 in the detail editor, then the floor plan;
// "--parallel" orders the sill proposal, draws a line while the assistant works, corrects the proposal by
// hand and adopts it.
constexpr std::array<std::string_view, 8> window_detail_names = {
    "Fensterbank", "Laibung", "Sturz", "Sockel", "Deckenrand", "Grundriss", "Vorschlag", "Verlauf"};

// Both the editor's detail orders and the assistant's running order, or the run ends naming what is missing.
std::pair<detail_ui::DetailWork*, detail::DetailOrderRun*> detail_orders(
    app::EditorState& s, const CheckRunBlock& run, const CheckRunHooks& hooks,
    std::string_view flag = "--parallel") {
  // After this both pointers can be used without a test, since a null in either ends the run.
  detail_ui::DetailWork* work = hooks.detail_work ? hooks.detail_work(s) : nullptr;
  detail::DetailOrderRun* order_run = hooks.detail_order_run ? hooks.detail_order_run(s) : nullptr;
  if (!work || !order_run)
    fail_run(
        run,
        "Lauf " + std::string(flag) + ": der Detailauftrag des Assistenten fehlt in diesem Programmstand.");
  return {work, order_run};
}

bool detail_assistant_idle(app::EditorState& s, const CheckRunHooks& hooks) {
  // An absent hook or order counts as idle, so the waiting stage goes on instead of standing
  // still; the judgement that follows then ends the run in detail_orders.
  const detail_ui::DetailWork* work = hooks.detail_work ? hooks.detail_work(s) : nullptr;
  const detail::DetailOrderRun* order_run = hooks.detail_order_run ? hooks.detail_order_run(s) : nullptr;
  return !(order_run && order_run->running) && !(work && work->running);
}

void judge_house_slab_edge(app::EditorState& s, CheckRunBlock& run, const CheckRunHooks& hooks) {
  constexpr std::string_view flag = "--haus-ki";
  const std::string head = "Lauf " + std::string(flag) + ": ";
  if (!s.document.model.house) fail_run(run, head + "das Projekt hat kein Gebäudemodell.");
  auto [work, order_run] = detail_orders(s, run, hooks, flag);
  // Counts the ground storey's walls that have exactly the height entered at the start of the
  // scenario; a storey that cannot be found counts as 0.
  const auto ground_walls = [&] {
    const app::Items* ground = gebaeude::model_storey_items(s.document.model, s.document.items, 0);
    return ground ? std::count_if(
                        ground->begin(),
                        ground->end(),
                        [](const app::Item& i) { return i.kind == gebaeude::Kind::wall && i.height == 3.15; })
                  : 0;
  };
  // The state before the adoption: upper floor at 3.48 m, no entry in the history, twelve walls
  // changed. It has to be taken first, because the adoption below raises the floor to 3.485 m.
  const bool heights = std::abs(bezug::storey_elevation(*s.document.model.house, 1) - 3.48) < 1e-5 &&
                       s.document.model.history.empty() && ground_walls() == 12;
  bool proposal_ok = false;
  std::string report;
  std::optional<detail::Spec> corrected;
  if (const auto found = work->orders.find(house_slab_edge_wall); found != work->orders.end()) {
    const detail_ui::DetailOrder& o = found->second;
    const detail::Spec& proposed = detail_ui::detail_state_from_proposal(o);
    // The proposal counts only if it still fits the wall as it is now, comes from the assistant
    // without an error and gives 40 for impact and 65 for screed.
    proposal_ok = detail_proposal_is_current(
                      detail_ui::order_draft(o, s.document.model), s.document.items, s.document.model) &&
                  o.error.empty() && o.ai && proposed.impact == 40 && proposed.screed == 65;
    report = o.reason + "  " + o.check + "  " + o.error + "\n";
    corrected = proposed;
    // The hand correction takes the screed from 65 to 60, so the adopted state can be told from
    // the proposal.
    corrected->screed = 60;
  }
  report = "Geschosshöhe und 12 Wände = " + yes_no(heights) +
           "\nKI-Vorschlag an Wand 42 · 40 und 65 mm = " + yes_no(proposal_ok) + "\n" + report;
  if (corrected)
    if (const std::optional<detail::Basis> figures =
            gebaeude::wall_figures(s.document.items, house_slab_edge_wall))
      detail::store_detail_proposal(*work, *order_run, s, *figures, *corrected);  // the hand correction
  // Follows the storing of the correction, so that the corrected values are adopted and not the
  // proposed ones.
  const bool adopted = detail::adopt_construction_state(*work, s, house_slab_edge_wall);
  const grundlage::Result<std::string> project =
      dateien::encode_project_file(s.document.items, s.document.model);
  bool reread = false;
  // A project that could not be encoded reads as not reread here; the writing of "Haus-KI.json"
  // below then ends the run with the reason.
  if (project) {
    auto loaded = modellkern::abbild::load_project_model(*project);
    reread = loaded && loaded->items == s.document.items &&
             gebaeude::models_equal(loaded->model, s.document.model);
  }
  // Wall 40 had no order and is the witness that the adoption left its neighbours alone.
  const std::optional<detail::Basis> other = gebaeude::wall_figures(s.document.items, house_other_wall);
  if (!other) fail_run(run, head + "Wand 40 fehlt im Geschoss.");
  const app::Items* ground = gebaeude::model_storey_items(s.document.model, s.document.items, 0);
  // The state after the adoption: floor at 3.485 m and roof at 6.435 m, each within 0.00001 m,
  // wall 40 still with its impact value of 40, and the drawn line last in the ground storey.
  const bool kept = std::abs(bezug::storey_elevation(*s.document.model.house, 1) - 3.485) < 1e-5 &&
                    std::abs(bezug::roof_top_level(*s.document.model.house) - 6.435) < 1e-5 &&
                    detail::lookup_detail_record(s.document.model, *other).impact == 40 && ground &&
                    !ground->empty() && ground->back().kind == gebaeude::Kind::line &&
                    ground->back().id >= 73;
  report += "Korrigiert und übernommen = " + yes_no(adopted) +
            "\nFFB 3,485 m, Dach 6,435 m, andere Wand und EG-Linie erhalten = " + yes_no(kept) +
            "\nGespeichert und neu eingelesen = " + yes_no(reread) + "\n";
  write_run_file(run, flag, "Haus-KI.json", project);
  write_run_file(run, flag, "Haus-KI.txt", report);
  // The sheet is an addition: without a focused element or a usable detail it is left out and the
  // run goes on.
  if (std::optional<DetailSheetInput> sheet = detail_sheet_input(s, work)) {
    // The storey the element stands in, or the active one when it cannot be found.
    const std::size_t storey =
        detail::storey_of_item(s.document, sheet->figures.id).value_or(s.document.model.house->active);
    // The elevation is in metres and the sheet's figures in millimetres: 3.485 m becomes 3485.
    sheet->figures.ff = static_cast<float>(bezug::storey_elevation(*s.document.model.house, storey) * 1000);
    constexpr std::array<std::uint8_t, 1> slab_edge = {4};
    write_run_file(run,
                   flag,
                   "Haus-Deckenrand.svg",
                   detail_serie::write_detail_series_svg(
                       "Haus am Hof · 1. OG", sheet->figures, sheet->values, sheet->label, slab_edge));
  }
}

// The section run's review of its windows 19 and 24: each order judged, 19 corrected to a 65 mm overhang and
// adopted, 24 discarded, the project read back.
void judge_section_orders(app::EditorState& s, CheckRunBlock& run, const CheckRunHooks& hooks) {
  constexpr std::string_view flag = "--schnitt-ki";
  auto [work, order_run] = detail_orders(s, run, hooks, flag);
  std::string report = read_run_file(run, flag, "Schnitt-KI.txt");
  // Both windows are judged before either is touched. A window without an order gives "false" and
  // no explaining line.
  for (std::uint32_t w : {19u, 24u}) {
    const auto job = work->orders.find(w);
    bool ok = false;
    if (job != work->orders.end()) {
      const detail_ui::DetailOrder& o = job->second;
      const detail::Spec& proposed = detail_ui::detail_state_from_proposal(o);
      ok = o.ai && o.error.empty() &&
           detail_proposal_is_current(
               detail_ui::order_draft(o, s.document.model), s.document.items, s.document.model) &&
           proposed.projection == 60 && proposed.slope == 6;
    }
    report += "Fenster " + std::to_string(w) + " Auftrag erfüllt = " + yes_no(ok) + "\n";
    if (job != work->orders.end())
      report += job->second.reason + "  " + job->second.check + "  " + job->second.error + "\n";
  }
  // Taken before the adoption below, which adds to the history. The 37 items are counted after the
  // scenario's line was drawn.
  const bool unchanged = s.document.model.history.empty() && s.document.items.size() == 37;
  if (const auto job = work->orders.find(19); job != work->orders.end())
    if (const std::optional<detail::Basis> figures = gebaeude::wall_figures(s.document.items, 19)) {
      detail::Spec corrected = detail_ui::detail_state_from_proposal(job->second);
      // Changed from the ordered 60 to 65, so the history can show proposal and correction side by
      // side.
      corrected.projection = 65;
      detail::store_detail_proposal(*work, *order_run, s, *figures, corrected);
    }
  const bool corrected = detail::adopt_construction_state(*work, s, 19);
  // Noted before the orders are forgotten, since afterwards it can no longer be seen whether there
  // was one to discard.
  const bool had_24 = work->orders.contains(24);
  // An order still running for window 24 is cancelled before its entries are forgotten, so it does
  // not go on working for a discarded window.
  if (order_run->running && order_run->running->id == 24) detail::cancel_detail_order(*work, *order_run, s);
  detail::forget_detail_orders(*work, s.project_view, 24);
  // Counts as discarded only if there was an order for 24, and window 19 has its record while 24
  // has none.
  const bool discarded =
      had_24 && s.document.model.windows.contains(19) && !s.document.model.windows.contains(24);
  const grundlage::Result<std::string> project =
      dateien::encode_project_file(s.document.items, s.document.model);
  bool reread = false;
  if (project)
    if (auto loaded = modellkern::abbild::load_project_model(*project)) {
      const auto& history = loaded->model.history;
      // Beyond equal items and models, the file has to keep the section line, the drawn line as
      // the last item and the full story of window 19: suggested with 60, edited by hand, adopted
      // with 65.
      reread = loaded->items == s.document.items && gebaeude::models_equal(loaded->model, s.document.model) &&
               loaded->model.section && !loaded->items.empty() &&
               loaded->items.back().kind == gebaeude::Kind::line && !history.empty() &&
               history.back().id == 19 && history.back().ai && history.back().edited &&
               history.back().after.projection == 65 && history.back().suggested &&
               history.back().suggested->projection == 60;
    }
  write_run_file(run, flag, "Schnitt-KI.json", project);
  report += "Modell bis zur Prüfung unverändert = " + yes_no(unchanged) +
            "\nKorrigiert und übernommen = " + yes_no(corrected) +
            "\nZweites Fenster verworfen = " + yes_no(discarded) +
            "\nSchnitt, Linie, Korrektur neu eingelesen = " + yes_no(reread);
  write_run_file(run, flag, "Schnitt-KI.txt", report);
}

void after_window_detail_proposal(app::EditorState& s, CheckRunBlock& run, const CheckRunHooks& hooks) {
  auto [work, order_run] = detail_orders(s, run, hooks);
  const ParallelVerdict v = check_parallel_proposal(s, *work, *order_run);
  // Written only when the project could be encoded; otherwise the report below still appears and
  // its reread line says "false".
  if (v.project) (void)dateien::write_file_atomically((*run.folder / "Parallel.json").string(), *v.project);
  (void)dateien::write_file_atomically(
      (*run.folder / "Parallel.txt").string(),
      window_detail_report_text(v.unchanged_wall, v.adopted, v.kept, v.reread));
  s.project_view.status_notice.reset();
}

void after_window_detail_picture(app::EditorState& s, const app::WindowCalls& calls, CheckRunBlock& run,
                                 std::uint8_t pictured, bool parallel, const CheckRunHooks& hooks) {
  switch (pictured) {
    case 0:
    case 1:
    case 2:
    case 3:
      // Shows the next junction: after the picture of kind 0 comes kind 1, and after kind 3 comes
      // kind 4, the last of the five.
      return detail::show_detail_kind(s.project_view.detail_focus, static_cast<std::uint8_t>(pictured + 1));
    case 4: {
      auto sheet = window_detail_sheet(s.document);
      if (!sheet)
        fail_run(run,
                 std::string("Lauf ") + (parallel ? "--parallel" : "--studio") + ": " + sheet.error().text);
      (void)dateien::write_file_atomically((*run.folder / "Anschluesse.svg").string(), *sheet);
      // The detail editor is closed so that the next picture shows the floor plan.
      s.project_view.detail_focus.open = false;
      if (!parallel) return;
      auto [work, order_run] = detail_orders(s, run, hooks);
      // A refusal stands in the status line; the proposal then missing makes the checks read false.
      (void)detail::queue_detail_order(*work, *order_run, s, window_detail_component, window_detail_order);
      // Drawn after the order went out, so the drawing changes while the assistant works; the
      // proposal has to hold all the same.
      draw_scenario_line(s, calls);
      // Selected after the line, because drawing it went through other tools and clicks.
      auswahl::select_plan_element(s, window_detail_component);
      return;
    }
    case 5:
      if (!parallel) return close_run(run);
      auswahl::focus_plan_element(s, calls, window_detail_component);
      s.project_view.status_notice.reset();
      return;
    case 6:
      return after_window_detail_proposal(s, run, hooks);
    default:
      return close_run(run);
  }
}

void run_window_detail_scenario(app::EditorState& s, const app::WindowCalls& calls, CheckRunBlock& run,
                                const std::vector<std::string>& args, const fs::path& base,
                                const CheckRunHooks& hooks) {
  if (run.check_closing || run.check_stage > 7) return;
  const bool parallel = has(args, "--parallel");
  // The proposal's picture waits for the assistant without repaints; the editor frame polls the order.
  if (run.check_stage == 6) {
    if (!detail_assistant_idle(s, hooks)) return;
    s.project_view.status_notice.reset();
  }
  step_scenario(
      run,
      base,
      parallel ? "--parallel" : "--studio",
      "Vela",
      "Vela",
      window_detail_names,
      [&](std::uint8_t pictured) { after_window_detail_picture(s, calls, run, pictured, parallel, hooks); });
}

}  // namespace

grundlage::Result<std::string> window_detail_sheet(const app::Document& s) {
  // The sheet rests on the element's figures within its wall; when they cannot be worked out, the
  // failure goes to the caller, which ends the run.
  const std::optional<detail::Basis> figures = gebaeude::wall_figures(s.items, window_detail_component);
  if (!figures) return grundlage::fail("Fenster 18 fehlt in der Wand.");
  const detail::Spec values = detail::lookup_detail_record(s.model, *figures);
  // All five junctions, in the order of the pictures from the sill to the slab edge.
  constexpr std::array<std::uint8_t, 5> kinds = {0, 1, 2, 3, 4};
  return detail_serie::write_detail_series_svg(s.project_title, *figures, values, "Vorlage", kinds);
}

std::optional<DetailSheetInput> detail_sheet_input(const app::EditorState& s,
                                                   const detail_ui::DetailWork* work) {
  // Three sources in order: no focused element gives nothing, an order for the element gives its
  // values with the label of an unchecked proposal, and otherwise the project's own detail is
  // used.
  if (!s.project_view.detail_focus.id) return std::nullopt;
  const std::optional<detail::Basis> figures =
      gebaeude::wall_figures(s.document.items, *s.project_view.detail_focus.id);
  if (!figures) return std::nullopt;
  // While the orders are paused the proposal is passed over and the project's state is shown.
  if (work && !s.project_view.detail_orders.paused)
    if (const auto order = work->orders.find(figures->id); order != work->orders.end()) {
      // An order that cannot be resolved against the present drawing gives no sheet at all; it
      // does not fall back to the project's state, which could be mistaken for the proposal.
      if (!detail::resolve_detail(
              detail_ui::order_draft(order->second, s.document.model), s.document.items, s.document.model))
        return std::nullopt;
      return DetailSheetInput{*figures, order->second.spec, "Vorschlag · ungeprüft"};
    }
  // The layer sum and the label are the detail series' own; the sheet also wants a sound geometry.
  std::optional<detail_serie::OutputDetail> current =
      detail_serie::resolve_output_detail(s.document.items, s.document.model, figures->id);
  if (!current || !detail::layout_detail_geometry(current->spec, *figures)) return std::nullopt;
  return DetailSheetInput{*figures, current->spec, current->source};
}

ParallelVerdict check_parallel_proposal(app::EditorState& s, detail_ui::DetailWork& work,
                                        detail::DetailOrderRun& order_run) {
  constexpr std::uint32_t id = window_detail_component;
  ParallelVerdict v;
  // The items before the adoption. A detail changes the model's records only, so the items have to
  // be equal to this copy afterwards.
  const app::Items copy = s.document.items;
  if (auto order = work.orders.find(id); order != work.orders.end()) {
    const detail_ui::DetailOrder& o = order->second;
    const detail::DetailDraft draft = detail_ui::order_draft(o, s.document.model);
    const detail::Spec proposed = detail_ui::detail_state_from_proposal(o);
    // Judged before the correction is stored: slope 6 and projection 60 as ordered, still fitting
    // the wall, nothing adopted yet and the expected number of items.
    v.unchanged_wall = o.ai && proposed.slope == 6 && proposed.projection == 60 &&
                       detail_proposal_is_current(draft, s.document.items, s.document.model) &&
                       s.document.model.history.empty() && s.document.items.size() == window_detail_items;
    detail::Spec corrected = proposed;
    // The correction by hand, from 60 to 65; the history entry is later recognised by this value.
    corrected.projection = 65;
    if (const std::optional<detail::Basis> figures = gebaeude::wall_figures(s.document.items, id))
      detail::store_detail_proposal(work, order_run, s, *figures, corrected);
  }
  // Tried even when there was no order; the answer then goes into the report like any other.
  v.adopted = detail::adopt_construction_state(work, s, id);
  const auto& history = s.document.model.history;
  // The last history entry has to be the assistant's, edited by hand and with the corrected 65,
  // and the line drawn meanwhile has to be the last item.
  v.kept = !copy.empty() && s.document.items == copy && !history.empty() && history.back().ai &&
           history.back().edited && history.back().after.projection == 65 &&
           s.document.items.back().kind == gebaeude::Kind::line;
  v.project = dateien::encode_project_file(s.document.items, s.document.model);
  if (v.project) {
    auto loaded = modellkern::abbild::load_project_model(*v.project);
    v.reread = loaded && loaded->items == s.document.items &&
               gebaeude::models_equal(loaded->model, s.document.model);
  }
  return v;
}

std::string window_detail_report_text(bool unchanged_wall, bool adopted, bool kept, bool reread) {
  return "Vorschlag am unveränderten Wandstand = " + yes_no(unchanged_wall) +
         "\nÜbernahme = " + yes_no(adopted) + "\nKorrektur und parallele Linie erhalten = " + yes_no(kept) +
         "\nJSON-Rücklesen = " + yes_no(reread);
}

// `shown` holds the seconds at which new 3D frames were seen, and the rate is their number over
// the whole duration: 300 entries in 5 s give 60. `seconds` has to be above zero; the orbit passes
// at least 5. The entries "mode", "objekte" and "version" are constants and not measured.
std::string orbit_report_text(const std::vector<double>& shown, double seconds, std::uint32_t ui_frames) {
  grundlage::json::Array times;
  for (double t : shown) times.emplace_back(t);
  grundlage::json::Object doc{
      {"anzeige_s", grundlage::json::Value(std::move(times))},
      {"bilder_pro_s", grundlage::json::Value(static_cast<double>(shown.size()) / seconds)},
      {"dauer_s", grundlage::json::Value(seconds)},
      {"mode", grundlage::json::Value(std::string("XXL"))},
      {"objekte", grundlage::json::Value(std::uint64_t{107904})},
      {"ui_aufrufe", grundlage::json::Value(std::uint64_t{ui_frames})},
      {"version", grundlage::json::Value(std::string("0.9.9"))},
      {"vorschau", grundlage::json::Value(std::uint64_t{shown.size()})},
  };
  return grundlage::json::write_pretty(grundlage::json::Value(std::move(doc)));
}

grundlage::Result<void> after_campus_picture(app::EditorState& s, studio::ShellParts shell,
                                             std::uint8_t pictured) {
  switch (pictured) {
    case 0: {
      // Through the editor's own open request, which also closes the start window over the plan; a
      // refused open shows in the item count below.
      studio::request_project_open(s, shell, app::OpenSource{app::OpenSource::Kind::office_park, {}});
      // The request returns no result to test, so the number of items decides whether the office
      // park is really open.
      if (s.document.items.size() != campus_storey_items)
        return grundlage::fail(std::to_string(campus_storey_items) +
                               " Objekte im Geschoss erwartet, geöffnet " +
                               std::to_string(s.document.items.size()) + ".");
      return {};
    }
    case 1:
      // A fixed centre and zoom, so that the close-up shows the same part of the plan in every
      // run.
      s.view.view_centre = {12.0, 7.25};
      s.view.zoom = 34.0f;
      s.view.fit_pending = false;  // the view just set stays
      s.project_view.plan_interaction.selected.clear();
      s.project_view.plan_interaction.offset = {};
      // The selection is emptied first, so if there is no item 18 nothing stays selected from
      // before.
      auswahl::select_plan_element(s, std::nullopt);
      if (const auto& shown = app::shown_items(s);
          std::any_of(shown.begin(), shown.end(), [](const app::Item& i) { return i.id == 18; }))
        auswahl::select_plan_element(s, 18);
      s.project_view.assistant_fields.floor_plan_order = campus_order;  // typed, not sent
      return {};
    case 2:
      raeume::open_room_book(s);
      return {};
    default:
      return {};
  }
}

bool has_any_flag(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags) {
  // Starts at 1 because the first argument is the program itself; an empty list gives false. The
  // comparison is exact, so "--haus" does not match "--haus-ki" and both have to be listed where
  // either will do.
  for (std::size_t i = 1; i < args.size(); ++i)
    for (std::string_view f : flags)
      if (args[i] == f) return true;
  return false;
}
// Either flag selects the stair scenario, and the next function tells whether the assistant takes
// part. House and section follow the same pattern.
bool has_stair_flag(const std::vector<std::string>& a) {
  return has_any_flag(a, {"--treppe", "--treppe-ki"});
}
bool has_stair_ki_flag(const std::vector<std::string>& a) {
  return has(a, "--treppe-ki");
}
bool has_house_flag(const std::vector<std::string>& a) {
  return has_any_flag(a, {"--haus", "--haus-ki"});
}
bool has_house_ki_flag(const std::vector<std::string>& a) {
  return has(a, "--haus-ki");
}
bool has_section_flag(const std::vector<std::string>& a) {
  return has_any_flag(a, {"--schnitt", "--schnitt-ki"});
}
bool has_section_ki_flag(const std::vector<std::string>& a) {
  return has(a, "--schnitt-ki");
}
bool has_detail_flag(const std::vector<std::string>& a) {
  return has_any_flag(a, {"--parallel", "--studio"});
}
bool has_picture_flag(const std::vector<std::string>& a) {
  return has_any_flag(a, {"--bilder", "--ablauf"});
}
bool has_sequence_flag(const std::vector<std::string>& a) {
  return has(a, "--ablauf");
}

std::optional<DailyCheck> selected_daily_check(const std::vector<std::string>& a) {
  // The order is the precedence when several flags are given: "--haus" together with
  // "--drehbilder" runs the rotation pictures. With none of them there is no check, and
  // run_daily_check leaves the editor alone.
  if (has(a, "--drehbilder")) return DailyCheck::rotation_pictures;
  if (has(a, "--campus-bilder")) return DailyCheck::campus_pictures;
  if (has(a, "--anschluss-ki")) return DailyCheck::junction_assistant;
  if (has(a, "--architektur")) return DailyCheck::architecture;
  if (has_any_flag(a, {"--alltag", "--alltag-stopp"})) return DailyCheck::everyday;
  if (has_any_flag(a, {"--entwurf", "--entwurf-ki"})) return DailyCheck::design;
  if (has(a, "--werkstatt-ki")) return DailyCheck::workshop;
  if (has(a, "--europa-ki")) return DailyCheck::sheet;
  if (has_stair_flag(a)) return DailyCheck::stair;
  if (has_house_flag(a)) return DailyCheck::house;
  if (has_section_flag(a)) return DailyCheck::section;
  if (has_detail_flag(a)) return DailyCheck::window_detail;
  if (has_picture_flag(a)) return DailyCheck::workflow_pictures;
  return std::nullopt;
}

std::optional<std::string> missing_run_text(DailyCheck run, const std::vector<std::string>& a) {
  struct Missing {
    std::string_view flag, what;
  };
  // Picks the flag that was really given, so the text names what the user typed; the first of the
  // list stands in when none is found.
  auto flag_of = [&](std::initializer_list<std::string_view> flags) {
    for (std::string_view f : flags)
      if (has(a, f)) return f;
    return *flags.begin();
  };
  Missing m;
  // An empty result marks the runs whose steps stand in this code. Every run that depends on an
  // entry hook has a text, and run_daily_check relies on that when it uses the result without a
  // test.
  switch (run) {
    case DailyCheck::rotation_pictures:
      return std::nullopt;
    case DailyCheck::campus_pictures:
      return std::nullopt;
    case DailyCheck::junction_assistant:
      m = {"--anschluss-ki", "der Anschlusslauf des Assistenten"};
      break;
    case DailyCheck::architecture:
      m = {"--architektur", "das Architekturszenario"};
      break;
    case DailyCheck::everyday:
      m = {flag_of({"--alltag", "--alltag-stopp"}), "der Alltagslauf"};
      break;
    case DailyCheck::design:
      m = {flag_of({"--entwurf", "--entwurf-ki"}), "der Entwurfslauf"};
      break;
    case DailyCheck::workshop:
      m = {"--werkstatt-ki", "der Werkstattlauf"};
      break;
    case DailyCheck::sheet:
      m = {"--europa-ki", "das Planblattszenario"};
      break;
    case DailyCheck::stair:
      return std::nullopt;
    case DailyCheck::house:
      return std::nullopt;
    case DailyCheck::section:
      return std::nullopt;
    case DailyCheck::window_detail:
      return std::nullopt;
    case DailyCheck::workflow_pictures:
      return std::nullopt;
  }
  return "Lauf " + std::string(m.flag) + ": " + std::string(m.what) + " fehlt in diesem Programmstand.";
}

void store_scenario_picture(CheckRunBlock& run, const fs::path& base, std::string_view flag,
                            const char* folder, const char* prefix, std::string_view name,
                            const plattform::bild::Image& shot) {
  // Only the first picture makes the folder. Since the action after a picture runs later, result
  // files always find it.
  if (!run.folder) {
    auto made = fresh_run_folder(base / "Test" / folder, folder);
    if (!made)
      fail_run(run, "Lauf " + std::string(flag) + ": kein Ordner für die Bilder: " + made.error().text);
    run.folder = *made;
  }
  // Built from the stage before it is raised: prefix "Haus", stage 2 and name "Schnitt" give
  // "Haus-2-Schnitt.png".
  const fs::path file = *run.folder / (std::string(prefix) + "-" + std::to_string(run.check_stage) + "-" +
                                       std::string(name) + ".png");
  if (auto ok = save_picture_png(shot, file); !ok)
    fail_run(run, "Bild nicht gespeichert: " + ok.error().text);
  run.check_frame_times.reset();
  run.check_frames = 0;
  run.check_capture_pending = false;
}

void step_picture_protocol(CheckRunBlock& run, const fs::path& base, std::string_view flag,
                           const char* folder, std::span<const std::string_view> names, std::uint32_t settle,
                           std::chrono::milliseconds repaint,
                           const std::function<void(std::size_t stage)>& after, const char* prefix,
                           std::optional<std::chrono::milliseconds> after_action) {
  if (std::optional<plattform::bild::Image> shot = plattform::fenster::take_screenshot()) {
    if (run.check_stage >= names.size()) return;
    // Stored before the action, because the action changes what is shown and may write files into
    // the folder made here.
    store_scenario_picture(run, base, flag, folder, prefix ? prefix : folder, names[run.check_stage], *shot);
    // The action receives the old number while the stage in `run` is already the next: after
    // picture 2 it gets 2 and finds 3 there.
    after(run.check_stage++);
    // With its own delay given, the frame after an action is asked for with that; otherwise the
    // common delay at the end applies. No frame is asked for once the run is closing.
    if (after_action) {
      if (!run.check_closing) plattform::fenster::request_repaint_after(*after_action);
      return;
    }
  } else if (++run.check_frames >= settle && !run.check_capture_pending) {
    run.check_capture_pending = true;
    plattform::fenster::request_screenshot();
  }
  if (!run.check_closing) plattform::fenster::request_repaint_after(repaint);
}

grundlage::Result<void> save_picture_png(const plattform::bild::Image& image, const fs::path& path) {
  return plattform::bild::write_png(path, image);
}

grundlage::Result<fs::path> fresh_run_folder(const fs::path& parent, std::string_view prefix) {
  std::error_code ec;
  // The parent folders are made as needed, and existing ones are no error.
  fs::create_directories(parent, ec);
  if (ec) return grundlage::fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
  for (int n = 1; n < 100000; ++n) {
    char number[16];
    // At least three digits, more when needed: prefix "Haus" gives "Haus-007" for 7 and
    // "Haus-1000" for 1000.
    std::snprintf(number, sizeof number, "-%03d", n);
    fs::path p = parent / (std::string(prefix) + number);
    // mkdir tests and creates in one step, so two runs started at the same time cannot get the
    // same folder. Only a name already taken moves on to the next number; any other error, such as
    // a refused permission, ends the search at once.
    if (::mkdir(p.c_str(), 0777) == 0) return p;
    if (errno != EEXIST)
      return grundlage::fail(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
  }
  return grundlage::fail("Kein freier Ordnername für den Lauf.");
}

bool items_start_with(const app::Items& items, const app::Items& prefix) {
  // Further items after the prefix are allowed; fewer items than the prefix can never match.
  if (items.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const app::Item &x = items[i], &p = prefix[i];
    // Compared exactly and without a tolerance, because the existing items have to be left as they
    // were and not merely close to it. Order counts as well: the same items in another sequence do
    // not match.
    if (x.id != p.id || x.thick != p.thick || x.height != p.height || x.sill != p.sill || x.host != p.host ||
        x.back_swing != p.back_swing || x.kind != p.kind || !(x.a == p.a) || !(x.b == p.b))
      return false;
  }
  return true;
}

bool is_expected_window(const app::Items& items) {
  auto near = [](double v, double want) { return std::abs(v - want) <= window_tolerance; };
  return std::any_of(items.begin(), items.end(), [&](const app::Item& i) {
    // Two metres wide and centred at x = 4 in wall 1 means from 3.0 to 5.0, in this direction.
    // Height and sill come from the text of the order.
    return i.kind == gebaeude::Kind::window && i.host == 1 && near(i.a.x, 3.0) && near(i.b.x, 5.0) &&
           near(i.height, 1.5) && near(i.sill, 0.9);
  });
}

bool workflow_window_verdict(const app::Items& sample, const app::Items& before, bool proposal_shown,
                             const app::Items& after) {
  // Four conditions together: nothing changed before the release, a proposal was open, exactly one
  // item was added behind the unchanged old ones, and that drawing has the ordered window.
  return before == sample && proposal_shown && after.size() == sample.size() + 1 &&
         items_start_with(after, sample) && is_expected_window(after);
}

std::string workflow_report_text(bool ok, const app::Items& items) {
  // The verdict stands on the first line and the complete items follow as JSON, so a "FEHLER" can
  // be traced without the project.
  return std::string("Fensterprüfung ") + (ok ? "OK" : "FEHLER") + "\n" +
         grundlage::json::write_pretty(gebaeude::doc_to_value(gebaeude::Doc{items}));
}

void run_daily_check(app::EditorState& state, CheckRunBlock& run, studio::ShellParts shell,
                     const std::vector<std::string>& args, const fs::path& base, const CheckRunHooks& hooks) {
  std::optional<DailyCheck> selected = selected_daily_check(args);
  // Without a check flag nothing happens, so the call can stand in every ordinary frame.
  if (!selected) return;
  if (*selected == DailyCheck::workflow_pictures)
    return step_workflow_pictures(state, run, shell, args, base, hooks);
  if (*selected == DailyCheck::campus_pictures) return step_campus_pictures(state, run, shell, base);
  if (*selected == DailyCheck::rotation_pictures) return step_rotation_pictures(state, run, shell, base);
  if (*selected == DailyCheck::house)
    return run_house_scenario(state, run, shell, base, has_house_ki_flag(args), hooks);
  if (*selected == DailyCheck::stair)
    return run_stair_scenario(state, run, shell, base, has_stair_ki_flag(args), hooks);
  if (*selected == DailyCheck::section)
    return run_section_scenario(state, shell.window_calls(), run, base, has_section_ki_flag(args), hooks);
  if (*selected == DailyCheck::window_detail)
    return run_window_detail_scenario(state, shell.window_calls(), run, args, base, hooks);
  // From here on the runs come from entry hooks. One whose hook is not set falls through all the
  // tests to the end of the function.
  if (*selected == DailyCheck::sheet && hooks.entry.sheet_scenario)
    return hooks.entry.sheet_scenario(state, run, base);
  if (*selected == DailyCheck::architecture && hooks.entry.architecture_scenario)
    return hooks.entry.architecture_scenario(state, run, base);
  if (*selected == DailyCheck::junction_assistant && hooks.entry.junction_run)
    return hooks.entry.junction_run(state, run, base);
  if (*selected == DailyCheck::everyday && hooks.entry.everyday_run)
    return hooks.entry.everyday_run(state, run, args, base);
  if (*selected == DailyCheck::design && hooks.entry.design_run)
    return hooks.entry.design_run(state, run, args, base);
  if (*selected == DailyCheck::workshop && hooks.entry.workshop_run)
    return hooks.entry.workshop_run(state, run, args, base);
  // Frames that still arrive after the close request must not turn a finished run into a failed
  // one.
  if (run.check_closing) return;
  // Only the six hook runs can get here, and each of them has a text, so the result is there to be
  // used.
  fail_run(run, *missing_run_text(*selected, args));
}

CheckRunBlock& process_check_run() {
  // Created at the first call and kept for the whole process, so every caller works on the same
  // run and its progress survives from frame to frame.
  static CheckRunBlock run;
  return run;
}

}  // namespace ortval::kontrolle
