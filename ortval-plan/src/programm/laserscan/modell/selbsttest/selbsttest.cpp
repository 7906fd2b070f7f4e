/*
 * Takes the sample scan through the whole as-built road and tries to break it at several points.
 * The finding is derived and adopted into the sample house, saved, reopened, undone and redone;
 * then a window and its wall are edited, and the comparison with the scan must show exactly those
 * edits. Last come a changed scan file and a changed point, both of which must be refused. All
 * steps work on one editor state and one project path, so each builds on the state left by the
 * step before. The writing, saving and adoption steps are separate functions that other checks can
 * call too.
 */
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;
using grundlage::fail;

// The same limit serves reading the original and hashing its altered copy. The copy has the same
// length, so its size cannot be the reason for a refusal.
constexpr std::uint64_t kPlyLimit = 4'000'000;

// Items and model of one moment, kept apart from the live document so that undo, redo and edits
// can be measured against them.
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

// The pointer leads into the given list, so edits through it must be finished before the list is
// moved into a commit.
gebaeude::Item* find_item(gebaeude::Items& items, std::uint32_t id) {
  for (gebaeude::Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

// The editor's checked commit: the list is validated, derived parts and bindings follow, one journal step.
grundlage::Result<void> commit_item_edit(app::EditorState& s, gebaeude::Items items) {
  return app::apply_checked_change(s, std::move(items));
}

// Turns the past-the-end index of the search into null, so an item without a line can be tested
// for directly.
const ComparisonLine* line_of(std::uint32_t item, const ScanComparison& c) {
  const std::size_t i = comparison_row_of_item(item, c);
  return i < c.lines.size() ? &c.lines[i] : nullptr;
}

// Used for messages: 28.12345 becomes "28.123".
std::string three_places(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

}  // namespace

// An existing file is emptied first, so a shorter text leaves no rest of a longer one behind.
// Empty content still creates the file.
grundlage::Result<void> write_text_file(const fs::path& folder, const std::string& name,
                                        const std::string& bytes) {
  // The file's own descriptor, so that a failure reports the system's error.
  const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(grundlage::system_error_text(errno));
  // write may take only part of the bytes, so the loop goes on from the count already written. An
  // interruption by a signal is tried again and not reported as an error.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return fail(grundlage::system_error_text(error));
    }
    done += std::size_t(n);
  }
  // Some write errors are reported only on closing, so the file counts as written only when this
  // succeeds too.
  if (::close(fd) != 0) return fail(grundlage::system_error_text(errno));
  return {};
}

grundlage::Result<fs::path> scan_model_run_folder(const fs::path& test_folder) {
  std::error_code ec;
  fs::create_directories(test_folder, ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  auto run = pruefordner::claim_run_folder(test_folder, pruefordner::numbered_only("0.9.9"), 999);
  if (run) return *run;
  // An empty error code means that no system call failed but all 999 numbers are taken, which gets
  // its own message.
  if (run.error()) return fail(grundlage::system_error_text(run.error()));
  return fail("Kein freier Prüfordner.");
}

// Takes over the house by value and moves its parts into the state. The view settings follow the
// installation, so they hold whatever the installation set.
void open_sample_house_for_test(app::EditorState& state, wohnhaus::SampleHouse house) {
  app::install_project(state, std::move(house.working), std::move(house.model), "Wohnhaus mit Anbau");
  state.view.three_d_mode = true;
  state.view.view3d.storey_spacing_m = 0.0f;
  state.view.view3d.show_roof = true;
  state.view.views.detail_orders_view = false;
  state.view.view3d.camera.yaw = -0.65f;
  state.view.view3d.camera.pitch = 0.46f;
}

// Two outcomes are failures: the round trip itself can fail, or it succeeds and the reopened state
// differs. The number n names the state in the message of the second case.
grundlage::Result<void> check_save_and_reopen(app::EditorState& state, const std::string& path,
                                              std::uint64_t n) {
  auto same_state = dateien::copy_reopens_as_saved(state, app::WindowCalls{}, path, n);
  if (!same_state) return std::unexpected(same_state.error());
  if (!*same_state) return fail("Abweichung nach erneutem Öffnen von Stand " + std::to_string(n) + ".");
  return {};
}

// The original is opened and verified anew through the project path on each call, so every package
// also tests that the stored scan can still be found. The comparison is returned only after its
// files have been published.
grundlage::Result<ScanComparison> write_comparison_package(const app::EditorState& state,
                                                           const Receipt& receipt, const std::string& path,
                                                           const grundlage::CancelFlag& cancel,
                                                           const fs::path& folder, const std::string& name) {
  auto verified = open_verified_scan_original(receipt, path, state.document.model.media, cancel);
  if (!verified) return std::unexpected(verified.error());
  auto comparison = compare_scan_with_model(receipt, state, verified->faces, true);
  if (!comparison) return std::unexpected(comparison.error());
  auto files = write_scan_comparison_csv(*comparison, receipt);
  if (!files) return std::unexpected(files.error());
  std::vector<studio::paket::PackageFile> package;
  for (auto& [file, bytes] : *files) package.push_back({file, std::move(bytes)});
  if (auto ok = studio::paket::publish_file_package(folder.string(), name, package); !ok)
    return std::unexpected(ok.error());
  return comparison;
}

// Everything that can fail is done on copies and on the pending result first, and the document
// changes only in the final commit.
grundlage::Result<void> adopt_with_originals(app::EditorState& state, const std::string& path,
                                             const ScanWorkspace& scan, const AdoptionWorkspace& w,
                                             PendingAdoption pending) {
  // The original goes into the depot beside the project, its capture and the scan's link into the adopted
  // model, so that the adoption with its original is one journal step.
  std::vector<AdoptedOriginal> originals;
  for (const LoadedScan* s : workspace_scans(scan)) {
    // Only scans held in memory can be stored here; one from another source, or without bytes,
    // ends the adoption before anything is written.
    const auto* memory = std::get_if<MemoryScanBytes>(&s->source.descriptor.where);
    if (!memory || !memory->bytes) return fail("Das Original des Laserscans fehlt im Verzeichnis.");
    originals.push_back({memory->bytes, s->hash});
  }
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  auto package = prepare_originals_package(
      originals, workspace_scans(scan), state.document.model.media, "Laserscans", std::uint64_t(now.count()));
  aufnahme::Media media = state.document.model.media;
  // Without a package the project's media list goes on unchanged.
  if (package) {
    auto added = aufnahme::add_capture_project(media, package);
    if (!added) return std::unexpected(added.error());
    media = std::move(added->first);
  }
  // The original is stored before the commit. In the other order, a failed write would leave a
  // model that refers to an original the depot does not have.
  if (auto ok = laserscan::store_evidence_original(path, media, originals); !ok)
    return std::unexpected(ok.error());
  auto link = build_scan_state_record(scan);
  if (!link) return std::unexpected(link.error());
  // The pending model gets the new scan link and the media list together, so one undo takes back
  // both along with the items.
  pending.model.scans = replace_scan_link(state.document.model.scans, *link);
  pending.model.media = std::move(media);
  return commit_scan_adoption(w, state, std::move(pending));
}

// Returns the ids of the studio window and its host wall, which the later edits and comparisons
// use to find both again.
grundlage::Result<StudioWindow> derive_and_adopt(app::EditorState& state, const std::string& path,
                                                 const ScanWorkspace& scan, const ScanFinding& finding,
                                                 const grundlage::CancelFlag& cancel) {
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  auto w = derive_for_test(state, scan, finding);
  if (!w) return std::unexpected(w.error());
  auto pending = apply_scan_model_changes(*w, state.document);
  if (!pending) return std::unexpected(pending.error());
  // The sample apartment has one known result: 15 items, 4 plates, one blocked gap and none left
  // open. Any other count shows that the derivation or the labelling has changed.
  if (pending->receipt.snapshot.items.size() != 15 || pending->receipt.snapshot.plates.size() != 4 ||
      pending->blocked != 1 || pending->open != 0)
    return fail("Falsche Übernahme · " + asbuilt_item_summary(*pending) + ".");
  std::optional<StudioWindow> studio;
  for (const Recorded& r : pending->receipt.snapshot.items) {
    const gebaeude::Item& it = r.item;
    // The test recipe sets the wide gap to 2.1 m and leaves the others at 1.8 m or less, so a
    // length above 2 m singles out the studio window. The search must come before the pending
    // result is moved away.
    if (it.kind == gebaeude::Kind::window && std::hypot(it.b.x - it.a.x, it.b.y - it.a.y) > 2) {
      studio = StudioWindow{it.id, it.host};
      break;
    }
  }
  if (!studio) return fail("Atelierfenster fehlt.");
  if (auto ok = adopt_with_originals(state, path, scan, *w, std::move(*pending)); !ok)
    return std::unexpected(ok.error());
  // The workspace was made for the document before the adoption, so applying it a second time must
  // fail.
  if (apply_scan_model_changes(*w, state.document)) return fail("Veraltete Bearbeitung blieb aktiv.");
  return *studio;
}

grundlage::Result<void> run_scan_model_test(const fs::path& test_folder) {
  auto folder = scan_model_run_folder(test_folder);
  if (!folder) return std::unexpected(folder.error());
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();

  auto scan = open_sample_apartment_scan(cancel);
  if (!scan) return std::unexpected(scan.error());
  auto finding = base_scan_finding(*scan, 0.008, cancel);
  if (!finding) return std::unexpected(finding.error());
  auto read = read_scan_source_bytes(copy_scan_source(scan->a->source.descriptor), cancel, kPlyLimit);
  if (!read) return std::unexpected(read.error());
  // Kept as a separate copy, because it is written as the reference file now and altered near the
  // end of the run.
  const std::string ply = *read->bytes;
  if (auto ok = write_text_file(*folder, "Wohnung.ply", ply); !ok) return ok;

  // The editor starts as the program starts it.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& state = *started;
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  open_sample_house_for_test(state, std::move(*house));
  const std::string path = (*folder / "Bestand.oplan").string();
  if (auto ok = check_save_and_reopen(state, path, 1); !ok) return ok;
  const Snap before = snap(state.document);

  auto studio = derive_and_adopt(state, path, *scan, *finding, cancel);
  if (!studio) return std::unexpected(studio.error());
  // The state right after the adoption; the redo and the later withdrawal of both edits must reach
  // it again.
  const Snap after = snap(state.document);
  if (!scan_model_links_item(state.document.model.stock, state.document.model, studio->id))
    return fail("Kennung des Fensters fehlt.");
  // One undo must remove the whole adoption and one redo must bring it back completely.
  journal::undo_redo_command(state, app::WindowCalls{}, false);
  if (!same(state.document, before)) return fail("Rücknahme des Raums unvollständig.");
  journal::undo_redo_command(state, app::WindowCalls{}, true);
  if (!same(state.document, after)) return fail("Wiederholung des Raums unvollständig.");
  if (auto ok = check_save_and_reopen(state, path, 2); !ok) return ok;

  auto loaded = modellkern::speicher::load_project_file(path);
  if (!loaded) return std::unexpected(loaded.error());
  // Checked again on the project read from the file, because the link could be present in memory
  // and still be lost in saving.
  if (!scan_model_links_item(loaded->model.stock, loaded->model, studio->id))
    return fail("Der Scanbezug hat die Identität verloren.");
  if (loaded->model.stock.empty()) return fail("Der Scanbezug hat die Identität verloren.");
  // A copy of the saved receipt. All later comparisons use this one, so they measure each edit
  // against the same recorded adoption.
  const Receipt receipt = *loaded->model.stock.front();
  auto fitted = write_comparison_package(state, receipt, path, cancel, *folder, "Eingepasst");
  if (!fitted) return std::unexpected(fitted.error());
  // Directly after the adoption no line and no plate may count as modified and the frame must be
  // current. This comparison is also the baseline for the edits below.
  bool unchanged = fitted->frame_current;
  for (const auto& line : fitted->lines) unchanged = unchanged && !line.modified;
  for (const auto& plate : fitted->plates) unchanged = unchanged && !plate.modified;
  if (!unchanged) return fail("Übernahme stimmt nicht mit der Vorschau überein.");

  // Unlike the stale workspace tested during the adoption, this one is derived from the current
  // document, so it is the repeated adoption itself that must be refused.
  if (auto again = derive_for_test(state, *scan, *finding); !again) {
    return std::unexpected(again.error());
  } else if (apply_scan_model_changes(*again, state.document)) {
    return fail("Doppelte Übernahme wurde zugelassen.");
  }

  // Widening the studio window by 0.16 m at its end b.
  {
    gebaeude::Items items = state.document.items;
    gebaeude::Item* window = find_item(items, studio->id);
    if (!window) return fail("Fenster fehlt.");
    // Moves end b along the window's own direction, whatever its angle. With dx 2.1 and dy 0 only
    // x grows, by 0.16, and the window becomes 2.26 m wide.
    const double dx = window->b.x - window->a.x, dy = window->b.y - window->a.y, l = std::hypot(dx, dy);
    window->b.x += 0.16 * dx / l;
    window->b.y += 0.16 * dy / l;
    if (!commit_item_edit(state, std::move(items))) return fail("Die Breite ließ sich nicht manuell ändern.");
  }
  if (auto ok = check_save_and_reopen(state, path, 3); !ok) return ok;
  auto wider = write_comparison_package(state, receipt, path, cancel, *folder, "Breiter");
  if (!wider) return std::unexpected(wider.error());
  {
    const ComparisonLine* now = line_of(studio->id, *wider);
    const ComparisonLine* was = line_of(studio->id, *fitted);
    // The widening is judged by the difference of two comparisons, so a deviation that existed
    // before does not count. If the value was 2.5 mm, it must now be 162.5 mm.
    const bool seen = now && was && now->modified && now->blocking > 0 && now->delta_mm && was->delta_mm &&
                      std::fabs((*now->delta_mm)[1] - (*was->delta_mm)[1] - 160.0) <= 1e-5;
    if (!seen) return fail("Die geänderte Öffnung wurde nicht an den Punkten erkannt.");
  }

  // Thickening its host wall by 0.06 m.
  {
    gebaeude::Items items = state.document.items;
    gebaeude::Item* wall = find_item(items, studio->host);
    if (!wall) return fail("Bezugswand fehlt.");
    wall->thick += 0.06;
    if (!commit_item_edit(state, std::move(items))) return fail("Die Wanddicke ließ sich nicht ändern.");
  }
  if (auto ok = check_save_and_reopen(state, path, 4); !ok) return ok;
  auto thicker = write_comparison_package(state, receipt, path, cancel, *folder, "Dicker");
  if (!thicker) return std::unexpected(thicker.error());
  {
    const ComparisonLine* line = line_of(studio->host, *thicker);
    // A missing line or value becomes 0 and falls outside the accepted range, so it fails like a
    // wrong measurement.
    const double p95 = line && line->p95_mm ? *line->p95_mm : 0.0;
    // The wall grew by 60 mm, and half of that, 30 mm, lies inside the range of 29 to 32 mm. The
    // negated form also rejects a value that is not a number.
    if (!(p95 >= 29 && p95 <= 32))
      return fail("Wandversatz " + three_places(p95) + " mm außerhalb des Prüfbereichs.");
  }

  // Two undos for two commits, the wall's thickness first and then the window's width.
  journal::undo_redo_command(state, app::WindowCalls{}, false);
  journal::undo_redo_command(state, app::WindowCalls{}, false);
  if (auto ok = check_save_and_reopen(state, path, 5); !ok) return ok;
  auto back = write_comparison_package(state, receipt, path, cancel, *folder, "Ruecknahme");
  if (!back) return std::unexpected(back.error());
  // Comparing the written JSON covers every value the comparison puts out, and the document must
  // also be back at the state after the adoption.
  if (json::write(json::to_value(*back)) != json::write(json::to_value(*fitted)) ||
      !same(state.document, after))
    return fail("Messvergleich nach Rücknahme verändert.");

  // A changed scan file: the lowest bit of the last vertex record's first byte.
  {
    std::string changed = ply;
    // Flipping a bit keeps the length, so only the content differs. Hashing the altered copy has
    // to succeed; it is the check against the receipt that must refuse it.
    changed[changed.size() - 27] = char(changed[changed.size() - 27] ^ 1);
    auto hashed = hash_scan_source(memory_scan_source("Wohnung.ply", std::move(changed)), cancel, kPlyLimit);
    if (!hashed) return std::unexpected(hashed.error());
    if (verify_scan_original_for_element(receipt.snapshot.basis, *hashed, cancel))
      return fail("Geänderte Aufnahme akzeptiert.");
  }

  // A changed measured point: the top witness of the first wall raised by 3 mm.
  {
    ScanFinding copy = *finding;
    const auto* point = find_point_by_row(copy.points, receipt.snapshot.basis);
    // The found point is read-only, so its offset from the start of the list gives the index
    // through which the copy is changed. The original finding stays as it was, since its counts go
    // into the summary.
    if (point) copy.points[std::size_t(point - copy.points.data())].z += 0.003;
    auto link = build_scan_state_record(*scan);
    if (!link) return std::unexpected(link.error());
    auto tampered = derive_scan_model(copy, {}, *link);
    // The changed point may be noticed while deriving or in the check against the original; either
    // counts as a refusal.
    if (tampered_tiles_accepted(!tampered, tampered ? *tampered : Bundle{}, *scan, cancel))
      return fail("Nicht übereinstimmende Kacheldaten übernommen.");
  }

  // The listed counter-checks are fixed texts, reached only after all of them have passed.
  // "Veraltete Vorschau" stands for the second use of the workspace tested during the adoption.
  json::Object summary{
      {"flaechen", json::Value(std::uint64_t(finding->planes.size()))},
      {"gegenproben",
       json::Array{json::Value("Geänderte Aufnahme"),
                   json::Value("Geänderte Kachel"),
                   json::Value("Doppelte Übernahme"),
                   json::Value("Veraltete Vorschau"),
                   json::Value("Rücknahme und Wiederholung")}},
      {"host", json::Value(std::uint64_t(studio->host))},
      {"id", json::Value(std::uint64_t(studio->id))},
      {"punkte", json::Value(std::uint64_t(finding->points.size()))},
      {"rezept", json::to_value(receipt.snapshot.recipe)},
  };
  if (auto ok = write_text_file(*folder, "Ablauf.json", json::write_pretty(json::Value(std::move(summary))));
      !ok)
    return ok;
  // Written only at the very end, so the name always belongs to a run that passed every step.
  return write_text_file(test_folder, "Letzter-Test.txt", folder->filename().string());
}

}  // namespace ortval::laserscan::modell
