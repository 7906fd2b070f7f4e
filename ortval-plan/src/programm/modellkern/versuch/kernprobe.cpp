/*
 * Takes park models through the whole life of a project file and checks each stage against the
 * source: migration into the store, opening in the editor, a model transaction, saving, undo,
 * refused outdated writes and reloading. The stages build on one another through the file's
 * revision and the revision the editor remembers, so their order is fixed. A small slanted wall
 * with known volumes is tested first, and its failure ends the run before a report exists. A
 * failing park is only noted, and the run goes on to the next. The findings gather in a JSON
 * object, from which the Markdown table is derived.
 */
#include "ortval-plan/src/programm/modellkern/versuch/kernprobe.hpp"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <system_error>

#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/programm/modellkern/versuch/werkzeug.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::modellkern::versuch {

namespace fs = std::filesystem;
namespace tx = transaktion;
using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using gebaeude::Pt;

namespace {

using grundlage::fail;

bool same_model(const projekt::Book& a, const projekt::Book& b) {
  return json::equal(a, b);
}

double distance(Pt p, Pt q) {
  return std::hypot(p.x - q.x, p.y - q.y);
}

// Counts the active level through the working list and skips its own plan, which would otherwise
// count twice. Levels without a plan add nothing: five levels of 100 items give 100 + 4 × 100 =
// 500.
std::uint64_t total_items(const Items& working, const projekt::Book& model) {
  std::uint64_t total = working.size();
  if (model.house)
    for (std::size_t n = 0; n < model.house->levels.size(); ++n)
      if (n != std::size_t(model.house->active) && model.house->levels[n].plan)
        total += model.house->levels[n].plan->items.size();
  return total;
}

// The first free project file name: "Bueropark-<name>.oplan", then "-01" … "-9999".
grundlage::Result<fs::path> free_target(const fs::path& folder, std::string_view name) {
  for (int n = 0; n < 10000; ++n) {
    std::string file = "Bueropark-" + std::string(name);
    if (n > 0) {
      // Room for four digits and the terminator. Numbers are padded to two digits: 1 gives "-01",
      // 100 gives "-100".
      char number[8];
      std::snprintf(number, sizeof number, "%02d", n);
      file += "-" + std::string(number);
    }
    const fs::path candidate = folder / (file + ".oplan");
    std::error_code ec;
    const bool exists = fs::exists(candidate, ec);
    // A missing file is no error for `exists`; a real one, such as a refused access, ends the
    // search rather than passing for a free name.
    if (ec) return fail(io_error_text(ec));
    if (!exists) return candidate;
  }
  return fail("Keine freie Projektdatei für die Probe gefunden.");
}

grundlage::Result<std::uint64_t> file_size_of(const fs::path& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return fail(io_error_text(ec));
  return std::uint64_t(size);
}

std::string notice_text(const app::ProjectView& s) {
  if (!s.status_notice) return "None";
  return "Some(StatusNotice { text: \"" + s.status_notice->text +
         "\", kind: " + std::to_string(s.status_notice->kind) + " })";
}

}  // namespace

// Each name is part of the sample's file name, and each number is the expected count over all
// storeys, not just the active one.
std::vector<ParkCase> office_park_cases() {
  return {{"klein", 688}, {"mittel", 10176}, {"gross", 54144}, {"xxl", 107904}};
}

// Checks a parametric change on numbers that can be worked out by hand, then checks that an
// impossible change is refused without a trace. Slanted walls are used so that an error in either
// axis shows in the coordinates.
grundlage::Result<json::Value> slanted_profile_case() {
  Item wall;
  // From (0, 0) to (8, 6) the wall is 10 m long, so its gross volume is 10 × 3 × 0.25 = 7.5 m³.
  wall.a = {0, 0};
  wall.b = {8, 6};
  wall.thick = 0.25;
  wall.height = 3;
  wall.id = 1;
  Items items{wall};
  // The point (4, 3) is the middle of the wall, 5 m along its axis, and the opening is 2 m wide.
  auto window = tx::place_new_opening(items, 1, 4, 3, 2, Kind::window);
  if (!window) return std::unexpected(window.error());
  // The wall has id 1, and the references below look up the window as 2.
  window->id = 2;
  items.push_back(*window);
  projekt::Book model = messung::default_project_settings();
  auto document = abbild::roundtrip_model_image(items, model);
  if (!document) return std::unexpected(document.error());
  auto wall_ref = tx::make_object_ref(*document, 1);
  if (!wall_ref) return std::unexpected(wall_ref.error());
  auto window_ref = tx::make_object_ref(*document, 2);
  if (!window_ref) return std::unexpected(window_ref.error());
  auto opening = tx::opening_placement(*document, *window_ref);
  if (!opening) return std::unexpected(opening.error());
  auto before = tx::wall_with_openings(*document, *wall_ref);
  if (!before) return std::unexpected(before.error());
  const double v0 = net_volume(*before);

  // Wall and window change in one list, so they take effect as one transaction. The new axis from
  // (1, 1) to (7, 9) is again 10 m long.
  tx::ChangeList list = tx::open_change_list(*document);
  TRY(tx::add_axis_change(list, *wall_ref, 1, 1, 7, 9, 0.3, 3));
  // Starts from the present placement, so the centre and the height are carried over and only
  // width and sill change.
  gebaeude::Opening changed = *opening;
  changed.width = 1.5;
  changed.sill = 1;
  TRY(tx::add_transaction_change(list, *window_ref, tx::OpeningChange{changed}));
  if (auto done = tx::run_model_transaction(*document, std::move(list)); !done)
    return std::unexpected(done.error());

  auto after = tx::wall_with_openings(*document, *wall_ref);
  if (!after) return std::unexpected(after.error());
  const double v1 = net_volume(*after);
  auto moved = tx::opening_placement(*document, *window_ref);
  if (!moved) return std::unexpected(moved.error());
  auto item = tx::object_ref_item(*document, *window_ref);
  if (!item) return std::unexpected(item.error());
  // Before: 7.5 - 2 × 1.5 × 0.25 = 6.75. After: 10 × 3 × 0.3 - 1.5 × 1.5 × 0.3 = 8.325. The middle
  // is now (4, 5) and the direction (0.6, 0.8), so half the width, 0.75, gives the ends (3.55,
  // 4.4) and (4.45, 5.6).
  const bool exact = std::abs(std::max(v0, 0.0) - 6.75) < 1e-8 &&
                     std::abs(std::max(v1, 0.0) - 8.325) < 1e-8 && std::abs(moved->center - 5) < 1e-8 &&
                     distance(item->a, {3.55, 4.4}) < 1e-8 && distance(item->b, {4.45, 5.6}) < 1e-8;
  TRY(check_or_fail(exact, "Die parametrische Änderung des schrägen Profils ist ungenau."));

  // Leaves a wall 1 m long, too short for the 1.5 m window. The list is opened after the first
  // transaction, so it starts from the current revision.
  tx::ChangeList shorten = tx::open_change_list(*document);
  TRY(tx::add_axis_change(shorten, *wall_ref, 0, 0, 1, 0, 0.3, 3));
  const std::uint64_t revision = document->revision;
  const std::string digest = document->content_digest;
  const bool accepted = tx::run_model_transaction(*document, std::move(shorten)).has_value();
  // A refusal alone is not enough: revision and digest must also be as before, which shows that
  // nothing was half applied.
  TRY(check_or_fail(!accepted && document->revision == revision && document->content_digest == digest,
                    "Eine zu kurze Wand wurde übernommen."));

  return json::Object{{"netto_vorher_m3", std::max(v0, 0.0)},
                      {"netto_nachher_m3", std::max(v1, 0.0)},
                      {"profil", write_outline_json(after->corners)},
                      {"fenster", opening_value(*moved)},
                      {"kuerzung_abgewiesen", true}};
}

// Fills `c` as it goes and returns at the first failed check, so the caller finds the figures
// measured up to that point.
grundlage::Result<void> measure_office_park_file(const fs::path& campus, const fs::path& folder,
                                                 std::string_view name, std::uint64_t expected,
                                                 json::Object& c) {
  const fs::path source = campus / ("Bueropark-" + std::string(name) + ".json");
  auto target_path = free_target(folder, name);
  if (!target_path) return std::unexpected(target_path.error());
  const std::string target = target_path->string();
  c["datei"] = source.filename().string();
  // These bytes are kept to the end, where the source file is read again and compared with them.
  auto bytes = read_source_file(source.string());
  if (!bytes) return std::unexpected(bytes.error());
  c["json_bytes"] = std::uint64_t(bytes->size());
  c["quelle_sha256"] = sha256_hex(*bytes);

  auto start = Clock::now();
  auto loaded = abbild::load_project_model(*bytes);
  if (!loaded) return std::unexpected(loaded.error());
  c["json_lesen_ms"] = elapsed_ms(start);
  // `items0` and `model0` refer into `loaded` and are the yardstick for the later comparisons, so
  // they must not be changed or moved from.
  const Items& items0 = loaded->items;
  const projekt::Book& model0 = loaded->model;
  // The pair holds the number of element keys and their hash. It is compared again after opening,
  // committing and each reload.
  auto fingerprint = element_key_fingerprint(items0, model0);
  if (!fingerprint) return std::unexpected(fingerprint.error());
  TRY(check_or_fail(model0.house.has_value(), "Das Beispiel hat keine Geschosse."));
  const std::uint64_t objects = total_items(items0, model0);
  c["geschosse"] = std::uint64_t(model0.house->levels.size());
  c["objekte"] = objects;
  c["kennungen"] = fingerprint->first;
  c["kennungen_sha256"] = fingerprint->second;
  TRY(check_or_fail(objects == expected, "Die Objektzahl weicht vom synthetischen Büropark ab."));

  start = Clock::now();
  // Takes the source's path, not the model loaded above, so the migration time includes reading
  // the JSON once more.
  auto s1 = speicher::convert_json_to_store(source.string(), target);
  if (!s1) return std::unexpected(s1.error());
  c["migration_ms"] = elapsed_ms(start);
  c["migration"] = write_save_summary_json(*s1);
  auto oplan_bytes = file_size_of(*target_path);
  if (!oplan_bytes) return std::unexpected(oplan_bytes.error());
  c["oplan_bytes"] = *oplan_bytes;
  // A fresh store must hold each object as a written row and start at revision 1, on which the
  // later revision numbers rest.
  TRY(check_or_fail(s1->objects == expected && s1->written == expected && s1->revision.number == 1,
                    "Migration unvollständig."));

  // The editor as the program starts it; the toolkit's context only serves that start, no window opens.
  ImGuiContext* gui = ImGui::CreateContext();
  const std::unique_ptr<app::EditorState> editor = studio::new_editor_state(gui);
  ImGui::DestroyContext(gui);
  app::EditorState& e = *editor;
  // The editor's own shell parts: no windows of a module above.
  studio::ShellState window;
  studio::ProjectWindows project;
  // The shell's open command: a fresh editor without unsaved work opens the file at once.
  start = Clock::now();
  studio::request_project_open(
      e, {&window, &project}, app::OpenSource{app::OpenSource::Kind::project_file, target});
  c["oeffnen_im_editor_ms"] = elapsed_ms(start);
  // The open command returns nothing, so success is read from the editor: a current file at
  // exactly the migrated revision.
  if (!e.document.current_file || !(e.document.current_file->revision == s1->revision))
    return fail("Öffnen im Editor fehlgeschlagen. " + notice_text(e.project_view));
  auto opened = element_key_fingerprint(e.document.items, e.document.model);
  if (!opened) return std::unexpected(opened.error());
  TRY(check_or_fail(
      e.document.items == items0 && same_model(e.document.model, model0) && *opened == *fingerprint,
      "Abweichung nach dem Öffnen im Editor."));
  c["erste_rueckpruefung"] = true;

  // An index into the items, or nothing if the sample has no suitable window.
  const auto window_at = reference_window(items0);
  TRY(check_or_fail(window_at.has_value(), "Kein horizontales Fenster im Beispiel."));
  const Item window0 = items0[*window_at];

  start = Clock::now();
  // The transactions below work on this document; the editor sees their result only through
  // commit_model_change.
  auto document = abbild::roundtrip_model_image(e.document.items, e.document.model);
  if (!document) return std::unexpected(document.error());
  c["modell_aufbauen_ms"] = elapsed_ms(start);
  auto window_ref = tx::make_object_ref(*document, window0.id);
  if (!window_ref) return std::unexpected(window_ref.error());
  auto w0 = tx::opening_placement(*document, *window_ref);
  if (!w0) return std::unexpected(w0.error());
  auto wall = tx::wall_with_openings(*document, w0->host);
  if (!wall) return std::unexpected(wall.error());
  auto slab_outline = tx::storey_slab_outline(document->model, document->working, model0.house->active);
  if (!slab_outline) return std::unexpected(slab_outline.error());
  SlabQuantities slab;
  slab.outline = slab_outline->outline;
  slab.z = slab_outline->z;
  const auto& level = model0.house->levels[model0.house->active];
  slab.thickness = level.plate.slab;
  // Gross above net shows that the wall really has an opening cut out of it, which the later
  // volume comparison needs.
  TRY(check_or_fail(slab_volume(slab) > 0 && net_volume(*wall) > 0 && gross_volume(*wall) > net_volume(*wall),
                    "Ungültige Bauteilvolumina."));
  c["wand"] = json::Object{{"referenz", write_object_ref_json(w0->host)},
                           {"profil", write_outline_json(wall->corners)},
                           {"z_m", wall->base},
                           {"brutto_m3", gross_volume(*wall)},
                           {"netto_m3", net_volume(*wall)}};
  c["platte"] =
      json::Object{{"z_m", slab.z}, {"netto_m2", slab_net_area(slab)}, {"volumen_m3", slab_volume(slab)}};

  // Both lists are opened on the same revision on purpose. Running `forward` raises the revision
  // and so makes `backward` outdated.
  tx::ChangeList forward = tx::open_change_list(*document);
  tx::ChangeList backward = tx::open_change_list(*document);
  TRY(tx::add_transaction_change(forward, *window_ref, tx::OffsetChange{0.125}));
  TRY(tx::add_transaction_change(backward, *window_ref, tx::OffsetChange{-0.125}));
  start = Clock::now();
  auto r1 = tx::run_model_transaction(*document, std::move(forward));
  if (!r1) return std::unexpected(r1.error());
  c["modelltransaktion_ms"] = elapsed_ms(start);
  // The offset runs along the wall, so it is split over x and y by the wall's direction; for (0,
  // 1) it becomes (0, 0.125).
  const Pt delta{0.125 * wall->direction.x, 0.125 * wall->direction.y};
  auto w1 = tx::opening_placement(*document, *window_ref);
  if (!w1) return std::unexpected(w1.error());
  auto moved = tx::object_ref_item(*document, *window_ref);
  if (!moved) return std::unexpected(moved.error());
  auto wall_after = tx::wall_with_openings(*document, w0->host);
  if (!wall_after) return std::unexpected(wall_after.error());
  // The window must have moved by the offset and nothing else: same host, width, sill and height,
  // and an unchanged net volume, since sliding an opening along its wall cuts out just as much.
  const bool exact = distance(moved->a, {window0.a.x + delta.x, window0.a.y + delta.y}) < 1e-8 &&
                     distance(moved->b, {window0.b.x + delta.x, window0.b.y + delta.y}) < 1e-8 &&
                     std::abs(w1->center - w0->center - 0.125) < 1e-8 &&
                     same_object_ref(w1->host, w0->host) && std::abs(w1->width - w0->width) < 1e-8 &&
                     w1->sill == w0->sill && w1->height == w0->height &&
                     std::abs(net_volume(*wall_after) - net_volume(*wall)) < 1e-8;
  TRY(check_or_fail(exact, "Die Verschiebung stimmt nicht mit dem Soll überein."));
  c["fenster"] = json::Object{{"referenz", write_object_ref_json(*window_ref)},
                              {"vorher", opening_value(*w0)},
                              {"nachher", opening_value(*w1)},
                              {"delta_m", json::Object{{"x", delta.x}, {"y", delta.y}}},
                              {"soll", 0.125}};

  const std::uint64_t revision1 = document->revision;
  const std::string digest1 = document->content_digest;
  auto outdated = tx::run_model_transaction(*document, std::move(backward));
  // Comes before the error text is read, because an expected that holds a value has no error to
  // read.
  TRY(check_or_fail(!outdated.has_value(), "Veraltete Modelltransaktion angenommen."));
  // Insists on "Revisionskonflikt", so a refusal for some other reason does not pass, and on a
  // document left as it was.
  TRY(check_or_fail(outdated.error().text.find("Revisionskonflikt") != std::string::npos &&
                        document->revision == revision1 && document->content_digest == digest1,
                    "Die Modellrevision wurde überschrieben."));
  c["modellkonflikt"] = outdated.error().text;

  // Empties `document`; from here on only the references and placements taken out earlier may be
  // used.
  auto [items1, model1] = tx::take_document_model(std::move(*document));
  start = Clock::now();
  // Enters the editor's journal as one step, which the single undo further down takes back.
  TRY(app::commit_model_change(e, std::move(items1), std::move(model1), true));
  c["editor_uebernahme_ms"] = elapsed_ms(start);
  auto after_take = element_key_fingerprint(e.document.items, e.document.model);
  if (!after_take) return std::unexpected(after_take.error());
  const bool unsaved =
      e.document.changed_mark ||
      !app::same_drawing(
          e.document.model, e.document.items, e.document.baseline_model, e.document.saved_items);
  // Moving a window keeps the element keys, so the fingerprint must equal the source's although
  // the drawing now counts as unsaved.
  TRY(check_or_fail(
      unsaved && only_item_changed(items0, e.document.items, true, window0.id) && *after_take == *fingerprint,
      "Die Übernahme hat andere Bauteile verändert."));

  start = Clock::now();
  // Saves past the editor, with the first revision as the base. The file moves on to revision 2
  // while the editor still remembers revision 1; the conflict check below depends on that gap.
  auto s2 = speicher::save_without_loaded_store(target, e.document.items, e.document.model, s1->revision);
  if (!s2) return std::unexpected(s2.error());
  c["inkrementell_ms"] = elapsed_ms(start);
  c["versatz"] = write_save_summary_json(*s2);
  // One moved window means one written row and no removed one, however large the park is.
  TRY(check_or_fail(s2->revision.number == 2 && s2->written == 1 && s2->removed == 0,
                    "Es wurde mehr als eine Objektzeile geschrieben."));

  start = Clock::now();
  auto second = speicher::load_project_file(target);
  if (!second) return std::unexpected(second.error());
  // The load alone is timed; the comparisons after it are not part of the figure.
  const double second_ms = elapsed_ms(start);
  auto second_keys = element_key_fingerprint(second->items, second->model);
  if (!second_keys) return std::unexpected(second_keys.error());
  TRY(check_or_fail(second->items == e.document.items && same_model(second->model, e.document.model) &&
                        second->revision == s2->revision && *second_keys == *fingerprint,
                    "Die zweite Revision ist unvollständig."));
  c["zweite_revision_laden_ms"] = second_ms;

  start = Clock::now();
  // Brings the editor back to the state it opened. That state is still its baseline, as the save
  // above did not go through the editor, so the drawing must count as unchanged again.
  journal::undo_redo_command(e, app::WindowCalls{}, false);
  c["ruecknahme_ms"] = elapsed_ms(start);
  TRY(check_or_fail(
      e.document.items == items0 && same_model(e.document.model, model0) && !e.document.changed_mark &&
          app::same_drawing(
              e.document.model, e.document.items, e.document.baseline_model, e.document.saved_items),
      "Die Rücknahme hat das ursprüngliche Modell nicht wiederhergestellt."));

  start = Clock::now();
  // Saving through the editor must fail here: it offers revision 1 while the file is at 2.
  // Accepting it would overwrite a newer state.
  auto conflict = dateien::save_project_copy(e, app::WindowCalls{}, target, "oplan");
  const double conflict_ms = elapsed_ms(start);
  TRY(check_or_fail(!conflict.has_value(), "Veraltete Dateirevision angenommen."));
  // The editor must also keep its old revision after the refusal; taking over the newer one would
  // let the next save through unnoticed.
  TRY(check_or_fail(conflict.error().text.find("Revisionskonflikt") != std::string::npos &&
                        e.document.current_file && e.document.current_file->revision == s1->revision,
                    "Speicherfehler anstelle einer Konfliktprüfung."));
  c["konfliktpruefung_ms"] = conflict_ms;
  c["dateikonflikt"] = conflict.error().text;

  start = Clock::now();
  // Names revision 2 as the base and is therefore accepted. Only the window differs from the
  // stored state, so again a single row is written.
  auto s3 = speicher::save_without_loaded_store(target, e.document.items, e.document.model, s2->revision);
  if (!s3) return std::unexpected(s3.error());
  c["speichern_nach_ruecknahme_ms"] = elapsed_ms(start);
  c["ruecknahme"] = write_save_summary_json(*s3);
  TRY(check_or_fail(s3->revision.number == 3 && s3->written == 1 && s3->removed == 0,
                    "Beim Zurücksetzen wurde mehr als eine Objektzeile geschrieben."));

  start = Clock::now();
  // Saves the source state over an equal one: no row may be written, and the revision must stay at
  // 3.
  auto s4 = speicher::save_without_loaded_store(target, items0, model0, s3->revision);
  if (!s4) return std::unexpected(s4.error());
  c["unveraendert_speichern_ms"] = elapsed_ms(start);
  c["unveraendert"] = write_save_summary_json(*s4);
  TRY(check_or_fail(s4->written == 0 && s4->removed == 0 && s4->revision == s3->revision,
                    "Ein unveränderter Stand erhielt eine neue Revision."));

  start = Clock::now();
  auto last = speicher::load_project_file(target);
  if (!last) return std::unexpected(last.error());
  c["abschliessend_laden_ms"] = elapsed_ms(start);
  auto last_keys = element_key_fingerprint(last->items, last->model);
  if (!last_keys) return std::unexpected(last_keys.error());
  // Compared with the third revision, since the unchanged save made no new one.
  TRY(check_or_fail(last->items == items0 && same_model(last->model, model0) &&
                        last->revision == s3->revision && *last_keys == *fingerprint,
                    "Beim Wiederöffnen ist eine Abweichung aufgetreten."));

  auto back = dateien::encode_project_file(last->items, last->model);
  if (!back) return std::unexpected(back.error());
  auto reread = abbild::load_project_model(*back);
  // Also catches a failed decode, as `reread` is tested before its contents are used.
  TRY(check_or_fail(reread && reread->items == items0 && same_model(reread->model, model0),
                    "Der Rückweg in das Austauschformat hat Daten verloren."));
  c["kennungen_final_sha256"] = last_keys->second;
  // Recorded only. A different byte order of the same model is acceptable; a different model is
  // not and was ruled out just above.
  c["json_rueckweg_bytegleich"] = *back == *bytes;
  c["json_rueckweg_modellgleich"] = true;
  auto final_size = file_size_of(*target_path);
  if (!final_size) return std::unexpected(final_size.error());
  c["oplan_final_bytes"] = *final_size;
  auto again = read_source_file(source.string());
  if (!again) return std::unexpected(again.error());
  TRY(check_or_fail(*again == *bytes, "Die Quelldatei wurde verändert."));
  c["quelle_unveraendert"] = true;
  return {};
}

// Works from the JSON report alone. A failed case lacks the keys of the stages it did not reach,
// so each lookup has to cope with a missing value.
std::string kernel_probe_markdown(const json::Object& report) {
  std::string md =
      "# KER-03 · Projektdatei und parametrische Änderungen\n\n"
      "Synthetische Büroparkmodelle aus Test/Campus. Jeder Wert beschreibt einen lokalen Durchlauf in "
      "Millisekunden. Die Migrationszeit umfasst auch das Lesen des JSON-Projekts und die Prüfung vor dem "
      "Speichern. Das inkrementelle Speichern prüft weiterhin den vollständigen Stand.\n\n"
      "| Modell | Objekte | JSON in Byte | OPLAN in Byte | Migration | Öffnen im Editor | Modelländerung | "
      "Speichern | Objektzeilen | Erneut laden | Ergebnis |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
  // Stands in for a row that is not an object. It is declared outside the loop because `o` may
  // refer to it.
  const json::Object empty;
  auto cases = report.find("faelle");
  const json::Array* rows = cases == report.end() ? nullptr : cases->second.get<json::Array>();
  // The conditional yields a temporary copy, which the loop keeps alive while the rows are
  // visited.
  for (const json::Value& row : rows ? *rows : json::Array{}) {
    const json::Object& o = row.get<json::Object>() ? *row.get<json::Object>() : empty;
    const auto text_of = [&](std::string_view key) -> const std::string* {
      auto it = o.find(key);
      return it == o.end() ? nullptr : it->second.get<std::string>();
    };
    const std::string* model = text_of("modell");
    const std::string* file = text_of("datei");
    std::string written = "null";
    // The row count sits inside the save summary of the shifted window; without that summary the
    // cell shows "null".
    if (auto v = o.find("versatz"); v != o.end())
      if (const json::Object* s = v->second.get<json::Object>())
        if (auto w = s->find("written"); w != s->end()) written = json::write(w->second);
    const auto ok = o.find("ok");
    // A missing "ok" counts as a failure.
    const bool passed = ok != o.end() && ok->second == json::Value(true);
    // The eleven cells must follow the order of the header row above. "Speichern" shows the
    // incremental save and "Erneut laden" the final load; a case without a file name links to the
    // JSON report instead.
    md += "| [" + (model ? *model : std::string("null")) + "](" +
          (file ? *file : std::string("Messwerte.json")) + ") | " + case_value_text(o, "objekte") + " | " +
          case_value_text(o, "json_bytes") + " | " + case_value_text(o, "oplan_bytes") + " | " +
          case_value_text(o, "migration_ms") + " | " + case_value_text(o, "oeffnen_im_editor_ms") + " | " +
          case_value_text(o, "modelltransaktion_ms") + " | " + case_value_text(o, "inkrementell_ms") + " | " +
          written + " | " + case_value_text(o, "abschliessend_laden_ms") + " | " +
          (passed ? "Bestanden" : "Fehler") + " |\n";
  }
  md +=
      "\nGeprüft werden alle Geschosse, Projektinformationen, Kennungen und die Rückkehr zum Format 1. Das "
      "letzte "
      "waagerechte Fenster der aktiven Ebene wird um 125 mm entlang seiner Wand versetzt. Der Plan prüft die "
      "Änderung und nimmt sie anschließend zurück. Veraltete Transaktionen und Schreibzugriffe müssen "
      "scheitern. "
      "Die dritte Dateirevision muss das ursprüngliche Modell enthalten. Erneutes Speichern ohne Änderung "
      "darf "
      "keine Objektzeile schreiben.\n\n[Prüfwerte, Revisionen und etwaige Fehler](Messwerte.json)\n";
  return md;
}

// The JSON goes first, so if the Markdown fails, the full figures are already on disk.
grundlage::Result<void> write_kernel_probe_report(const fs::path& folder, const json::Object& report) {
  const std::string text = json::write_pretty(json::Value(report));
  TRY(dateien::write_file_atomically((folder / "Messwerte.json").string(), text));
  return dateien::write_file_atomically((folder / "Messwerte.md").string(), kernel_probe_markdown(report));
}

grundlage::Result<void> run_kernel_probe(const fs::path& tests, const std::vector<ParkCase>& cases) {
  const fs::path folder = tests / "KER-03";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(io_error_text(ec));
  // "faelle" must be an array from the start, because the loop appends through a typed pointer.
  // "ok" stays false until no case has failed.
  json::Object report{{"version", "0.9.9"}, {"format", 2}, {"faelle", json::Array{}}, {"ok", false}};
  std::vector<std::string> failures;
  auto slanted = slanted_profile_case();
  if (!slanted) return std::unexpected(slanted.error());
  report["schraeges_profil"] = std::move(*slanted);
  for (const ParkCase& park : cases) {
    // Starts with name and target count, so even a case that fails at once can be identified in
    // the report.
    json::Object c{{"modell", park.name}, {"soll", park.expected}};
    const auto start = Clock::now();
    auto measured = measure_office_park_file(tests / "Campus", folder, park.name, park.expected, c);
    c["ok"] = measured.has_value();
    c["gesamt_ms"] = elapsed_ms(start);
    // A failure is collected, not returned, so the larger parks are still measured.
    if (!measured) {
      c["fehler"] = measured.error().text;
      failures.push_back(park.name + " · " + measured.error().text);
    }
    report["faelle"].get<json::Array>()->push_back(std::move(c));
    // Written after each case, so a run that breaks off keeps its earlier results. A failed write
    // does end the run.
    TRY(write_kernel_probe_report(folder, report));
  }
  // The report on disk already says "ok": false here; what is left is to return the messages, one
  // per line.
  if (!failures.empty()) {
    std::string text;
    for (const std::string& f : failures) text += (text.empty() ? "" : "\n") + f;
    return fail(text);
  }
  // Also reached with an empty case list, in which case this is the first and only write of the
  // report.
  report["ok"] = true;
  return write_kernel_probe_report(folder, report);
}

}  // namespace ortval::modellkern::versuch
