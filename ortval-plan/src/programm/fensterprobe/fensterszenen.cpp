// The tour's scenes that open the storey, camera, survey reference, laser-scan and journal windows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <system_error>
#include <thread>
#include <utility>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/messages/try.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/dienste/stapel/stapel.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/fenster/aufmassfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/capture_dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/state.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/window.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/messflaechen.hpp"
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/vermessung/dialog/state.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/fensterprobe/szenen.hpp"
#include "ortval-plan/src/programm/journal/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/kamera/profildienst/profildienst.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace ortval::fensterprobe {

namespace fs = std::filesystem;
using grundlage::fail;

namespace {

// A job the capture must show finished: polled on this thread, after the runner's round as a frame does it,
// until it ends or a minute has passed.
template <class Poll>
void wait_for(Poll still_running) {
  // The deadline is fixed before the first poll, so one call blocks for about sixty seconds at the
  // longest, however many rounds it takes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    grundlage::job_runner().take_finished();
    // The job is asked before the clock, so one that ends in the last round still counts as ended.
    // Both outcomes return alike; a caller that must tell them apart looks at the job's own state
    // afterwards, as prepare_camera_tour_station does with d.task.
    if (!still_running() || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Counts from 1 with two digits, so k = 1 gives "Feld-01.png". These eleven characters and the
// terminator fit the buffer of 16. The writer of the series and the import at station 17 both take
// their names from here and so agree.
std::string field_photo_name(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "Feld-%02d.png", k);
  return name;
}

}  // namespace

// Each window has the stations at which it may stay; at any other station its state is dropped.
// Within a range the state survives, which later stations rely on: 14 reads the draft that 13
// left, and 18 computes from the photos that 17 imported. A new station that shows an existing
// window must be added to that window's ranges, or the window is closed here.
void close_other_station_windows(app::EditorState& s, studio::Shell& shell, std::size_t station) {
  studio::HeldWindows& held = shell.project->held;
  studio::ProjectWindows& project = shell.project->shell;
  // Both ends of a range belong to it: {{0, 0}, {4, 4}} holds for 0 and 4, but not for 1 to 3.
  const auto within = [&](std::initializer_list<std::pair<std::size_t, std::size_t>> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) {
      return station >= r.first && station <= r.second;
    });
  };
  if (!within({{0, 0}, {4, 4}})) s.session.start_dialog.open = false;
  if (!within({{1, 1}})) {
    // The session flag only asks the frame to open the window; the window's own state keeps it shown.
    s.session.account_window_open = false;
    if (auto& account = shell.window->held.account) {
      // Loading is cancelled before the window is marked closed. The account state itself stays in
      // its slot, unlike the windows below that are reset.
      konto::cancel_account_loading(*account);
      account->window_open = false;
    }
  }
  if (!within({{7, 7}})) s.view.views.section_view = false;
  if (!within({{8, 8}})) project.structure_dialog.reset();
  if (!within({{9, 12}})) held.survey.workspace.reset();
  if (!within({{10, 12}}) && held.survey.capture.open) aufnahme::close_capture_dialog(held.survey.capture);
  if (!within({{13, 14}})) stapel::close_storey_stack_dialog(held.storey_stack);
  if (!within({{17, 20}})) held.survey.calibration.reset();
  if (!within({{21, 23}})) held.survey.reference.reset();
  // The gap from 28 to 31 belongs to the photo series, so the scan window is dropped there and
  // station 32 has to build its own instead of continuing from 27.
  if (!within({{24, 27}, {32, 33}})) held.scan.reset();
  if (!within({{28, 31}, {34, 37}, {40, 41}})) held.series.reset();
  if (!within({{38, 39}})) s.project_view.type_draft.reset();
  if (!within({{42, 43}})) held.transitions.reset();
  if (!within({{44, 47}})) held.survey.sources.reset();
  if (!within({{48, 51}})) held.consequences.reset();
  if (!within({{52, 55}})) held.survey.control.reset();
  if (!within({{56, 62}, {65, 68}})) held.asbuilt.reset();
  if (!within({{63, 64}})) held.journal.reset();
  if (!within({{69, 70}}) && held.opening_move) {
    // The close call needs the window's state and the session, so it has to come before the slot
    // is emptied.
    journal::close_move_window(*held.opening_move, s.session);
    held.opening_move.reset();
  }
  if (!within({{71, 76}, {91, 94}, {106, 108}})) {
    held.profile.reset();
    // The open flag is kept apart from the state; clearing just one of them would leave the two
    // contradicting each other.
    held.profile_open = false;
  }
  if (!within({{77, 82}})) held.earthworks.reset();
  if (!within({{83, 90}})) held.profile_body.reset();
  if (!within({{98, 105}})) {
    // The transform window is spread over three owners: the project windows, the dialog flags of
    // the project view and the held pick. All three are cleared together.
    project.transform_window.reset();
    s.project_view.dialogs.transform_open = false;
    held.transform_pick.reset();
  }
  if (!within({{109, 117}, {128, 129}})) held.link.reset();
  if (!within({{118, 127}})) {
    project.opening_edit.reset();
    s.project_view.dialogs.opening_open = false;
  }
}

// Station 13 opens the dialog on a fresh sample house and fills in the draft; station 14 computes
// the proposal from that same draft, so it fails unless 13 ran before it and the dialog stayed
// open.
grundlage::Result<void> prepare_storey_tour_station(app::EditorState& s, studio::Shell& shell,
                                                    std::size_t station) {
  stapel::StoreyStackDialog& dialog = shell.project->held.storey_stack;
  if (station == 13) {
    stapel::close_storey_stack_dialog(dialog);
    TRY(install_house_scene(s, shell));
    s.view.three_d_mode = true;
    // Opened only after the scene is installed, so that the dialog meets the sample house and not
    // the document of an earlier station. An empty order afterwards means that it did not open
    // with a draft.
    stapel::open_storey_stack_dialog(s, dialog);
    if (!dialog.order) return fail("Einstieg Geschosse fehlt.");
    dialog.order->name = "Tiefkeller";
    dialog.order->clear = 2.45;
    return {};
  }
  if (station != 14) return fail("Unbekannte Ansicht.");
  if (!dialog.order) return fail("Entwurf fehlt.");
  // The arrangement is given a clone of the model, so the document keeps its own while the
  // proposal is merely shown.
  auto proposal =
      stapel::arrange_storey_stack(s.document.items, gebaeude::clone_model(s.document.model), *dialog.order);
  if (!proposal) {
    // A refused draft is still a valid scene: the reason is put into the dialog and the station
    // succeeds.
    dialog.error = proposal.error().text;
    return {};
  }
  // An error from an earlier attempt is removed, so it cannot stand beside the new proposal.
  dialog.error.clear();
  dialog.proposal = std::move(*proposal);
  return {};
}

grundlage::Result<void> write_test_field_series(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The message names just the last part of the folder's path, followed by the system's reason.
  if (ec) return fail(folder.filename().string() + " · " + grundlage::folder_error_text(ec));
  for (int k = 0; k < 8; ++k) {
    // Images count from 0 and files from 1: image 0 becomes "Feld-01.png" and image 7
    // "Feld-08.png". The first failed write ends the series.
    TRY(plattform::bild::write_png(folder / field_photo_name(k + 1), kamera::example_field_image(k)));
  }
  return {};
}

// The stations build on one another: 17 opens the window and imports the photos, 18 computes the
// profile, 19 turns to the manual page, and 20 adopts the computed profile and opens the window
// anew. Stations 17 and 18 start a job and leave the switch for the shared wait; 19 and 20 start
// none and return at once.
grundlage::Result<void> prepare_camera_tour_station(app::EditorState& s, studio::Shell& shell,
                                                    std::size_t station, const fs::path& series_folder) {
  std::optional<kamera::CalibrationDialog>& slot = shell.project->held.survey.calibration;
  // The jobs ask for a repaint through this callback; it can do nothing here because wait_for
  // polls them in a loop.
  const kamera::RepaintAfter no_repaint = [](int) {};
  // This must come before the slot is refilled below, since the catalogue and the computed profile
  // live in the old window state. Without a computed profile, station 20 just opens the window.
  if (station == 20 && slot && slot->computed) {
    // The profile of the series adopted as the window's button does; the window then opens on the project.
    TRY(kamera::apply_camera_profile(s, slot->catalog, *slot->computed));
  }
  if (station == 17 || station == 20) {
    auto opened = kamera::open_calibration_window(s);
    if (!opened) return std::unexpected(opened.error());
    slot = std::move(*opened);
  }
  if (!slot) return fail("Kameraprofil fehlt.");
  kamera::CalibrationDialog& d = *slot;
  switch (station) {
    case 17: {
      // The series goes through the window's own file import, as photos chosen by hand would.
      TRY(write_test_field_series(series_folder));
      std::vector<std::string> paths;
      for (int k = 1; k <= 8; ++k) paths.push_back((series_folder / field_photo_name(k)).string());
      kamera::start_calibration_job(d, no_repaint, kamera::ImportFiles{std::move(paths)});
      break;
    }
    case 18:
      // The label is trimmed and handed over as a string of its own, and the origin follows
      // d.example, so a profile from the example photos is not marked as measured.
      kamera::start_calibration_job(
          d,
          no_repaint,
          kamera::ComputeProfile{
              kamera::photos_in_use(d),
              std::string(grundlage::text::trim_white_space(d.camera_label)),
              d.spacing_mm,
              d.example ? kamera::ProfileOrigin::example : kamera::ProfileOrigin::measured});
      break;
    case 19:
      d.tab = kamera::CalibrationTab::manual;
      d.step = 0;
      return {};
    case 20:
      return {};
    default:
      return fail("Unbekannte Ansicht.");
  }
  wait_for([&] {
    kamera::poll_calibration_job(d, no_repaint);
    return d.task.has_value();
  });
  // A task still present after the wait means that the minute ran out; an error means that the job
  // ended but failed, and its text is in d.message.
  if (d.task) return fail("Die Bildprüfung wurde unterbrochen.");
  if (d.error) return fail(d.message);
  return {};
}

// Each station starts from a newly opened window and so does not depend on the one before. If the
// dialog does not open, the function returns without reporting it.
void prepare_survey_tour_station(app::EditorState& s, studio::Shell& shell, std::size_t station) {
  studio::SurveyWindows& survey = shell.project->held.survey;
  survey.calibration.reset();
  survey.reference.reset();
  studio::open_survey_system_dialog(s, survey);
  if (!survey.reference) return;
  vermessung::SurveyDialogState& d = *survey.reference;
  if (station == 21) return;
  // The pages after the first show the built-in series placed from its pass points.
  vermessung::load_survey_example(d);
  // The computation needs the example loaded just above, and the check at station 23 follows it.
  vermessung::compute_survey_reference(d);
  if (station == 22) vermessung::choose_survey_tab(d, vermessung::SurveyTab(2));
  if (station == 23) vermessung::check_survey_reference(d);
}

// Stations 24 to 27 share one window: 24 opens it, 25 fills and fits it, 26 and 27 merely change
// its page. Stations 32 and 33 each build the corner room from scratch and do not need them.
grundlage::Result<void> prepare_scan_tour_station(app::EditorState& s, studio::Shell& shell,
                                                  std::size_t station, const fs::path& base) {
  studio::HeldWindows& held = shell.project->held;
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  if (station == 24) {
    held.scan.reset();
    studio::open_scan_dialog(shell.project->held);
    return {};
  }
  if (station == 32 || station == 33) {
    const fs::path room_folder = sample_room_folder(base);
    if (!fs::is_directory(room_folder)) return fail("Das Beispiel fehlt.");
    auto built = laserscan::build_corner_room_example(cancel);
    if (!built) return std::unexpected(built.error());
    auto room = open_in_sample_room(base, "Eckraum.ply", std::move(*built), cancel);
    if (!room) return std::unexpected(room.error());
    // The photo series of the stations before would cover the cloud; its next station starts it afresh.
    held.series.reset();
    held.scan.reset();
    studio::open_scan_dialog(shell.project->held);
    laserscan::ScanDialogState& d = *held.scan;
    // The workspace has to be installed first, because the cloud window below is opened on its
    // first scan, d.workspace.a.
    laserscan::install_scan_job_result(
        d, s, {laserscan::ScanJobResult::NewWorkspace{std::move(*room), true}});
    // The sample's tiles go into the measuring room beside its cloud: the sample house has no project file
    // beside which the dialog would keep them.
    d.cloud = laserscan::open_scan_cloud_window(d.workspace.a, 0, room_folder.string(), false);
    if (!d.cloud) return fail("Das Beispiel fehlt.");
    // The cloud window and the pick view keep separate angles, so both are set.
    d.cloud->camera.yaw = -0.49;
    d.cloud->camera.pitch = 0.59;
    d.pick.yaw = -0.28f;
    d.pick.pitch = 0.15f;
    if (station == 33) {
      // The plane search needs the cloud's view, which the window takes from the finished import.
      wait_for([&] { return d.cloud->job && !d.cloud->job->job.finished(); });
      laserscan::CloudWindowState& cloud = *d.cloud;
      cloud.planes.plane_mode = true;
      laserscan::take_cloud_import(cloud);
      if (!laserscan::start_cloud_plane_search(cloud))
        return fail(cloud.planes.message.value_or("Die Punktwolke ist nicht geladen."));
      // The poll answers true while the search runs; a failed search is then read from
      // cloud.planes.
      wait_for([&] { return laserscan::poll_plane_search(cloud.planes); });
      if (cloud.planes.error) return fail(cloud.planes.message.value_or("Messflächen fehlen."));
    }
    return {};
  }
  if (!held.scan) return fail("Laserscans fehlt.");
  laserscan::ScanDialogState& d = *held.scan;
  switch (station) {
    case 25: {
      auto pair = laserscan::build_example_scans(cancel);
      if (!pair) return std::unexpected(pair.error());
      laserscan::install_scan_job_result(
          d, s, {laserscan::ScanJobResult::NewWorkspace{std::move(*pair), true}});
      // The fit runs directly on this thread with the workspace installed above, so no wait is
      // needed. A string in the result is the failure text; otherwise the result is installed like
      // the one before.
      laserscan::ScanJobResult fitted =
          laserscan::run_scan_job(laserscan::ScanJob{laserscan::ScanJobKind::fit, {}}, d.workspace, cancel);
      if (const auto* failure = std::get_if<std::string>(&fitted.value)) return fail(*failure);
      laserscan::install_scan_job_result(d, s, std::move(fitted));
      return {};
    }
    case 26:
      d.page = laserscan::ScanPage::pairs;
      return {};
    case 27:
      // The page is drawn afresh in every frame: showing it is its refresh.
      d.page = laserscan::ScanPage::view;
      return {};
    default:
      return fail("Unbekannte Ansicht.");
  }
}

// Station 64 continues from the journal and undo steps left by 63, whereas 69 and 70 each set up
// their own scene.
grundlage::Result<void> prepare_history_tour_station(app::EditorState& s, studio::Shell& shell,
                                                     std::size_t station) {
  studio::HeldWindows& held = shell.project->held;
  switch (station) {
    case 63: {
      // The as-built window of the stations before would show behind the history; its next station
      // derives the room afresh.
      held.asbuilt.reset();
      held.opening_move.reset();
      TRY(install_house_scene(s, shell));
      // The probe is journalled before the history opens, so there is a change to list.
      TRY(journal::journal_move_probe(s, 0.175));
      TRY(auswahl::end_item_edit(s));
      studio::open_change_history(s, shell.project->held);
      if (!held.journal) return fail("Verlauf fehlt.");
      held.journal->show_fields = true;
      return {};
    }
    case 64: {
      // The newest step taken back: the history offers it again.
      if (!held.journal || s.document.history.undo.empty()) return fail("Verlauf fehlt.");
      journal::undo_redo_command(s, shell.calls, false);
      TRY(auswahl::end_item_edit(s));
      // A new window state replaces that of station 63, so the fields have to be switched on
      // again, and from_redo points it at the step just undone.
      held.journal.emplace();
      held.journal->from_redo = true;
      held.journal->show_fields = true;
      return {};
    }
    case 69:
    case 70: {
      // Both start from the sample house with the sample order read into the rows; 70 then checks them.
      held.asbuilt.reset();
      held.journal.reset();
      TRY(install_house_scene(s, shell));
      TRY(auswahl::end_item_edit(s));
      journal::opening_move_command(
          s, held.opening_move, held.opening_move_view, std::string(journal::move_example_order));
      if (!held.opening_move) return fail("Versatz fehlt.");
      if (station == 69) return {};
      journal::MoveWindow& w = *held.opening_move;
      // A check that cannot start is shown as the window's message, and the station still
      // succeeds.
      if (auto started = journal::start_move_check(w, s); !started) {
        w.message = started.error().text;
        return {};
      }
      wait_for([&] { return journal::poll_move_check(w, s); });
      return {};
    }
    default:
      return fail("Unbekannte Ansicht.");
  }
}

}  // namespace ortval::fensterprobe
