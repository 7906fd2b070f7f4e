/*
 * Drives the evidence steps for one wall of the sample house from start to finish and stops at the
 * first broken expectation. The steps share one editor: statements extend the model's source list,
 * each is previewed and then confirmed against the current state, and numbered saves in between
 * compare the reopened plan with the editor. A length adoption is previewed early, must be refused
 * once the list has grown, and is then previewed again, confirmed, undone and redone. A separate
 * editor takes a fixed model answer through a correction by hand. Reports and plans go into a
 * newly created run folder.
 */
#include "ortval-plan/src/programm/aufmass/belege/probe/probe.hpp"

#include <cstdio>
#include <system_error>

#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/modell/assistenz/baustoff/baustoff.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/typen/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/aufmass/belege/bericht/report.hpp"
#include "ortval-plan/src/zustand/aufmass/belege/eingabe/step.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::aufmass::belege {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;
using grundlage::Result;

constexpr std::uint32_t wall_number = 122;
// Used for the "Fenster" report only. The statements and the adopted length all concern wall 122.
constexpr std::uint32_t window_number = 125;
constexpr const char* inconsistent =
    "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.";

// A failed save or reopening passes its own error on, while a copy that reopens differently is
// reported with the number n. The stages share one plan path, so n is what tells them apart in the
// message.
Result<void> save_and_compare_state(const fs::path& plan, app::EditorState& editor, std::uint64_t n) {
  auto same = dateien::copy_reopens_as_saved(editor, app::WindowCalls{}, plan.string(), n);
  if (!same) return std::unexpected(same.error());
  if (!*same) return fail("Projektstand " + std::to_string(n) + " abweichend.");
  return {};
}

// The bases are built anew from the document on each call, so a basis fetched after a step
// reflects that step. Callers that compare before and after must keep their own copy. A property
// the wall lacks gives the fixed message.
Result<Basis> test_basis_of(const app::EditorState& editor, Property field) {
  auto bases = plan_bases_of_part(editor.document, wall_number);
  if (!bases) return std::unexpected(bases.error());
  for (Basis& b : *bases)
    if (b.field == field) return std::move(b);
  return fail(inconsistent);
}

Result<void> test_run_step(app::EditorState& editor, Property field, FormAction action, std::string note) {
  auto basis = test_basis_of(editor, field);
  if (!basis) return std::unexpected(basis.error());
  ActionForm form = new_action_form(*basis, editor.document.model.sources, action);
  // The note has to be in the form before the preview is made, since preview and confirmation are
  // both given this form.
  form.note = std::move(note);
  auto preview = preview_evidence_step(form, editor);
  if (!preview) return std::unexpected(preview.error());
  return confirm_evidence_step(form, editor, *preview);
}

Result<void> test_write_report(const app::EditorState& editor, std::uint32_t number, const fs::path& run,
                               const std::string& package) {
  auto files = build_sources_report(editor, number);
  if (!files) return std::unexpected(files.error());
  std::vector<studio::paket::PackageFile> out;
  for (SourcesFile& f : *files) out.push_back({std::move(f.name), std::move(f.text)});
  auto folder = studio::paket::publish_file_package(run.string(), package, out);
  if (!folder) return std::unexpected(folder.error());
  return {};
}

// The construction order of wall 122 on the case the wall-type order check prepares, answered with a fixed
// model answer, corrected by hand and adopted: the journal then holds the model's proposals marked as
// corrected.
Result<void> model_answer_check(const fs::path& run) {
  // The answer sets core 185 and insulation 195. The hand correction below changes them to 175 and
  // 205, so their sum stays 380 while both values differ from the proposal.
  constexpr std::string_view answer =
      R"({"set":{"material":"CLT","wood":true,"core":185,"insulation":195},)"
      R"("reason":"Synthetische Antwort im Test der Bauteilquellen.","check":"Fensterlage und Anschluss prüfen."})";
  auto prepared = typen::probe::prepare_wall_type_order_case();
  if (!prepared) return std::unexpected(prepared.error());
  // The editor belongs to the prepared case, so that object must live until the report at the end
  // is written.
  app::EditorState& editor = *prepared->editor;
  const auto figures = gebaeude::wall_figures(editor.document.items, wall_number);
  if (!figures) return fail(inconsistent);
  detail_ui::DetailWork work;
  detail_ui::DetailOrder order = detail_ui::make_detail_order(editor.document.model, *figures);
  order.request = prepared->draft.request;
  assistenz::DetailOrder asked;
  asked.basis = order.source.basis;
  asked.request = order.request;
  asked.spec = order.spec;
  // The fixed text goes straight into the answer handling, so this part starts no model service.
  auto answered = assistenz::apply_buildup_answer(asked, answer);
  if (!answered) return std::unexpected(answered.error());
  detail::take_detail_answer(order, std::move(*answered));
  // The copy is taken after the answer has entered the order, so the correction starts from the
  // model's values. It must also come before the order is moved into work below.
  detail::Spec corrected = order.spec;
  corrected.core = 175;
  corrected.insulation = 205;
  work.orders.emplace(wall_number, std::move(order));
  detail_ui::store_hand_edit(work, editor.document.model, *figures, corrected);
  if (!detail::adopt_construction_state(work, editor, wall_number))
    return fail("Detail des Testfalls wurde nicht übernommen.");
  // One suggestion marked as changed by the user is enough. Entries with another kind of action
  // give a null pointer and are passed over.
  const bool corrected_entry = std::any_of(
      editor.document.model.sources.begin(), editor.document.model.sources.end(), [](const Entry& e) {
        const auto* s = std::get_if<Suggestion>(&e.action);
        return s && s->user_changed;
      });
  if (!corrected_entry) return fail("Eigene Korrektur des Musters fehlt.");
  if (auto saved = dateien::save_project_copy(
          editor, app::WindowCalls{}, (run / "Testantwort.oplan").string(), "oplan");
      !saved)
    return std::unexpected(saved.error());
  return test_write_report(editor, wall_number, run, "Testantwort");
}

Result<void> scenario(const fs::path& run) {
  // The editor starts as the program starts it, before the sample house replaces its default project.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& editor = *started;
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  editor.view.keep_wall_joints = true;
  const fs::path plan = run / "Quellen.oplan";

  if (auto ok = save_and_compare_state(plan, editor, 1); !ok) return ok;
  if (auto ok = test_write_report(editor, wall_number, run, "Ausgang"); !ok) return ok;
  if (auto ok = test_write_report(editor, window_number, run, "Fenster"); !ok) return ok;

  // Kept until after the adoption, where its subject and observation are compared with those of
  // the new basis.
  auto length = test_basis_of(editor, Property::length);
  if (!length) return std::unexpected(length.error());
  // This form stays unchanged and serves both attempts. Only the preview is made twice, once
  // before the statements and once after them.
  const ActionForm adapt = new_action_form(*length, editor.document.model.sources, FormAction::adapt);
  auto p1 = preview_evidence_step(adapt, editor);
  if (!p1) return std::unexpected(p1.error());

  struct Statement {
    Property field;
    FormAction action;
    const char* note;
  };
  // The core is assumed, confirmed and then rejected, with a statement on the fibre in between.
  // After the loop the latest statement on the core is therefore a rejection, which the
  // confirmation from sheet 6 later follows.
  const Statement statements[] = {
      {Property::core, FormAction::assume, "Muster · Kern unter Putz, örtliche Klärung erforderlich."},
      {Property::core, FormAction::confirm, "Muster · Sichtung an der geöffneten Laibung, Blatt 5, Bild 03."},
      {Property::fibre, FormAction::assume, "Muster · Dämmstoff verdeckt, nur Annahme."},
      {Property::core, FormAction::reject, "Muster · Bild 03 gehört zu einer Nachbarwand."},
  };
  for (const Statement& s : statements)
    if (auto ok = test_run_step(editor, s.field, s.action, s.note); !ok) return ok;
  if (auto ok = save_and_compare_state(plan, editor, 2); !ok) return ok;

  // Success is the failure case here: p1 was made before the four statements, so confirming it now
  // must be refused.
  if (confirm_evidence_step(adapt, editor, *p1))
    return fail("Stand mit inzwischen erweitertem Verlauf akzeptiert.");

  if (auto ok = test_run_step(editor,
                              Property::core,
                              FormAction::confirm,
                              "Muster · Blatt 6, Bild 01 direkt am Ostfenster. Mauerwerk sichtbar.");
      !ok)
    return ok;
  if (auto ok = test_write_report(editor, wall_number, run, "Befund"); !ok) return ok;
  if (auto ok = save_and_compare_state(plan, editor, 3); !ok) return ok;

  // Items and model are copied before and after the adoption. The first pair is the target of the
  // undo, the second that of the redo.
  const gebaeude::Items items_before = editor.document.items;
  const projekt::Book model_before = gebaeude::clone_model(editor.document.model);
  // The same form needs a fresh preview, because p1 belongs to the shorter source list.
  auto p2 = preview_evidence_step(adapt, editor);
  if (!p2) return std::unexpected(p2.error());
  if (auto ok = confirm_evidence_step(adapt, editor, *p2); !ok) return ok;
  const gebaeude::Items items_after = editor.document.items;
  const projekt::Book model_after = gebaeude::clone_model(editor.document.model);

  auto adopted = test_basis_of(editor, Property::length);
  if (!adopted) return std::unexpected(adopted.error());
  // The adopted basis must be exactly the one the preview showed. The value reaches its fixed
  // target, while the subject, the observation and the whole survey stay as they were, so adopting
  // a length must not rewrite the measurement behind it.
  const bool length_kept = *adopted == p2->entry.basis && adopted->subject == length->subject &&
                           adopted->value == size_value(5'973'000) &&
                           adopted->observation == length->observation &&
                           editor.document.model.survey == model_before.survey;
  if (!length_kept) return fail("Länge oder ursprünglicher Beleg verändert.");

  auto core = test_basis_of(editor, Property::core);
  if (!core) return std::unexpected(core.error());
  // The core was confirmed before the length changed. That statement must now be out of date,
  // which takes both signs: the state is open again and the stale flag is set.
  const ValueStatus core_state =
      evaluate_value_status(*core, latest_evidence_for(editor.document.model.sources, *core));
  if (core_state.state != ValueState::open || !core_state.stale)
    return fail("Veraltete Beurteilung übersehen.");
  if (auto ok = test_write_report(editor, wall_number, run, "Angepasst"); !ok) return ok;
  if (auto ok = save_and_compare_state(plan, editor, 4); !ok) return ok;

  // A single undo has to bring back items and model together, so the adoption must be one journal
  // step. The flag is false for undo and true for redo.
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (!gebaeude::same_items(editor.document.items, items_before) ||
      !gebaeude::models_equal(editor.document.model, model_before))
    return fail("Rücknahme unvollständig.");
  // This save sits between undo and redo on purpose: it must leave the redo step in place, or the
  // comparison after the redo fails.
  if (auto ok = save_and_compare_state(plan, editor, 5); !ok) return ok;
  journal::undo_redo_command(editor, app::WindowCalls{}, true);
  if (!gebaeude::same_items(editor.document.items, items_after) ||
      !gebaeude::models_equal(editor.document.model, model_after))
    return fail("Wiederholung unvollständig.");
  if (auto ok = save_and_compare_state(plan, editor, 6); !ok) return ok;

  const std::string csv = write_control_csv(editor.document.model.survey.observations,
                                            aufnahme::analyse_control(editor.document));
  if (auto ok = dateien::write_file_atomically((run / "Feldbuch.csv").string(), csv); !ok)
    return fail(dateien::describe_io_error(ok.error().text));

  projekt::Book tampered = gebaeude::clone_model(editor.document.model);
  // One changed letter in an existing entry must make the commit fail. front() needs at least one
  // entry, so this has to come after the statements.
  tampered.sources.front().note += "X";
  if (app::commit_model_change(editor, editor.document.items, std::move(tampered), false))
    return fail("Veränderter Nachweis akzeptiert.");
  // Runs on its own prepared editor, so the state left by the steps above does not affect it.
  return model_answer_check(run);
}

}  // namespace

// If "0.9.9" and "0.9.9-1" exist, the result is "0.9.9-2". The status call does not follow links,
// so a dangling link also counts as taken. A base that does not exist ends in an error, because
// only the last level is created.
Result<fs::path> create_run_folder(const fs::path& base) {
  for (int n = 0; n <= 999; ++n) {
    const fs::path candidate = base / (n == 0 ? std::string("0.9.9") : "0.9.9-" + std::to_string(n));
    std::error_code ec;
    if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
    if (!fs::create_directory(candidate, ec)) {
      if (!ec) continue;  // taken in between
      return fail(dateien::describe_io_error(grundlage::folder_error_text(ec)));
    }
    return candidate;
  }
  return fail("Kein freier Prüfordner.");
}

Result<void> run_sources_test(const fs::path& base) {
  auto run = create_run_folder(base);
  if (!run) return std::unexpected(run.error());
  if (auto ok = scenario(*run); !ok) return ok;
  // Written only after the whole scenario has passed, so after a failed run the file still names
  // the last successful one.
  if (auto ok = dateien::write_file_atomically((base / "Letzter-Test.txt").string(), run->string()); !ok)
    return fail(dateien::describe_io_error(ok.error().text));
  return {};
}

}  // namespace ortval::aufmass::belege
