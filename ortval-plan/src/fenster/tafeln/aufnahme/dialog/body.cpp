/*
 * Draws the modal capture window anew each frame and turns clicks into changes of one dialog
 * state. A frame first polls the running job, then draws the header and the one panel that the
 * state calls for: progress, password, preview or browser. Preview and browser share the tab bar,
 * the lists and the detail panes, and differ in whether a study of the plan is handed along.
 * Selection, filter and viewer live in the dialog state and must be reset together when the list
 * beneath them changes. An assignment asked for in a detail pane is collected while drawing and
 * carried out afterwards.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/body.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/places.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/panes.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/places.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/field_book.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/file_detail.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

const ImVec4 muted = look::vec4(look::muted);

constexpr const char* kSeparator = "    ·    ";

// Secondary lines: 12 points in the muted colour.
void muted_text(const std::string& text) {
  stuecke::coloured_text(text, 12, look::muted);
}
void gap(float pixels) {
  ImGui::Dummy(ImVec2(0, pixels));
}

// Zero takes the plural: 0 gives "0 Orte", 1 gives "1 Ort".
std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Needs `pending_file` to be set, since the name shown is read from it unconditionally.
void show_password_prompt(CaptureDialogState& dialog, const CaptureWindowHost& host) {
  gap(8);
  stuecke::heading("Verschlüsselte Aufnahme öffnen", 19);
  muted_text(std::filesystem::path(*dialog.pending_file).filename().string());
  gap(12);
  muted_text("Kennwort der Sicherung");
  // Room for the longest password up front, so that the buffer is never moved and left behind unwiped.
  dialog.password.reserve(capture_password_max_chars * 4 + 1);
  // Focus is asked for once per prompt. Asking in each frame would pull the keyboard back into the
  // field and keep the user from moving on to the buttons.
  if (!dialog.password_focus_requested) {
    ImGui::SetKeyboardFocusHere();
    dialog.password_focus_requested = true;
  }
  ImGui::SetNextItemWidth(390);
  plattform::gui::text_field(
      "##kennwort", dialog.password, "", ImGuiInputTextFlags_Password, 0, capture_password_max_chars);
  // Leaving the field by Tab or a click also deactivates it, so the Enter key is checked in the
  // same frame to tell a submission from a mere change of focus.
  const bool entered = ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
  gap(10);
  if (look::button("Abbrechen")) {
    reset_capture_dialog(dialog);
    return;
  }
  ImGui::SameLine();
  if (look::semi_choice_button(0, "Vorschau öffnen", true).clicked || entered) {
    start_capture_open(dialog, host.jobs);
    return;
  }
  gap(8);
  muted_text(
      "Die Vorschau liest die verschlüsselte Inhaltsliste. Erst die Übernahme prüft die Originaldateien und "
      "legt "
      "sie lokal ab.");
}

// The tab bar and the search field; the summary line above them is the caller's.
void show_capture_header(CaptureDialogState& dialog, bool preview) {
  gap(4);
  // The position here is cast to `CaptureTab`, so the order of these labels must match the order
  // of the enumerators.
  const char* tabs[] = {"Orte", "Dateien", "Maße"};
  for (int k = 0; k < 3; ++k) {
    if (k) ImGui::SameLine();
    if (look::selectable(tabs[k], static_cast<int>(dialog.tab) == k, 0, ImGui::CalcTextSize(tabs[k]))) {
      dialog.tab = static_cast<CaptureTab>(k);
      // The row is an index into the list of the tab just left and would point at an unrelated
      // entry in the new one; filter and viewer belong to the old list too. Clicking the current
      // tab resets them as well.
      dialog.selected_row = 0;
      dialog.filter.clear();
      dialog.viewer.reset();
    }
  }
  // Leaves 8 pixels free within fixed limits: 200 available gives 192, 100 gives 115 and 400 gives
  // 260.
  ImGui::SetNextItemWidth(std::clamp(ImGui::GetContentRegionAvail().x - 8, 115.f, 260.f));
  if (plattform::gui::text_field("##aufnahme-suche", dialog.filter, "Suchen")) {
    dialog.selected_row = 0;
    dialog.viewer.reset();
  }
  if (preview)
    muted_text(
        "Übernahme ergänzt den Aufnahmestand. Zuordnungen zu Bauteilen erfolgen anschließend einzeln.");
  stuecke::spaced_separator(6);
}

// The rows in view of the list, each two lines; a click selects the row and drops the viewer.
void capture_list_rows(CaptureDialogState& dialog, const Manifest& manifest, bool files,
                       const std::vector<std::size_t>& rows, float height) {
  // The lowest bit tells the two lists apart, odd for files and even for measures, so the same
  // filter text yields different keys on the two tabs. Overflow in the doubling merely wraps, as
  // the type is unsigned.
  const std::uint64_t list_key = std::hash<std::string>{}(dialog.filter) * 2 + (files ? 1 : 0);
  rahmen::capture_file_list_pane(height, list_key, rows.size(), [&](std::size_t row) {
    // `row` counts the shown rows, `k` the manifest's entries. `selected_row` holds `k`: if the
    // filter leaves entries 4 and 9, a click on the second row stores 9, and the selection
    // survives a changed set of shown rows.
    const std::size_t k = rows[row];
    ImGui::PushID(static_cast<int>(k));
    if (zeilen::capture_list_row(capture_row_text(manifest, files, k), dialog.selected_row == k)) {
      dialog.selected_row = k;
      dialog.viewer.reset();
    }
    ImGui::PopID();
  });
}

// The file or measure list of the chosen tab beside the detail of its selected row; a selected row the
// filter hides gives way to the first shown.
void show_capture_lists(CaptureDialogState& dialog, const Manifest& manifest, float height,
                        const std::function<void(float list_width)>& detail) {
  // The filter is folded once here rather than for each row.
  const std::string folded = fold_name(dialog.filter);
  const bool files = dialog.tab == CaptureTab::files;
  const std::size_t n = files ? manifest.captures.size() : manifest.controls.size();
  std::vector<std::size_t> rows;
  for (std::size_t k = 0; k < n; ++k)
    if (row_matches_filter(folded, files, manifest, k)) rows.push_back(k);
  // Besides telling the user, this return guarantees that `rows.front()` below has an element. The
  // selection stays as it was.
  if (rows.empty()) return muted_text(files ? "Keine passenden Dateien." : "Keine passenden Maße.");
  if (std::find(rows.begin(), rows.end(), dialog.selected_row) == rows.end()) {
    dialog.selected_row = rows.front();
    dialog.viewer.reset();
  }
  // The list takes 38 percent of the width in whole pixels: 900 gives 342, and the detail gets the
  // rest.
  const float list = std::floor(ImGui::GetContentRegionAvail().x * 0.38f);
  std::optional<std::string> selected;
  // The prefix keeps file and measure keys from coinciding: a file is keyed by its id, a measure
  // by its position, so a file with id "3" gives "d3" and the measure at index 3 gives "m3".
  if (files && dialog.selected_row < manifest.captures.size())
    selected = "d" + manifest.captures[dialog.selected_row].id;
  else if (!files && dialog.selected_row < manifest.controls.size())
    selected = "m" + std::to_string(dialog.selected_row);
  // Each pane keeps its width; the list and detail pieces scroll inside their panes.
  rahmen::show_capture_import_panes(
      list,
      height,
      [&] { capture_list_rows(dialog, manifest, files, rows, height); },
      [&] {
        // The detail sizes its picture by the list column's width.
        rahmen::capture_detail_pane(height, selected, [&] {
          if (detail) detail(list);
        });
      });
}

// The list height: the screen height less the room of the dialog's other rows.
float capture_list_height(bool preview) {
  // The preview has more rows around the list and so gives up more. A screen 700 high leaves 350
  // in the preview and 402 in the browser; at 400 high both fall to the minimum of 146.
  return std::clamp(ImGui::GetIO().DisplaySize.y - (preview ? 350.f : 298.f), 146.f, 486.f);
}

}  // namespace

void show_place_list(const CaptureDialogState& dialog, const Manifest& manifest, float height) {
  ImGui::BeginChild("##aufnahme-orte", ImVec2(0, height));
  rahmen::capture_places_list(manifest, fold_name(dialog.filter), capture_place_summaries(manifest));
  ImGui::EndChild();
}

namespace {

void show_tab_content(CaptureDialogState& dialog, const Manifest& manifest, bool preview,
                      const std::function<void(float list_width)>& detail) {
  const float height = capture_list_height(preview);
  if (dialog.tab == CaptureTab::places) {
    show_place_list(dialog, manifest, height);
    return;
  }
  show_capture_lists(dialog, manifest, height, detail);
}

// Matches by id and revision alone, so the study found may still hold different data; the caller
// has to compare the contents itself. Empty entries in the list are skipped.
const Study* same_state(const app::Document& editor, const Manifest& manifest) {
  for (const auto& project : editor.model.media)
    if (project && project->data.id == manifest.id && project->data.revision == manifest.revision)
      return project.get();
  return nullptr;
}

void show_preview(CaptureDialogState& dialog, app::EditorState& editor, const CaptureWindowHost& host) {
  const Manifest& manifest = dialog.preview->manifest;
  stuecke::heading(manifest.name, 17);
  muted_text("R" + std::to_string(manifest.revision) + kSeparator + capture_summary(manifest));
  show_capture_header(dialog, true);
  show_tab_content(dialog, manifest, true, [&](float width) {
    if (dialog.tab == CaptureTab::measures) {
      // The detail function needs a place to write a request. This one is dropped at the end of
      // the call, so nothing asked for here is carried out.
      std::optional<PendingAssignment> none;  // the preview offers no assignment
      show_measure_detail(dialog, editor, manifest, nullptr, none);
    } else {
      show_capture_file_detail(dialog, editor, manifest, nullptr, width, {});
    }
  });
  stuecke::spaced_separator(6);
  const Study* existing = same_state(editor.document, manifest);
  // Three cases follow: no study with this id and revision, one with other data, and one with
  // equal data. Only the second blocks the transfer; the third still allows it, so that missing
  // originals can be restored.
  const bool differs = existing && !(existing->data == manifest);
  muted_text(
      !existing ? "Originale werden lokal im Ordner neben dem Modell unverschlüsselt abgelegt. Danach das "
                  "Modell speichern."
      : differs ? "Diese Revision ist mit anderem Inhalt vorhanden. Das Original bleibt erhalten."
                : "Dieser Stand ist schon vorhanden. Fehlende Originale können wiederhergestellt werden.");
  if (look::button("Verwerfen")) {
    // `manifest` refers into `dialog.preview`, so nothing after the reset may read it.
    reset_capture_dialog(dialog);
    return;
  }
  ImGui::SameLine();
  if (knoepfe::enabled_choice_button(!differs, existing ? "Originale prüfen" : "Belege übernehmen", 220, true)
          .clicked &&
      !differs)
    start_capture_transfer(dialog, editor.document, host.jobs);
}

// The local capture projects as "<name> · R<revision>"; a click takes that project.
void capture_state_list(CaptureDialogState& dialog, const Media& media) {
  // The index serves as the ImGui id because two projects may carry the same name and revision,
  // and equal labels would otherwise share one id.
  for (std::size_t i = 0; i < media.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(capture_project_label(media[i]->data).c_str(), i == dialog.selected_project))
      choose_capture_project(dialog, i);
    ImGui::PopID();
  }
}

void show_browser(CaptureDialogState& dialog, const app::EditorState& editor, const CaptureWindowHost& host,
                  std::optional<PendingAssignment>& pending) {
  const Media& media = editor.document.model.media;
  if (media.empty()) {
    gap(14);
    stuecke::heading("Vom Telefon ins Gebäudemodell", 18);
    gap(8);
    ImGui::TextUnformatted(
        "1    In der mobilen Erfassung unter Übergabe die verschlüsselte Sicherung erstellen.");
    ImGui::TextUnformatted("2    Die Datei mit der Endung .oaufnahme lokal auf diesen Rechner kopieren.");
    ImGui::TextUnformatted("3    Sicherung öffnen, Orte und Maße prüfen und die Belege übernehmen.");
    gap(12);
    muted_text("Belege werden vor einer Bauteilzuordnung überprüft. Es werden keine Aufnahmen versendet.");
    if (!app::saved_project_file(editor.document)) {
      gap(12);
      stuecke::coloured_text("Vor dem Import das Projekt als OPLAN speichern.", 14, look::teal);
    }
    gap(22);
    return;
  }
  // The list can become shorter than the remembered index: with 3 remembered and two projects
  // left, this gives 1. The subtraction cannot wrap, because an empty list has returned above.
  dialog.selected_project = std::min(dialog.selected_project, media.size() - 1);
  if (media.size() == 1) {
    stuecke::heading(capture_project_label(media.front()->data), 16);
  } else {
    ImGui::SetNextItemWidth(std::min(430.0f, ImGui::GetContentRegionAvail().x));
    // The choice is drawn before the manifest is fetched below, so a newly chosen project already
    // fills the rest of this frame.
    if (look::begin_combo("##Aufnahmestand",
                          capture_project_label(media[dialog.selected_project]->data).c_str())) {
      capture_state_list(dialog, media);
      ImGui::EndCombo();
    }
  }
  const Manifest& manifest = media[dialog.selected_project]->data;
  muted_text(capture_summary(manifest));
  show_capture_header(dialog, false);
  const Study* project = media[dialog.selected_project].get();
  show_tab_content(dialog, manifest, false, [&](float width) {
    if (dialog.tab == CaptureTab::measures)
      show_measure_detail(dialog, editor, manifest, project, pending);
    else
      show_capture_file_detail(dialog,
                               editor,
                               manifest,
                               project,
                               width,
                               {host.jobs, host.decode, host.choose_original_target, host.draw_picture});
  });
}

// The heading and, in the browser state, "Sicherung öffnen …" and "Belege prüfen".
void capture_dialog_header(CaptureDialogState& dialog, app::EditorState& editor,
                           const CaptureWindowHost& host) {
  stuecke::heading("Aufnahmen", 21);
  const CapturePanel panel = capture_panel(dialog);
  if (panel == CapturePanel::browser) {
    // Both buttons at the right end of the row.
    const bool checks = !editor.document.model.media.empty();
    const float pad = 2 * ImGui::GetStyle().FramePadding.x;
    // The width is worked out before the button exists, hence with the font `semi`, or the current
    // one if that is not loaded. A different font would shift the buttons away from the right
    // edge.
    ImFont* semi = plattform::gui::fonts().semi;
    ImFont* font = semi ? semi : ImGui::GetFont();
    float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, "Sicherung öffnen …").x + pad;
    if (checks) width += ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize("Belege prüfen").x + pad;
    // The cursor position is the lower limit, so that in a narrow window the computed place cannot
    // fall left of the row's start.
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));
    if (look::semi_choice_button(0, "Sicherung öffnen …", true).clicked) {
      // A plan without a file is saved first: the originals go into the depot beside the plan file.
      if (!app::saved_project_file(editor.document) &&
          !(host.save_plan && host.save_plan() && app::saved_project_file(editor.document))) {
        // Reached as well when `save_plan` reports success but the document still has no file,
        // since the file is looked up again after saving.
        set_dialog_message(dialog, "Das Modell zuerst als OPLAN speichern.", true);
      } else if (host.choose_capture_file) {
        if (auto chosen = host.choose_capture_file()) {
          // Reset only once a file was really chosen, so cancelling the chooser keeps the current
          // state. The path is stored after the reset, which could otherwise clear it.
          reset_capture_dialog(dialog);
          dialog.pending_file = std::move(*chosen);
        }
      }
    }
    if (checks) {
      ImGui::SameLine();
      if (look::button("Belege prüfen")) start_evidence_check(dialog, editor, host.jobs);
    }
  }
}

}  // namespace

std::string capture_summary(const Manifest& m) {
  // The sum sticks at the largest value instead of wrapping. With 10 left to the maximum, a
  // capture of 11 bytes sets the maximum, and later captures leave it there.
  std::uint64_t bytes = 0;
  for (const Capture& c : m.captures) bytes = c.bytes > UINT64_MAX - bytes ? UINT64_MAX : bytes + c.bytes;
  return counted(m.areas.size(), "Ort", "Orte") + kSeparator + counted(m.captures.size(), "Beleg", "Belege") +
         kSeparator + counted(m.controls.size(), "Maß", "Maße") + kSeparator + format_byte_size(bytes);
}

std::string capture_project_label(const Manifest& manifest) {
  return manifest.name + " · R" + std::to_string(manifest.revision);
}

// Choosing the current project again keeps filter and row. For another project they are cleared,
// because the row is an index into the previous manifest.
void choose_capture_project(CaptureDialogState& dialog, std::size_t index) {
  if (index == dialog.selected_project) return;
  dialog.selected_project = index;
  dialog.selected_row = 0;
  dialog.filter.clear();
  dialog.viewer.reset();
}

// Counts by area id. Two captures of one known side and one of unknown side in the same area give
// `files` 3 and `sides_with_evidence` 1. An area with neither capture nor measure gets no entry.
rahmen::PlaceSummaries capture_place_summaries(const Manifest& manifest) {
  rahmen::PlaceSummaries out;
  std::map<std::string, std::set<CaptureSide>> sides;
  for (const Capture& c : manifest.captures) {
    ++out[c.area].files;
    if (c.side != CaptureSide::unknown) sides[c.area].insert(c.side);
  }
  for (const Measure& m : manifest.controls) ++out[m.area].measures;
  for (const auto& [place, seen] : sides) out[place].sides_with_evidence = seen.size();
  return out;
}

// `index` must lie within the list that `files` selects; it is not checked here. The line break
// separates the two lines of a list row.
std::string capture_row_text(const Manifest& m, bool files, std::size_t index) {
  if (files) {
    const Capture& c = m.captures[index];
    return c.name + "\n" + capture_side_label(c.side) + "  ·  " + format_byte_size(c.bytes);
  }
  const Measure& x = m.controls[index];
  return x.a + " – " + x.b + "\n" + grundlage::text::decimal_comma(x.mm, 2) + " mm  ·  " +
         capture_role_label(x.role);
}

CaptureAnswer show_capture_dialog_body(CaptureDialogState& dialog, app::EditorState& editor,
                                       const CaptureWindowHost& host) {
  capture_dialog_header(dialog, editor, host);
  stuecke::spaced_separator(6);
  // The panel is determined after the header was drawn, since choosing a file there already
  // changes the state for this frame.
  switch (capture_panel(dialog)) {
    case CapturePanel::busy: {
      stuecke::coloured_text(dialog.job->status, 16, look::text_navy);
      const grundlage::CancelState& progress = *dialog.job->job.cancel_flag();
      // A total of zero means there is nothing to measure against yet, so the spinner is shown and
      // the division below is avoided. The counters are read separately while the job may be
      // running, which is why `done` is capped at the total.
      const std::uint64_t total = progress.total.load(std::memory_order_relaxed);
      if (total > 0) {
        const std::uint64_t done = std::min(progress.done.load(std::memory_order_relaxed), total);
        const std::string text = format_byte_size(done) + " von " + format_byte_size(total);
        ImGui::ProgressBar(static_cast<float>(static_cast<double>(done) / static_cast<double>(total)),
                           ImVec2(-1, 0),
                           text.c_str());
      } else {
        stuecke::spinner(8);
      }
      if (look::semi_choice_button(0, "Abbrechen", false).clicked) dialog.job->job.cancel();
      break;
    }
    case CapturePanel::password:
      show_password_prompt(dialog, host);
      break;
    case CapturePanel::preview:
      show_preview(dialog, editor, host);
      break;
    case CapturePanel::browser: {
      std::optional<PendingAssignment> pending;
      show_browser(dialog, editor, host, pending);
      // Carried out after drawing, so the detail never sees a half-changed field book.
      if (pending) {
        if (auto added = add_measure_to_field_book(dialog, editor, pending->row, pending->number); added)
          set_dialog_message(dialog,
                             "Eine Messung für #" + std::to_string(pending->number) +
                                 " im Feldbuch ergänzt. Projekt speichern.",
                             false);
        else
          set_dialog_message(dialog, added.error().text, true);
      }
      break;
    }
  }
  if (!dialog.message.empty())
    stuecke::coloured_text(dialog.message, 13, dialog.message_is_error ? look::warning_red : look::teal);
  // Asked afresh, because the panel just drawn may have started a job or reset the dialog. The
  // closing buttons belong to the browser state alone.
  if (capture_panel(dialog) != CapturePanel::browser) return CaptureAnswer::none;
  stuecke::spaced_separator(6);
  if (look::semi_choice_button(0, "Zum Feldbuch", false).clicked) return CaptureAnswer::to_field_book;
  constexpr float close_width = 124;
  // At the right edge, yet never over "Zum Feldbuch" in a narrow window.
  const float after = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetStyle().ItemSpacing.x;
  ImGui::SameLine(std::max(after, ImGui::GetContentRegionMax().x - close_width));
  if (look::semi_choice_button(close_width, "Schließen", false).clicked) return CaptureAnswer::close;
  return CaptureAnswer::none;
}

// True only when the window closed by "Zum Feldbuch", so that the caller can open the field book;
// every other outcome returns false.
bool show_capture_dialog(CaptureDialogState& dialog, app::EditorState& editor,
                         const CaptureWindowHost& host) {
  if (!dialog.open) return false;
  // Polled before drawing, so that a job that has just finished is reflected in this same frame.
  if (auto error = poll_capture_job(dialog, editor, host.jobs))
    set_dialog_message(dialog, std::move(*error), true);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Keeps 36 pixels free on each side within limits: a display 800 wide gives 728, one 1280 wide
  // gives 1020. The height of 0 below lets ImGui fit it to the content.
  const float width = std::clamp(display.x - 72, 530.f, 1020.f);
  ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Always);
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  rahmen::open_modal_in_turn("Lokale Aufnahmeprojekte");
  // ImGui clears this when the close button in the title bar is clicked, so that way out joins
  // Escape and the click beside the window.
  bool keep = true;
  CaptureAnswer answer = CaptureAnswer::none;
  if (ImGui::BeginPopupModal("Lokale Aufnahmeprojekte", &keep, ImGuiWindowFlags_NoSavedSettings)) {
    answer = show_capture_dialog_body(dialog, editor, host);
    // Escape while it is the topmost window, or a click on the darkened background.
    if (rahmen::escape_steps_back() ||
        (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && rahmen::clicked_beside_window()))
      keep = false;
    ImGui::EndPopup();
  }
  // These ways out exist in every panel, even while a job runs, so they only request the close. An
  // answer comes from the browser state alone and closes directly below. If both occur in one
  // frame, the request wins and the answer is dropped.
  if (!keep) {
    request_capture_close(dialog);
    return false;
  }
  if (answer != CaptureAnswer::none) {
    close_capture_dialog(dialog);
    return answer == CaptureAnswer::to_field_book;
  }
  return false;
}

}  // namespace ortval::aufnahme
