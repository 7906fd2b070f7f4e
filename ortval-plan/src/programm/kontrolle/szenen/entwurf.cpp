/*
 * Drives the design run as a state machine that is called once per frame. run_design_check waits
 * for loads or answers, counts settling frames, requests a screenshot and stores it once it
 * arrives; after_picture then brings the editor into the state for the next picture. CheckRunBlock
 * carries the stage, the frame count and the pending capture from frame to frame. The order of the
 * steps is fixed: the undo takes back the copy of the step before, and the import lines are
 * appended to a report begun one step earlier.
 */
#include "ortval-plan/src/programm/kontrolle/szenen/entwurf.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/ansicht/view.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/anschluss.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The index is the stage. Picture n shows what after_picture prepared for n − 1, so "Kopie" (2)
// shows the copy made after "Vorschau" (1).
constexpr std::array<std::string_view, 8> picture_names = {
    "Auswahl", "Vorschau", "Kopie", "Geschoss", "Kennungen", "Achsen", "Teilmodell", "Massstab"};
// Frames counted before a screenshot is requested, so layout and drawing can come to rest. At 48
// ms between frames that is about 0.8 s, less when something else repaints sooner.
constexpr std::uint32_t settle_frames = 17;
constexpr double target_tolerance = 1e-8;
constexpr const char* folder = "Entwurf";
constexpr const char* report_name = "Entwurf.txt";
constexpr const char* assistant_report_name = "Entwurf-KI.txt";
constexpr const char* state_json_name = "Entwurf-Stand.json";
constexpr const char* state_ifc_name = "Entwurf-Stand.ifc";
constexpr const char* report_head = "Kopie +5 · JSON erneut geladen · IFC geprüft · Rücknahme vollständig\n";
// The fixture shown in each reference picture, read after the picture before it.
constexpr std::array<const char*, 3> fixtures = {
    "03-Raum-mm-gedreht.ifc", "08-Teilmodell-mm.ifc", "11-mm-als-m.ifc"};
// 2^30 bytes, 1 GiB; the cast makes the shift a 64-bit one.
constexpr std::uint64_t state_read_limit = std::uint64_t(1) << 30;

struct Mode {
  bool assistant = false;
  std::string_view flag;
};

// Callers dereference their results right after the check without an else branch, so this must
// never return; it relies on fail_run ending the run.
[[noreturn]] void fail(const CheckRunBlock& run, const Mode& m, const std::string& text) {
  fail_run(run, "Lauf " + std::string(m.flag) + ": " + text);
}

// A missed target ends the process on its own code; the report is already written.
[[noreturn]] void end_missed_target(const Mode& m) {
  std::cerr << "Lauf " << m.flag << ": der Vorschlag trifft den Sollwert nicht.\n";
  // std::_Exit runs no destructors and no atexit handlers and does not promise to flush, so both
  // streams are flushed first or the message could be lost.
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(3);
}

// Set when the current offset came from an assistant's order. The reference points into the live
// state and must not be kept across a step that changes the offset.
const std::optional<app::OffsetInput::AssistantOrder>& detail_state_from_proposal(const app::ProjectView& s) {
  return s.plan_interaction.offset.assistant;
}

// A copy in the iteration order of the selection, which is also the order of the ids in the
// report.
std::vector<std::uint32_t> selected_ids(const app::ProjectView& s) {
  return {s.plan_interaction.selected.begin(), s.plan_interaction.selected.end()};
}

// The reference pictures wait for the 3D load, stage 1 of the assistant mode for the order.
bool waits(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run) {
  // The proposal picture is held back while an order is under way. The manual mode sends none in
  // start_copy and passes straight through.
  if (run.check_stage == 1) return s.project_view.assistant_order.has_value();
  // Pictures 5 to 7 show the fixtures whose load load_fixture started after the picture before.
  if (run.check_stage >= 5 && run.check_stage <= 7)
    return !ausgabe::poll_ifc_preview_load(studio::output_workspace(shell.project->held).reference.view);
  return false;
}

// Runs once the wait for the order is over, when a missing record means that no proposal came. The
// notice then holds the reason, so this has to run before the frame clears it. The text is written
// to the report first, because fail does not come back.
void check_order_answered(app::ProjectView& s, const CheckRunBlock& run, const Mode& m) {
  if (detail_state_from_proposal(s)) return;
  write_run_file(run,
                 m.flag,
                 assistant_report_name,
                 (s.status_notice ? s.status_notice->text : std::string("Keine Antwort")) + "\n");
  fail(run, m, "kein Vorschlag des Assistenten. " + notice_debug_text(s));
}

// Both modes prepare the same offset of the selection, one through an order in words, the other
// through entered numbers, so copy_and_save can carry on from either. An open proposal or an empty
// selection ends the run before anything is sent.
void start_copy(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run, const Mode& m) {
  if (s.project_view.plan_interaction.selected.empty() || s.project_view.open_proposal)
    fail(run, m, "keine aktive Auswahlgruppe ohne offenen Vorschlag.");
  if (m.assistant) {
    s.project_view.assistant_fields.floor_plan_order = design_order;
    studio::submit_selection_order(s,
                                   shell.calls,
                                   shell.project->shell.opening_edit,
                                   shell.project->shell.transform_window,
                                   {.transform_pick = shell.parts().hooks().transform_pick(),
                                    .open_window = shell.parts().hooks().order_window_opener()});
  } else {
    auswahl::start_offset_input(s.project_view, true);
    app::OffsetInput& in = s.project_view.plan_interaction.offset;
    in.dx = design_target_x;
    // Plan y grows downwards, so 9 m up is −9.
    in.dy = design_target_y;
    in.pick_in_plan = false;
  }
  // The copy lands 9 m from its source, so the view is marked to be fitted again.
  s.view.fit_pending = true;
}

// Judges the assistant's values before anything is copied. The report is written ahead of the
// verdict, so the values of a missed target remain on disk when the process ends.
void judge_proposal(const app::ProjectView& s, studio::Shell& shell, const CheckRunBlock& run,
                    const Mode& m) {
  const auto& values = detail_state_from_proposal(s);
  if (!values || values->text.empty()) fail(run, m, "der Vorschlag trägt keinen Auftragstext.");
  const bool met = design_target_met(values->copy, values->dx, values->dy);
  write_run_file(
      run,
      m.flag,
      assistant_report_name,
      design_assistant_report(values->text, selected_ids(s), values->copy, values->dx, values->dy, met));
  if (!met) end_missed_target(m);
}

// The copy, the project file written and read back, and the IFC4 export of the same state.
void copy_and_save(app::EditorState& s, const app::WindowCalls& calls, const CheckRunBlock& run,
                   const Mode& m) {
  // Taken before the command, since the check is on the growth: 40 items must become 45, whatever
  // the plan held at the start.
  const std::size_t before = s.document.items.size();
  auswahl::copy_or_move_selection(s, calls);
  if (s.document.items.size() != before + design_copied_items)
    fail(run,
         m,
         std::to_string(s.document.items.size()) + " statt " + std::to_string(before + design_copied_items) +
             " Bauteile nach der Kopie. " + notice_debug_text(s.project_view));
  write_run_file(
      run, m.flag, state_json_name, dateien::encode_project_file(s.document.items, s.document.model));
  // Read back from disk and not from the encoded text in memory, so the check covers writing and
  // reading as well as the encoding.
  auto bytes = dateien::read_file_limited((*run.folder / state_json_name).string(), state_read_limit);
  if (!bytes) fail(run, m, std::string(state_json_name) + " nicht gelesen: " + bytes.error().text);
  auto loaded = modellkern::abbild::load_project_model(*bytes);
  if (!loaded) fail(run, m, std::string(state_json_name) + " nicht geladen: " + loaded.error().text);
  // The items are compared by value, because a matching count alone could hide changed values; the
  // message gives both counts to tell the two cases apart.
  if (!(loaded->items == s.document.items))
    fail(run,
         m,
         std::string(state_json_name) + " gibt " + std::to_string(loaded->items.size()) + " statt " +
             std::to_string(s.document.items.size()) + " Bauteile oder andere Werte zurück.");
  if (!gebaeude::models_equal(loaded->model, s.document.model))
    fail(run, m, std::string(state_json_name) + " gibt ein anderes Modell zurück.");
  // The export has to happen here, while the copy is still in the document; the next step undoes
  // it.
  auto exported =
      ausgabe_export::export_checked_ifc4(s.document.items, s.document.model, s.document.model.meta);
  if (!exported) fail(run, m, std::string(state_ifc_name) + " nicht erstellt: " + exported.error().text);
  write_run_file(run, m.flag, state_ifc_name, exported->text);
}

// A single undo must take back the whole copy. The comparison is with the saved state, so it holds
// only if the plan had no unsaved changes when the run began.
void undo_copy(app::EditorState& s, studio::Shell& shell, const CheckRunBlock& run, const Mode& m) {
  journal::undo_redo_command(s, shell.calls, false);
  if (!app::same_drawing(
          s.document.model, s.document.items, s.document.baseline_model, s.document.saved_items))
    fail(run,
         m,
         "nach der Rücknahme weichen Zeichnung oder Modell vom gespeicherten Stand ab (" +
             std::to_string(s.document.items.size()) + " statt " +
             std::to_string(s.document.saved_items.size()) + " Bauteile).");
  // The change mark is checked apart from the contents, as an equal drawing does not by itself
  // prove that the mark is gone.
  if (app::has_unsaved_changes(s.document))
    fail(run, m, "nach der Rücknahme ist der Plan als geändert markiert.");
  studio::switch_editor_tool(s, shell.calls, app::EditorTool::Select);
  s.view.three_d_mode = true;
  s.project_view.dialogs.storey_panel_open = true;
}

// The output workspace on its IFC page with the object identifiers beside it.
void show_identities(app::EditorState& s, studio::Shell& shell) {
  s.project_view.dialogs.storey_panel_open = false;
  studio::OutputWorkspace& w = studio::output_workspace(shell.project->held);
  if (studio::floor_plan_order_open(s.project_view)) {
    app::show_status_notice(s, "Bitte zuerst den Grundrissauftrag abschließen.", 0);
  } else {
    studio::open_output_panel(s, shell.calls, shell.project->shell, 5);
  }
  // The identifiers open either way, so the picture shows them beside the notice.
  w.identifier_window_open = true;
}

// The fixture checked, named as the reference, and its load into the 3D reference view started.
void load_fixture(studio::Shell& shell, const CheckRunBlock& run, const Mode& m, const fs::path& base,
                  const char* name) {
  const fs::path path = base / "Test" / "IFC-02" / name;
  auto bytes = dateien::read_file_limited(path.string(), ifc::max_inventory_bytes);
  if (!bytes) fail(run, m, std::string(name) + " nicht gelesen: " + bytes.error().text);
  auto inventory = ifc::check_ifc_file(*bytes);
  if (!inventory) fail(run, m, std::string(name) + " nicht geprüft: " + inventory.error().text);
  ausgabe::ui::IfcReference& reference = studio::output_workspace(shell.project->held).reference;
  // Inventory and bytes are moved into the reference, so neither may be read after this call.
  ausgabe::ui::show_reference_in_3d(reference, name, std::move(*inventory), std::move(*bytes));
  // A started load is visible as `view.load`; without it `view.error` has the reason. The frames
  // that follow poll this load in waits.
  if (!reference.view.load) fail(run, m, std::string(name) + ": " + reference.view.error);
}

// Records the model the picture just taken has shown, so it must run before load_fixture replaces
// the reference. A view without a model gives a line with None and does not end the run.
void append_import_line(studio::Shell& shell, const CheckRunBlock& run, const Mode& m, const char* picture) {
  const ausgabe::ReferenceViewState& view = studio::output_workspace(shell.project->held).reference.view;
  const std::string line = design_import_line(picture, view.model ? &*view.model : nullptr);
  // The report is rewritten whole: read, extended by one line, written. It must therefore exist
  // already, with the head from step 4.
  write_run_file(run, m.flag, report_name, read_run_file(run, m.flag, report_name) + line);
}

// `pictured` is the stage of the picture just stored, while run.check_stage already names the next
// one; the steps here must go by `pictured`.
void after_picture(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run, const Mode& m,
                   const fs::path& base, std::uint8_t pictured) {
  switch (pictured) {
    case 0:
      return start_copy(s, shell, run, m);
    case 1:
      if (m.assistant) judge_proposal(s.project_view, shell, run, m);
      return copy_and_save(s, shell.calls, run, m);
    case 2:
      return undo_copy(s, shell, run, m);
    case 3:
      return show_identities(s, shell);
    case 4:
      studio::output_workspace(shell.project->held).identifier_window_open = false;
      // The head may state success outright, because every check it names ends the run on failure
      // and this step is not reached then.
      write_run_file(run, m.flag, report_name, std::string(report_head));
      return load_fixture(shell, run, m, base, fixtures[0]);
    case 5:
    case 6:
      // data() is a terminated C string here only because the names are views of whole string
      // literals.
      append_import_line(shell, run, m, picture_names[pictured].data());
      // Picture 5 starts fixture 1 for picture 6, picture 6 starts fixture 2 for picture 7;
      // fixture 0 was started after picture 4.
      return load_fixture(shell, run, m, base, fixtures[pictured - 4]);
    default:
      append_import_line(shell, run, m, picture_names[pictured].data());
      return close_run(run);
  }
}

}  // namespace

bool design_target_met(bool copy, double dx, double dy) {
  // The distance counts, not each axis: 3e-9 m off in x and 4e-9 m off in y is 5e-9 m and meets
  // the target. A move to the right place fails for want of the copy flag, and a NaN offset fails
  // the comparison.
  return copy && std::hypot(dx - design_target_x, dy - design_target_y) < target_tolerance;
}

std::string design_assistant_report(const std::string& order, const std::vector<std::uint32_t>& selection,
                                    bool copy, double dx, double dy, bool met) {
  std::string ids;
  // The separator goes before every id but the first: 3 and 7 give "3, 7", an empty selection
  // gives "[]" in the report.
  for (std::uint32_t id : selection) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
  auto flag = [](bool v) { return v ? "true" : "false"; };
  return "Auftrag · " + order + "\nAuswahl · [" + ids + "]\nKopie · " + flag(copy) + "\nVersatz in m · X " +
         uebergaenge::plain_number(dx) + " · Y " + uebergaenge::plain_number(dy) +
         "\nSollwert und Aktion stimmen · " + flag(met) + "\n";
}

// With 12 bodies, 340 triangles and nothing skipped the line ends in "Some((12, 340, 0))"; a null
// model gives "None".
std::string design_import_line(const char* picture, const ifc::IfcModel* shown) {
  std::string summary = "None";
  if (shown)
    summary = "Some((" + std::to_string(shown->bodies.size()) + ", " + std::to_string(shown->triangle_count) +
              ", " + std::to_string(shown->skipped_count) + "))";
  return std::string(picture) + " · (Körper, Dreiecke, ausgelassen) " + summary + "\n";
}

// A frame either handles an arrived screenshot or works towards the next one, never both. The
// picture is fetched first, so the state it shows is stored before any step changes it.
void run_design_check(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                      const std::vector<std::string>& args, const fs::path& base) {
  const bool assistant = has_any_flag(args, {"--entwurf-ki"});
  const Mode m{assistant, assistant ? "--entwurf-ki" : "--entwurf"};
  std::optional<plattform::bild::Image> shot = plattform::fenster::take_screenshot();
  if (run.check_closing) return;  // a late screenshot after the close request is dropped
  if (shot) {
    // After the last picture the stage equals the number of names; this keeps a further screenshot
    // from indexing past the end.
    if (run.check_stage >= picture_names.size()) return;
    store_scenario_picture(run, base, m.flag, folder, folder, picture_names[run.check_stage], *shot);
    // The increment takes effect before after_picture is entered, while the step still receives
    // the old stage.
    after_picture(s, shell, run, m, base, run.check_stage++);
  } else {
    // Waiting frames return before the counter and before the notice is cleared, so settling
    // starts only once the load or answer is there and a refusal's notice survives until
    // check_order_answered reads it.
    if (waits(s, shell, run)) return plattform::fenster::request_repaint_after(100ms);
    if (run.check_stage == 1 && m.assistant) check_order_answered(s.project_view, run, m);
    // Every frame from here on starts without a status notice, in both modes.
    s.project_view.status_notice.reset();
    // The pending flag allows one request at a time: frames that pass until the screenshot arrives
    // still count but ask for no second one.
    if (++run.check_frames >= settle_frames && !run.check_capture_pending) {
      run.check_capture_pending = true;
      plattform::fenster::request_screenshot();
    }
  }
  // Asked again because after_picture may have closed the run in this very frame.
  if (!run.check_closing) plattform::fenster::request_repaint_after(48ms);
}

}  // namespace ortval::kontrolle
