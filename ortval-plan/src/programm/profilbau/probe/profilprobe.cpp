/*
 * Plays one scripted session of the profile editor on the sample house and stops at the first step
 * whose result differs from the expected one. A drawing is reviewed, applied, saved, undone,
 * redone, reopened from its file and then altered, with `first_drawing` kept as the yardstick. The
 * snapshots `start`, `saved` and `after_third` are what the later states are compared with. The
 * steps build on each other's plan state and file revisions, so inserting a save or swapping two
 * steps breaks later checks. The helpers before the run turn kernel values into JSON and kernel
 * errors into sentences.
 */
#include "ortval-plan/src/programm/profilbau/probe/profilprobe.hpp"
#include "ortval-plan/src/programm/profilbau/probe/lauf.hpp"

#include <chrono>
#include <cstdio>
#include <memory>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Geometriekern/src/profil/profil.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/problem.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/profil/lokal/lokal.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/kurven.hpp"

namespace ortval::profil::probe {
namespace {

namespace json = grundlage::json;
namespace fs = std::filesystem;
using bearbeitung::ProfileChange;
using bearbeitung::ProfileEditor;
using grundlage::fail;

using profilbau::lauf::equals;
using profilbau::lauf::kVersion;
using profilbau::lauf::require;
using profilbau::lauf::Snapshot;
using profilbau::lauf::snapshot;

json::Value point(geometriekern::Point p) {
  return json::Array{p.x, p.y};
}
json::Value bounds(const geometriekern::Bounds& b) {
  return json::Array{b.min_x, b.min_y, b.max_x, b.max_y};
}

// `signed_area` is passed on per ring with its sign, while `gross`, `deductions` and `area`
// describe the profile as a whole. The rings keep the kernel's order, so a reader can match them
// by index.
json::Value properties(const geometriekern::profil::Properties& p) {
  json::Array rings;
  for (const auto& r : p.rings)
    rings.emplace_back(json::Object{{"bounds", bounds(r.bounds)},
                                    {"center", point(r.center)},
                                    {"length", r.length},
                                    {"signed_area", r.signed_area}});
  return json::Object{{"area", p.area},
                      {"bounds", bounds(p.bounds)},
                      {"center", point(p.center)},
                      {"deductions", p.deductions},
                      {"gross", p.gross},
                      {"length", p.length},
                      {"rings", std::move(rings)}};
}

// Measures the exact shape of the drawing, not a flattened outline. A kernel refusal comes back as
// a readable sentence, so callers can pass the error on unchanged.
grundlage::Result<geometriekern::profil::Properties> measure(const Drawing& d) {
  auto p = geometriekern::profil::compute_profile_properties(d.shape);
  if (!p) return fail(skizze::describe_profile_error(p.error()));
  return std::move(*p);
}

// Review of the editor's draft; the prepared change taken out of it.
grundlage::Result<ProfileChange> review(ProfileEditor& e, const app::EditorState& s) {
  // A review can succeed and still prepare nothing, which is why the pending change is tested
  // separately. The reset after the move is needed because a moved-from optional still counts as
  // filled, and the editor would otherwise go on holding an emptied change.
  TRY(bearbeitung::prepare_profile_change(e, s, false));
  if (!e.pending_change) return fail("Keine Veränderung.");
  ProfileChange c = std::move(*e.pending_change);
  e.pending_change.reset();
  return c;
}

// Returns what was read back from disk and does not put it into `s`. Callers can therefore compare
// the file's content with the state still in memory. Each call writes `path` once more, which
// counts towards the revision numbers checked below.
grundlage::Result<modellkern::speicher::LoadedProject> save_and_load(app::EditorState& s,
                                                                     const std::string& path) {
  if (auto saved = dateien::save_project_copy(s, app::WindowCalls{}, path, "oplan"); !saved)
    return std::unexpected(saved.error());
  return modellkern::speicher::load_project_file(path);
}

grundlage::Result<void> write_text(const fs::path& path, const std::string& text) {
  return profilbau::write_export_file(path.string(), text);
}

}  // namespace

grundlage::Result<void> run_profile_check(const fs::path& test_folder, bool model_variant) {
  // The word goes both into the measuring folder's name and into the name of the "Letzter-" file
  // written at the end, so the two kinds of run keep separate pointers.
  const char* variant = model_variant ? "Lokal" : "Kontur";
  auto run = profilbau::lauf::measuring_folder(test_folder, variant, "Kein Messordner frei.");
  if (!run) return std::unexpected(run.error());
  const std::string niche_file = (*run / "Nische.oplan").string();

  // The editor starts as the program starts it.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  // `s` names the object owned by `started`, not a particular project. The later move assignment
  // exchanges the content under it, and the reference stays valid until the function returns.
  app::EditorState& s = *started;
  if (auto opened = profilbau::lauf::open_sample_house(s, false); !opened)
    return std::unexpected(opened.error());
  // Filled in before the snapshot, so that `start` already contains the identifier and the first
  // undo is compared with the same starting point.
  if (s.document.model.meta.uid.empty()) s.document.model.meta.uid = "profil-probe";
  const Snapshot start = snapshot(s.document);

  auto opened = bearbeitung::open_profile_editor(s, std::nullopt);
  if (!opened) return std::unexpected(opened.error());
  ProfileEditor& editor = *opened;
  bearbeitung::load_example_into_draft(editor);

  // Three profiles the kernel must refuse.
  const geometriekern::Profile niche = skizze::example_niche_profile();
  geometriekern::Profile open_outside = niche;
  // Without its last edge the outline no longer returns to its start point, which must give the
  // code `Open`.
  open_outside.outside.edges.pop_back();
  // In this order the first edge runs from (0, 0) to (6, 4) and the third from (0, 4) to (6, 0).
  // They meet at (3, 2), so the closed path cuts itself and must give the code `Crossing`.
  const std::array<geometriekern::Point, 4> corners{geometriekern::Point{0, 0}, {6, 4}, {0, 4}, {6, 0}};
  auto crossing_path = geometriekern::profil::make_polygon_path(corners);
  if (!crossing_path) return fail(skizze::describe_profile_error(crossing_path.error()));
  auto circle = geometriekern::profil::make_circle_path(2.0, 0.65, 0.65);
  if (!circle) return fail(skizze::describe_profile_error(circle.error()));
  geometriekern::Profile touching = niche;
  // The circle takes the place of the first hole while the outline stays as it is, so a refusal
  // comes from the hole alone.
  if (!touching.holes.empty()) touching.holes.front() = *circle;
  json::Array refused;
  std::vector<geometriekern::ProfileErrorCode> codes;
  for (const geometriekern::Profile& p :
       {open_outside, geometriekern::Profile{*crossing_path, {}}, touching}) {
    auto checked = geometriekern::profil::compute_profile_properties(p);
    // Must come before `error()` is read below, since a result that holds a value has no error to
    // give.
    TRY(require(!checked, "Fehlerart stimmt nicht."));
    codes.push_back(checked.error().code);
    refused.push_back(json::to_value(checked.error()));
  }
  // Only the first two codes are pinned. The third profile just has to be refused, and its code is
  // recorded with the others in "Kontrolle.json".
  TRY(require(codes[0] == geometriekern::ProfileErrorCode::Open &&
                  codes[1] == geometriekern::ProfileErrorCode::Crossing,
              "Fehlerart stimmt nicht."));

  auto first = review(editor, s);
  if (!first) return std::unexpected(first.error());
  TRY(require(first->after.has_value(), "Keine Veränderung."));
  // Copied out of the change because it is needed to the end: for the stored entry, the state
  // after the arc's undo, the curve files and the record.
  const Drawing first_drawing = *first->after;
  auto value = measure(first_drawing);
  if (!value) return std::unexpected(value.error());
  const std::string key = first->key;
  TRY(bearbeitung::apply_profile_change(*first, s));
  const auto stored = s.document.model.sketches.find(key);
  TRY(require(stored != s.document.model.sketches.end() && stored->second == first_drawing,
              "Andere Eingabe als in der Freigabe."));
  // The same change is deliberately applied a second time and has to be refused. Were it accepted,
  // the plan would carry a second step and the single undo below would not lead back to `start`.
  TRY(require(!bearbeitung::apply_profile_change(*first, s), "Freigabe zweimal angewandt."));

  auto loaded = save_and_load(s, niche_file);
  if (!loaded) return std::unexpected(loaded.error());
  // The measuring folder is fresh, so this first save has to yield revision 1. Items and model are
  // compared as well, because a correct number says nothing about the content.
  TRY(require(loaded->revision.number == 1 && gebaeude::same_items(loaded->items, s.document.items) &&
                  gebaeude::models_equal(loaded->model, s.document.model),
              "Profil ging beim Speichern verloren."));
  // The target for the redo comes from the file rather than from memory, so the later comparisons
  // also cover the way through saving and loading. The model is cloned to keep the snapshot
  // independent of `loaded`.
  const Snapshot saved{loaded->items, gebaeude::clone_model(loaded->model)};
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(equals(s.document.items, s.document.model, start), "Rücknahme unvollständig."));
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(equals(s.document.items, s.document.model, saved), "Wiederholung unvollständig."));

  // The file opened again through the editor's own entry, bound to its revision.
  const std::unique_ptr<app::EditorState> second = studio::new_editor_state(nullptr);
  app::EditorState& reopened = *second;
  studio::Shell reopened_shell;  // the windows of the reopened editor
  const auto entry = studio::carry_out_open_request(
      reopened, reopened_shell.parts(), {app::OpenSource::Kind::project_file, niche_file}, false);
  // The order of the conditions matters: `current_file` is tested before it is dereferenced. Path
  // and revision 1 together show that the opened project is tied to the file just written.
  TRY(require(entry && reopened.document.current_file &&
                  fs::path(reopened.document.current_file->path) == fs::path(niche_file) &&
                  reopened.document.current_file->revision.number == 1 &&
                  equals(reopened.document.items, reopened.document.model, saved),
              "Der Dateieinstieg hat die Revision nicht gebunden."));
  // From here the run continues on the project as it was opened from the file. `reopened` is only
  // a moved-from shell afterwards and must not be used again.
  s = std::move(reopened);

  auto arc_editor = bearbeitung::open_profile_editor(s, key);
  if (!arc_editor) return std::unexpected(arc_editor.error());
  arc_editor->draft.selection = skizze::EdgeSelection{0, 2};
  // Moves the through point of the outline's edge with index 2, its third, to (7.25, 3.0). The end
  // points are left alone, so the bulge is what changes the area.
  TRY(skizze::move_sketch_handle(arc_editor->draft, 0, 2, skizze::HandleKind::Through, 7.25, 3.0));
  bearbeitung::refresh_derived(*arc_editor);
  auto arc = review(*arc_editor, s);
  if (!arc) return std::unexpected(arc.error());
  TRY(require(arc->after.has_value(), "Kreisbogen nicht geändert."));
  auto new_values = measure(*arc->after);
  if (!new_values) return std::unexpected(new_values.error());
  // The key must stay the same, since the edit replaces the stored drawing instead of adding
  // another. The larger area proves that the moved point reached the reviewed shape.
  TRY(require(arc->key == key && new_values->area > value->area, "Kreisbogen nicht geändert."));
  const Drawing changed_drawing = *arc->after;
  TRY(bearbeitung::apply_profile_change(*arc, s));
  // This save makes revision 2 with the altered arc. The undo then changes only the plan in
  // memory, and the following `save_and_load` writes that state as revision 3.
  if (auto saved2 = dateien::save_project_copy(s, app::WindowCalls{}, niche_file, "oplan"); !saved2)
    return std::unexpected(saved2.error());
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  auto third = save_and_load(s, niche_file);
  if (!third) return std::unexpected(third.error());
  const auto kept = third->model.sketches.find(key);
  // Revision 3 has to contain the first drawing again: 1 was the original, 2 the altered arc, 3
  // the state after the undo. A file still holding the arc would fail on the last comparison.
  TRY(require(third->revision.number == 3 && gebaeude::same_items(third->items, s.document.items) &&
                  gebaeude::models_equal(third->model, s.document.model) &&
                  kept != third->model.sketches.end() && kept->second == first_drawing,
              "Korrektur oder Rücknahme nicht gespeichert."));
  const Snapshot after_third{third->items, gebaeude::clone_model(third->model)};

  for (const auto& [format, name] : {std::pair{bearbeitung::CurveFormat::svg, "Nische.svg"},
                                     std::pair{bearbeitung::CurveFormat::dxf, "Nische.dxf"}}) {
    auto text = bearbeitung::build_profile_export(first_drawing, format);
    if (!text) return std::unexpected(text.error());
    TRY(write_text(*run / name, *text));
  }
  json::Array shown;
  // The tolerance only affects how many points the flattened outline gets. "wert" is measured from
  // the exact shape each time, so the three entries share the same figures while "punkte" may
  // differ.
  for (const double tolerance : {0.0005, 0.015, 0.2}) {
    auto points = geometriekern::koerper::flatten_path(first_drawing.shape.outside, tolerance, 65536);
    if (!points) return fail(skizze::describe_profile_error(points.error()));
    auto exact = measure(first_drawing);
    if (!exact) return std::unexpected(exact.error());
    shown.emplace_back(json::Object{{"punkte", std::uint64_t(points->size())},
                                    {"sehnenfehler", tolerance},
                                    {"wert", properties(*exact)}});
  }

  // The rectangle order, read directly or through the local model.
  const auto clock = std::chrono::steady_clock::now();
  // Starts as a failure because the result needs some content before the branches run. Each branch
  // either overwrites it or leaves the function.
  grundlage::Result<skizze::Origin> order = fail("Kein Angebot.");
  if (model_variant) {
    // The cancel flag is created on the spot and not kept, so nothing in this run can cancel the
    // request. The answer's text is free wording, unlike the exact order used in the other branch.
    auto answer = lokal_auftrag::ask_model_for_rectangle_profile(
        nullptr, std::string(bearbeitung::kFreeExample), grundlage::new_cancel_flag());
    if (!answer) return std::unexpected(answer.error());
    order = std::move(answer->origin);
  } else {
    order = read_command_order(bearbeitung::kExactExample);
  }
  if (!order) return std::unexpected(order.error());
  // Taken before the recipe is built, so "zeit_ms" covers only obtaining the order, by reading the
  // text or by asking the model.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clock).count();
  auto candidate = build_profile_from_recipe(order->recipe);
  if (!candidate) return std::unexpected(candidate.error());
  auto reference_order = read_command_order(bearbeitung::kExactExample);
  if (!reference_order) return std::unexpected(reference_order.error());
  auto reference = build_profile_from_recipe(reference_order->recipe);
  if (!reference) return std::unexpected(reference.error());
  // Compared exactly, without a tolerance. On a mismatch the order is written out first, because
  // the run ends here and "Kontrolle.json" will not be there to show the deviating measures.
  if (!(*candidate == *reference)) {
    TRY(write_text(*run / "Abweichung.json", json::write_pretty(json::to_value(*order))));
    return fail("Maße des lokalen Vorschlags weichen vom Referenzrechteck ab.");
  }

  auto offer_editor = bearbeitung::open_profile_editor(s, std::nullopt);
  if (!offer_editor) return std::unexpected(offer_editor.error());
  offer_editor->proposal = *order;
  TRY(bearbeitung::adopt_offer(*offer_editor));
  // Adopting an offer may fill only the editor's draft. The plan must still equal `after_third`,
  // since it changes through `apply_profile_change` alone.
  TRY(require(offer_editor->draft.outside && *offer_editor->draft.outside == reference->outside &&
                  offer_editor->draft.holes == reference->holes &&
                  gebaeude::models_equal(s.document.model, after_third.model),
              "Vorschau verändert Plan."));
  // Shifts the end of the first edge to (6.1, 0.0), so the applied drawing is a hand-corrected
  // order and no longer the plain reference rectangle.
  TRY(skizze::move_sketch_handle(offer_editor->draft, 0, 0, skizze::HandleKind::End, 6.1, 0.0));
  bearbeitung::refresh_derived(*offer_editor);
  auto corrected = review(*offer_editor, s);
  if (!corrected) return std::unexpected(corrected.error());
  TRY(bearbeitung::apply_profile_change(*corrected, s));
  // Goes into a file of its own, which leaves "Nische.oplan" at revision 3.
  auto with_order = save_and_load(s, (*run / "Mit-Auftrag.oplan").string());
  if (!with_order) return std::unexpected(with_order.error());
  const auto entry_of_order = with_order->model.sketches.find(corrected->key);
  // An empty `after` stands for a drawing that is gone once the change is applied. The check
  // therefore asks for an equal entry in one case and for no entry in the other.
  TRY(require(corrected->after ? entry_of_order != with_order->model.sketches.end() &&
                                     entry_of_order->second == *corrected->after
                               : entry_of_order == with_order->model.sketches.end(),
              "Korrigierter Auftrag fehlt."));
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(gebaeude::models_equal(s.document.model, after_third.model), "Falscher Stand nach Rücknahme."));

  json::Object record{
      {"abgelehnt", std::move(refused)},
      {"anweisung", json::to_value(*order)},
      {"auftrag_id", corrected->key},
      {"ausgang", json::to_value(first_drawing)},
      {"darstellung", std::move(shown)},
      {"geaendert", json::to_value(changed_drawing)},
      {"kandidaten",
       json::Object{{"holes", json::to_value(candidate->holes)},
                    {"outside", json::to_value(candidate->outside)}}},
      {"korrigiert", corrected->after ? json::to_value(*corrected->after) : json::Value(nullptr)},
      {"neue_werte", properties(*new_values)},
      {"schluessel", key},
      {"schritte", json::Array{std::uint64_t(1), std::uint64_t(2), std::uint64_t(3)}},
      {"version", kVersion},
      {"wert", properties(*value)},
      {"zeit_ms", std::uint64_t(elapsed)},
  };
  // Reached only when the preceding checks have passed, so a folder without this record belongs to
  // a run that stopped early.
  TRY(write_text(*run / "Kontrolle.json", json::write_pretty(json::Value(std::move(record)))));
  // Written last, so the pointer names a completed run. It holds just the folder's name, to be
  // looked up below `test_folder`.
  return dateien::write_file_atomically((test_folder / (std::string("Letzter-") + variant + ".txt")).string(),
                                        run->filename().string());
}

}  // namespace ortval::profil::probe
