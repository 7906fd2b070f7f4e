/*
 * Runs the photo check of one window gap from sample data to a saved project and writes the
 * evidence into a run folder. The same gap is first set to a window by hand, which gives reference
 * items, and then decided through a photo crop, whose result must match them. In between, a
 * shifted gap and a crop from another photo must be refused. The steps share one editor state and
 * one workspace, so their order matters, and the first failing step ends the run with its error.
 */
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/bildbefund.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/rundgang/rundgang.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/laserscan/modell/bild/pruefung/pruefung.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;
using grundlage::fail;

// Shared by two checks: the proof of one photo must fail against the other, and both crops must
// still have identical bytes.
constexpr const char* kSeparation = "Trennung von Original und Ausschnitt fehlerhaft.";

std::string bytes_of(const std::vector<std::uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// A copy of the document's items and model, against which later states are compared after
// adoption, undo and redo.
struct Snap {
  gebaeude::Items items;
  projekt::Book model;
};
Snap snap(const app::Document& s) {
  return {s.items, gebaeude::clone_model(s.model)};
}
bool same(const app::Document& s, const Snap& v) {
  return gebaeude::same_items(s.items, v.items) && gebaeude::models_equal(s.model, v.model);
}

}  // namespace

// Numbers are tried upwards from 1 and padded to two digits, so 7 gives "07" and 100 stays "100".
// After 999 taken names the call fails.
grundlage::Result<fs::path> image_check_run_folder(const fs::path& test_folder, bool local) {
  std::error_code ec;
  fs::create_directories(test_folder, ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "0.9.9-%s-%02d", local ? "Lokal" : "Bild", n);
    const fs::path candidate = test_folder / name;
    // symlink_status does not follow links, so a link whose target is gone also counts as a taken
    // name.
    if (fs::exists(fs::symlink_status(candidate, ec))) continue;
    if (!fs::create_directory(candidate, ec)) return fail(grundlage::system_error_text(ec));
    return candidate;
  }
  return fail("Prüfordner vergeben.");
}

grundlage::Result<void> image_check_test_run(const fs::path& run, bool local) {
  // 1-3: the sample house and the apartment's finding.
  // The editor starts as the program starts it.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& state = *started;
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  open_sample_house_for_test(state, std::move(*house));
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  auto scan = open_sample_apartment_scan(cancel);
  if (!scan) return std::unexpected(scan.error());
  auto finding = base_scan_finding(*scan, 0.008, cancel);
  if (!finding) return std::unexpected(finding.error());
  // 4-5
  const std::string path = (run / "Bildpruefung.oplan").string();
  if (auto ok = check_save_and_reopen(state, path, 1); !ok) return ok;
  // Both the check that a mere preview changes nothing and the check of the undo compare with this
  // snapshot.
  const Snap start = snap(state.document);

  // 6-7: the scan model and its studio window gap.
  auto w = derive_for_test(state, *scan, *finding);
  if (!w) return std::unexpected(w.error());
  auto studio = find_studio_window(w->recipe);
  if (!studio) return std::unexpected(studio.error());
  // The gap is remembered by its indices and not by a pointer, so that the same place can be found
  // in a copied recipe, in the recorded items and in the receipt loaded from the file.
  const std::array<std::uint64_t, 3> place{studio->area, studio->wall, studio->cut};
  auto gap_in = [&](std::vector<Choice>& rooms) -> Cut& {
    return rooms[place[0]].walls[place[1]].cuts[place[2]];
  };

  // 8: the same window set by hand gives the reference items.
  gap_in(w->recipe.rooms).label = GapLabel::open;
  Target target = draft_from_gap(place, gap_in(w->recipe.rooms));
  const auto& derived_wall = w->bundle->rooms[place[0]].walls[place[1]];
  // The recipe's gap may carry the fixed test size, so the measured sill and height are taken from
  // the derived wall instead. A gap with sill 0.9 and head 2.1 hands 0.9 and 1.2 to gap_mm. A
  // missing or out-of-range source index, or a sill of zero, leaves restore as drafted.
  if (const auto source = gap_in(w->recipe.rooms).source; source && *source < derived_wall.gaps.size()) {
    const duzurazoruz::bestand::Opening& g = derived_wall.gaps[*source];
    if (g.sill > 0) target.restore = std::array<std::int64_t, 2>{gap_mm(g.sill), gap_mm(g.head - g.sill)};
  }
  gebaeude::Items manual;
  {
    // Works on a copy, so the gap in the real workspace stays open. The pending result is never
    // committed; only its items are kept as the reference.
    AdoptionWorkspace by_hand = *w;
    gap_in(by_hand.recipe.rooms).label = GapLabel::window;
    auto pending = apply_scan_model_changes(by_hand, state.document);
    if (!pending) return std::unexpected(pending.error());
    manual = pending->items;
  }

  // 9-14: original A, photo B of other surroundings, equal crops told apart by their originals.
  auto a = open_sample_photo();
  if (!a) return std::unexpected(a.error());
  auto b_png = encode_crop_png(synthetic_window_photo(16));
  if (!b_png) return std::unexpected(b_png.error());
  auto b = prepare_review_photo(*b_png, cancel);
  if (!b) return std::unexpected(b.error());
  auto crop1 = cut_image_crop(*a, example_crop_frame);
  if (!crop1) return std::unexpected(crop1.error());
  if (auto ok = check_original_for_proof(crop1->proof, *a); !ok) return ok;
  // Here success is the failure: a proof made from photo A must not hold for photo B.
  if (check_original_for_proof(crop1->proof, *b)) return fail(kSeparation);
  auto crop2 = cut_image_crop(*b, example_crop_frame);
  if (!crop2) return std::unexpected(crop2.error());
  // Equal crop bytes make the refusals meaningful, because the two crops then differ only in the
  // original they were cut from.
  if (!crop1->png || !crop2->png || *crop1->png != *crop2->png) return fail(kSeparation);

  // 15
  auto a_png = encode_crop_png(a->image);
  if (!a_png) return std::unexpected(a_png.error());
  // The pictures are written before the answer is asked for, so they remain in the folder when a
  // later step fails.
  if (auto ok = write_text_file(run, "Original.png", bytes_of(*a_png)); !ok) return ok;
  if (auto ok = write_text_file(run, "Anderes-Umfeld.png", bytes_of(*b_png)); !ok) return ok;
  if (auto ok = write_text_file(run, "Ausschnitt.png", bytes_of(*crop1->png)); !ok) return ok;

  // 16: the answer, timed.
  const auto t0 = std::chrono::steady_clock::now();
  Reply reply;
  ReviewMethod method = FromExample{};
  if (local) {
    auto answer = classify_gap_with_local_model(nullptr, target, crop1->edges, cancel);
    if (!answer) return std::unexpected(answer.error());
    reply = answer->reply;
    method = local_method(answer->model);
  } else {
    auto parsed = parse_gap_reply(example_gap_reply);
    if (!parsed) return std::unexpected(parsed.error());
    reply = *parsed;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();

  // 17-21: a moved gap and a crop of the other photo are refused; the unchanged gap takes the decision.
  const Proposal proposal{target, method, reply, crop1->proof};
  // The result points at the gap inside the workspace's own recipe, so what is written through it
  // is what the adoption below applies.
  auto found = find_gap_for_draft(target, w->recipe.rooms);
  if (!found) return std::unexpected(found.error());
  // This copy restores the gap after the deliberate shift and then shows that the second refusal
  // left it untouched.
  const Cut kept = **found;
  (*found)->start += 0.1;
  if (adopt_gap_decision(proposal, **found, *crop1, GapLabel::window))
    return fail("Geänderte Lage blieb unbemerkt.");
  **found = kept;
  auto crop3 = cut_image_crop(*b, example_crop_frame);
  if (!crop3) return std::unexpected(crop3.error());
  // The crop has the right pixels but the wrong original. It must be refused, and the refusal must
  // not have written anything into the gap.
  if (adopt_gap_decision(proposal, **found, *crop3, GapLabel::window) || !(**found == kept))
    return fail("Veraltete Bildquelle akzeptiert.");
  if (auto ok = adopt_gap_decision(proposal, **found, *crop1, GapLabel::window); !ok) return ok;
  if (!(*found)->picture) return fail("Entscheidung fehlt.");
  const Decision decision = *(*found)->picture;

  // 22-23: the same geometry as by hand, nothing changed yet.
  auto pending = apply_scan_model_changes(*w, state.document);
  if (!pending) return std::unexpected(pending.error());
  // The photo may add evidence but no geometry: the items must equal those of the window set by
  // hand. The document itself must still be at its start, since so far only a pending result
  // exists.
  if (!gebaeude::same_items(pending->items, manual) || !same(state.document, start))
    return fail("Manuelle Geometrie weicht ab.");
  const Recorded* part = nullptr;
  for (const Recorded& r : pending->receipt.snapshot.items)
    if (r.room == place[0] && r.wall == place[1] && r.cut == place[2]) part = &r;
  if (!part) return fail("Keine Öffnung.");
  // Copied because part points into the pending result, which is moved away by the adoption that
  // follows.
  const gebaeude::Item teil = part->item;

  // 24-25: adopted with the scan's original as one step.
  if (auto ok = adopt_with_originals(state, path, *scan, *w, std::move(*pending)); !ok) return ok;
  const Snap adopted = snap(state.document);

  // 26-28: saved, reopened, the decision kept in the receipt.
  auto reopened = dateien::copy_reopens_as_saved(state, app::WindowCalls{}, path, 2);
  if (!reopened) return std::unexpected(reopened.error());
  if (!*reopened) return fail("Bildbeleg nach Wiederöffnung verändert.");
  auto loaded = modellkern::speicher::load_project_file(path);
  if (!loaded) return std::unexpected(loaded.error());
  if (loaded->model.stock.empty() || !loaded->model.stock.front()) return fail("Beleg fehlt.");
  // Refers into the loaded project, which stays alive to the end of the function, where the
  // receipt's sum is still needed.
  const Receipt& receipt = *loaded->model.stock.front();
  {
    const auto& rooms = receipt.snapshot.recipe.rooms;
    const auto [i, j, k] = place;
    // The indices come from the workspace, so each one is checked against the loaded recipe before
    // it is used. The stored decision must equal the one adopted before saving.
    const bool there = i < rooms.size() && j < rooms[i].walls.size() && k < rooms[i].walls[j].cuts.size() &&
                       rooms[i].walls[j].cuts[k].picture == decision;
    if (!there) return fail("Bildbezug nicht übernommen.");
  }

  // 29-30
  journal::undo_redo_command(state, app::WindowCalls{}, false);
  if (!same(state.document, start)) return fail("Rücknahme unvollständig.");
  journal::undo_redo_command(state, app::WindowCalls{}, true);
  if (!same(state.document, adopted)) return fail("Wiederholung unvollständig.");

  // 31
  json::Object result{
      {"beleg", json::Value(receipt.sum)},
      {"entscheidung", json::to_value(decision)},
      {"kanten", json::to_value(classify_gap_by_edges(crop1->edges, target.mm[2]))},
      {"korrektur", json::Value(gap_label_of(reply.klasse) != GapLabel::window)},
      {"lokale_anfrage", build_gap_classification_request("ortval-local", target, crop1->edges)},
      {"lokales_sprachmodell", json::Value(local)},
      {"manuell_identisch", json::Value(true)},
      {"messwerte", json::Value(gap_measure_text(target))},
      {"ruecknahme", json::Value(true)},
      {"teil", json::to_value(teil)},
      {"wiederholung", json::Value(true)},
      {"zeit_ms", json::Value(std::uint64_t(std::max<long long>(ms, 0)))},
  };
  return write_text_file(run, "Ergebnis.json", json::write_pretty(json::Value(std::move(result))));
}

grundlage::Result<void> run_image_check_selftest(const fs::path& test_folder, bool local) {
  auto run = image_check_run_folder(test_folder, local);
  if (!run) return std::unexpected(run.error());
  if (auto ok = image_check_test_run(*run, local); !ok) return ok;
  // Written last, so a failed run leaves the name of the previous passed run in place.
  return write_text_file(
      test_folder, local ? "Letzter-Lokal.txt" : "Letzter-Bild.txt", run->filename().string());
}

grundlage::Result<void> run_image_check_test(const fs::path& test_folder) {
  return run_image_check_selftest(test_folder, false);
}
grundlage::Result<void> run_local_image_check_test(const fs::path& test_folder) {
  return run_image_check_selftest(test_folder, true);
}

}  // namespace ortval::laserscan::modell
