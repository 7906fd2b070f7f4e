/*
 * Drives the "--europa-ki" run one frame at a time: run_sheet_scenario hands the frame to the
 * picture protocol, whose callback passes a stage number to after_sheet_picture. That function
 * writes and checks the stage's files and then sets the output workspace up for the following
 * picture. The stages build on each other through this workspace: stage 0 stores the inventory of
 * the IFC file it wrote, stage 5 starts the assistant's order, and stage 6 needs the results of
 * both. The public helpers at the end judge the proposal and turn the collected results into the
 * text of Europa.txt.
 */
#include "ortval-plan/src/programm/kontrolle/szenen/blatt.hpp"

#include <chrono>
#include <cstdio>
#include <optional>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/mengen/schedule.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/freigabe/release.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/lokal/presence.hpp"
#include "ortval-plan/src/modell/papier/pdf.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"
#include "ortval-plan/src/programm/kontrolle/szenen/paket.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Goes to the file and protocol helpers; the failure texts below spell the flag out themselves, so
// a new name has to be changed there too.
constexpr std::string_view flag = "--europa-ki";
constexpr std::uint32_t sheet_settle_frames = 5;
constexpr const char* no_model_text = "Lokale KI fehlt. Bitte die Modellpfade in Liesmich.md prüfen.";

// The floor-plan sheets of every storey with `meta` as one PDF file.
void write_sheets_pdf(const CheckRunBlock& run, const app::Document& s, const ausgabe::Meta& meta,
                      const char* name) {
  // The sheets are composed from the `meta` passed in, not from the model's own, so a caller can
  // vary the language without touching the project.
  auto sheets = planblatt::compose_all_storey_sheets(s.items, s.model, meta);
  if (!sheets) fail_run(run, "Lauf --europa-ki: Planblätter nicht erstellt: " + sheets.error().text);
  write_run_file(run, flag, name, papier::write_floor_plan_pdf(std::move(*sheets)));
}

// Acts on stage `pictured` and leaves the workspace as the next picture needs it. Any number above
// 8 closes the run.
void after_sheet_picture(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run,
                         std::uint8_t pictured) {
  studio::OutputWorkspace& w = studio::output_workspace(shell.project->held);
  switch (pictured) {
    case 0: {
      write_sheets_pdf(run, s.document, s.document.model.meta, "Europa-DE.pdf");
      // German uses the model's own meta above; these two work on a copy with another language
      // index, so the project's language stays as it is.
      for (const auto& [lang, name] :
           {std::pair<std::size_t, const char*>{2, "Europa-EN.pdf"}, {3, "Europa-FR.pdf"}}) {
        ausgabe::Meta copy = s.document.model.meta;
        copy.lang = lang;
        write_sheets_pdf(run, s.document, copy, name);
      }
      auto exported =
          ausgabe_export::export_checked_ifc4(s.document.items, s.document.model, s.document.model.meta);
      if (!exported) fail_run(run, "Lauf --europa-ki: IFC4 nicht erstellt: " + exported.error().text);
      write_run_file(run, flag, "Europa-DE.ifc", exported->text);
      // The file is read back from disk, within the inventory's byte limit, so that the check
      // covers what was really written and not just the text in memory.
      auto bytes =
          dateien::read_file_limited((*run.folder / "Europa-DE.ifc").string(), ifc::max_inventory_bytes);
      if (!bytes) fail_run(run, "Lauf --europa-ki: Europa-DE.ifc nicht gelesen: " + bytes.error().text);
      auto reread = ifc::check_ifc_file(*bytes);
      if (!reread) fail_run(run, "Lauf --europa-ki: Europa-DE.ifc nicht geprüft: " + reread.error().text);
      if (reread->products != exported->inventory.products)
        fail_run(run, "Lauf --europa-ki: die gelesene IFC-Datei hat andere Bauteile als der Export.");
      // Stage 6 compares the package's IFC file with this inventory. The cached comparison is
      // dropped because it could belong to the inventory replaced here.
      w.reference.reference_name = "Europa-DE.ifc";
      w.reference.inventory = std::move(*reread);
      w.reference.comparison_cache.reset();
      w.view = 1;
      return;
    }
    case 1:
    case 2:
    case 3:
    case 4:
      // The view runs one ahead of the stage: after picture 1 view 2 is set, after picture 4 view
      // 5.
      w.view = pictured + 1;
      return;
    case 5: {
      w.view = 0;
      // Without a local model the order would only start a server that is not there.
      std::optional<std::string> refused;
      if (!s.session.local_model && !lokal::read_local_model_port())
        refused = no_model_text;
      else
        refused = studio::start_plan_output_order(s, w, w.assistant.text);
      // An empty `refused` means the order was started, and the assistant's message then stays
      // untouched.
      if (refused) w.assistant.message = *refused;
      return;
    }
    case 6: {
      // Without a suggestion the run ends through close_run, not fail_run: the assistant's last
      // message goes into Europa.txt and the later stages are skipped.
      if (!w.order.suggestion) {
        write_run_file(run, flag, "Europa.txt", "KI fehlgeschlagen   " + w.assistant.message.value_or(""));
        return close_run(run);
      }
      ausgabe::Meta proposal = *w.order.suggestion;
      SheetReport report;
      // Has to come before the revision becomes "B1" and before the adoption: the comparison
      // expects "B" in the proposal and "A" still in the project.
      report.correct_before_release = proposal_matches_example_order(proposal, s.document.model.meta);
      report.proposal_text = meta_debug_text(proposal);
      proposal.revision = "B1";
      w.order.draft = proposal;
      // Handed over as a callable, so the evidence is checked at the moment adopt_output_proposal
      // calls it.
      const auto evidence = [&] {
        return studio::check_evidence_release(shell.project->held.survey.capture, s);
      };
      if (auto ok = ausgabe::ui::adopt_output_proposal(s, w.order, evidence); !ok)
        fail_run(run, "Lauf --europa-ki: Freigabe des Vorschlags: " + ok.error().text);
      report.revision_after = s.document.model.meta.revision;

      auto encoded = dateien::encode_project_file(s.document.items, s.document.model);
      if (!encoded) fail_run(run, "Lauf --europa-ki: Europa.json nicht erstellt: " + encoded.error().text);
      // A project that does not load again makes this value false in the report; it does not fail
      // the run.
      auto loaded = modellkern::abbild::load_project_model(*encoded);
      report.json_identical = loaded && loaded->items == s.document.items &&
                              gebaeude::models_equal(loaded->model, s.document.model);
      write_run_file(run, flag, "Europa.json", *encoded);

      auto files = ausgabe_export::write_output_package(s.document.items, s.document.model);
      if (!files) fail_run(run, "Lauf --europa-ki: Ausgabepaket nicht erstellt: " + files.error().text);
      const fs::path package = publish_run_package(run, flag, "Europa", *files);
      // Derived from the meta after the adoption, the same meta the package was written with, so
      // the stem fits the file names in the folder.
      const std::string stem = ausgabe::plan_base_name(s.document.model.meta);
      auto bytes = dateien::read_file_limited((package / (stem + ".ifc")).string(), ifc::max_inventory_bytes);
      if (!bytes) fail_run(run, "Lauf --europa-ki: " + stem + ".ifc nicht gelesen: " + bytes.error().text);
      auto packaged = ifc::check_ifc_file(*bytes);
      if (!packaged)
        fail_run(run, "Lauf --europa-ki: " + stem + ".ifc nicht geprüft: " + packaged.error().text);
      // The name is set in stage 0 together with the inventory, so a missing name means there is
      // nothing to compare with.
      if (!w.reference.reference_name) fail_run(run, "Lauf --europa-ki: keine gespeicherte IFC-Prüfung.");
      report.ifc = compare_ifc_products(*packaged, w.reference.inventory);
      report.step_entries = packaged->entity_count;
      for (const mengen::ScheduleTable& list :
           mengen::build_area_schedule(s.document.model, s.document.items, s.document.model.meta))
        report.list_rows.push_back(list.rows.size());
      report.hints =
          ausgabe_export::output_check_labels(s.document.items, s.document.model, s.document.model.meta)
              .size();
      report.package_folder = package.string();
      write_run_file(run, flag, "Europa.txt", sheet_report_text(report));
      (void)app::set_active_storey(s, shell.calls, 1);
      // The storey switch leaves the workspace for the plan; the next pictures show the output again.
      if (!s.view.views.plan_output_view)
        studio::open_output_panel(s, shell.calls, shell.project->shell, std::size_t(w.view));
      return;
    }
    case 7:
      w.output_package_dialog_open = true;
      return;
    case 8: {
      w.output_package_dialog_open = false;
      w.view = 4;
      const std::vector<ausgabe::Deviation> hints =
          ausgabe_export::output_check_labels(s.document.items, s.document.model, s.document.model.meta);
      // Guards the access to index 3 below.
      if (hints.size() < 4)
        fail_run(run,
                 "Lauf --europa-ki: 4 Hinweise der Prüfliste erwartet, gefunden " +
                     std::to_string(hints.size()) + ".");
      const ausgabe::Deviation& fourth = hints[3];
      // The dialog starts with the sill height from the project's meta.
      w.checks.correction =
          ausgabe::CorrectionDialog{korrektur::OpeningHint{fourth.storey_index, fourth.id, fourth.opening},
                                    s.document.model.meta.sill_mm};
      return;
    }
    default:
      return close_run(run);
  }
}

}  // namespace

std::string meta_debug_text(const ausgabe::Meta& m) {
  return grundlage::json::debug_text(m);
}

// True only if every value matches: language and format index 1, revision "B", scale 50, and a
// project still at "A". A proposal with revision "B1" or scale 100 gives false.
bool proposal_matches_example_order(const ausgabe::Meta& p, const ausgabe::Meta& project) {
  return std::size_t(p.lang) == 1 && p.revision == "B" && std::size_t(p.format) == 1 && p.scale == 50 &&
         project.revision == "A";
}

std::string sheet_report_text(const SheetReport& r) {
  auto yes_no = [](bool v) { return std::string(v ? "true" : "false"); };
  std::string rows;
  // The separator comes before each entry but the first: row counts 3 and 5 give "3, 5", and no
  // tables give empty brackets.
  for (std::size_t i = 0; i < r.list_rows.size(); ++i)
    rows += (i ? ", " : "") + std::to_string(r.list_rows[i]);
  return "KI " + r.proposal_text + "\nKI korrekt vor Freigabe = " + yes_no(r.correct_before_release) +
         "\nKorrigiert = " + r.revision_after + "\nJSON identisch = " + yes_no(r.json_identical) +
         "\nIFC = (" + std::to_string(r.ifc.same) + ", " + std::to_string(r.ifc.new_rest) + ", " +
         std::to_string(r.ifc.old_rest) + ")\nSTEP = " + std::to_string(r.step_entries) + "\nListen = [" +
         rows + "]\nHinweise = " + std::to_string(r.hints) + "\nPaket = " + r.package_folder + "\n";
}

void run_sheet_scenario(app::EditorState& s, studio::Shell& shell, CheckRunBlock& run, const fs::path& base) {
  if (run.check_closing || run.check_stage >= sheet_stage_names.size()) return;
  studio::OutputWorkspace& w = studio::output_workspace(shell.project->held);
  // The proposal's picture waits for the assistant without repaints; the editor frame polls the order.
  if (run.check_stage == 6 && w.output_run.running()) return;
  // Only the first frame of stage 0 opens the output panel, at view 0, and only if it is not
  // showing already; later stages change the view themselves.
  if (run.check_stage == 0 && run.check_frames == 0 && !s.view.views.plan_output_view)
    studio::open_output_panel(s, shell.calls, shell.project->shell, 0);
  s.project_view.status_notice.reset();  // no notice in a picture
  step_picture_protocol(
      run, base, flag, "Europa", sheet_stage_names, sheet_settle_frames, 70ms, [&](std::size_t stage) {
        after_sheet_picture(s, shell, run, static_cast<std::uint8_t>(stage));
      });
}

}  // namespace ortval::kontrolle
