/*
 * Keeps a working copy of the survey system beside its point list as text, and leaves the project
 * alone until adopt_survey_system commits a changed clone of the model. The text leads: actions
 * that need current pairs parse it first, and a text that does not read leaves the former pairs in
 * place. Placement, residuals and converter then work on that copy. For the review step the state
 * is lent to the survey pieces and taken back afterwards, with the two list texts moved rather
 * than copied.
 */
#include "ortval-plan/src/fenster/tafeln/vermessung/dialog/state.hpp"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/vermessung/fit.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::vermessung {
namespace {

// 1 MiB, that is 1024 × 1024 bytes, the bound named in the message for unsuitable files.
constexpr std::size_t kListLimit = 1'048'576;

}  // namespace

// Also the baseline survey_system_differs uses for a project without a reference, so a freshly
// opened window counts as unchanged only while both start from these same values.
System empty_survey_system() {
  System s;
  s.placement.local = {0, 0, 0};
  s.placement.grid = {0, 0, 0};
  s.placement.angle = 0;
  s.placement.scale = 1;
  s.source = SystemSource::manual;
  return s;
}

SurveyDialogState survey_system_dialog_state(const std::optional<System>& project_system) {
  SurveyDialogState s;
  s.system = project_system ? *project_system : empty_survey_system();
  // Stays empty for a project without a reference, whereas `system` then holds the empty one.
  s.opening_system = project_system;
  s.point_text = write_point_list_csv(s.system);
  // Both texts start from the same output, so any difference later comes from an edit or a load.
  s.opening_text = s.point_text;
  s.open = true;
  s.example = s.system.source == SystemSource::example;
  return s;
}

// The returned state is a separate working copy; the editor is only read.
grundlage::Result<SurveyDialogState> open_survey_window(const app::EditorState& editor) {
  if (editor.project_view.assistant_order || editor.project_view.open_proposal)
    return grundlage::fail("Zuerst den Planungsauftrag abschließen.");
  return survey_system_dialog_state(editor.document.model.coordinates);
}

namespace {
bool survey_system_differs(const SurveyDialogState& s) {
  return !(s.system == (s.opening_system ? *s.opening_system : empty_survey_system()));
}
}  // namespace

bool survey_inputs_changed(const SurveyDialogState& s) {
  if (!s.open) return false;
  // The text is compared as typed, not by its meaning: an added blank counts as a change even if
  // the pairs read the same. A begun removal counts without any edit.
  if (s.removal || s.point_text != s.opening_text) return true;
  return survey_system_differs(s);
}

grundlage::Result<void> apply_point_list_text(SurveyDialogState& s) {
  // Passing the state together with its own text is possible because the reader writes only the
  // pairs, never `point_text`.
  return read_typed_point_list(s, s.point_text);
}

void set_survey_status(SurveyDialogState& s, std::string text, bool error) {
  s.status = std::move(text);
  s.status_is_error = error;
}

// The opening system and opening text stay untouched, so the loaded example is measured against
// what the window opened with and cannot be dismissed unnoticed when it differs.
void load_survey_example(SurveyDialogState& s) {
  s.system = example_survey_system();
  s.point_text = write_point_list_csv(s.system);
  s.tab = SurveyTab::reference;
  s.residual_row = 0;
  s.example = true;
  set_survey_status(
      s, "Synthetische Messreihe. Für ein reales Bauvorhaben die eigene Vermessung eintragen.", false);
}

std::string format_survey_decimal(double value, int decimals) {
  return grundlage::text::decimal_comma(value, decimals);
}

std::string format_grid_triple(const Triple& t) {
  // Semicolons part the values because the comma is already the decimal sign.
  return format_survey_decimal(t[0], 6) + ";" + format_survey_decimal(t[1], 6) + ";" +
         format_survey_decimal(t[2], 6);
}

// Takes the largest deviation, not a mean, separately for position and height. A residual of 3, 4
// and -2 mm gives 5 mm horizontally and 2 mm in height. A role without pairs leaves everything at
// zero.
RoleStats role_residual_stats(const System& system, PairRole role) {
  RoleStats out;
  for (const Pair& pair : system.pairs) {
    if (pair.role != role) continue;
    ++out.count;
    const Triple r = pair_residual_mm(system.placement, pair);
    const double lage = std::hypot(r[0], r[1]), height = std::abs(r[2]);
    if (lage > out.max_horizontal_mm) out.max_horizontal_mm = lage;  // NaN compares false and is passed over
    if (height > out.max_height_mm) out.max_height_mm = height;
  }
  return out;
}

std::array<std::string, 9> survey_summary_texts(const System& system) {
  // The local zero point carried through the placement. It equals `placement.grid` only when the
  // placement's local anchor is itself zero.
  const Triple origin = grid_from_local(system.placement, {0, 0, 0});
  return {system.crs,
          system.height,
          format_survey_decimal(origin[0], 3),
          format_survey_decimal(origin[1], 3),
          format_survey_decimal(origin[2], 3),
          format_survey_decimal(system.placement.angle, 6) + "°",
          format_survey_decimal(system.placement.scale, 9),
          system.convergence ? format_survey_decimal(*system.convergence, 6) + "°" : "Unbekannt",
          std::to_string(system.pairs.size()) + " Punkte"};
}

// `expected` is the reference the caller started from, and two empty ones count as equal, so a
// first entry passes with none. All refusals before the commit leave the document as it was.
grundlage::Result<void> adopt_survey_system(app::EditorState& editor, const std::optional<System>& expected,
                                            std::optional<System> next) {
  if (!(editor.document.model.coordinates == expected) || editor.project_view.assistant_order ||
      editor.project_view.open_proposal)
    return grundlage::fail(
        "Der Projektbezug hat sich geändert oder eine Planänderung ist offen. Neu prüfen.");
  if (next)
    if (auto ok = normalize_survey_system(*next); !ok) return ok;
  // The change is made on a clone and handed over whole, with the items unchanged, so the current
  // model is never half altered.
  projekt::Book changed = gebaeude::clone_model(editor.document.model);
  changed.coordinates = std::move(next);
  return app::commit_model_change(editor, editor.document.items, std::move(changed), false);
}

void choose_survey_tab(SurveyDialogState& s, SurveyTab tab) {
  // Leaving the point list needs a text that reads; otherwise the tab stays and the error is
  // shown. This keeps the other pages from showing pairs that no longer match the text.
  if (s.tab == SurveyTab::points)
    if (auto ok = apply_point_list_text(s); !ok) return set_survey_status(s, ok.error().text, true);
  s.tab = tab;
  set_survey_status(s, {}, false);
}

// After this call the state's status and both list texts are moved from and must not be read until
// return_survey_dialog has put them back. `system_differs` is worked out from the system alone and
// travels one way only.
stuecke::SurveyDialog lend_survey_dialog(SurveyDialogState& s) {
  stuecke::SurveyDialog d;
  d.open = s.open;
  d.confirm_step = s.check_page;
  d.removal = s.removal;
  d.message = std::move(s.status);
  d.message_shown = s.status_is_error;
  d.system_differs = survey_system_differs(s);
  d.typed_list = std::move(s.point_text);
  d.stored_list = std::move(s.opening_text);
  return d;
}

void return_survey_dialog(SurveyDialogState& s, stuecke::SurveyDialog d) {
  s.open = d.open;
  s.check_page = d.confirm_step;
  s.removal = d.removal;
  s.status = std::move(d.message);
  s.status_is_error = d.message_shown;
  s.point_text = std::move(d.typed_list);
  s.opening_text = std::move(d.stored_list);
}

// The pairs are replaced as a whole and only after the entire text has been read. The text comes
// as a parameter because during a lent dialog it lies there and not in the state.
grundlage::Result<void> read_typed_point_list(SurveyDialogState& s, const std::string& typed) {
  auto pairs = read_point_list_csv(typed);
  if (!pairs) return std::unexpected(pairs.error());
  s.system.pairs = std::move(*pairs);
  return {};
}

void check_survey_reference(SurveyDialogState& s) {
  stuecke::SurveyDialog d = lend_survey_dialog(s);
  // While this runs the callbacks work directly on `s.system`, which is not lent, and take the
  // list from their argument. Reading `s.point_text` in them would find a moved-from string.
  stuecke::check_survey_reference(
      d,
      [&](const std::string& typed) { return read_typed_point_list(s, typed); },
      [&] { return normalize_survey_system(s.system); });
  return_survey_dialog(s, std::move(d));
}

// Both flags belong together: the check page is shown, and `removal` makes survey_report_files
// skip reading and normalising the list.
void begin_survey_removal(SurveyDialogState& s) {
  s.check_page = true;
  s.removal = true;
  set_survey_status(s, {}, false);
}

// Works in two stages: on the check page it only steps back to editing, and from there it lets the
// window close if nothing was changed. Closing itself is left to the caller.
bool dismiss_survey_window(SurveyDialogState& s) {
  if (s.check_page) {
    s.check_page = false;
    // Without this a cancelled removal would still count as a change and block the next dismissal.
    s.removal = false;
    return false;
  }
  if (survey_inputs_changed(s)) {
    set_survey_status(s, "Bitte erst prüfen oder verwerfen.", true);
    return false;
  }
  return true;
}

// A removal reports the system as it stands, so a broken text cannot hold it up; otherwise the
// text is read and the system normalised first. The failing returns use the comma operator: the
// status is set, then nothing is returned.
std::optional<std::vector<ReportFile>> survey_report_files(SurveyDialogState& s) {
  if (!s.removal) {
    if (auto ok = apply_point_list_text(s); !ok)
      return set_survey_status(s, ok.error().text, true), std::nullopt;
    if (auto ok = normalize_survey_system(s.system); !ok)
      return set_survey_status(s, ok.error().text, true), std::nullopt;
  }
  auto files = write_survey_reference_json(s.system);
  if (!files) return set_survey_status(s, files.error().text, true), std::nullopt;
  return std::move(*files);
}

// Text, pairs and row are written only at the very end, so a file that fails any step changes
// nothing but the status.
void read_point_list_file(SurveyDialogState& s, const std::string& path) {
  auto info = plattform::file_info(path);
  if (!info) return set_survey_status(s, info.error(), true);
  if (info->link || info->directory || !info->regular || info->size > kListLimit)
    return set_survey_status(s, "Eine lokale UTF-8-Datei bis 1 MiB auswählen.", true);
  std::string text;
  {
    auto file = plattform::open_for_reading(path);  // a link swapped in after the check is not followed
    if (!file) {
      // The error arrives as text, so the link case is recognised by comparing it with the
      // system's text for ELOOP and gets the same message as the check above.
      if (file.error() == grundlage::system_error_text(ELOOP))
        return set_survey_status(s, "Eine lokale UTF-8-Datei bis 1 MiB auswählen.", true);
      return set_survey_status(s, file.error(), true);
    }
    text.resize(kListLimit + 1);
    std::size_t got = 0;
    // One read may deliver fewer bytes than asked for, so reading goes on until it returns 0 or
    // the buffer is full; a call interrupted by a signal is repeated.
    while (got < text.size()) {
      const ssize_t r = ::read(file->fd(), text.data() + got, text.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return set_survey_status(s, grundlage::system_error_text(errno), true);
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    // Cuts the buffer to the bytes received. The zero bytes left over would count as valid UTF-8
    // and end up in the list text.
    text.resize(got);
  }
  if (!grundlage::text::valid_utf8(text))
    return set_survey_status(s, "stream did not contain valid UTF-8", true);
  auto pairs = read_point_list_csv(text);
  if (!pairs) return set_survey_status(s, pairs.error().text, true);
  if (pairs->empty()) return set_survey_status(s, "Die Datei enthält keine Pass- oder Kontrollpunkte.", true);
  // The old row belonged to the former list, so the residuals start at the first page again.
  s.residual_row = 0;
  s.point_text = std::move(text);
  s.system.pairs = std::move(*pairs);
  set_survey_status(
      s, "Punktliste gelesen. Lage neu berechnen oder den bestehenden Bezug vergleichen.", false);
}

// Reads the text first so that the fit uses what is typed now. If the fit fails, the freshly read
// pairs stay but the former placement is kept.
void compute_survey_reference(SurveyDialogState& s) {
  if (auto ok = apply_point_list_text(s); !ok) return set_survey_status(s, ok.error().text, true);
  auto placement = fit_survey_placement(s.system.pairs);
  if (!placement) return set_survey_status(s, placement.error().text, true);
  s.system.placement = *placement;
  s.system.source = s.example ? SystemSource::example : SystemSource::ties;
  s.tab = SurveyTab::reference;
  set_survey_status(s, "Lage aus Passpunkten berechnet. Kontrollpunkte wurden separat ausgewertet.", false);
}

// Only the pairs are refreshed; the placement stays, and the residuals follow from both when they
// are asked for.
void check_with_current_reference(SurveyDialogState& s) {
  if (auto ok = apply_point_list_text(s); !ok) return set_survey_status(s, ok.error().text, true);
  set_survey_status(s, "Abweichungen mit den aktuellen Bezugswerten berechnet.", false);
  s.tab = SurveyTab::residuals;
}

ResidualPage residual_page(SurveyDialogState& s) {
  const std::size_t n = s.system.pairs.size();
  // Must come before the clamp, where `n - 1` would wrap round for an empty list.
  if (n == 0) return {};
  s.residual_row = std::min<std::uint64_t>(s.residual_row, n - 1);
  // Integer division finds the page start: with 95 pairs, row 200 is pulled back to 94, 94 / 40 is
  // 2, and the page runs from 80 to 95, the end not included.
  const std::size_t start = residual_page_rows * (s.residual_row / residual_page_rows);
  return {start, std::min(start + residual_page_rows, n), n};
}

// Shows rows counted from 1: start 80, end 95 and count 95 give "81–95 / 95".
std::string residual_pager_text(const ResidualPage& page) {
  return std::to_string(page.start + 1) + "–" + std::to_string(page.end) + " / " + std::to_string(page.count);
}

void residual_page_back(SurveyDialogState& s) {
  const ResidualPage page = residual_page(s);
  if (page.start == 0) return;
  // Goes to the first row of the previous page, from start 80 to 40.
  s.residual_row = page.start < residual_page_rows ? 0 : page.start - residual_page_rows;
}

void residual_page_next(SurveyDialogState& s) {
  const ResidualPage page = residual_page(s);
  // Moves only if the next page has a row: with 80 pairs and start 40, 80 < 80 fails and the page
  // stays.
  if (page.start + residual_page_rows < page.count) s.residual_row = page.start + residual_page_rows;
}

void set_converter_direction(SurveyDialogState& s, bool grid_to_local) {
  if (s.grid_to_local == grid_to_local) return;
  // Converts with the old direction before the flag changes, so the former output becomes the new
  // input and the point stays the same. The early return above prevents a second conversion when
  // the direction is already set.
  s.converter_point = s.grid_to_local ? local_from_grid(s.system.placement, s.converter_point)
                                      : grid_from_local(s.system.placement, s.converter_point);
  s.grid_to_local = grid_to_local;
}

std::optional<Triple> converter_result(const SurveyDialogState& s) {
  if (!check_survey_placement(s.system.placement)) return std::nullopt;
  const Triple& p = s.converter_point;
  // Grid coordinates may be ten times as large as local ones. The limits themselves still pass: a
  // local value of exactly 10,000,000 is converted, anything above gives no result.
  const double horizontal = s.grid_to_local ? 100'000'000 : 10'000'000;
  // Written so that not-a-number fails every comparison.
  if (!(std::abs(p[0]) <= horizontal && std::abs(p[1]) <= horizontal && std::abs(p[2]) <= 100'000))
    return std::nullopt;
  return s.grid_to_local ? local_from_grid(s.system.placement, p) : grid_from_local(s.system.placement, p);
}

}  // namespace ortval::vermessung
