// The page "Punktpaare": the pair list toolbar, the editor of the selected pair, and the report and
// sample point list written for people outside the program.
#include <imgui.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/laserscan/punktliste/punktliste.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/eingabe.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/rows.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan {
namespace {

using duzurazoruz::passung::Mark;
using duzurazoruz::passung::Report;
using duzurazoruz::passung::Rigid;
using duzurazoruz::passung::Role;

const ImVec4 muted_colour = look::vec4(look::muted);
// The session's file chooser serves several questions. Asking and taking use the same tag, so a
// picked point list is not mistaken for a report folder.
constexpr const char* kCsvTag = "laserscan-punktliste";
constexpr const char* kReportFolderTag = "laserscan-bericht";

// Font push and pop hang on the same test, which keeps ImGui's font stack balanced when no small
// font is loaded. The text goes through "%s", so a percent sign in it is printed and not read as a
// format.
void muted(const char* text) {
  if (plattform::gui::fonts().small) ImGui::PushFont(plattform::gui::fonts().small);
  ImGui::PushStyleColor(ImGuiCol_Text, muted_colour);
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
  if (plattform::gui::fonts().small) ImGui::PopFont();
}

// The pose of the fit's last sweep. Without a fit, or with one that has no sweeps, a pose with
// ones on the rotation's diagonal stands in, so callers need no case of their own.
Rigid current_pose(const std::optional<Report>& fit) {
  if (fit && !fit->sweeps.empty()) return fit->sweeps.back().pose;
  Rigid id;
  for (int i = 0; i < 3; ++i) id.rotation[i][i] = 1;
  return id;
}

// The pairs changed: the fit is stale and the check panel closes.
void pairs_changed(ScanDialogState& d) {
  d.workspace.fit.reset();
  d.check_open = false;
  // Marks the workspace as unsaved, so a job that would replace it is parked behind a question
  // first.
  d.changed = true;
  d.pick.raw = false;
}

// Returns nothing, so the void functions below can report and leave in one statement, `return
// fail_status(...)`.
void fail_status(ScanDialogState& d, std::string text) {
  d.status = std::move(text);
  d.status_is_warning = true;
}

}  // namespace

// With fewer than kMaxMarks pairs at most 255 names are taken, so one of M1 to M256 is free and
// the loop always appends. With M1 and M3 present the new pair is M2, placed at the end of the
// list and not between them. A full list leaves everything as it was.
void add_point_pair(ScanDialogState& d) {
  auto& marks = d.workspace.marks;
  if (marks.size() >= kMaxMarks) return;
  for (std::size_t n = 1; n <= kMaxMarks; ++n) {
    const std::string name = "M" + std::to_string(n);
    if (std::any_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.id == name; })) continue;
    marks.push_back(Mark{name, Role::anchor, {0, 0, 0}, {0, 0, 0}});
    break;
  }
  d.selected_mark = marks.size() - 1;
  pairs_changed(d);
  d.status.clear();
}

// The text is parsed completely before the workspace is touched, so a refused list leaves the
// marks, the selection and the fit as they were.
void load_point_pairs_text(ScanDialogState& d, std::string_view text) {
  auto marks = read_control_point_pairs_csv(text);
  if (!marks) return fail_status(d, marks.error().text);
  d.workspace.marks = std::move(*marks);
  d.selected_mark = 0;
  pairs_changed(d);
  d.status = "Punktliste geladen. Zuordnung A und B prüfen.";
  d.status_is_warning = false;
}

void load_point_pairs_file(ScanDialogState& d, const std::string& path) {
  auto file = dateien::open_regular_local_file(path);
  if (!file) return fail_status(d, file.error().text);
  // One byte past the reader's limit, so that a longer file fails the reader's size check.
  std::string text(kMarkListBytes + 1, '\0');
  std::size_t at = 0;
  // read may deliver fewer bytes than asked for, so the loop goes on until the end of the file or
  // a full buffer. A call interrupted by a signal is repeated; other errors end the load before
  // any mark is replaced.
  while (at < text.size()) {
    const ssize_t n = ::read(file->fd(), text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail_status(d, grundlage::system_error_text(errno));
    if (n == 0) break;
    at += static_cast<std::size_t>(n);
  }
  text.resize(at);
  if (!grundlage::text::valid_utf8(text)) return fail_status(d, "stream did not contain valid UTF-8");
  load_point_pairs_text(d, text);
}

void pair_list_toolbar(ScanDialogState& d, app::Session& state) {
  if (look::button("CSV laden …"))
    dateiwahl::ask_for_file(
        state.file_chooser, kCsvTag, "Punktliste laden", {app::ChooserFilter{"Punktliste", {"csv", "txt"}}});
  // The chooser answers in a later frame than the click, so the toolbar asks for a picked path
  // each time it is drawn. This stands before the panes, which then already show the loaded list.
  if (auto path = dateiwahl::take_picked_file(state.file_chooser, kCsvTag)) load_point_pairs_file(d, *path);
  ImGui::SameLine();
  if (look::button("Vorlage …")) ask_registration_report_folder(d, state, true);
  ImGui::SameLine();
  // Kept in a constant because the click may fill the list: with 255 pairs the button adds the
  // 256th, and testing the size again afterwards would call EndDisabled without its BeginDisabled.
  const bool room = d.workspace.marks.size() < kMaxMarks;
  if (!room) ImGui::BeginDisabled();
  if (look::button("+ Punktpaar")) add_point_pair(d);
  if (!room) ImGui::EndDisabled();
  ImGui::SameLine();
  muted("Alle Werte in Metern");
}

namespace {

// Name, role and removal of one pair.
void pair_header_row(Mark& mark, PairEdit& edit) {
  // 24 characters, not bytes: a byte buffer would cut a longer name inside a character.
  ImGui::SetNextItemWidth(68);
  if (plattform::gui::text_field("##name", mark.id, "", 0, 0, 24)) edit.changed = true;
  ImGui::SameLine();
  if (look::radio_button("Passpunkt", mark.role == Role::anchor))
    mark.role = Role::anchor, edit.changed = true;
  ImGui::SameLine();
  if (look::radio_button("Kontrolle", mark.role == Role::check)) mark.role = Role::check, edit.changed = true;
  ImGui::SameLine();
  if (look::button("Entfernen")) edit.remove = true;
}

// The scan's title and its pick button.
void pair_point_row_title(Slot slot, PairEdit& edit) {
  const bool a = slot == Slot::a;
  stuecke::heading(a ? "A · Bezug" : "B · Einpassen", 14, look::text_navy);
  ImGui::SameLine();
  if (look::button(a ? "In A wählen" : "In B wählen")) edit.pick = slot;
}

}  // namespace

// Fields write directly into the mark; `edit` only records that something changed, or that a pick
// or removal was asked for. apply_pair_edit draws the consequences after the drawing is done.
void pair_editor(Mark& mark, const std::optional<Report>& fit, PairEdit& edit) {
  pair_header_row(mark, edit);
  for (Slot slot : {Slot::a, Slot::b}) {
    ImGui::Dummy(ImVec2(0, 6));
    // Both rows use the same field ids "##X", "##Y" and "##Z"; the pushed id keeps the fields of A
    // and B apart for ImGui.
    ImGui::PushID(slot == Slot::a ? "A" : "B");
    pair_point_row_title(slot, edit);
    if (xyz_value_row(slot == Slot::a ? mark.target : mark.source)) edit.changed = true;
    ImGui::PopID();
  }
  ImGui::Dummy(ImVec2(0, 8));
  // After an edit in this frame the fit still holds the pose computed from the old values, as it
  // is dropped only in apply_pair_edit. The distance is therefore left out until a new fit exists.
  if (fit && !edit.changed) {
    const double mm = duzurazoruz::passung::mark_residual_mm(mark, current_pose(fit));
    // The offset is in metres and shown in millimetres: 0.0125 appears as 12,50. The heading above
    // turns red only beyond 20 mm, with a tiny margin so that rounding in the arithmetic does not
    // colour a distance of exactly 20.
    const auto r = duzurazoruz::passung::mark_offset(mark, current_pose(fit));
    char text[160];
    std::snprintf(text, sizeof text, "Abstand %s mm", grundlage::text::decimal_comma(mm, 2).c_str());
    stuecke::heading(text, 15, mm > 20.000001 ? look::warning_red : look::teal);
    std::snprintf(text,
                  sizeof text,
                  "B nach A   ΔX %s   ΔY %s   ΔZ %s mm",
                  grundlage::text::decimal_comma(r[0] * 1000, 2).c_str(),
                  grundlage::text::decimal_comma(r[1] * 1000, 2).c_str(),
                  grundlage::text::decimal_comma(r[2] * 1000, 2).c_str());
    muted(text);
  }
  muted(mark.role == Role::check ? "Diese Messung prüft die Lage und bleibt aus der Berechnung heraus."
                                 : "Dieser Punkt bestimmt die Einpassung mit.");
}

void selected_pair_panel(ScanDialogState& d, float height, PairEdit& edit) {
  auto& marks = d.workspace.marks;
  if (marks.empty()) {
    stuecke::heading("Gemeinsame Punkte festlegen", 17, look::text_navy);
    muted(
        "Wähle mindestens drei räumlich verteilte Stellen, die auf beiden Scans erkennbar sind. Für die "
        "Kontrolle "
        "zwei weitere Stellen separat erfassen.");
    return;
  }
  // The stored selection can be missing or lie past the end after the list was replaced, so it is
  // clamped and written back: index 5 with three pairs becomes 2. The return for an empty list has
  // to come first, since size() - 1 would wrap around there.
  std::size_t& selected = d.selected_mark.emplace(std::min(d.selected_mark.value_or(0), marks.size() - 1));
  // As tall as the list pane beside it, inside the frame of the pairs panel: with the frame's 6 points above
  // and below, a scroll area of the page height less 40 would run the frame past the page's lower edge.
  ImGui::BeginChild(
      "punktpaar",
      ImVec2(std::max(1.0f, ImGui::GetContentRegionAvail().x - 8), std::max(40.0f, height - 46)),
      false);
  pair_editor(marks[selected], d.workspace.fit, edit);
  // ImGui wants EndChild after each BeginChild, whatever BeginChild returned.
  ImGui::EndChild();
}

void apply_pair_edit(ScanDialogState& d, const PairEdit& edit) {
  // A pick leads to the view page with a fresh PickView showing only the wanted scan. `raw` shows
  // B in its own coordinates, the ones in which the mark's source point is stored.
  if (edit.pick) {
    d.page = ScanPage::view;
    d.values_open = false;
    d.pick = PickView{};
    d.pick.shown = *edit.pick == Slot::a ? 0 : 1;
    d.pick.pick_target = d.pick.shown;
    d.pick.raw = true;
  }
  auto& marks = d.workspace.marks;
  if (edit.remove && d.selected_mark && *d.selected_mark < marks.size()) {
    const std::size_t at = *d.selected_mark;
    marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(at));
    // The selection moves to the pair before the removed one: removing index 2 selects 1. Removing
    // index 0 keeps 0, which is then the former second pair, or nothing in an emptied list, where
    // the panel returns before using the index.
    d.selected_mark = at > 0 ? at - 1 : 0;
  }
  if (edit.changed || edit.remove) {
    pairs_changed(d);
    d.status.clear();
  }
}

void show_point_pairs_page(ScanDialogState& d, app::Session& state, float height) {
  pair_list_toolbar(d, state);
  // Collects what the panel reports and is applied only after both panes are drawn. Removing a
  // pair while the panel is still drawing would invalidate its reference into the marks.
  PairEdit edit;
  rahmen::scan_pair_columns(
      height,
      [&] { show_mark_rows(d.workspace.marks, d.selected_mark, d.workspace.fit); },
      [&] { selected_pair_panel(d, height, edit); });
  apply_pair_edit(d, edit);
}

// All files are built in memory before anything is published, so a station that gives no report
// leaves no folder behind. Each failure ends in the status line.
void write_registration_report_or_template(ScanDialogState& d, bool template_choice,
                                           const std::string& parent) {
  std::vector<studio::paket::PackageFile> files;
  if (template_choice) {
    std::string csv;
    // The template holds the example station's marks, not those of the open workspace, so it also
    // works with an empty pair list.
    write_mark_list_csv(csv, example_station_marks());
    files.push_back({"Punktliste.csv", std::move(csv)});
  } else {
    // Built again although the question already tested it: frames pass while the chooser is open,
    // and the workspace may have changed since.
    auto link = build_scan_state_record(d.workspace);
    if (!link) return fail_status(d, link.error().text);
    auto report = write_station_report_files(*link);
    if (!report) return fail_status(d, report.error().text);
    for (auto& [name, bytes] : *report) files.push_back({name, bytes});
  }
  auto published =
      studio::paket::publish_file_package(parent, template_choice ? "Punktvorlage" : "Einpassung", files);
  if (!published) return fail_status(d, published.error().text);
  d.status = template_choice ? "Punktliste mit Beispieldaten gespeichert · " + *published +
                                   ". Durch eigene Messwerte ersetzen."
                             : "Prüfbericht gespeichert · " + *published;
  d.status_is_warning = false;
}

void ask_registration_report_folder(ScanDialogState& d, app::Session& session, bool template_choice) {
  // A report that cannot be built is refused before any folder is asked for.
  if (!template_choice) {
    auto link = build_scan_state_record(d.workspace);
    if (!link) return fail_status(d, link.error().text);
    if (auto report = write_station_report_files(*link); !report) return fail_status(d, report.error().text);
  }
  // Three states: none means no question is open, false waits for the report's folder and true for
  // the template's. A stored false is thus still a pending question.
  d.report_folder_for = template_choice;
  dateiwahl::ask_for_folder(
      session.file_chooser,
      kReportFolderTag,
      "Zielordner",
      session.last_project_path ? plattform::parent_folder(*session.last_project_path) : std::string());
}

// Meant to be called repeatedly while the question is open. A picked folder writes the files, a
// closed chooser without a folder ends the question, and an open chooser leaves it pending.
void take_registration_report_folder(ScanDialogState& d, app::Session& session) {
  if (!d.report_folder_for) return;
  if (auto folder = dateiwahl::take_picked_file(session.file_chooser, kReportFolderTag)) {
    // Read before the reset, which empties the optional. The reset comes before the writing, so a
    // failed write does not leave the question pending.
    const bool template_choice = *d.report_folder_for;
    d.report_folder_for.reset();
    write_registration_report_or_template(d, template_choice, *folder);
  } else if (!session.file_chooser.open) {
    d.report_folder_for.reset();  // cancelled: the status stays as it was
  }
}

}  // namespace ortval::laserscan
