/*
 * Runs the dialog that links capture areas through shared marks, from a draft atlas to its
 * adoption in the project. Opening takes a snapshot of the capture data as the baseline; loading
 * or replacing the draft recomputes the network that the overview, the preview and the footer
 * buttons depend on. Verification, report and row reading run as a background job on its own copy
 * of the draft, one at a time. Each drawn frame first polls that job, then draws the page and last
 * the foot, and the window function turns the outcome into keeping or releasing the dialog.
 */
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/dienste/uebergaenge/liste/liste.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/strips.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/eingabe.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/plan/plan.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/uebergaenge/uebernahme/uebernahme.hpp"

namespace ortval::uebergaenge {

namespace {

namespace pieces = stuecke;
using grundlage::Result;

void set_error(TransitionDialog& d, std::string text) {
  d.status = std::move(text);
  d.status_error = true;
}

// Runs in the job and changes nothing in the model: it answers `Verified`, and
// `poll_transition_job` then does the adoption with the editor at hand.
TransitionResult verify_for_adoption(const TransitionJob& job) {
  if (auto ok = verify_before_adoption(job.draft, *job.snapshot, job.capture_folder, job.cancel); !ok)
    return ErrorText{ok.error().text};
  return Verified{};
}

TransitionResult write_report(const TransitionJob& job, const std::string& folder) {
  auto files = write_transition_report(job.draft, *job.snapshot, job.capture_folder, job.cancel);
  if (!files) return ErrorText{files.error().text};
  std::vector<studio::paket::PackageFile> package;
  package.reserve(files->size());
  // Names and bytes are moved out, so `files` is spent after this loop. The cancel flag reaches
  // the report writing above but not the publishing below.
  for (ReportFile& f : *files) package.push_back({std::move(f.name), std::move(f.bytes)});
  auto written = studio::paket::publish_file_package(folder, "Aufnahmebereiche", package);
  if (!written) return ErrorText{written.error().text};
  return InfoText{"Arbeitsbericht in " + *written + " gespeichert."};
}

TransitionResult read_row(const TransitionJob& job, const ReadRowRequest& request) {
  if (!job.capture_folder) return ErrorText{"Das Projekt zuerst mit Aufnahmeordner speichern."};
  // Asks for a single row; the answer is keyed by row number, so a number the scan does not
  // deliver shows up as a missing key rather than as a read error.
  auto read = read_scan_rows(
      *job.capture_folder, job.snapshot->media, request.source.scan, {request.number}, job.cancel);
  if (!read) return ErrorText{read.error().text};
  const auto row = read->rows.find(request.number);
  if (row == read->rows.end()) return ErrorText{"Zeile nicht gefunden."};
  return RowRead{request.number, {row->second.x, row->second.y, row->second.z}};
}

bool button_enabled(const char* label, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label);
  ImGui::EndDisabled();
  return clicked && enabled;
}

void draw_introduction(TransitionDialog& d) {
  pieces::heading("Vom Grundstück bis in den Keller", 20);
  pieces::add_hint_text("Verknüpfe Aufnahmen über Marken, die du an beiden Standorten wiedererkennst.", 13);
  const std::pair<const char*, const char*> lines[] = {
      {"1   Projektpunkte angeben",
       "Drei verteilte Punkte am Gebäude und mindestens eine gesonderte Kontrolle in Projektkoordinaten "
       "erfassen."},
      {"2   Den nächsten Bereich anlegen",
       "Eine gespeicherte Bildserie, einen Laserscan oder lokale Messungen wählen. Die gleichen "
       "Markennummern "
       "zuordnen."},
      {"3   Verbindung prüfen",
       "Unter Bezug stehen die Passfehler und die unabhängigen Kontrollen. Ohne Verbindung bleibt die Lage "
       "offen."},
  };
  for (const auto& [line, hint] : lines) {
    pieces::heading(line, 15);
    pieces::add_hint_text(hint, 12);
  }
  // The two buttons of the introduction keep the form.
  if (look::button("Projektpunkte eingeben")) d.step = 2;
  pieces::same_line();
  if (look::button("Bereich hinzufügen")) d.step = 3;
}

// The counts of step 0 and the view switch, which writes `view`.
void draw_transition_overview_header(const duzurazoruz::uebergang::TransitionNetwork& report,
                                     const Atlas& draft, int& view, bool narrow) {
  // Reduces `view` to the two modes of the switch: 1 stays 1, any other value becomes 0. The
  // result is carried back into `view` after drawing.
  std::uint8_t mode = view == 1 ? 1 : 0;
  rahmen::transition_summary_head(transition_summary(report), draft.nodes.size(), narrow, mode);
  view = mode;
}

void draw_overview(TransitionDialog& d, float width) {
  // Without a network the last check of the draft failed, and its message already stands in the
  // status line.
  if (!d.network) return;
  if (d.draft.nodes.size() <= 1) {
    draw_introduction(d);
    return;
  }
  const bool narrow = width < kWideWindow;
  draw_transition_overview_header(*d.network, d.draft, d.view, narrow);
  const float available = ImGui::GetContentRegionAvail().x;
  // A wide window gives the list 34 % of the space within 258 to 362 px: 900 px gives 306, 700 px
  // would give 238 and is raised to 258, 1200 px would give 408 and is cut to 362. A narrow one
  // takes a plain 42 %, e.g. 210 of 500 px.
  const float list = narrow ? 0.42f * available : std::clamp(0.34f * available, 258.0f, 362.0f);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float height = std::max(ImGui::GetContentRegionAvail().y - 34, 142.0f);
  draw_transition_plan(
      d.draft, d.network->transforms, d.view == 1, std::max(available - list - spacing, 1.0f), height);
  pieces::same_line();
  // The list writes its wish into a copy, so that a change of step goes through
  // `set_transition_form` after the pane is drawn and takes form, questions and status with it.
  // The selection is written directly.
  int step = d.step;
  rahmen::transition_list_pane(
      list, height, [&] { transition_plan_list(d.draft, *d.network, d.selected, step); });
  if (step != d.step) set_transition_form(d, {}, step);
}

}  // namespace

// Works on the job alone and never on the dialog, since it runs on a worker. The last branch takes
// whatever request type is left, so a further type needs its own branch ahead of it.
TransitionResult run_transition_job(const TransitionJob& job) {
  return std::visit(
      [&](const auto& request) -> TransitionResult {
        using R = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<R, VerifyRequest>)
          return verify_for_adoption(job);
        else if constexpr (std::is_same_v<R, ReportRequest>)
          return write_report(job, request.folder);
        else
          return read_row(job, request);
      },
      job.request);
}

Result<TransitionDialog> open_transition_dialog(const projekt::Book& model) {
  // The baseline holds just the parts of the model copied here. It is shared, so a running job
  // keeps it alive even when the dialog is gone.
  auto baseline = std::make_shared<projekt::Book>();
  baseline->images = model.images;
  baseline->media = model.media;
  baseline->scans = model.scans;
  baseline->bridges = model.bridges;
  auto sources = collect_point_sources(*baseline);
  if (!sources) return std::unexpected(sources.error());
  TransitionDialog d;
  // Stored bridges count as soon as they have a node or a binding; otherwise the dialog begins
  // with the new atlas. `opened` takes the same value below, so a dialog just opened reports no
  // changes.
  d.draft =
      model.bridges.nodes.empty() && model.bridges.bindings.empty() ? new_transition_atlas() : model.bridges;
  auto network = check_transition_draft(d.draft, *sources);
  if (!network) return std::unexpected(network.error());
  d.opened = d.draft;
  d.sources = std::move(*sources);
  d.network = std::move(*network);
  d.baseline = std::move(baseline);
  return d;
}

// Moves to `step` with `form` as both the input and its comparison copy, so prefilled values do
// not count as changes. It also clears the status, so a caller with a message must set it
// afterwards. A waiting replacement is kept.
void set_transition_form(TransitionDialog& d, const TransitionForm& form, int step) {
  d.form = form;
  d.form_copy = form;
  d.step = step;
  d.discard_question = false;
  d.confirm.reset();
  d.status.clear();
  d.status_error = false;
  d.row_error.clear();
}

void refresh_transition_dialog(TransitionDialog& d, int step) {
  // Keeps the selection inside the draft, e.g. 4 becomes 2 when three nodes are left. An empty
  // draft is skipped because `size() - 1` would wrap around to a huge index.
  if (!d.draft.nodes.empty()) d.selected = std::min(d.selected, d.draft.nodes.size() - 1);
  // Must come before the check, because it would wipe the error that a failed check sets.
  set_transition_form(d, {}, step);
  auto network = check_transition_draft(d.draft, d.sources);
  if (network) {
    d.network = std::move(*network);
  } else {
    // The previous network belongs to another state of the draft. Dropping it empties the overview
    // and disables the check and report buttons until a check succeeds.
    d.network.reset();
    set_error(d, network.error().text);
  }
}

void load_transition_draft(TransitionDialog& d, Atlas atlas) {
  // Compares with the new atlas and not with `opened`: stored bridges that nobody has edited are
  // also replaced only after the question is answered.
  if (d.draft != new_transition_atlas()) {
    d.replacement = std::move(atlas);
    return;
  }
  d.draft = std::move(atlas);
  d.replacement.reset();
  d.selected = 0;
  refresh_transition_dialog(d, 0);
}

void answer_replacement(TransitionDialog& d, bool replace) {
  if (replace && d.replacement) {
    d.draft = std::move(*d.replacement);
    // Moving out of the optional leaves it engaged, so without this reset the replacement question
    // would stay up.
    d.replacement.reset();
    d.selected = 0;
    refresh_transition_dialog(d, 0);
    return;
  }
  d.replacement.reset();
}

// A running job and an unanswered replacement count as changes too, besides an edited draft and
// input typed into the form.
bool transition_dialog_has_changes(const TransitionDialog& d) {
  return d.job || d.draft != d.opened || d.form != d.form_copy || d.replacement;
}

// The plan's own file decides the folder, the import source only stands in when that path is
// absent or empty. With neither, `read_row` refuses, while the other jobs pass the missing folder
// on.
std::optional<std::string> transition_capture_folder(const app::Document& editor) {
  if (editor.current_file && !editor.current_file->path.empty())
    return aufnahme::depot_folder_for_plan(editor.current_file->path);
  if (editor.import_source && !editor.import_source->empty())
    return aufnahme::depot_folder_for_plan(*editor.import_source);
  return std::nullopt;
}

void start_transition_job(TransitionDialog& d, const app::EditorState& editor, TransitionRequest request) {
  // One job at a time: a request made while one is running is dropped without a message.
  if (d.job) return;
  // The job will work on the baseline, so it starts only while the editor's capture data still
  // agrees with it. Otherwise the result would describe captures the project no longer has.
  if (!d.baseline || !capture_state_unchanged(d.draft, *d.baseline, editor.document.model)) {
    set_error(d, "Die Aufnahmen haben sich geändert. Übergänge erneut öffnen.");
    return;
  }
  // Read here because the request is moved into the job below.
  const bool row_read = std::holds_alternative<ReadRowRequest>(request);
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  // The job owns a copy of the draft and a share of the baseline, so the worker needs nothing from
  // the dialog. The same cancel flag goes to the job and to the runner.
  TransitionJob job{
      std::move(request), d.draft, d.baseline, transition_capture_folder(editor.document), cancel};
  // A worker that throws leaves no result: the dialog reports the interruption.
  auto started = grundlage::job_runner().start(
      "Plan · Übergänge", cancel, [job = std::move(job)] { return run_transition_job(job); });
  if (!started) {
    set_error(d, started.error().text);
    return;
  }
  d.job = RunningTransitionJob{std::move(*started), row_read};
  d.status.clear();
  d.status_error = false;
  // Asks for a frame soon, so that the result is polled even when the user touches nothing.
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(32));
}

// Collects a finished job on the drawing side. True means the draft was adopted and the window is
// done; a running job, a report, a row or an error all give false and leave the dialog open.
bool poll_transition_job(TransitionDialog& d, app::EditorState& editor) {
  if (!d.job) return false;
  const grundlage::CancelFlag flag = d.job->result.cancel_flag();
  std::optional<TransitionResult> result;
  switch (d.job->result.poll(result)) {
    case grundlage::JobPoll::running:
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(65));
      return false;
    case grundlage::JobPoll::interrupted:
      // An interrupted job brings no result, and the code below dereferences it, so an error is
      // put in its place.
      result = ErrorText{"Aufnahmeprüfung unterbrochen."};
      break;
    case grundlage::JobPoll::done:
      break;
  }
  // A cancel that comes after the work has finished still counts: a `Verified` is turned into an
  // error and adopts nothing. An `InfoText` is kept, because the report it names is already
  // written.
  if (flag->cancelled.load() && !std::holds_alternative<InfoText>(*result))
    result = ErrorText{grundlage::kCancelledText};
  // Saved before the job is released, as it decides below whether an error also belongs to the row
  // input.
  const bool row_read = d.job->row_read;
  d.job.reset();
  if (std::holds_alternative<Verified>(*result)) {
    // Adopts the dialog's draft, not the job's copy. The two agree as long as the page does not
    // change the draft while a job is running.
    if (auto ok = adopt_transitions(editor, *d.baseline, d.draft); !ok) {
      set_error(d, ok.error().text);
      return false;
    }
    app::show_status_notice(editor, "Übergänge übernommen. Mit dem Projekt sichern.", 0);
    return true;
  }
  if (const auto* info = std::get_if<InfoText>(&*result)) {
    d.status = info->text;
    d.status_error = false;
  } else if (const auto* row = std::get_if<RowRead>(&*result)) {
    // Only the form is filled and `form_copy` stays as it was, so values that differ from it count
    // as unsaved input when the window is closed.
    d.form.at = row->number;
    d.form.point = row->point;
    d.row_error.clear();
    d.status = "Originalzeile aus der Scanaufnahme geprüft.";
    d.status_error = false;
  } else {
    set_error(d, std::get<ErrorText>(*result).text);
    // Needs `set_error` first, since it copies the text from the status.
    if (row_read) d.row_error = d.status;
  }
  return false;
}

// Answers a wish to close, one obstacle at a time: a running job refuses, a waiting replacement is
// withdrawn, and changes toggle the discard question, so a second attempt takes the question back.
// True is given only when nothing would be lost.
bool request_transition_close(TransitionDialog& d) {
  if (d.job) return false;
  if (d.replacement) {
    d.replacement.reset();
    return false;
  }
  if (transition_dialog_has_changes(d)) {
    d.discard_question = !d.discard_question;
    return false;
  }
  return true;
}

// Puts the dialog into a prepared state: `*` opens it on the example, `+` thins out the ties of a
// draft with at least three nodes, and any other station succeeds without effect. The slot is
// written only once opening has succeeded.
Result<void> run_transition_tour_station(std::optional<TransitionDialog>& slot, const projekt::Book& model,
                                         char station) {
  if (station == '*') {
    auto opened = open_transition_dialog(model);
    if (!opened) return std::unexpected(opened.error());
    slot = std::move(*opened);
    slot->draft = example_transition_atlas();
    slot->replacement.reset();
    slot->selected = 0;
    refresh_transition_dialog(*slot, 0);
    return {};
  }
  if (station == '+') {
    if (!slot || slot->draft.nodes.size() < 3) return grundlage::fail("Bereich fehlt.");
    auto& ties = slot->draft.nodes[2].ties;
    std::erase_if(ties, [](const Tie& t) { return t.code == "T03" || t.code == "T04"; });
    refresh_transition_dialog(*slot, 0);
    // Set after the refresh, which clears the status.
    set_error(*slot, "Am Eingang fehlen zwei Passpunkte. Treppenhaus und Keller haben keinen Projektbezug.");
    return {};
  }
  return {};
}

// Checking needs a valid network and a draft that differs from the opened one; the report needs
// the network and at least two nodes. Three stored nodes left unedited thus allow the report but
// not the check.
TransitionFooter transition_footer_state(const TransitionDialog& d) {
  return {d.network && d.draft != d.opened, d.network && d.draft.nodes.size() > 1};
}

void draw_transition_header(TransitionDialog& d, const TransitionHost& host, float width) {
  if (d.step >= 3) {
    // Steps 3 to 5 map to entries 0 to 2; a higher step is held at the last heading, matching the
    // body, whose default case draws the preview.
    static const char* const headings[] = {"Aufnahmebereich", "Marke zuordnen", "Übernahme prüfen"};
    pieces::heading(headings[std::clamp(d.step, 3, 5) - 3], 16);
    return;
  }
  if (width >= kWideWindow) {
    pieces::heading("Übergänge", 20);
    pieces::same_line();
  }
  static const char* const tabs[] = {"Bezug", "Bereiche", "Marken"};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) pieces::same_line();
    // A click on the tab already open is ignored, so its form and status survive; another tab
    // starts with an empty form.
    if (look::selectable(tabs[i], d.step == i, 0, ImGui::CalcTextSize(tabs[i])) && d.step != i)
      set_transition_form(d, {}, i);
  }
  pieces::same_line();
  // Width of both buttons: two labels, padding on either side of each, and one gap. Labels of 100
  // and 90 px with 8 px padding and gap need 100 + 90 + 32 + 8 = 230 px, so with the content
  // ending at 800 px they start at 570. The maximum below keeps them from sliding over the tabs in
  // a narrow window.
  const float right = ImGui::CalcTextSize("Rundgang laden").x + ImGui::CalcTextSize("CSV öffnen …").x +
                      4 * ImGui::GetStyle().FramePadding.x + ImGui::GetStyle().ItemSpacing.x;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - right));
  if (look::button("Rundgang laden")) load_transition_draft(d, example_transition_atlas());
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Synthetisches Wohnhaus mit drei Übergängen");
  pieces::same_line();
  // The button comes first in the condition so that it is drawn even when the host offers no
  // chooser.
  if (look::button("CSV öffnen …") && host.choose_point_list) {
    if (auto path = host.choose_point_list()) {
      auto read = read_transition_point_list_file(*path);
      if (read)
        load_transition_draft(d, std::move(*read));
      else
        set_error(d, read.error().text);
    }
  }
}

void draw_transition_body(TransitionDialog& d, app::EditorState& editor, float width) {
  // The input steps only describe what was asked for, and it is carried out after the switch, when
  // the page is drawn. Steps without input hand over the default action.
  InputAction action;
  switch (d.step) {
    case 0:
      draw_overview(d, width);
      break;
    case 1:
      action = draw_area_list(d);
      break;
    case 2:
      action = draw_mark_list(d);
      break;
    case 3:
      action = draw_area_input(d);
      break;
    case 4:
      action = draw_mark_input(d);
      break;
    default:
      if (d.network && d.baseline) show_adoption_preview(d.draft, d.baseline->bridges, *d.network);
      break;
  }
  apply_input_action(d, editor, action);
}

namespace {

// "Zurück" keeps the current draft, "Entwurf ersetzen" takes the waiting one.
void transition_replace_actions(TransitionDialog& d) {
  if (look::button("Zurück")) answer_replacement(d, false);
  pieces::same_line();
  if (look::button("Entwurf ersetzen")) answer_replacement(d, true);
}

// The buttons of the current step; true when "Zum Aufmaß" may close the window at once.
bool draw_transition_footer(TransitionDialog& d, app::EditorState& editor, const TransitionHost& host) {
  if (d.step == 3 || d.step == 4) {
    // Goes back to the list the input came from, step 3 to the areas (1) and step 4 to the marks
    // (2), with the typed values dropped.
    if (look::button("Eingabe abbrechen")) set_transition_form(d, {}, d.step == 3 ? 1 : 2);
    return false;
  }
  if (d.step == 5) {
    if (look::button("Zur Übersicht")) {
      set_transition_form(d, {}, 0);
      return false;
    }
    pieces::same_line();
    // Only starts the verification; the adoption follows in the later frame in which
    // `poll_transition_job` finds it passed.
    if (pieces::highlighted_apply_button("Übergänge übernehmen", true))
      start_transition_job(d, editor, VerifyRequest{});
    return false;
  }
  bool close = false;
  if (look::button("Zum Aufmaß")) {
    // Raises the question and does not toggle it as `request_transition_close` does. Closing at
    // once is left to a dialog without changes.
    if (transition_dialog_has_changes(d))
      d.discard_question = true;
    else
      close = true;
  }
  const TransitionFooter footer = transition_footer_state(d);
  pieces::same_line();
  if (button_enabled("Stand prüfen", footer.check_enabled)) set_transition_form(d, {}, 5);
  pieces::same_line();
  if (button_enabled("Bericht …", footer.report_enabled) && host.choose_folder) {
    // A folder choice that comes back empty starts no job.
    if (auto folder = host.choose_folder()) start_transition_job(d, editor, ReportRequest{*folder});
  }
  return close;
}

// The foot: the running check, else the replacement question, else the discard question, else the status
// line with the step's buttons. True when the window closes.
bool draw_transition_status(TransitionDialog& d, app::EditorState& editor, const TransitionHost& host) {
  bool close = false, discard = false;
  const rahmen::TransitionFooterState state{
      d.job.has_value(), d.replacement.has_value(), d.discard_question, d.status, d.status_error};
  rahmen::TransitionFooterRows rows;
  // Dereferences `d.job`, so this row may be called only when the job flag in `state` is set.
  rows.job_row = [&] { zeilen::original_check_progress(*d.job->result.cancel_flag()); };
  rows.replace_actions = [&] { transition_replace_actions(d); };
  // `discard` set by these buttons closes the window directly, without passing the check for
  // changes again.
  rows.discard_actions = [&] { zeilen::transition_replace_buttons(d.discard_question, discard); };
  rows.input_actions = [&] { close = draw_transition_footer(d, editor, host); };
  rahmen::show_transition_footer(state, rows);
  return close || discard;
}

}  // namespace

TransitionWindowResult draw_transition_window(TransitionDialog& d, app::EditorState& editor,
                                              const TransitionHost& host, float width) {
  // Polled before anything is drawn, so an adopted draft ends the window in the same frame and is
  // not offered for editing again.
  if (poll_transition_job(d, editor)) return {true, true};
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const rahmen::FrameSize frame = rahmen::transitions_window_frame(screen.x, screen.y);
  // An item without height that makes the content at least as wide as the page's frame.
  ImGui::Dummy(ImVec2(frame.width, 0));
  // The replacement and discard questions are answered below the page, so the page waits for them.
  const bool idle = !d.job && !d.replacement && !d.discard_question;
  knoepfe::transitions_page_frame(
      idle,
      frame.width,
      frame.height,
      [&](bool) { draw_transition_header(d, host, width); },
      [&] { draw_transition_body(d, editor, width); });
  TransitionWindowResult out;
  out.close = draw_transition_status(d, editor, host);
  return out;
}

void open_transitions_window(app::EditorState& editor, std::shared_ptr<TransitionDialog>& slot) {
  // A dialog already open keeps its draft; opening again does nothing.
  if (slot) return;
  if (editor.project_view.open_proposal || editor.project_view.assistant_order) {
    app::show_status_notice(editor, "Den laufenden Entwurf zuerst prüfen.", 0);
    return;
  }
  auto opened = open_transition_dialog(editor.document.model);
  if (!opened) {
    app::show_status_notice(editor, opened.error().text, 0);
    return;
  }
  // Filled only after a successful opening, so a failure leaves the slot empty and just the notice
  // behind.
  slot = std::make_shared<TransitionDialog>(std::move(*opened));
}

// Draws the dialog while the slot holds one. True is returned once, in the frame that closes it
// and empties the slot.
bool show_transitions_window(app::EditorState& editor, std::shared_ptr<TransitionDialog>& slot,
                             const TransitionHost& host) {
  if (!slot) return false;
  TransitionDialog& d = *slot;
  bool open = true;
  TransitionWindowResult result;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const rahmen::FrameSize frame = rahmen::transitions_window_frame(screen.x, screen.y);
  // The page's frame and the status and footer rows below it.
  ImGui::SetNextWindowSize(
      ImVec2(frame.width + 16, frame.height + 6 * ImGui::GetFrameHeightWithSpacing() + 40),
      ImGuiCond_FirstUseEver);
  if (rahmen::begin_window("Aufmaß · Übergänge##uebergaenge", &open, ImGuiWindowFlags_NoCollapse))
    result = draw_transition_window(d, editor, host, ImGui::GetWindowWidth());
  // Called whatever `begin_window` returned, as ImGui requires. When it returned false the page is
  // not drawn and the job is not polled in that frame.
  ImGui::End();
  bool close = result.close || result.adopted;
  // The title bar's cross is only a request and may be refused or raise a question. A close
  // reported by the page has been settled there already.
  if (!open && !close) close = request_transition_close(d);
  if (!close) return false;
  // Tells a job still running to stop before its handle goes with the dialog. `d` refers into the
  // slot and must not be used after the reset.
  if (d.job) d.job->result.cancel();
  slot.reset();
  return true;
}

}  // namespace ortval::uebergaenge
