/*
 * Plays one long scenario on a single editor state and stops at the first condition that does not
 * hold. Each step builds on the model, the files and the dialog's check report left by the one
 * before, so steps cannot be reordered or dropped singly. Items and field book are compared with
 * snapshots taken at the start, which shows what an import, a measure or an undo has changed.
 * Measured values gather in the result object, which reaches the caller only when the whole
 * scenario has passed.
 */
#include "ortval-plan/src/programm/aufnahme/probe/selbsttest.hpp"

#include <chrono>
#include <system_error>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/freigabe/release.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/field_book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/aufnahme/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/journal/number_pair.hpp"

namespace ortval::aufnahme {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;
using grundlage::fail;
using grundlage::Result;

// The item of the sample house that the run selects and tries to attach measures to.
constexpr std::uint32_t probe_item = 124;
constexpr const char* version_text = "0.9.9";

// Turns a condition into a result with its own failure text. Many callers pass a negated
// operation: ensure(!operation, text) passes when the operation is refused, whatever its error
// says.
Result<void> ensure(bool condition, const char* text) {
  if (condition) return {};
  return fail(text);
}

Result<void> depot_error(const std::error_code& ec) {
  return fail(dateien::describe_io_error(ec.message()));
}

// The steady clock is not moved by changes of the system time; fractions are kept, so 1500
// microseconds give 1.5.
double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Whole files of the run and of the depot, their failures in the depot's wording.
Result<void> write_run_file(const fs::path& path, std::string_view bytes) {
  if (auto ok = dateien::write_file_atomically(path.string(), bytes); !ok)
    return fail(dateien::describe_io_error(ok.error().text));
  return {};
}

Result<std::string> read_run_file(const fs::path& path) {
  // Reads at most 2^30 bytes, which is 1 GiB.
  auto bytes = dateien::read_file_limited(path.string(), std::uint64_t(1) << 30);
  if (!bytes) return fail(dateien::describe_io_error(bytes.error().text));
  return bytes;
}

// Null for an index past the end. The pointer is borrowed from the model's media list, so anything
// needed after a later import or undo must be copied out.
const Study* project_at(const app::Document& editor, std::size_t index) {
  return index < editor.model.media.size() ? editor.model.media[index].get() : nullptr;
}

// The fixed edit of the run: the first line or dimension of the active storey shifted by 10 mm, else the
// first wall's end moved 10 mm along the wall.
std::optional<app::Item> probe_edit(const app::Document& editor) {
  using K = gebaeude::Kind;
  // Lines and dimensions win over walls wherever they stand in the list, because walls are
  // searched only in a second pass.
  for (const app::Item& item : editor.items)
    if (item.kind == K::line || item.kind == K::dim) {
      app::Item moved = item;
      // Both ends move by the same amount, so length and direction stay as they were.
      moved.a.x += 0.01;
      moved.b.x += 0.01;
      return moved;
    }
  for (const app::Item& item : editor.items)
    if (item.kind == K::wall) {
      app::Item longer = item;
      const double dx = item.b.x - item.a.x, dy = item.b.y - item.a.y;
      const double length = std::hypot(dx, dy);
      // Skips very short walls and with them a length of zero, by which the next lines would
      // divide.
      if (length <= 0.02) continue;
      // The shift is split along the wall's direction: a wall from (0, 0) to (3, 4) has length 5,
      // so its end moves by (0.006, 0.008) to (3.006, 4.008) and the length becomes 5.01.
      longer.b.x += 0.01 * dx / length;
      longer.b.y += 0.01 * dy / length;
      return longer;
    }
  // No item to edit; the caller treats this as a failed check.
  return std::nullopt;
}

// What the steps share. The folder, base, decoder and editor are references and must outlive the
// run; the dialog carries the check report from step to step. The fields are initialised by
// position, so their order matters.
struct Run {
  const fs::path& folder;
  const fs::path& base;
  const MediaDecoder& decode;
  app::EditorState& editor;
  CaptureDialogState dialog;
  json::Object result;
};

// Later steps rely on the document's current file being the one saved here: checks and imports
// take their plan path from it.
Result<void> save(app::EditorState& editor, const fs::path& path) {
  auto saved = dateien::save_project_copy(editor, app::WindowCalls{}, path.string(), "oplan");
  if (!saved) return std::unexpected(saved.error());
  return {};
}

Result<void> steps(Run& r) {
  app::EditorState& editor = r.editor;
  // 1-3
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  for (const app::Item& item : editor.document.items)
    if (item.id == probe_item) editor.project_view.selection.item = probe_item;
  const fs::path plan = r.folder / "Wohnhaus.oplan";
  if (auto ok = save(editor, plan); !ok) return ok;
  // Copies, not references: the later comparisons need the state before any import or measure.
  const app::Items items_before = editor.document.items;
  const aufmass::Survey book_before = editor.document.model.survey;

  // 4-8
  const fs::path large = r.base / "target" / "Aufnahmeproben" / "Raum-gross.oaufnahme";
  // The time covers opening, decrypting and adopting. The large capture is not created here, so it
  // has to lie below the base folder beforehand.
  const auto import_start = std::chrono::steady_clock::now();
  auto first = import_probe_capture(editor, large.string());
  if (!first) return std::unexpected(first.error());
  r.result["import_ms"] = json::Value(ms_since(import_start));
  // An import may add media only; items and field book must equal the snapshots.
  if (auto ok = ensure(editor.document.items == items_before && editor.document.model.survey == book_before,
                       "Ein Import hat Modell oder Feldbuch ohne Bestätigung verändert.");
      !ok)
    return ok;
  // No check has run yet and the dialog holds no report, so the gate has to refuse.
  if (auto ok = ensure(!studio::check_evidence_release(r.dialog, editor), "Belege ohne Prüfung freigegeben.");
      !ok)
    return ok;
  // The last argument chooses the direction: false undoes, true redoes. The import is a single
  // change, so one undo must empty the media list and one redo must bring the project back.
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (auto ok = ensure(editor.document.model.media.empty(), "Rücknahme des Imports fehlgeschlagen."); !ok)
    return ok;
  journal::undo_redo_command(editor, app::WindowCalls{}, true);
  if (auto ok = ensure(editor.document.model.media.size() == 1, "Wiederholen des Imports fehlgeschlagen.");
      !ok)
    return ok;
  // Importing the same file again must succeed and still leave one project, not two.
  auto again = import_probe_capture(editor, large.string());
  if (!again || editor.document.model.media.size() != 1) return fail("Doppelte Medienrevision.");
  // These values are only recorded: without a capture or hash the entries are left out and the run
  // goes on.
  if (const Study* scan = project_at(editor.document, 0); scan && !scan->data.captures.empty()) {
    const Capture& c = scan->data.captures.front();
    r.result["scan_bytes"] = json::Value(c.bytes);
    if (auto hash = scan->hashes.find(c.id); hash != scan->hashes.end())
      r.result["scan_sha256"] = json::Value(hash->second);
  }

  // 9-11
  const std::string reference = reference_capture_path(r.base, "Chromium-Probe.oaufnahme").string();
  auto probe = import_probe_capture(editor, reference);
  if (!probe) return std::unexpected(probe.error());
  // The gate that refused above must now agree, since this call stores a fresh report first.
  if (auto ok = check_evidence_now(editor, r.dialog); !ok) return ok;
  const Study* imported = project_at(editor.document, *probe);
  if (!imported || imported->data.captures.empty()) return fail("Aufnahme fehlt.");
  // Capture and digest are copied because the steps below change the model from which the project
  // pointer is borrowed.
  const Capture picture_capture = imported->data.captures.front();
  const auto digest = imported->hashes.find(picture_capture.id);
  if (digest == imported->hashes.end()) return fail("Aufnahme fehlt.");
  const std::string picture_digest = digest->second;
  auto picture = build_original_preview(
      plan.string(), picture_capture, picture_digest, grundlage::new_cancel_flag(), r.decode);
  if (!picture) return std::unexpected(picture.error());
  r.result["bild_px"] = journal::json_number_pair(picture->width, picture->height);
  // The reference picture has this fixed size, so a wrong picture or a faulty decoding shows here.
  if (auto ok = ensure(picture->width == 640 && picture->height == 480, "Bildabmessungen stimmen nicht.");
      !ok)
    return ok;

  // 12-15
  r.dialog.selected_project = *probe;
  // Row 0 of this project must be refused for the metric item, while row 2 below must be accepted
  // for the same item.
  if (auto ok = ensure(!add_measure_to_field_book(r.dialog, editor, 0, probe_item),
                       "Skalierung am metrischen Bauteil möglich.");
      !ok)
    return ok;
  const bool added = bool(add_measure_to_field_book(r.dialog, editor, 2, probe_item));
  // Three things at once: the measure was accepted, the plan's items are unchanged and the field
  // book differs from the snapshot.
  if (auto ok = ensure(
          added && editor.document.items == items_before && editor.document.model.survey != book_before,
          "Die Zuordnung hat den Plan verändert oder das Feldbuch nicht ergänzt.");
      !ok)
    return ok;
  // The state that the redo below has to restore exactly.
  const aufmass::Survey book_measured = editor.document.model.survey;
  // The same row for the same item a second time must be refused.
  if (auto ok = ensure(!add_measure_to_field_book(r.dialog, editor, 2, probe_item), "Doppelte Zuordnung.");
      !ok)
    return ok;
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (auto ok = ensure(editor.document.model.survey == book_before, "Rücknahme des Maßes fehlgeschlagen.");
      !ok)
    return ok;
  journal::undo_redo_command(editor, app::WindowCalls{}, true);
  if (auto ok = ensure(editor.document.model.survey == book_measured, "Erneute Zuordnung fehlgeschlagen.");
      !ok)
    return ok;

  // 16
  if (auto ok = save(editor, plan); !ok) return ok;
  // The pointer is tested first, since the other two conditions read through it.
  if (auto ok = ensure(editor.document.current_file && editor.document.current_file->revision.number > 0 &&
                           !editor.document.current_file->revision.digest.empty(),
                       "Dateistand fehlt.");
      !ok)
    return ok;
  if (!editor.document.loaded_store) return fail("Angabe zur Codierung fehlt.");
  const auto& stats = *editor.document.loaded_store;
  r.result["geometriezeilen_codiert"] = json::Value(stats.encoded);
  r.result["sql_geometriezeilen_gelesen"] = json::Value(stats.verified);
  r.result["satz_wiederverwendet"] = json::Value(stats.incremental);
  r.result["revision"] = json::Value(editor.document.current_file->revision.number);
  // Since the first save only media and field book have changed. This save must therefore reuse
  // the stored set and read no geometry rows back.
  if (auto ok = ensure(stats.verified == 0 && stats.incremental,
                       "Der Medienimport hat Geometrie aus der Datenbank erneut geladen.");
      !ok)
    return ok;

  // 17
  const auto open_start = std::chrono::steady_clock::now();
  // Loads into a separate object, so the editor stays as it is and can serve as the expected
  // state.
  auto reopened = modellkern::speicher::load_project_file(plan.string());
  r.result["oeffnen_ms_ohne_medienpruefung"] = json::Value(ms_since(open_start));
  // The load result comes first and guards the accesses after it; items, model and revision must
  // all match the editor.
  if (auto ok = ensure(reopened && reopened->items == editor.document.items &&
                           gebaeude::models_equal(reopened->model, editor.document.model) &&
                           reopened->revision == editor.document.current_file->revision,
                       "Medien oder Feldbuch nach Öffnen verändert.");
      !ok)
    return ok;

  // 18-19
  const fs::path copy = r.folder / "Kopie.oplan";
  if (auto ok = save(editor, copy); !ok) return ok;
  // The report in the dialog belongs to "Wohnhaus.oplan". After saving under another name it must
  // no longer count until the check below has run for the copy.
  if (auto ok = ensure(!studio::check_evidence_release(r.dialog, editor),
                       "Die Prüffreigabe wurde in einen anderen Ordner mitgenommen.");
      !ok)
    return ok;
  if (auto ok = check_evidence_now(editor, r.dialog); !ok) return ok;

  // 20-21
  auto original = original_path_for_digest(copy.string(), picture_digest);
  // The path is kept: the file behind it is altered, removed and finally compared after its
  // restoration.
  if (!original) return std::unexpected(original.error());
  auto kept = read_run_file(*original);
  if (!kept) return std::unexpected(kept.error());
  // The byte at index 9 is changed below, so at least ten bytes are needed.
  if (kept->size() < 10) return fail("Aufnahme fehlt.");
  std::string tampered = *kept;
  // Flips the lowest bit of one byte, for example 0x41 to 0x40. The length stays the same, so only
  // a check of the content can notice it.
  tampered[9] = char(tampered[9] ^ 1);
  if (auto ok = write_run_file(*original, tampered); !ok) return ok;
  if (auto ok = ensure(!check_evidence_now(editor, r.dialog), "Manipulation blieb unbemerkt."); !ok)
    return ok;
  std::error_code ec;
  // Removing a file that is already gone sets no error; other failures are reported through the
  // code.
  fs::remove(*original, ec);
  if (ec) return depot_error(ec);
  if (auto ok = ensure(!check_evidence_now(editor, r.dialog), "Fehlende Datei blieb unbemerkt."); !ok)
    return ok;

  // 22-23
  auto without = modellkern::speicher::load_project_file(copy.string());
  if (!without) return std::unexpected(without.error());
  // The plan must load and equal the editor's model although an original is missing beside it.
  if (auto ok =
          ensure(gebaeude::models_equal(without->model, editor.document.model), "OPLAN ohne Beleg unlesbar.");
      !ok)
    return ok;
  const auto edit = probe_edit(editor.document);
  // Drawing must go on while the original is missing. The test of the optional comes first,
  // because its value is dereferenced right after.
  if (auto ok =
          ensure(edit && app::edit_plan_item(editor, &*edit, 1), "Zeichnen bei fehlendem Original gesperrt.");
      !ok)
    return ok;
  // Saving must work without the original too. The undo then takes back the edit, so the items
  // equal the first snapshot again.
  if (auto ok = save(editor, copy); !ok) return ok;
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (auto ok =
          ensure(editor.document.items == items_before, "Rücknahme der Bauteilbearbeitung fehlgeschlagen.");
      !ok)
    return ok;

  // 24
  if (auto back = import_probe_capture(editor, reference); !back) return std::unexpected(back.error());
  // The repeated import has to put the removed original back, otherwise this check would fail as
  // it did after the removal.
  if (auto ok = check_evidence_now(editor, r.dialog); !ok) return ok;
  if (auto ok = save(editor, copy); !ok) return ok;
  auto restored = read_run_file(*original);
  if (!restored) return std::unexpected(restored.error());
  // Compared byte for byte with the content read before the change.
  if (auto ok = ensure(*restored == *kept, "Dateiwiederherstellung weicht ab."); !ok) return ok;

  // 25-26
  const std::string csv = aufmass::write_control_csv(editor.document.model.survey.observations,
                                                     aufnahme::analyse_control(editor.document));
  // The table joins the field book's observations with the analysis of the current document.
  if (auto ok = write_run_file(r.folder / "Feldbuch.csv", csv); !ok) return ok;
  // The size is that of "Wohnhaus.oplan" from its second save, not of the copy.
  const auto plan_bytes = fs::file_size(plan, ec);
  if (ec) return depot_error(ec);
  r.result["oplan_bytes"] = json::Value(std::uint64_t(plan_bytes));
  r.result["aufnahmestaende"] = json::Value(std::uint64_t(editor.document.model.media.size()));
  return {};
}

}  // namespace

// Owns the editor for the length of the run and completes the result once the steps have passed.
Result<json::Object> run_capture_test(const fs::path& run, const fs::path& base, const MediaDecoder& decode) {
  // The editor starts as the program's does, with its default project, before the sample house replaces it.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  // Run only refers to the editor, so the owning pointer above must live as long as it does.
  // Dialog and result start empty.
  Run r{run, base, decode, *started, {}, {}};
  if (auto ok = steps(r); !ok) return std::unexpected(ok.error());
  json::Array checks;
  // The names carry no verdict of their own: the list is written only after every step has passed.
  for (const char* name : {"einfuegen",
                           "doppelimport",
                           "ruecknahme",
                           "wiederholen",
                           "skalierung_getrennt",
                           "detail_124",
                           "bild_aus_depot",
                           "kopie",
                           "manipulation",
                           "fehlend",
                           "weiterzeichnen",
                           "wiederherstellen"})
    checks.emplace_back(std::string(name));
  r.result["pruefungen"] = json::Value(std::move(checks));
  r.result["version"] = json::Value(std::string(version_text));
  // The move is needed because a member of a local object is not moved on return by itself and
  // would be copied.
  return std::move(r.result);
}

}  // namespace ortval::aufnahme
