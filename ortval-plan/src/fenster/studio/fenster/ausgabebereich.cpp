/*
 * Runs the plan output view: a left panel with the order field and page tabs, a right panel with
 * the form, and the package dialog. A written order runs as a job for the local model, and its
 * polled answer becomes a draft and a proposal unless the plan or settings changed meanwhile.
 * Saving takes two passes because the file chooser answers in a later frame: one function asks
 * under a tag, and a later call picks up the answer and repeats the command with the path.
 * Adoption and packages go through request_release_output. The session and the panel each keep a
 * marker for the running job, so both must change together.
 */
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/leiste/geschosse.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/file_commands.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_order.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/paket.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/reference_commands.hpp"
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/modell/blatt/serie/output.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/blatt.hpp"

namespace ortval::studio {
namespace {

// All these questions share the session's one file chooser. The tag ties an answer to the question
// it belongs to, so asking and taking must use the same constant, and two questions must not share
// one.
constexpr const char* package_folder_tag = "ausgabepaket";
constexpr const char* detail_series_tag = "detailserie";
constexpr const char* section_sheet_tag = "schnittblatt";
constexpr const char* output_file_tag = "ausgabedatei";
constexpr const char* plan_book_pdf_tag = "planbuch-pdf";

// The chooser starts in the project's folder, or in the working folder while the project has no file.
std::string chooser_start(const app::Document& s) {
  const auto folder = project_folder(s);
  return folder ? folder->string() : std::string();
}

// Runs twice: on "Speicherort wählen …" it asks for the folder; once the chooser answered, the package is
// written there through the release of evidence, which shows the outcome and remembers the folder.
void finish_package_dialog(app::EditorState& s, HeldWindows& held, OutputWorkspace& w,
                           const ausgabe::ui::ChooseFolder& folder) {
  // The package is refused or allowed with the state of this moment, so the draft and the running
  // job are read anew on both passes. The last argument is the actual output: it hands the chosen
  // folder on as a Package order.
  auto notice = ausgabe::ui::finish_output_package_dialog(
      w.output_package_dialog_open,
      false,
      true,
      w.order.draft.has_value(),
      w.order.running_order || s.session.jobs.plan_output_running,
      folder,
      s.document.model.meta,
      [&s, &held](const std::string& chosen) { request_release_output(s, held, studio::Package{chosen}); });
  if (notice) app::show_status_notice(s, notice->text, notice->error ? 1 : 0);
}

// A pending dictation counts too: its sentence is still to come into the order text.
bool local_model_busy(const app::EditorState& s, const OutputWorkspace& w) {
  // Besides running jobs this counts an open drawing proposal, which still waits for the user's
  // decision although nothing computes any more.
  return s.session.dictation != nullptr || s.project_view.assistant_order || s.session.jobs.assistant_reply ||
         s.session.jobs.detail_order_running || s.session.jobs.stair_job_running || w.output_run.running() ||
         s.session.jobs.plan_output_running || s.project_view.open_proposal;
}

}  // namespace

// Returns the text of a refusal, or nullopt once the job has started. The checks run before
// anything is changed, so a refused order leaves the panel and the session as they were.
std::optional<std::string> start_plan_output_order(app::EditorState& s, OutputWorkspace& w,
                                                   const std::string& text) {
  if (local_model_busy(s, w)) return local_model_busy_text;
  // A suggestion not yet adopted or discarded would be overwritten by the next answer, so it
  // blocks a new order.
  if (w.order.suggestion) return "Bitte zuerst den Vorschlag prüfen.";
  // The job keeps these settings as its base. take_plan_output_order calls the same helper for the
  // current settings, which is what makes the two comparable.
  const ausgabe::Meta base = ausgabe::ui::review_output_settings(w.order, s.document.model.meta);
  if (auto valid = buero::validate_project_meta(base); !valid) return valid.error().text;
  // Trimming comes before the cut, so blanks in front do not use up the limit: three spaces
  // followed by 640 letters keep all 640 letters. Counting code points instead of bytes keeps an
  // umlaut at the cut intact. Text made of blanks alone ends up empty and is refused below.
  std::string order(grundlage::text::prefix_code_points(grundlage::text::trim_white_space(text), 640));
  if (order.empty()) return "Bitte einen Auftrag eingeben.";
  if (auto started = ausgabe_ki::start_output_order(grundlage::job_runner(),
                                                    w.output_run,
                                                    std::move(order),
                                                    base,
                                                    s.document.model,
                                                    s.document.items,
                                                    s.session.local_model);
      !started)
    return started.error().text;
  // Set after the start succeeded; on a failed start no answer would ever come to clear these
  // markers. The session's marker tells the rest of the editor, the panel's tells its own
  // commands.
  s.session.jobs.plan_output_running = true;
  w.order.running_order = true;
  // ImGui::GetTime needs a current context, so a call without one records 0.0 as the start.
  w.assistant.job_started = ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0;
  w.assistant.message.reset();
  return std::nullopt;
}

// Drops the run and clears the same three markers that the start sets. A draft or suggestion
// already in the panel stays untouched, and no notice is shown.
void cancel_plan_output_order(app::EditorState& s, OutputWorkspace& w) {
  ausgabe_ki::drop_output_order(w.output_run);
  s.session.jobs.plan_output_running = false;
  w.order.running_order = false;
  w.assistant.job_started.reset();
}

// Meant to be called repeatedly while an order runs; it returns at once when there is none. Its
// outcome is either a refusal in the message and status line or a new draft with its suggestion.
void take_plan_output_order(app::EditorState& s, OutputWorkspace& w) {
  // The panel's file commands, adoption and package read the running order from the panel's record.
  w.order.running_order = w.output_run.running();
  if (!w.order.running_order) return;
  const ausgabe::Meta current = ausgabe::ui::review_output_settings(w.order, s.document.model.meta);
  // The callback requests another repaint after the given delay, so polling goes on even when the
  // user gives no input that would draw a frame.
  auto taken = ausgabe_ki::take_output_order(
      w.output_run,
      s.session.local_model,
      current,
      s.document.items,
      s.document.model,
      [](std::chrono::milliseconds delay) { plattform::fenster::request_repaint_after(delay); });
  // An empty optional means that the answer is still pending, so the markers stay set and a later
  // call asks again.
  if (!taken) return;
  // Cleared before the answer is judged: a failed or outdated answer ends the job as well and must
  // not leave the model marked as busy.
  s.session.jobs.plan_output_running = false;
  w.order.running_order = false;
  w.assistant.job_started.reset();
  // The answer is made for the plan and settings it was sent with; a plan or settings edited meanwhile keep
  // the user's work, and a failure is told in the window and in the status line alike.
  std::optional<std::string> refused;
  // The failure has to be tested first, since the comparisons after it read value(), which a
  // failed result does not have.
  if (!*taken)
    refused = taken->error().text;
  else if (!app::same_drawing(taken->value().snapshot.first,
                              taken->value().snapshot.second,
                              s.document.model,
                              s.document.items) ||
           taken->value().base != current)
    refused = std::string(stale_output_text);
  if (refused) {
    // Copied here because the next line moves the text away.
    w.assistant.message = *refused;
    app::show_status_notice(s, std::move(*refused), 1);
    return;
  }
  // Draft and suggestion start out with the same settings. The draft is what the package button
  // and the package dialog look at; the suggestion blocks further orders, and once it is gone
  // show_output_workspace closes the proposal.
  w.order.draft = taken->value().meta;
  w.order.suggestion = taken->value().meta;
  w.order.order_text = std::move(taken->value().order);
  w.order.base_snapshot = std::move(taken->value().snapshot);
  w.assistant.proposal_open = true;
  // The proposal opens on the first page at full size.
  w.view = 0;
  w.checks.sheet_zoom = 1.0f;
  // The notice is needed just while the output view is hidden; otherwise the proposal is already
  // in sight.
  if (!s.view.views.plan_output_view)
    app::show_status_notice(s, "Die Planausgabe liegt zur Prüfung bereit. Mit P öffnen.", 0);
}

// Gives nullopt for a project without a file path. For a path such as "/plaene/haus.oplan" the
// result is "/plaene"; a bare file name has no parent and gives an empty path, not nullopt.
std::optional<std::filesystem::path> project_folder(const app::Document& s) {
  if (!s.current_file || s.current_file->path.empty()) return std::nullopt;
  return std::filesystem::path(s.current_file->path).parent_path();
}

// The step lies at 1200: a window 1199 wide gets a side panel of 303, one 1200 wide gets 333.
float output_side_width(float window_width) {
  return window_width < 1200 ? 303.0f : 333.0f;
}

void show_output_tabs_end(OutputWorkspace& w, const app::ProjectView& s, const ausgabe::Meta& shown) {
  // The tabs may already have used up the row, and the button must not receive a negative width.
  const float rest = std::max(0.0f, ImGui::GetContentRegionAvail().x);
  ausgabe::ui::show_output_package_button(rest,
                                          s.open_proposal.has_value(),
                                          w.order.draft ? w.order.draft : std::optional<ausgabe::Meta>{},
                                          shown,
                                          w.output_package_dialog_open);
}

// Translates a proposed file name back into the number of the command that proposed it. With a
// base name of "Haus", "Haus-Quantities.csv" gives 2, and "Haus-EG.pdf" gives 0 if "EG" labels the
// active storey. Any other name gives nullopt, including one whose project base name or active
// storey changed since the question.
std::optional<int> asked_output_file_kind(const std::string& name, const projekt::Book& model) {
  const std::string base = ausgabe::plan_base_name(model.meta) + "-";
  if (!name.starts_with(base)) return std::nullopt;
  // Cutting at base.size() is in range because the name was just found to start with base.
  const std::string_view part = std::string_view(name).substr(base.size());
  // These endings are compared in full, so they have to stay identical to the names the output
  // commands pass to the save dialog.
  static constexpr std::pair<int, std::string_view> fixed[] = {{1, "Rooms.csv"},
                                                               {2, "Quantities.csv"},
                                                               {3, "Openings.csv"},
                                                               {4, "Pruefung.txt"},
                                                               {5, "Modell.ifc"},
                                                               {6, "Alle.pdf"},
                                                               {7, "Layers.csv"}};
  for (const auto& [kind, file] : fixed)
    if (part == file) return kind;
  const std::size_t active = projekt::active_storey(model);
  if (part == gebaeude::storey_label(model, active) + ".pdf") return 0;
  return std::nullopt;
}

// Wraps the chooser's save dialog so that the proposed name is remembered. The returned function
// holds a reference to the workspace and must not outlive it.
ausgabeknoepfe::SaveFileDialog choose_output_file(app::EditorState& s, OutputWorkspace& w) {
  auto ask = dateiwahl::chooser_save_dialog(
      s.session.file_chooser, output_file_tag, "Ausgabedatei speichern", chooser_start(s.document));
  return [&w, ask](std::string_view filter,
                   std::string_view extension,
                   std::string_view name) -> std::optional<std::string> {
    auto path = ask(filter, extension, name);
    // No path yet means that the answer is still to come. take_output_file later needs this name
    // to find the command to repeat, because the path the user picks may be named differently.
    if (!path) w.asked_output_file = std::string(name);
    return path;
  };
}

// The answer is taken before the command runs again, so that a refusal then is shown once.
void take_output_file(app::EditorState& s, OutputWorkspace& w) {
  const auto path = dateiwahl::take_picked_file(s.session.file_chooser, output_file_tag);
  if (!path) return;
  // Resolved from the proposed name and not from the picked path, so the user is free to rename
  // the file.
  const auto kind = asked_output_file_kind(w.asked_output_file, s.document.model);
  // The IFC4 file was exported on its worker before the chooser was asked: that text is written.
  if (kind == 5) return ausgabe::ui::write_exported_ifc(s, w.reference, *path);
  // Runs the same command a second time with a dialog that returns the picked path at once, so the
  // output is made from the plan as it stands now.
  if (kind) ausgabe::ui::run_output_file_command(s, w.order, *kind, [&](auto, auto, auto) { return path; });
}

// First pass of the detail series: the returned dialog puts the question under its tag, and
// take_detail_series_file picks up the answer.
ausgabeknoepfe::SaveFileDialog choose_detail_series_file(app::EditorState& s) {
  return dateiwahl::chooser_save_dialog(
      s.session.file_chooser, detail_series_tag, "Detailserie als SVG ausgeben", chooser_start(s.document));
}

// Second pass: the series is prepared again from the current plan and selection before it is
// written, as no result of the first pass is kept.
void take_detail_series_file(app::EditorState& s) {
  if (const auto path = dateiwahl::take_picked_file(s.session.file_chooser, detail_series_tag))
    save_detail_series_svg(s, [&](auto, auto, auto) { return path; });
}

// First pass of the building section, answered through take_section_sheet_file.
ausgabeknoepfe::SaveFileDialog choose_section_sheet_file(app::EditorState& s) {
  return dateiwahl::chooser_save_dialog(
      s.session.file_chooser, section_sheet_tag, "Gebäudeschnitt speichern", chooser_start(s.document));
}

// Repeats the save with the picked path in place of a dialog, so the section is saved through the
// same function as on a direct call.
void take_section_sheet_file(app::EditorState& s) {
  if (const auto path = dateiwahl::take_picked_file(s.session.file_chooser, section_sheet_tag))
    querschnitt::save_building_section(s, [&](auto, auto, auto) { return path; });
}

// Asks for the plan book's PDF under its own tag; plan_book_pdf_file_chosen tells when an answer
// to it is there.
ausgabeknoepfe::SaveFileDialog choose_plan_book_pdf_file(app::EditorState& s) {
  return dateiwahl::chooser_save_dialog(
      s.session.file_chooser, plan_book_pdf_tag, "Planbuch als PDF speichern", chooser_start(s.document));
}

// Just looks at the chooser through a const session, so the answer remains there for whoever takes
// it.
bool plan_book_pdf_file_chosen(const app::Session& s) {
  return dateiwahl::chooser_answered(s.file_chooser, plan_book_pdf_tag);
}

// Serves both passes. In the first, the dialog puts the question and returns no path, so the
// function ends silently; in the second, the dialog returns the picked path and the file is
// written.
void save_detail_series_svg(app::EditorState& s, const ausgabeknoepfe::SaveFileDialog& save_dialog) {
  // An open detail focus takes precedence over the selection. With neither, the component is empty
  // and prepare_detail_series decides.
  const std::optional<std::uint32_t> component =
      s.project_view.detail_focus.open ? s.project_view.detail_focus.id : s.project_view.selection.item;
  auto sheet = detail_serie::prepare_detail_series(
      s.document.items, s.document.model, s.document.project_title, component);
  // Preparing comes before the dialog, so a series that cannot be made is reported without first
  // asking for a file.
  if (!sheet) return app::show_status_notice(s, sheet.error().text, 1);
  const std::optional<std::string> path = save_dialog("Detailserie", "svg", sheet->file_name);
  if (!path) return;
  if (auto written = dateien::write_file_atomically(*path, sheet->svg); !written)
    return app::show_status_notice(s, written.error().text, 1);
  app::show_status_notice(s, "Detailserie als SVG gespeichert · " + *path, 0);
}

// Draws one frame of the view. Both panels come first, then the chooser's answers are picked up,
// and the package dialog comes last. Wishes raised inside a panel are carried out after its End,
// so other windows are not opened in the middle of it.
void show_output_workspace(app::EditorState& s, Shell& shell, OutputWorkspace& w, float left, float top,
                           float bottom) {
  // Jumps to the first page once for each new order. The workspace refers to the order weakly, so
  // it does not keep it alive; while the same order is held, the comparison matches and the user's
  // page is left alone.
  if (const auto& held = shell.project->shell.account_output_order; held && w.account_order.lock() != held) {
    w.account_order = held;
    w.view = 0;
    w.checks.sheet_zoom = 1.0f;
  }
  // The exchange empties the request, so the tab is switched once and the user can leave it again.
  // It comes after the reset above, so a requested tab wins over the first page.
  if (auto tab = std::exchange(shell.project->shell.output_tab, std::nullopt)) w.view = int(*tab);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const float side = output_side_width(size.x), height = std::max(1.0f, bottom - top);
  constexpr ImGuiWindowFlags fixed =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  // Settings under review, used for the checks and pages of this frame. The package dialog further
  // down deliberately reads the project's own meta instead.
  const ausgabe::Meta shown = ausgabe::ui::review_output_settings(w.order, s.document.model.meta);
  const std::vector<ausgabe::Deviation> deviations =
      ausgabe_export::output_check_labels(s.document.items, s.document.model, shown);

  ImGui::SetNextWindowPos(ImVec2(left, top));
  // The panel fills what the side panel leaves free. With a window 1400 wide and left at 60, side
  // is 333 and the width is 1007, so the panel ends at 1067, exactly where the side panel starts.
  // The lower bound of 1 covers very narrow windows.
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, size.x - side - left), height));
  // The sheet's page stands on a darker ground than the check and list pages.
  ImGui::PushStyleColor(
      ImGuiCol_WindowBg,
      w.view == 0 ? look::col32(look::output_sheet_ground) : look::col32(look::pale_grey_blue));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(19, 14));
  const bool shown_open = ImGui::Begin("##ausgabe", nullptr, fixed | ImGuiWindowFlags_NoBringToFrontOnFocus);
  // Begin has already used both styles. Popping them here keeps padding and background from
  // reaching child windows and popups drawn inside.
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  // Begin may return false when nothing would be visible. The contents are skipped then, but End
  // below still has to run.
  if (shown_open) {
    // The status notice sits over this panel; unflagged, so the plan's next frame does not shift its view.
    const ImVec2 at = ImGui::GetWindowPos(), from = ImGui::GetWindowContentRegionMin(),
                 to = ImGui::GetWindowContentRegionMax();
    s.view.last_field_rect = {
        false, {at.x + from.x, at.y + from.y, at.x + to.x, at.y + to.y}, size.x, size.y};
    // The proposal is reviewed in the output panel; once it is adopted or discarded the order field returns.
    if (w.assistant.proposal_open && !w.order.suggestion) w.assistant.proposal_open = false;
    stuecke::output_order_panel(
        w.assistant,
        ImGui::GetContentRegionAvail().x,
        {},
        [&](const std::string& text) { return start_plan_output_order(s, w, text); },
        [&] {
          // Stops the job without a question; the order field can be used again afterwards.
          if (look::semi_choice_button(110, "Abbrechen", false).clicked) cancel_plan_output_order(s, w);
        },
        [&] { ausgabe::ui::discard_output_button(w.order); });
    if (w.assistant.message) ImGui::TextWrapped("%s", w.assistant.message->c_str());
    ImGui::Separator();
    // Remembered before output_tabs runs, since the tabs may change w.view. The page function
    // compares the two: going from 2 to 3 clears the row filter, staying on 3 keeps it.
    const int page_before = w.view;
    // The chosen tab's page; a page newly chosen starts without the old row filter.
    const auto page = [&] {
      if (w.view != page_before) w.checks.row_filter.clear();
      if (w.view == 5) {
        // The editor's chooser answers in a later frame; the reference is read when it does.
        constexpr const char* tag = "ifc-referenz";
        if (auto path = dateiwahl::take_picked_file(s.session.file_chooser, tag)) {
          // Adapts the answered path to the dialog signature that open_reference_model expects, so
          // nothing is asked a second time.
          const auto picked = [&](std::string_view, std::string_view) {
            return std::optional<std::string>(*path);
          };
          if (auto ok = ausgabe::ui::open_reference_model(w.reference, picked); !ok)
            app::show_status_notice(s, ok.error().text, 1);
        }
        const auto commands = [&] {
          ausgabe::ui::ifc_commands(
              s,
              w.order,
              w.reference,
              choose_output_file(s, w),
              [&s](std::string_view filter, std::string_view extension) -> std::optional<std::string> {
                dateiwahl::ask_for_file(s.session.file_chooser,
                                        tag,
                                        "Referenzmodell öffnen",
                                        {{std::string(filter), {std::string(extension)}}});
                return std::nullopt;
              });
        };
        ausgabe::ui::show_ifc_comparison_view(s, w.reference, shown, commands);
      } else
        ausgabe::ui::show_output_checks_panel(
            s,
            shell.calls,
            w.order,
            w.checks,
            w.view,
            shown,
            deviations,
            choose_output_file(s, w),
            [&shell](app::EditorState& st) { studio::storey_picker_ui(st, shell.calls); });
    };
    stuecke::output_tabs(
        w.view, deviations.size(), page, [&] { show_output_tabs_end(w, s.project_view, shown); });
  }
  ImGui::End();
  ausgabe::ui::show_target_correction(s, w.checks);  // a card's "Anpassen …" opens it
  // The flag is cleared before the window opens, so one click opens it once and not again in each
  // following frame.
  if (w.checks.room_book_requested) {
    w.checks.room_book_requested = false;
    raeume::open_room_book(s);
  }
  if (w.checks.plan_book_requested) {
    w.checks.plan_book_requested = false;
    open_plan_book_dialog(s, shell.project->held);
  }

  ImGui::SetNextWindowPos(ImVec2(size.x - side, top));
  ImGui::SetNextWindowSize(ImVec2(side, height));
  ImGui::PushStyleColor(ImGuiCol_Border, look::col32(look::border_grey));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
  // The button's result is kept until the side window and its styles are closed, and the adoption
  // is requested after that.
  bool adopt = false;
  if (ImGui::Begin("##ausgabe_seite", nullptr, fixed)) {
    ImGui::BeginChild("##ausgabe_formular", ImVec2(0, 0), false);
    adopt = ausgabe::ui::show_output_panel(s.document, w.order, w.view, w.identifier_window_open);
    ImGui::EndChild();
  }
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  // "Übernehmen" waits for the check of the capture originals like every output.
  if (adopt) request_release_output(s, shell.project->held, studio::AdoptPlan{});

  baustelle::show_object_identifiers_window(
      s.document.model, s.document.items, w.identifier_window_open, size.x, size.y);

  // Second pass of the package: the chooser has answered, so the folder function returns that
  // folder and the output goes out.
  if (const auto folder = dateiwahl::take_picked_file(s.session.file_chooser, package_folder_tag))
    finish_package_dialog(s, shell.project->held, w, [&](std::string_view) { return folder; });
  // Gets the wrapped dialog, so the name proposed for an IFC file is recorded and take_output_file
  // can recognise the answer.
  ausgabe::ui::poll_ifc_save(s, w.reference, choose_output_file(s, w));
  take_output_file(s, w);
  // The workspace's flag decides whether the dialog is open, and the popup follows it. Clearing
  // the flag without closing the popup, or the reverse, would let the two drift apart.
  if (w.output_package_dialog_open) {
    ImGui::OpenPopup("Ausgabepaket speichern");
    bool choose = false;
    if (ImGui::BeginPopupModal("Ausgabepaket speichern", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      // The package is labelled with the adopted data only, so a draft opened meanwhile is not what it shows.
      ausgabe::ui::show_output_package_dialog(
          w.output_package_dialog_open, s.document.model.meta, deviations.size(), choose);
      // A modal keeps Escape and clicks beside it to itself: both cancel, as "Abbrechen" does.
      const bool closing = !choose && !ImGui::IsWindowAppearing() &&
                           ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
                           (rahmen::clicked_beside_window() ||
                            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false));
      // The frame in which the dialog appears is left out, so the click that opened it does not
      // close it at once. The focus test leaves input meant for another window alone.
      if (closing) w.output_package_dialog_open = false;
      // Choosing a folder also closes the popup, which makes room for the chooser that is asked
      // after EndPopup.
      if (!w.output_package_dialog_open || choose) ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
    // First pass: the folder dialog puts the question under the package's tag, and the answer is
    // picked up above in a later frame.
    if (choose)
      finish_package_dialog(s,
                            shell.project->held,
                            w,
                            dateiwahl::chooser_folder_dialog(
                                s.session.file_chooser, package_folder_tag, chooser_start(s.document)));
  }
}

}  // namespace ortval::studio
