/*
 * Checks when control confirmations are granted, refused, lost and regained while the plan and the
 * field book change. Reports, requests and assertions rebuild the control view from the current
 * document, so the editor is the only state the steps share. The scenario goes through a missing
 * on-site note, a moved door and an undo, then swaps the field book for synthetic series on either
 * side of the 95 percent limit. The same confirmation helper also prepares stations of a window
 * tour, whose dialog is handed over through the caller's pointer.
 */
#include "ortval-plan/src/programm/aufmass/kontrollstand/probe/probe.hpp"

#include <cstdio>
#include <memory>
#include <system_error>

#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/state.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::aufmass::kontrollstand {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;
using grundlage::Result;

constexpr std::uint32_t selected_number = 122;
constexpr std::uint32_t door_number = 127;
constexpr const char* test_name = "Interne Übungsprüfung";
constexpr const char* test_date = "2026-12-13";
constexpr const char* test_note = "Nur synthetische Strecken. Maße im Original einzeln nachprüfen.";
constexpr const char* on_site_note = "Musterbeleg. Separates Vor-Ort-Protokoll T-01 vom 13.12.2026.";

// Two digits are a minimum, not a limit: 7 gives "07" and 123 gives "123". The buffer holds the 20
// digits of the largest 64-bit value.
std::string two_digits(std::size_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "%02zu", n);
  return text;
}

// The position is fixed by role: building 0, detail 1, and 2 for the remaining case, used here for
// fabrication. The reference points into the view, so the caller must keep the view alive while
// using it.
const ControlState& state_of(const ControlView& view, ObservationRole role) {
  return view.states[role == ObservationRole::building ? 0 : role == ObservationRole::detail ? 1 : 2];
}

Result<ControlView> whole_view(const app::Document& editor) {
  return aufnahme::build_project_control_view(editor, std::nullopt);
}

// A prepared request is carried out at once.
Result<void> confirm(app::EditorState& editor, ObservationRole role) {
  // Preparing only reads the editor, so a refusal returns before anything has been applied.
  auto request = prepare_test_confirmation(editor, role);
  if (!request) return std::unexpected(request.error());
  auto done = aufnahme::apply_control_request(*request, editor);
  if (!done) return std::unexpected(done.error());
  return {};
}

// Replaces the whole list of observations and leaves the items alone. The change is made on a
// clone and reaches the document through the commit, whose refusal is passed on to the caller.
Result<void> replace_field_book(app::EditorState& editor, std::vector<SurveyObservation> observations) {
  projekt::Book changed = gebaeude::clone_model(editor.document.model);
  changed.survey.observations = std::move(observations);
  return app::commit_model_change(editor, editor.document.items, std::move(changed), false);
}

// Each series has 20 observations with n of them beyond the target. With n = 1, 19 of 20 or 95
// percent are within it and the confirmation must succeed; with n = 2, 18 of 20 or 90 percent must
// be refused.
Result<void> threshold_runs(app::EditorState& editor, const fs::path& run) {
  struct Group {
    ObservationRole role;
    const char* name;
  };
  for (const Group& g :
       {Group{ObservationRole::building, "Haus"}, Group{ObservationRole::detail, "Anschluss"}}) {
    for (std::size_t n : {std::size_t{1}, std::size_t{2}}) {
      auto observations = synthetic_control_observations(g.role, n);
      if (!observations) return std::unexpected(observations.error());
      if (auto ok = replace_field_book(editor, std::move(*observations)); !ok) return ok;
      if (n == 1) {
        if (auto ok = confirm(editor, g.role); !ok) return ok;
      } else if (prepare_test_confirmation(editor, g.role)) {
        return fail("Unter 95 Prozent freigegeben.");
      }
      // The number in the package name is the count within the target, as in "Haus-19" and
      // "Haus-18". For n = 1 the report comes after the confirmation and so includes it.
      if (auto ok = write_role_report(editor, g.role, run, g.name + ("-" + std::to_string(20 - n))); !ok)
        return ok;
    }
  }
  return {};
}

Result<void> scenario(const fs::path& run) {
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& editor = *started;
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  // The selection is set only if the installed plan really contains the item.
  for (const gebaeude::Item& item : editor.document.items)
    if (item.id == selected_number) editor.project_view.selection.item = selected_number;
  const fs::path plan = run / "Kontrollen.oplan";

  if (auto ok = save_and_verify_step(editor, plan, 1); !ok) return ok;
  if (auto ok = write_role_report(editor, ObservationRole::building, run, "Gebaeude"); !ok) return ok;
  if (auto ok = write_role_report(editor, ObservationRole::fabrication, run, "Tuer"); !ok) return ok;
  // Neither role may be confirmable yet, so a request that can be prepared is the failure here.
  if (prepare_test_confirmation(editor, ObservationRole::building) ||
      prepare_test_confirmation(editor, ObservationRole::fabrication))
    return fail("Kontrolle fehlt.");

  if (auto ok = confirm(editor, ObservationRole::detail); !ok) return ok;
  if (auto ok = write_role_report(editor, ObservationRole::detail, run, "Detail"); !ok) return ok;
  if (auto ok = save_and_verify_step(editor, plan, 2); !ok) return ok;

  // Guards the access to index 3 below.
  if (editor.document.model.survey.observations.size() < 4)
    return fail("Im Feldbuch fehlt die vierte Messung.");
  {
    projekt::Book noted = gebaeude::clone_model(editor.document.model);
    // With the on-site note on the fourth observation, the fabrication request that was refused
    // above must now go through.
    noted.survey.observations[3].verification = on_site_note;
    if (auto ok = app::commit_model_change(editor, editor.document.items, std::move(noted), false); !ok)
      return ok;
  }
  if (auto ok = confirm(editor, ObservationRole::fabrication); !ok) return ok;
  if (auto ok = write_role_report(editor, ObservationRole::fabrication, run, "VorOrt"); !ok) return ok;
  if (auto ok = save_and_verify_step(editor, plan, 3); !ok) return ok;

  const gebaeude::Item* door = nullptr;
  for (const gebaeude::Item& item : editor.document.items)
    if (item.id == door_number) door = &item;
  if (!door) return fail("Testtür konnte nicht verschoben werden.");
  // The door is copied before the edit, so the change does not touch the plan's own item. Both
  // ends move by the same 0.125 in y, which keeps length and direction and changes only the
  // position.
  gebaeude::Item moved = *door;
  moved.a.y += 0.125;
  moved.b.y += 0.125;
  if (!app::edit_plan_item(editor, &moved, 1)) return fail("Testtür konnte nicht verschoben werden.");

  {
    auto view = whole_view(editor.document);
    if (!view) return std::unexpected(view.error());
    // The move must affect fabrication alone. The detail confirmation stays, while the fabrication
    // one is gone and cannot simply be requested again.
    if (!is_confirmed(state_of(*view, ObservationRole::detail)) ||
        is_confirmed(state_of(*view, ObservationRole::fabrication)) ||
        prepare_test_confirmation(editor, ObservationRole::fabrication))
      return fail("Die neue Lage der Tür wurde nicht berücksichtigt.");
  }
  if (auto ok = write_role_report(editor, ObservationRole::fabrication, run, "Versetzt"); !ok) return ok;
  if (auto ok = save_and_verify_step(editor, plan, 4); !ok) return ok;

  // One undo has to reach the door move, so the report and the save in between must not count as
  // journal steps. With the old position the fabrication confirmation must be valid again, without
  // a new request.
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  {
    auto view = whole_view(editor.document);
    if (!view) return std::unexpected(view.error());
    if (!is_confirmed(state_of(*view, ObservationRole::fabrication)))
      return fail("Vor-Ort-Vermerk nach Rücknahme fehlt.");
  }
  if (auto ok = write_role_report(editor, ObservationRole::fabrication, run, "Ruecknahme"); !ok) return ok;
  if (auto ok = save_and_verify_step(editor, plan, 5); !ok) return ok;

  // Comes last because it replaces the field book on which the steps above depend.
  return threshold_runs(editor, run);
}

}  // namespace

Result<void> save_and_verify_step(app::EditorState& editor, const fs::path& plan, std::uint64_t step) {
  auto same = dateien::copy_reopens_as_saved(editor, app::WindowCalls{}, plan.string(), step);
  if (!same) return std::unexpected(same.error());
  if (!*same) return fail("Prüfstand " + std::to_string(step) + " verändert.");
  return {};
}

Result<void> write_role_report(const app::EditorState& editor, ObservationRole role, const fs::path& run,
                               const std::string& package) {
  auto view = whole_view(editor.document);
  if (!view) return std::unexpected(view.error());
  auto folder = aufnahme::publish_control_report(state_of(*view, role), run.string(), package);
  if (!folder) return std::unexpected(folder.error());
  return {};
}

// Builds the request without applying it. A refusal comes back as the error, which lets the
// scenario test the result as a plain yes or no.
Result<ControlRequest> prepare_test_confirmation(const app::EditorState& editor, ObservationRole role) {
  auto view = whole_view(editor.document);
  if (!view) return std::unexpected(view.error());
  return prepare_control_request(*view, role, test_name, test_date, test_note, std::nullopt);
}

// Station 4 loads the sample house; 5, 6 and 7 work on whatever project is open, and 7 also
// confirms the detail role in it. The caller's pointer is replaced only at the very end, so an
// error or an unknown station leaves it as it was.
Result<void> control_window_tour_station(app::EditorState& editor,
                                         std::unique_ptr<aufnahme::ControlDialog>& window, char station) {
  // The tour never installs a project over open work.
  if (editor.project_view.open_proposal || editor.project_view.assistant_order)
    return fail("Bitte zuerst die aktuelle Bearbeitung abschließen.");
  // Stations 6 and 7 keep this role; 4 and 5 set their own.
  ObservationRole role = ObservationRole::detail;
  switch (station) {
    case '4': {
      role = ObservationRole::building;
      // Installing the project closes the editor's boxed dialogs.
      auto sample = wohnhaus::build_sample_house();
      if (!sample) return std::unexpected(sample.error());
      app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
      break;
    }
    case '5':
      role = ObservationRole::fabrication;
      break;
    case '6':
      break;
    case '7':
      if (auto ok = confirm(editor, ObservationRole::detail); !ok) return ok;
      break;
    default:
      return fail("Unbekannte Ansicht.");
  }
  auto d = aufnahme::new_control_dialog(editor, std::nullopt, role);
  if (!d) return std::unexpected(d.error());
  d->view_mode = station == '5' || station == '7';
  // Station 6 shows the confirmation form already filled in, but applies nothing.
  if (station == '6') {
    d->confirming = true;
    d->name = test_name;
    d->note = "Fensterbreite mit dem unabhängigen Beispielmaß M-03 abgeglichen.";
  }
  window = std::make_unique<aufnahme::ControlDialog>(std::move(*d));
  return {};
}

// Only the building and detail roles have a target here, 20 and 5 mm; other roles are refused. The
// result has 20 observations whose first n miss the target by 0.1 mm.
Result<std::vector<SurveyObservation>> synthetic_control_observations(ObservationRole role, std::size_t n) {
  if (role != ObservationRole::building && role != ObservationRole::detail) return fail("Test mit Zielwert");
  const double target = role == ObservationRole::building ? 20.0 : 5.0;
  std::vector<SurveyObservation> out;
  out.reserve(20);
  for (std::size_t i = 0; i < 20; ++i) {
    // For the building role with n = 1, index 0 deviates by 20.1, index 2 by 0.5 and index 19 by
    // exactly 20. The last one tests that the limit itself still counts as within: otherwise only
    // 18 of 20 would pass and the 95 percent case would fail. The remaining deviations reach at
    // most 2.
    const double e = i < n ? target + 0.1 : i == 19 ? target : static_cast<double>(i % 9) * 0.25;
    const double z = 0.1 * static_cast<double>(i);
    SurveyObservation o;
    o.id = "CTRL-" + two_digits(i);
    o.role = role;
    o.source = Source::synthetic;
    o.evidence = "Übung · B-" + two_digits(i);
    o.location = "Fassade · Feld " + two_digits(i + 1);
    o.frame = "Ansicht Ost";
    o.segment = Points{{0, 0, z}, {3, 0, z}, true};
    // The segment is 3 m long, so a deviation of 20.1 is stored as 2979.9 mm.
    o.measured_mm = 3000.0 - e;
    o.sigma_mm = 1;
    out.push_back(std::move(o));
  }
  return out;
}

// Tries "0.9.9-01" up to "0.9.9-999" and returns the first name it could create itself.
Result<fs::path> create_control_run_folder(const fs::path& base) {
  for (int i = 1; i <= 999; ++i) {
    const fs::path candidate = base / ("0.9.9-" + two_digits(static_cast<std::size_t>(i)));
    std::error_code ec;
    if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
    // Creates a missing base on the way. An existing one is no error, so the call may be repeated
    // for later candidates.
    fs::create_directories(base, ec);
    if (ec) return fail(grundlage::system_error_text(ec));
    if (!fs::create_directory(candidate, ec)) {
      if (!ec) continue;  // taken in between
      return fail(grundlage::system_error_text(ec));
    }
    return candidate;
  }
  return fail("Kein freier Prüfordner.");
}

Result<void> run_measurement_control_test(const fs::path& base) {
  auto run = create_control_run_folder(base);
  if (!run) return std::unexpected(run.error());
  if (auto ok = scenario(*run); !ok) return ok;
  // Reached only when the scenario has passed, so the file keeps naming the last successful run
  // after a failure.
  if (auto ok = dateien::write_file_atomically((base / "Letzter-Test.txt").string(), run->string()); !ok)
    return ok;
  return {};
}

}  // namespace ortval::aufmass::kontrollstand
