#include "ortval-plan/src/fenster/studio/fenster/aufmassfenster.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <filesystem>
#include <functional>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/body.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/file_detail.hpp"

#include "ortval-plan/src/daten/bildserie/video/foto.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/scanfenster.hpp"
#include "ortval-plan/src/fenster/studio/fokus.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/draw.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/workspace.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/window.hpp"
#include "ortval-plan/src/fenster/tafeln/vermessung/dialog/window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

constexpr std::string_view kCaptureFileTag = "aufnahme-sicherung";
constexpr std::string_view kOriginalCopyTag = "aufnahme-original";
constexpr std::string_view kFieldBookReportTag = "aufmass-messbericht";
constexpr std::string_view kSourcesReportTag = "aufmass-quellenbericht";
constexpr std::string_view kControlReportTag = "aufmass-kontrollbericht";
constexpr std::string_view kTestFieldTag = "kamera-messfeld";
constexpr std::string_view kCalibrationPhotosTag = "kamera-fotos";
constexpr std::string_view kPointListTag = "vermessung-punktliste";
constexpr std::string_view kSurveyReportTag = "vermessung-bericht";

// A report's folder through the editor's chooser, opened in the project's folder. The chooser answers in a
// later frame: the call only asks, and the host carries the report out once take_picked_file hands the
// folder over under `tag`.
std::function<std::optional<std::string>()> ask_report_folder(app::EditorState& s, std::string_view tag,
                                                              std::string title) {
  return [&s, tag, title = std::move(title)]() -> std::optional<std::string> {
    if (s.session.file_chooser.open) return std::nullopt;  // another question is on show
    const auto folder = project_folder(s.document);
    dateiwahl::ask_for_folder(
        s.session.file_chooser, std::string(tag), title, folder ? folder->string() : std::string());
    return std::nullopt;
  };
}

aufnahme::DialogHost job_host() {
  // Workers ask with 0 from their own thread; the dialog's poll asks with a delay on the UI thread.
  return {[](int ms) {
    if (ms <= 0)
      plattform::fenster::wake_from_any_thread();
    else
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(ms));
  }};
}

// Where an output may depend on and hand back to, as the windows stand in this frame.
studio::ReleaseContext release_context(app::EditorState& s, HeldWindows& held) {
  studio::ReleaseContext context;
  SurveyWindows& w = held.survey;
  context.workspace = w.workspace.get();
  context.control_open = w.control != nullptr;
  if (w.control)
    context.control_reply = [&s, &w, control = w.control.get()](std::string text, bool is_error) {
      aufnahme::finish_control_action(
          *control, s, std::move(text), is_error, aufnahme::current_media_check(w.capture, s));
    };
  if (held.output) {
    context.output_panel = &held.output->order;
    context.output_worker_busy = held.output->output_run.running() || s.session.jobs.plan_output_running;
  }
  context.issue_preparation = held.plan_book.get();
  return context;
}

// The release window while an order waits, else the capture dialog while it is open.
void show_capture_and_release(app::EditorState& s, HeldWindows& held, studio::ShellParts shell) {
  SurveyWindows& w = held.survey;
  const aufnahme::DialogHost host = job_host();
  if (w.parked_output) {
    const bool cancel = studio::show_release_window(w.parked_output->order, w.capture);
    studio::drive_output_release(s, w.capture, w.parked_output, release_context(s, held), host, cancel);
    if (!w.parked_output) studio::close_release_window();
    return;
  }
  if (!w.capture.open) return;
  // The capture window steps aside while the editor's file chooser asks: a modal opened over it would
  // close it, and its own reopening would close the chooser again.
  if (s.session.file_chooser.open) return;
  if (auto path = dateiwahl::take_picked_file(s.session.file_chooser, kCaptureFileTag)) {
    aufnahme::reset_capture_dialog(w.capture);
    w.capture.pending_file = std::move(*path);
  }
  if (auto target = dateiwahl::take_picked_file(s.session.file_chooser, kOriginalCopyTag))
    aufnahme::export_selected_original(w.capture, s, *target, host);
  aufnahme::CaptureWindowHost window_host;
  window_host.jobs = host;
  window_host.choose_capture_file = [&s]() -> std::optional<std::string> {
    dateiwahl::ask_for_file(s.session.file_chooser,
                            std::string(kCaptureFileTag),
                            "Sicherung öffnen",
                            {{"Lokale Aufnahmen", {"oaufnahme"}}});
    return std::nullopt;  // the answer arrives through take_picked_file in a later frame
  };
  window_host.save_plan = [&s, shell] { return studio::save_project_in_format(s, shell, "oplan"); };
  window_host.choose_original_target = [&s](const std::string& proposed) -> std::optional<std::string> {
    const std::string ending = std::filesystem::path(proposed).extension().string();
    const auto folder = project_folder(s.document);
    dateiwahl::ask_for_save_file(s.session.file_chooser,
                                 std::string(kOriginalCopyTag),
                                 "Original in eine neue lokale Datei kopieren",
                                 {{"Original", {ending.empty() ? std::string() : ending.substr(1)}}},
                                 folder ? folder->string() : std::string(),
                                 proposed);
    return std::nullopt;  // the copy starts once the chooser answered
  };
  window_host.decode = capture_media_decoder();
  if (!w.capture.viewer) w.capture_picture.reset();
  window_host.draw_picture = [&w](const aufnahme::CaptureViewer& viewer, float width, float height) {
    const std::string key = viewer.digest + '\n' + viewer.texture_name;
    if (!w.capture_picture || w.capture_picture->first != key)
      w.capture_picture.emplace(
          key,
          plattform::gui::upload_rgba_texture(
              viewer.picture.width, viewer.picture.height, viewer.picture.rgba, viewer.texture_name));
    ImGui::Image(ImTextureID(w.capture_picture->second.id), ImVec2(width, height));
  };
  if (aufnahme::show_capture_dialog(w.capture, s, window_host)) open_field_book_for_capture(s, w);
}

// The calibration window steps aside while the editor's file chooser asks, as the capture dialog does; on
// either exit the dialog goes and the survey workspace comes back.
void show_camera_check_window(app::EditorState& s, SurveyWindows& w) {
  if (!w.calibration || s.session.file_chooser.open) return;
  if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, kTestFieldTag))
    kamera::save_test_field_sheet(*w.calibration, *folder);
  kamera::CalibrationWindowHost host;
  host.repaint = job_host().repaint_after;
  if (auto paths = dateiwahl::take_picked_files(s.session.file_chooser, kCalibrationPhotosTag);
      paths && !paths->empty())
    kamera::start_calibration_job(*w.calibration, host.repaint, kamera::ImportFiles{std::move(*paths)});
  host.choose_photo_files = [&s]() -> std::vector<std::string> {
    const auto folder = project_folder(s.document);
    dateiwahl::ask_for_files(s.session.file_chooser,
                             std::string(kCalibrationPhotosTag),
                             "Aufnahmen des Messfelds",
                             {{"Fotos", {"jpg", "jpeg", "png", "heic"}}},
                             folder ? folder->string() : std::string());
    return {};  // the photos arrive through take_picked_files in a later frame
  };
  host.choose_folder = ask_report_folder(s, kTestFieldTag, "Zielordner für das Druckblatt");
  host.upload = kamera::upload_display_image;
  if (kamera::show_calibration_window(*w.calibration, s, host) == kamera::CalibrationExit::open) return;
  w.calibration.reset();
  open_measurement_dialog(s, w);
}

// The reference window steps aside while the editor's file chooser asks; the chosen list or folder is
// carried out once the chooser answered.
void show_survey_reference(app::EditorState& s, SurveyWindows& w) {
  if (!w.reference || s.session.file_chooser.open) return;
  if (auto path = dateiwahl::take_picked_file(s.session.file_chooser, kPointListTag))
    vermessung::read_point_list_file(*w.reference, *path);
  if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, kSurveyReportTag))
    vermessung::save_survey_report(*w.reference, *folder);
  vermessung::SurveyWindowHost host;
  host.choose_point_list = [&s]() -> std::optional<std::string> {
    dateiwahl::ask_for_file(
        s.session.file_chooser, std::string(kPointListTag), "CSV einlesen", {{"Punktliste", {"csv", "txt"}}});
    return std::nullopt;  // the answer arrives through take_picked_file in a later frame
  };
  host.choose_report_folder = ask_report_folder(s, kSurveyReportTag, "Zielordner für die Vermessung");
  if (vermessung::show_survey_window(*w.reference, s, host) != vermessung::SurveyExit::open)
    w.reference.reset();
}

// The element the chosen observation measures, when it names one.
std::optional<std::uint32_t> observation_element(const aufnahme::MeasureDialog& d) {
  if (!d.selected) return std::nullopt;
  for (const aufmass::SurveyObservation& o : d.observations)
    if (o.id == *d.selected)
      if (const auto* e = std::get_if<aufmass::Element>(&o.segment)) return e->id;
  return std::nullopt;
}

// A working copy of the project's field book at the first observation of the selected element.
std::unique_ptr<aufnahme::MeasureDialog> fresh_field_book(const app::EditorState& s) {
  auto d = std::make_unique<aufnahme::MeasureDialog>(aufnahme::open_survey_workspace(s.document));
  if (s.project_view.selection.item)
    for (const aufmass::SurveyObservation& o : d->observations)
      if (const auto* e = std::get_if<aufmass::Element>(&o.segment);
          e && e->id == *s.project_view.selection.item) {
        d->selected = o.id;
        break;
      }
  return d;
}

void show_workspace_header_buttons(app::EditorState& s, SurveyWindows& w) {
  if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, kFieldBookReportTag))
    studio::request_field_book_report(*w.workspace, s, w.capture, w.parked_output, *folder, job_host());
  studio::field_book_report_buttons(
      *w.workspace,
      s,
      w.capture,
      w.parked_output,
      job_host(),
      ask_report_folder(s, kFieldBookReportTag, "Ordner für den lokalen Messbericht"));
}

void show_field_book_window(app::EditorState& s, HeldWindows& held, studio::ShellParts shell) {
  SurveyWindows& w = held.survey;
  if (!w.workspace) return;
  aufnahme::WorkspaceRequests requests;
  ImGui::SetNextWindowSize(ImVec2(1080, 780), ImGuiCond_FirstUseEver);
  bool open = true;
  if (rahmen::begin_window("Aufmaß##fenster", &open, ImGuiWindowFlags_NoCollapse))
    aufnahme::show_survey_workspace(*w.workspace, s, requests, [&] { show_workspace_header_buttons(s, w); });
  ImGui::End();
  // The window's own close control acts as its close button: it asks first while changes are pending.
  if (!open && aufnahme::press_workspace_close(*w.workspace)) requests.close = true;
  carry_out_field_book_requests(s, held, shell, requests);
}

// "Zum Plan" and "Zum Aufmaß" leave the window; the report goes into the folder the user chose.
void show_sources(app::EditorState& s, HeldWindows& held) {
  SurveyWindows& w = held.survey;
  if (!w.sources) return;
  if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, kSourcesReportTag))
    aufnahme::write_sources_report(*w.sources, s, *folder);
  aufnahme::SourcesWindowHost host;
  host.choose_report_folder =
      ask_report_folder(s, kSourcesReportTag, "Eigenschaften und Einzelbelege als CSV und JSON");
  if (const auto& detail = held.detail) host.detail_proposals = &detail->orders;
  // The change with its evidence takes its size from the screen. A part an adopted scan state recorded gets
  // the scan row above it; its check opens in "Bestand aus Laserscan", usable while that window is free.
  std::unique_ptr<laserscan::modell::AsBuiltWindow>& asbuilt = held.asbuilt;
  const std::uint32_t element = w.sources->part_id;
  const bool scan_row = find_recorded_element(s.document, element).has_value();
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const rahmen::FrameSize frame = rahmen::evidence_change_frame(screen.x, screen.y, scan_row);
  ImGui::SetNextWindowSize(ImVec2(frame.width + 16, frame.height + 200), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(ImVec2(frame.width + 16, 0), ImVec2(FLT_MAX, FLT_MAX));
  bool open = true, leave = false, scan_check = false;
  if (rahmen::begin_window("Quellen am Bauteil##fenster", &open, ImGuiWindowFlags_NoCollapse)) {
    if (scan_row) {
      scan_check = rahmen::scan_check_row(!asbuilt);
      ImGui::Dummy(ImVec2(0, 6));
    }
    leave = aufnahme::draw_sources_window(*w.sources, s, host);
  }
  ImGui::End();
  if (scan_check && !asbuilt)
    asbuilt = open_scan_image_check(s, 0, true, element, [](int ms) {
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(ms));
    });
  if (!open || leave) w.sources.reset();
}

void show_measurement_control_window(app::EditorState& s, const app::WindowCalls& calls, HeldWindows& held) {
  namespace ks = aufnahme;
  SurveyWindows& w = held.survey;
  if (!w.control) return;
  // Photo measures are judged by the current check of the capture originals, as the output gate judges them.
  const aufnahme::DepotReport* check = aufnahme::current_media_check(w.capture, s);
  ks::ControlWindowHost host;
  host.media_check = check;
  host.choose_report_folder =
      ask_report_folder(s, kControlReportTag, "Kontrollbericht für die gewählte Kategorie");
  ks::ControlResult result;
  if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, kControlReportTag))
    result = ks::request_control_report(*w.control, *folder);
  ImGui::SetNextWindowSize(ImVec2(1080, 720), ImGuiCond_FirstUseEver);
  bool open = true;
  if (rahmen::begin_window("Bestandskontrolle##fenster", &open, ImGuiWindowFlags_NoCollapse))
    if (auto drawn = ks::measurement_control_window(*w.control, s, host);
        drawn.kind != ks::ControlResult::Kind::none)
      result = std::move(drawn);
  ImGui::End();
  if (!open && ks::control_close_request(*w.control)) result.kind = ks::ControlResult::Kind::close;
  switch (result.kind) {
    case ks::ControlResult::Kind::none:
      return;
    case ks::ControlResult::Kind::close:
      w.control.reset();
      return;
    case ks::ControlResult::Kind::open_field_book:
      measure_again_in_field_book(s, w, result.observation);
      return;
    case ks::ControlResult::Kind::show_element:
      // The element may stand on another storey than the active one; once selected, the window has shown it.
      if (!auswahl::select_element_on_any_storey(s, calls, result.element))
        return ks::set_control_dialog_error(*w.control, "Bezug fehlt. Die Strecke im Feldbuch prüfen.");
      if (s.view.three_d_mode) studio::focus_3d_on_selection(s);
      w.control.reset();
      return;
    case ks::ControlResult::Kind::carry_out: {
      if (!result.request) return;
      // Confirmations and reports wait for the check of the capture originals; a parked one replies later.
      auto reply = studio::request_output(s,
                                          w.capture,
                                          w.parked_output,
                                          studio::Control{*result.request},
                                          job_host(),
                                          release_context(s, held));
      if (!reply) {
        ks::finish_control_action(*w.control, s, reply.error().text, true, check);
      } else if (*reply) {
        ks::finish_control_action(*w.control, s, **reply, false, check);
      } else {
        w.control->message = "Originale werden geprüft …";  // the reply follows once the check ended
        w.control->message_is_error = false;
      }
      return;
    }
  }
}

}  // namespace

void open_measurement_dialog(app::EditorState& s, SurveyWindows& w) {
  if (s.project_view.open_proposal || s.project_view.assistant_order)
    return app::show_status_notice(s, "Den laufenden Entwurf zuerst prüfen.", 0);
  if (w.workspace) return;
  auto d = fresh_field_book(s);
  if (d->observations.empty()) aufnahme::open_new_measurement(*d, s);
  w.workspace = std::move(d);
}

void prefill_measurement(aufnahme::MeasureDialog& dialog, std::string_view observation) {
  const auto it = std::find_if(dialog.observations.begin(),
                               dialog.observations.end(),
                               [&](const aufmass::SurveyObservation& o) { return o.id == observation; });
  if (it == dialog.observations.end()) return;
  aufnahme::select_observation_by_name(dialog, observation);
  aufnahme::open_new_measurement_from(dialog, *it);
}

void measure_again_in_field_book(app::EditorState& s, SurveyWindows& w,
                                 const std::optional<std::string>& observation) {
  open_measurement_dialog(s, w);
  if (!w.workspace) return;
  if (observation) prefill_measurement(*w.workspace, *observation);
  w.control.reset();
}

void carry_out_field_book_requests(app::EditorState& s, HeldWindows& held, studio::ShellParts shell,
                                   const aufnahme::WorkspaceRequests& r) {
  SurveyWindows& w = held.survey;
  if (!w.workspace) return;
  bool close = r.close;
  if (r.take_over) {
    if (auto done = aufnahme::take_over_field_book(*w.workspace, s); !done)
      w.workspace->message = done.error().text;
    else
      close = true;  // adopted: the window has done its work
  } else if (!aufnahme::workspace_pending(*w.workspace)) {
    // The window hands over to the one chosen and closes; with unadopted changes it stays and nothing opens.
    // The evidence window is the exception: it leads back here, so the field book stays open beside it.
    const rahmen::SurveyToolbarRequests& source = r.survey_sources;
    if (r.open_control) {
      open_measurement_control_window(s, w, w.workspace->selected);
      close = close || w.control;
    } else if (r.open_sources) {
      // The chosen observation's element comes first; without one, the selection's sources.
      if (const auto element = observation_element(*w.workspace))
        aufnahme::show_sources_for_selection(
            s, shell.window_calls(), w.sources, w.sources_last_part, true, *element);
      else
        open_sources_window_for_selection(s, shell.window_calls(), w);
    } else if (source.captures) {
      open_capture_window(s, w);
      close = close || w.capture.open;
    } else if (source.camera_profiles) {
      open_calibration_window(s, w);
      close = close || w.calibration;
    } else if (source.transitions) {
      // A refused network check or a waiting proposal leaves its notice and the field book open.
      shell.open_window(s, "transitions");
      close = close || held.transitions;
    } else if (source.laser_scans) {
      // A window opened here starts on the project's newest stored scan.
      const bool fresh = !held.scan;
      close = shell.open_window(s, "scan") || close;
      if (fresh && held.scan && !s.document.model.scans.empty())
        laserscan::open_point_cloud_window(*held.scan, s.document.model.scans.back(), s);
    } else if (source.image_sequences) {
      close = shell.open_window(s, "series") || close;
    }
  }
  if (close) w.workspace.reset();
}

void open_calibration_window(app::EditorState& s, SurveyWindows& w) {
  auto opened = kamera::open_calibration_window(s);
  if (!opened) return app::show_status_notice(s, opened.error().text, 1);
  w.calibration = std::move(*opened);
}

void open_survey_system_dialog(app::EditorState& s, SurveyWindows& w) {
  auto opened = vermessung::open_survey_window(s);
  if (!opened) return app::show_status_notice(s, opened.error().text, 0);
  w.reference = std::move(*opened);
}

void open_field_book_for_capture(app::EditorState& s, SurveyWindows& w) {
  if (s.project_view.open_proposal || s.project_view.assistant_order)
    return app::show_status_notice(s, "Den laufenden Entwurf zuerst prüfen.", 1);
  // A fresh copy would drop the open one's changes.
  if (w.workspace && aufnahme::workspace_pending(*w.workspace))
    return app::show_status_notice(s, "Zuerst Änderungen übernehmen oder verwerfen.", 1);
  auto d = fresh_field_book(s);
  aufnahme::open_new_measurement(*d, s);
  w.workspace = std::move(d);
}

void open_measurement_control_window(app::EditorState& s, SurveyWindows& w,
                                     const std::optional<std::string>& observation) {
  auto opened = aufnahme::open_measurement_control(s,
                                                   observation,
                                                   w.workspace && aufnahme::workspace_pending(*w.workspace),
                                                   aufnahme::current_media_check(w.capture, s));
  if (!opened) return app::show_status_notice(s, opened.error().text, 1);
  w.control = std::make_unique<aufnahme::ControlDialog>(std::move(*opened));
}

void open_sources_window_for_selection(app::EditorState& s, const app::WindowCalls& calls, SurveyWindows& w) {
  aufnahme::show_sources_for_selection(s,
                                       calls,
                                       w.sources,
                                       w.sources_last_part,
                                       s.project_view.selection.item.has_value(),
                                       s.project_view.selection.item.value_or(0));
}

aufnahme::MediaDecoder capture_media_decoder() {
  return [](std::string_view bytes,
            const grundlage::CancelFlag& cancel) -> grundlage::Result<aufnahme::DecodedImage> {
    auto picture = bildserie::video::decode_media_with_ffmpeg(
        std::vector<std::uint8_t>(bytes.begin(), bytes.end()), cancel);
    if (!picture) return std::unexpected(picture.error());
    return aufnahme::DecodedImage{int(picture->width), int(picture->height), std::move(picture->rgb)};
  };
}

void open_capture_window(app::EditorState& s, SurveyWindows& w) {
  aufnahme::open_capture_dialog(w.capture, s, job_host());
}

void request_release_output(app::EditorState& s, HeldWindows& held, studio::OutputOrder order) {
  SurveyWindows& w = held.survey;
  const studio::ReleaseContext context = release_context(s, held);
  const studio::OutputOrder asked = order;
  auto result = studio::request_output(s, w.capture, w.parked_output, std::move(order), job_host(), context);
  if (!result)
    studio::deliver_output_result(asked, s, context, result.error().text, true);
  else if (*result)
    studio::deliver_output_result(asked, s, context, **result, false);
}

bool survey_windows_hold_work(const SurveyWindows& w) {
  if (w.calibration && (w.calibration->changed || w.calibration->task)) return true;
  // A capture being opened: its file chosen, its preview shown or its job running.
  if (w.capture.open && (w.capture.job || w.capture.pending_file || w.capture.preview)) return true;
  if (w.reference && vermessung::survey_inputs_changed(*w.reference)) return true;
  return w.workspace && aufnahme::workspace_pending(*w.workspace);
}

void show_survey_windows(app::EditorState& s, HeldWindows& held, studio::ShellParts shell) {
  show_field_book_window(s, held, shell);
  show_measurement_control_window(s, shell.window_calls(), held);
  show_sources(s, held);
  show_camera_check_window(s, held.survey);
  show_survey_reference(s, held.survey);
  show_capture_and_release(s, held, shell);
}

}  // namespace ortval::studio
