/*
 * Takes the earthworks window through a series of changes to the sample house's site: preview,
 * adoption, undo, reload, partial target, typed order, correction and removal. start_balance_check
 * computes a result in the window and leaves the project alone, and adopt_earthworks writes it to
 * the document, so the check has to come first. The run opens a new window once the project has
 * changed and compares the document with model copies kept from earlier steps. Errors travel up
 * through Result, and the first one ends the run.
 */
#include "ortval-plan/src/programm/gelaende/probe/probe.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/dateien.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gelaende/erdarbeit/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::gelaende {
namespace {

using grundlage::fail;
using grundlage::Result;
namespace fs = std::filesystem;

// Four corners at height 129 spanning x 8 to 16 and y -3 to 6, thus 8 × 9 = 72 m². The target
// covers just part of the terrain, which is what makes the edge confirmation necessary.
constexpr const char* partial_target_text =
    "P;N1;8;-3;129\nP;N2;16;-3;129\nP;N3;16;6;129\nP;N4;8;6;129\nG;N1;N2;N3;N4\n";

// The editor as the program starts it, each time with a toolkit context of its own; no window opens.
std::unique_ptr<app::EditorState> fresh_editor_state() {
  // The caller's context is remembered and set again, because building the state and destroying
  // its context may leave another one or none current. The returned state outlives the context it
  // was built with.
  ImGuiContext* before = ImGui::GetCurrentContext();
  ImGuiContext* gui = ImGui::CreateContext();
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(gui);
  ImGui::DestroyContext(gui);
  if (before) ImGui::SetCurrentContext(before);
  return state;
}

// Compares the model alone; where the building items matter, same_items has to be checked beside
// it.
bool same_model(const app::Document& s, const projekt::Book& m) {
  return gebaeude::models_equal(s.model, m);
}

// Opened, checked and adopted in one go: what a user does with a form that is ready.
Result<void> check_and_adopt(EarthworksWindow& w, app::EditorState& s, bool removal = false) {
  // The removal flag goes to the check, and adopt_earthworks has no such parameter: what gets
  // adopted is settled here.
  TRY(start_balance_check(w, s, app::WindowCalls{}, removal));
  return adopt_earthworks(w, s, app::WindowCalls{});
}

Result<void> write_stage(const fs::path& run, const char* name, const app::Document& s) {
  return write_earthworks_test_files((run / name).string(), s.model.site);
}

}  // namespace

Result<void> check_condition(bool condition, const std::string& message) {
  if (!condition) return fail(message);
  return {};
}

// An error from saving or opening is passed on as it is; a reopened state that differs yields the
// message below.
Result<void> save_and_reload_check(app::EditorState& state, const std::string& path, std::uint64_t revision) {
  auto same = dateien::copy_reopens_as_saved(state, app::WindowCalls{}, path, revision);
  if (!same) return std::unexpected(same.error());
  return check_condition(*same, "Projektstand ging beim Speichern verloren.");
}

// An error value of zero means that none of the 999 numbers was free, which gets a message of its
// own.
Result<fs::path> create_earthworks_run_folder(const fs::path& test_root) {
  auto run = pruefordner::claim_run_folder(test_root, pruefordner::numbered_only("0.9.9-Keil"), 999);
  if (run) return *run;
  return fail(run.error() ? grundlage::folder_error_text(run.error()) : "Kein Messordner frei.");
}

Result<void> run_earthworks_test(const fs::path& test_root) {
  auto made = create_earthworks_run_folder(test_root);
  if (!made) return std::unexpected(made.error());
  const fs::path run = *made;
  const std::string plan = (run / "Baugrund.oplan").string();

  auto s = fresh_editor_state();
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  app::install_project(*s, house->working, house->model, "Wohnhaus mit Anbau");
  // Copies, not references, because the document changes below. The items in i0 serve up to the
  // removal step, since earthworks must not alter them.
  const projekt::Book s0 = s->document.model;
  const gebaeude::Items i0 = s->document.items;

  // Preview and adoption; a second window on the same project is refused afterwards.
  EarthworksWindow a = open_earthworks_window(s->document);
  TRY(load_wedge_sample(a));
  TRY(start_balance_check(a, *s, app::WindowCalls{}, false));
  auto preview = current_earthworks_result(a);
  // The cut of the wedge is compared exactly with 36, while later figures allow a deviation of
  // 1e-8.
  TRY(check_condition(same_model(s->document, s0) && preview && (*preview)->earthwork.totals.cut == 36.0,
                      "Keil oder Vorschau fehlerhaft."));
  // Window b gets its result before a is adopted, so both rest on the same project state. Adopting
  // a changes the project, and b must then be refused; checking b after the adoption would not
  // test this.
  EarthworksWindow b = open_earthworks_window(s->document);
  TRY(load_wedge_sample(b));
  TRY(start_balance_check(b, *s, app::WindowCalls{}, false));
  TRY(adopt_earthworks(a, *s, app::WindowCalls{}));
  TRY(check_condition(!adopt_earthworks(b, *s, app::WindowCalls{}), "Geänderter Plan wurde überschrieben."));
  TRY(write_stage(run, "Keil", s->document));
  TRY(save_and_reload_check(*s, plan, 1));
  const projekt::Book s1 = s->document.model;

  // Undo, redo, reopen.
  journal::undo_redo_command(*s, app::WindowCalls{}, false);
  TRY(check_condition(same_model(s->document, s0) && gebaeude::same_items(s->document.items, i0),
                      "Standort nach Rücknahme verändert."));
  journal::undo_redo_command(*s, app::WindowCalls{}, true);
  TRY(check_condition(same_model(s->document, s1) && gebaeude::same_items(s->document.items, i0),
                      "Standort nach Wiederholung verändert."));
  // Starts from a new state, so that the match with s1 has to come from the opened file and not
  // from what was in memory.
  s = fresh_editor_state();
  // The reopened editor's own shell parts: no windows of a module above.
  studio::ShellState reopened_window;
  studio::ProjectWindows reopened_project;
  studio::request_project_open(
      *s, {&reopened_window, &reopened_project}, {app::OpenSource::Kind::project_file, plan});
  TRY(check_condition(same_model(s->document, s1) && gebaeude::same_items(s->document.items, i0) &&
                          s->document.current_file &&
                          fs::path(s->document.current_file->path) == fs::path(plan),
                      "Datei nicht normal geöffnet."));

  // A partial target: refused without the edge confirmation, adopted with it, undone.
  EarthworksWindow c = open_earthworks_window(s->document);
  TRY(write_new_file((run / "Soll.csv").string(), partial_target_text));
  TRY(read_terrain_file(c, true, (run / "Soll.csv").string()));
  TRY(start_balance_check(c, *s, app::WindowCalls{}, false));
  // Kept in a variable because its message goes into Pruefung.json at the end. Reading the error
  // relies on the check just below, which ends the run if the adoption went through.
  auto refused = adopt_earthworks(c, *s, app::WindowCalls{});
  TRY(check_condition(!refused, "Ohne Bestätigung darf bei fehlender Abdeckung keine Übernahme erfolgen."));
  const std::string partial_message = refused.error().text;
  TRY(check_condition(same_model(s->document, s1), "Teilübernahme ohne Freigabe."));
  // The same window goes on with the balance check already made; the confirmation alone turns the
  // refusal into an adoption.
  c.edges_confirmed = true;
  TRY(adopt_earthworks(c, *s, app::WindowCalls{}));
  TRY(save_and_reload_check(*s, plan, 2));
  TRY(write_stage(run, "Teilflaeche", s->document));
  journal::undo_redo_command(*s, app::WindowCalls{}, false);
  TRY(check_condition(same_model(s->document, s1), "Teilfläche nicht rücknehmbar."));
  TRY(save_and_reload_check(*s, plan, 3));

  // A typed order with equal volumes, and the same plane typed by hand.
  EarthworksWindow d = open_earthworks_window(s->document);
  TRY(submit_earthworks_order(d, "Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent"));
  TRY(check_condition(d.proposal.has_value(), "Keine Höhenlösung."));
  // Copied before the proposal is accepted, as the record at the end still needs it.
  const Trace proposal = *d.proposal;
  TRY(check_condition(std::abs(proposal.request.z - 128.92) <= 1e-8, "Falscher Ausgleich."));
  TRY(accept_order_proposal(d));
  EarthworksWindow e = open_earthworks_window(s->document);
  // Typed with a decimal comma: the third value is the height 128.92 found by the proposal, the
  // last two are the slopes of 2 and -1 percent from the order. The refresh computes the result
  // from these texts.
  e.form.value_texts = {"0", "0", "128,92", "2", "-1"};
  refresh_earthworks(e);
  auto rd = current_earthworks_result(d);
  auto re = current_earthworks_result(e);
  TRY(check_condition(rd && re && (*rd)->design == (*re)->design &&
                          grundlage::json::equal((*rd)->earthwork.totals, (*re)->earthwork.totals),
                      "Weg von Hand weicht ab."));
  // Set after the comparison with e; the refresh brings the result up to date before it is checked
  // and adopted.
  d.form.design_3d = true;
  refresh_earthworks(d);
  TRY(check_and_adopt(d, *s));
  TRY(save_and_reload_check(*s, plan, 4));
  TRY(write_stage(run, "Ausgleich", s->document));
  const projekt::Book s2 = s->document.model;

  // A correction by 125 mm.
  EarthworksWindow f = open_earthworks_window(s->document);
  // Replaces the height and leaves the other values as the window opened with them: 129.045 -
  // 128.92 = 0.125 m.
  f.form.value_texts[2] = "129,045";
  refresh_earthworks(f);
  TRY(start_balance_check(f, *s, app::WindowCalls{}, false));
  TRY(check_condition(same_model(s->document, s2), "Vorschau nicht getrennt."));
  TRY(adopt_earthworks(f, *s, app::WindowCalls{}));
  TRY(save_and_reload_check(*s, plan, 5));
  TRY(write_stage(run, "Korrektur", s->document));
  auto rf = current_earthworks_result(f);
  // Raising the balanced plane by 0.125 m calls for 12 m³ of extra fill, which corresponds to 12 /
  // 0.125 = 96 m² of area; the surplus is therefore -12.
  TRY(check_condition(rf && std::abs((*rf)->earthwork.totals.surplus + 12.0) <= 1e-8,
                      "Korrektur um 125 mm stimmt nicht."));
  const projekt::Book s3 = s->document.model;
  journal::undo_redo_command(*s, app::WindowCalls{}, false);
  TRY(check_condition(same_model(s->document, s2), "Auftrag nicht wiederhergestellt."));
  journal::undo_redo_command(*s, app::WindowCalls{}, true);
  TRY(check_condition(same_model(s->document, s3), "Korrektur fehlt."));

  // Removal keeps the existing terrain.
  EarthworksWindow g = open_earthworks_window(s->document);
  TRY(check_and_adopt(g, *s, true));
  // The planned work must be gone while the terrain still equals the one in s1, taken before the
  // later steps.
  TRY(check_condition(!s->document.model.site.work && s->document.model.site.land == s1.site.land,
                      "Bestand entfernt."));
  journal::undo_redo_command(*s, app::WindowCalls{}, false);
  TRY(check_condition(same_model(s->document, s3) && gebaeude::same_items(s->document.items, i0),
                      "Ausgangsdaten der anderen Modelle verändert."));

  // The courtyard example, raised into the height system.
  EarthworksWindow h = open_earthworks_window(s->document);
  Site courtyard = build_courtyard_terrain_examples();
  TRY(check_condition(courtyard.land.has_value(), "Messpunkte fehlen."));
  Terrain raised = *courtyard.land;
  // The copy is lifted by 129 so that its heights fit the target height of 128.55 typed below.
  for (Node& p : raised.points) p.z += 129.0;
  set_existing_terrain(h, std::move(raised));
  h.form.value_texts = {"0", "0", "128,55", "0,7", "-1"};
  refresh_earthworks(h);
  TRY(check_and_adopt(h, *s));
  TRY(write_stage(run, "Hofwiese", s->document));
  // Saved without the reopening check, so the revision numbers of this run end at 5.
  if (auto saved =
          dateien::save_project_copy(*s, app::WindowCalls{}, (run / "Hofwiese.oplan").string(), "oplan");
      !saved)
    return std::unexpected(saved.error());

  grundlage::json::Object record;
  record.emplace("punkte",
                 std::uint64_t(s->document.model.site.land ? s->document.model.site.land->points.size() : 0));
  record.emplace("stand", std::uint64_t{5});
  record.emplace("teilflaeche", partial_message);
  record.emplace("version", "0.9.9");
  record.emplace("vorschlag", write_trace_json(proposal));
  // Both replace an older file; a failure returns the writer's message with the system's error text.
  TRY(dateien::write_file_atomically(
      (run / "Pruefung.json").string(),
      grundlage::json::write_pretty(grundlage::json::Value(std::move(record)))));
  // Written last, so the marker names a run that passed the steps above; a run that fails earlier
  // leaves the previous name in place.
  return dateien::write_file_atomically((test_root / "Letzter.txt").string(), run.filename().string());
}

}  // namespace ortval::gelaende
