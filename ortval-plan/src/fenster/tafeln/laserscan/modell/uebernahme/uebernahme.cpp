/*
 * Takes a scan derivation to an installed as-built: the project is frozen as a baseline, the
 * recipe is applied as a preview, the scan source is read again into a recording, and the adoption
 * joins the three. Up to the install the editor's project is only read. The adoption compares
 * derivation, preview and recording with each other and with the live project, so a change made in
 * between is refused instead of overwritten. The original goes into the depot before the project
 * refers to it; if the install then fails, the file may remain there while the project stays
 * unchanged.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/uebernahme/uebernahme.hpp"

#include <filesystem>

#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/belege.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"

namespace ortval::laserscan::modell {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr const char* baseline_changed =
    "Der Projektstand hat sich geändert. Den Bezug mit dem aktuellen Modell neu prüfen.";
constexpr const char* recording_changed = "Der Projektstand hat sich geändert. Die Aufnahme erneut prüfen.";
constexpr const char* preview_changed =
    "Auswahl, Messpunkte oder Parameter wurden seit der Vorschau geändert.";
// Besides being the visible name, this is part of the text the package's ids are made from;
// another wording would give the same scan other ids.
constexpr const char* group_name = "Laserscans";

// A pending assistant order or open proposal makes both checks of the current state refuse, even
// when nothing in the project differs.
bool busy(const app::ProjectView& state) {
  return state.assistant_order || state.open_proposal;
}

// Order counts: {A, B} and {B, A} differ. The same pointer, or null on both sides, is equal at
// once; otherwise the contents are compared, and null against a package is a difference.
bool same_media(const aufnahme::Media& a, const aufnahme::Media& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (a[i] && b[i] && *a[i] == *b[i]))) return false;
  return true;
}

// The second comparison goes by path elements without touching the disk: "a//b" equals "a/b",
// while "a/./b" does not, and links are not followed.
bool same_path(const std::string& a, const std::string& b) {
  return a == b || std::filesystem::path(a) == std::filesystem::path(b);
}

// The capture package of a scan original the media list does not register yet, in the form a scan
// adoption of the point-cloud window gives it (same key, same ids).
std::shared_ptr<const aufnahme::Study> recording_package(const Bundle& bundle, const VerifiedOriginal& v) {
  auto study = std::make_shared<aufnahme::Study>();
  aufnahme::Manifest& m = study->data;
  // Built from the scan's hash alone, so the same scan gets the same ids each time. For a hash
  // "ab12" the package id comes from "Laserscans · ab12" and the place id from "Laserscans · ab12
  // · Ort".
  const std::string key = std::string(group_name) + " · " + bundle.scan.hash;
  m.version = 1;
  m.id = aufnahme::short_capture_id(key);
  m.name = group_name;
  m.revision = 1;
  m.changed = v.capture.captured;
  m.areas.push_back(aufnahme::Place{aufnahme::short_capture_id(key + " · Ort"),
                                    group_name,
                                    aufnahme::PlaceKind::site,
                                    std::nullopt,
                                    std::nullopt});
  aufnahme::Capture c = v.capture;
  // The hash stands twice in this text, as "Laserscans · ab12 · ab12", because the key already
  // ends with it. Shortening it would change the capture's id.
  c.id = aufnahme::short_capture_id(key + " · " + bundle.scan.hash);
  c.area = m.areas[0].id;
  // The position is the format's enum value, so the list must keep the enum's order and grow with
  // it: value 2 gives "e57".
  constexpr const char* exts[] = {"xyz", "ply", "e57", "las", "laz"};
  c.ext = exts[static_cast<int>(bundle.scan.info.format)];
  // Filed under the new id, so it has to follow the id's assignment and precede the move of `c`.
  study->hashes[c.id] = bundle.scan.hash;
  m.captures.push_back(std::move(c));
  return study;
}

// Hands the bytes it reads on to the depot's work file.
class CopyingReader final : public OriginalReader {
 public:
  // Keeps references only; source and work file must both outlive the reader.
  CopyingReader(OriginalReader& from, const plattform::OpenFile& to) : from_(from), to_(to) {}
  Result<std::uint64_t> read(char* out, std::uint64_t n) override {
    auto got = from_.read(out, n);
    // A failure and the end of the data pass through without a write.
    if (!got || *got == 0) return got;
    // Writes the count that was read, not the count asked for: 1000 bytes got from a request for
    // 4096 write 1000. Bytes reach the caller only after they are written, so a digest over them
    // covers what the work file received.
    if (auto w = plattform::write_all(to_, std::string_view(out, *got)); !w)
      return fail("Lokales Mediendepot · " + w.error());
    return got;
  }

 private:
  OriginalReader& from_;
  const plattform::OpenFile& to_;
};

}  // namespace

Result<Derivation> begin_derivation(const app::Document& state, const Record& record,
                                    std::shared_ptr<const Bundle> bundle,
                                    std::shared_ptr<const WitnessMap> witnesses) {
  // The null tests come first because the later comparisons look into the bundle.
  if (!bundle || !witnesses || bundle->scan.hash != record.reference.hash ||
      !same_scan(bundle->scan, record.reference) || !(bundle->frame == record.frame) ||
      !scan_comparison_is_current(record.frame, state.model))
    return fail("Der Bezug der Aufnahme hat sich geändert. Erneut prüfen.");
  auto recipe = default_scan_recipe(state.model, state.items, *bundle);
  if (!recipe) return std::unexpected(recipe.error());
  // Adopted rooms are switched off rather than removed, so index i means the same room in the
  // recipe and in the bundle.
  for (std::size_t i = 0; i < recipe->rooms.size(); ++i)
    recipe->rooms[i].keep = !scan_room_already_adopted(state.model.stock, *bundle, i, state.model);
  // The model is cloned because the baseline is later compared with the live project; a model
  // shared with the editor would change along with it and hide the edit.
  return Derivation{record,
                    std::move(*recipe),
                    std::move(bundle),
                    std::move(witnesses),
                    Baseline{gebaeude::clone_model(state.model), state.items, state.project_title}};
}

// Items and storey come from the baseline, not from the live document, so the review rests on the
// state the derivation was made against. Without a bundle the scan is an empty one.
AdoptionWorkspace derivation_workspace(const Derivation& d) {
  ReviewedBasis basis{
      d.baseline.items, active_storey_token(d.baseline.book), d.bundle ? d.bundle->scan : Scan{}};
  return AdoptionWorkspace{d.recipe, d.bundle, std::move(basis)};
}

// Works on the derivation and a read-only editor state, so it can be repeated after each recipe
// change. The comparison uses the receipt of the pending result and therefore comes before that
// result is moved out.
Result<PreviewResult> build_asbuilt_preview(const Derivation& d, const app::EditorState& state) {
  if (!d.bundle || !d.witnesses) return fail("Raum fehlt.");
  auto pending = apply_scan_model_changes(derivation_workspace(d), state.document);
  if (!pending) return std::unexpected(pending.error());
  auto comparison = compare_scan_with_model(pending->receipt, state, *d.witnesses, false);
  if (!comparison) return std::unexpected(comparison.error());
  return PreviewResult{std::move(*pending), std::move(*comparison)};
}

// Any difference refuses, even one in an item that has nothing to do with the scan. The bundle is
// tested first because the last condition reads its frame.
Result<void> check_baseline_current(const Derivation& d, const app::EditorState& state) {
  const bool current = d.bundle && state.document.project_title == d.baseline.title &&
                       state.document.items == d.baseline.items &&
                       gebaeude::models_equal(state.document.model, d.baseline.book) &&
                       !busy(state.project_view) &&
                       scan_comparison_is_current(d.bundle->frame, state.document.model);
  if (!current) return fail(baseline_changed);
  return {};
}

// A project without a saved file fails here. The live media are compared with the list before
// registration: if two packages became three in the recording, the project must still hold the
// two.
Result<void> check_recording_current(const Recording& r, const app::EditorState& state) {
  const std::optional<std::string> project_file = app::saved_project_file(state.document);
  const bool current = project_file && same_path(*project_file, r.project) &&
                       same_media(state.document.model.media, r.media_before) && !busy(state.project_view);
  if (!current) return fail(recording_changed);
  return {};
}

Result<Recording> reload_scan_source(const Bundle& bundle, const aufnahme::Media& media,
                                     const std::string& project,
                                     const std::vector<VerifiedOriginal>& originals,
                                     const grundlage::CancelFlag& cancel) {
  const VerifiedOriginal* original = nullptr;
  for (const VerifiedOriginal& v : originals)
    if (v.digest == bundle.scan.hash) {
      original = &v;
      break;
    }
  if (!original) return fail("Die Quelldatei fehlt.");
  // Reads the points from the source again instead of taking over the derivation's, so that the
  // adoption can compare the two digests.
  auto witnesses = verified_witness_map(bundle, scan_source_of_original(*original), cancel);
  if (!witnesses) return std::unexpected(witnesses.error());
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());

  // Both media lists start equal; only `media` grows below, while `media_before` stays as the
  // state to compare with.
  Recording out{media, std::nullopt, project, media, witness_digest(*witnesses)};
  // With the scan already registered, `original` stays empty and store_evidence_original has
  // nothing to copy.
  if (!find_scan_original(media, bundle.scan.hash)) {
    auto added = aufnahme::add_capture_project(media, recording_package(bundle, *original));
    if (!added) return std::unexpected(added.error());
    out.media = std::move(added->first);
    out.original = *original;
  }
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  return out;
}

// Uses the baseline's media list, so a list edited since then is noticed by
// check_recording_current.
Result<Recording> reload_derivation_source(const Derivation& d, const std::string& project,
                                           const std::vector<VerifiedOriginal>& originals,
                                           const grundlage::CancelFlag& cancel) {
  if (!d.bundle) return fail("Raum fehlt.");
  return reload_scan_source(*d.bundle, d.baseline.book.media, project, originals, cancel);
}

Result<void> store_evidence_original(const Recording& r, const grundlage::CancelFlag& cancel) {
  if (!r.original) return {};
  const VerifiedOriginal& v = *r.original;
  // Looked up in the list that already includes the new package; its capture record is needed for
  // staging below.
  auto registered = find_scan_original(r.media, v.digest);
  if (!registered) return fail("Das Original des Laserscans fehlt im Verzeichnis.");
  auto opened = open_original_source(v.source);
  if (!opened) return std::unexpected(opened.error());
  // A changed size is found here before any byte is copied.
  if (opened->size != v.capture.bytes) return fail("Die Aufnahme änderte sich beim Einlesen.");
  aufnahme::DepotBatch batch(r.project);  // a work file left behind by a failure is removed with it
  auto work = aufnahme::create_depot_work_file(batch);
  if (!work) return std::unexpected(work.error());
  CopyingReader copying(*opened->reader, work->second);
  // One pass copies and digests, so the proof covers the very bytes in the work file and not an
  // earlier reading of the source.
  auto digests = digest_original(copying, opened->size, cancel);
  if (!digests) return std::unexpected(digests.error());
  if (digests->content != v.digest || digests->pieces != v.capture.checksum)
    return fail("Die Aufnahme änderte sich beim Einlesen.");
  // The contents are flushed before the file is closed and staged, so the commit does not put a
  // file in place whose data is still unwritten.
  if (auto s = plattform::sync_file(work->second); !s) return fail("Lokales Mediendepot · " + s.error());
  if (auto c = work->second.close(); !c) return fail("Lokales Mediendepot · " + c.error());
  if (auto s = aufnahme::stage_depot_original(batch, work->first, v.digest, *registered->capture, cancel); !s)
    return s;
  auto moved = aufnahme::commit_depot_batch(std::move(batch));
  if (!moved) return std::unexpected(moved.error());
  // A file's own sync does not cover its folder entry, so the folder is synced after the commit.
  if (auto s = plattform::sync_folder(aufnahme::depot_folder_for_plan(r.project)); !s)
    return fail("Lokales Mediendepot · " + s.error());
  return {};
}

// Checks run from cheap comparisons to the disk write, and the install comes last. Preview and
// recording are taken by value because an attempt uses them up.
Result<std::uint32_t> adopt_asbuilt_preview(const Derivation& d, app::EditorState& state, Preview preview,
                                            Recording recording) {
  // Also proves that the bundle is present, which the comparisons below dereference.
  if (auto ok = check_baseline_current(d, state); !ok) return std::unexpected(ok.error());
  if (auto ok = check_recording_current(recording, state); !ok) return std::unexpected(ok.error());
  const Snapshot& snapshot = preview.receipt.snapshot;
  // The preview must come from exactly this recipe and bundle, and the points read back must give
  // the derivation's digest. Moving one wall after the preview is enough to refuse.
  if (!(snapshot.recipe.transform == d.recipe.transform) || !(snapshot.recipe.rooms == d.recipe.rooms) ||
      !(snapshot.basis == *d.bundle) || witness_digest(*d.witnesses) != recording.digest)
    return fail(preview_changed);
  if (snapshot.items.empty()) return fail("Es fehlen die geprüften Wände.");
  // Read before the preview is moved into the install; the emptiness test above makes front()
  // valid.
  const std::uint32_t selected = snapshot.items.front().item.id;
  if (auto ok = verify_scan_witness_points(*d.bundle, *d.witnesses); !ok) return std::unexpected(ok.error());

  // The media go in before the scan links are checked, because the links are validated against
  // this list.
  preview.model.media = recording.media;
  preview.model.scans = replace_scan_link(preview.model.scans, d.record);
  if (auto ok = validate_scan_links(preview.model.scans, preview.model.media); !ok)
    return std::unexpected(ok.error());
  {
    // The receipts as the install will hold them, checked before the original is written.
    Stock stock = preview.model.stock;
    // Receipt and stock are copies, so the preview reaches the install unchanged.
    stock.push_back(std::make_shared<const Receipt>(preview.receipt));
    if (auto ok = check_scan_receipts(stock, preview.model.media); !ok) return std::unexpected(ok.error());
  }
  // No cancel flag is passed, so a caller's cancellation does not reach the copying.
  if (auto ok = store_evidence_original(recording, nullptr); !ok) return std::unexpected(ok.error());
  if (auto ok = commit_scan_adoption(derivation_workspace(d), state, std::move(preview)); !ok)
    return std::unexpected(ok.error());
  // Selected only after the install, since a refused adoption must leave the selection as it was.
  auswahl::select_plan_element(state, selected);
  return selected;
}

}  // namespace ortval::laserscan::modell
