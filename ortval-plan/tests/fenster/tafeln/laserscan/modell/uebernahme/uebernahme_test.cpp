// The scanned room taken from its derivation through preview, recording and adoption: one journal step that
// holds receipt, scan entry and capture record, the original copied into the depot before; every stale
// state refused with nothing changed.
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/uebernahme/uebernahme.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/belege.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_media.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace fs = std::filesystem;

// Gives an empty string on success, so a call that unexpectedly succeeds also fails the comparison
// with an expected message.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// string, so a missing depot copy fails the comparison just as wrong bytes do.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Prepares from one scanned room what adoption needs: the bundle, the grouped witness points and
// the verified original. The tests then derive, build the preview and record; adoption takes all
// three results together with the project state. Bundle and witnesses are shared as const, so
// several derivations can stand on the same objects.
class AsBuiltAdoption : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder(
        std::string("ortval-uebernahme-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    project = (dir / "Bestand.oplan").string();
    // Must follow the assignment of `project`, because fresh copies that path into current_file.
    fresh(state);

    const auto& scanned = raumprobe::scanned_room();
    bundle = std::make_shared<const Bundle>(derive_scan_model(scanned.finding, {}, scanned.link).value());
    // The witness points are read from the scan's source and checked against this bundle; only
    // then are they grouped, using what check_scan_bundle returns for the same bundle.
    auto points = verify_scan_original_for_element(*bundle, scanned.scan.source, nullptr).value();
    witnesses =
        std::make_shared<const WitnessMap>(group_witness_points(points, check_scan_bundle(*bundle).value()));
    original =
        verify_original(original_source_from_bytes("Raum.ply", scanned.bytes), nullptr, kOriginalSizeCeiling)
            .value();
  }
  void TearDown() override { fs::remove_all(dir); }

  // An empty project saved as `project`.
  void fresh(app::EditorState& s) const {
    app::install_project(s, {}, projekt::default_book(), "Bestand");
    s.document.current_file = app::CurrentFile{project, "Bestand", {}};
  }
  // The depot folder is the whole project path with ".Daten" appended, here Bestand.oplan.Daten,
  // and the copy is named after the scan's hash, not after "Raum.ply".
  fs::path depot_file() const { return fs::path(project + ".Daten") / (bundle->scan.hash + ".bin"); }
  // The derivation keeps the document it was begun on as its baseline, so it fits only the state
  // passed here until that state changes.
  Derivation derive(const app::EditorState& s) const {
    return begin_derivation(s.document, raumprobe::scanned_room().link, bundle, witnesses).value();
  }
  Derivation derive() const { return derive(state); }
  Recording record(const Derivation& d) const {
    return reload_derivation_source(d, project, {original}, nullptr).value();
  }

  fs::path dir;
  std::string project;
  app::EditorState state;
  std::shared_ptr<const Bundle> bundle;
  std::shared_ptr<const WitnessMap> witnesses;
  VerifiedOriginal original;
};

TEST_F(AsBuiltAdoption, PreviewRecordingAndAdoptionAreOneUndoableStep) {
  const Derivation d = derive();
  ASSERT_EQ(d.recipe.rooms.size(), 1u);
  EXPECT_TRUE(d.recipe.rooms[0].keep);
  auto built = build_asbuilt_preview(d, state);
  ASSERT_TRUE(built) << built.error().text;
  // One item and one comparison line for each of the room's four walls.
  EXPECT_EQ(built->preview.items.size(), 4u);
  EXPECT_EQ(built->comparison.lines.size(), 4u);

  Recording recording = record(d);
  // Adoption checks this digest again: a recording whose digest differs in a single character is
  // refused.
  EXPECT_EQ(recording.digest, bundle->points_sum);
  ASSERT_TRUE(recording.original) << "the original is not registered yet";
  ASSERT_TRUE(find_scan_original(recording.media, bundle->scan.hash));
  // media_before holds the project's media list as it was when recorded, empty here, while media
  // already contains the scan's entry. Adoption compares media_before with the project to notice a
  // change in between.
  EXPECT_TRUE(recording.media_before.empty());

  // Read before adoption, to show that the ids given in the preview are the ones that end up in
  // the project, in the returned id and in the selection.
  const std::uint32_t first = built->preview.receipt.snapshot.items.front().item.id;
  auto id = adopt_asbuilt_preview(d, state, built->preview, recording);
  ASSERT_TRUE(id) << id.error().text;
  EXPECT_EQ(*id, first);
  EXPECT_EQ(state.project_view.selection.item, first);
  EXPECT_EQ(state.document.items.size(), 4u);
  ASSERT_EQ(state.document.model.stock.size(), 1u);
  EXPECT_EQ(state.document.model.scans, Records{raumprobe::scanned_room().link});
  EXPECT_TRUE(check_scan_receipts(state.document.model.stock, state.document.model.media));
  EXPECT_EQ(slurp(depot_file()), raumprobe::scanned_room().bytes);

  // The baseline no longer is the project: the same derivation cannot adopt twice.
  EXPECT_EQ(error_of(adopt_asbuilt_preview(d, state, built->preview, recording)),
            "Der Projektstand hat sich geändert. Den Bezug mit dem aktuellen Modell neu prüfen.");
  // A new derivation of the same scan leaves the adopted room out.
  EXPECT_FALSE(derive().recipe.rooms[0].keep);

  // A single undo has to clear items, stock, scans and media together; if adoption had written
  // several journal steps, some of them would still be filled here.
  journal::undo_redo_command(state, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(state.document.items.empty());
  EXPECT_TRUE(state.document.model.stock.empty() && state.document.model.scans.empty() &&
              state.document.model.media.empty());
  journal::undo_redo_command(state, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(state.document.items.size(), 4u);
  EXPECT_EQ(state.document.model.stock.size(), 1u);
  EXPECT_EQ(state.document.model.scans.size(), 1u);
}

// Every case starts from a project, derivation, preview and recording that fit together and then
// disturbs one condition, so the message tells which check refused. The three messages separate a
// changed baseline, a recording that no longer fits the project and a preview that no longer fits
// the derivation.
TEST_F(AsBuiltAdoption, StaleStatesAreRefusedAndNothingChanges) {
  const std::string baseline =
      "Der Projektstand hat sich geändert. Den Bezug mit dem aktuellen Modell neu prüfen.";
  const std::string recorded = "Der Projektstand hat sich geändert. Die Aufnahme erneut prüfen.";
  const std::string preview = "Auswahl, Messpunkte oder Parameter wurden seit der Vorschau geändert.";
  struct Case {
    const char* what;
    std::function<void(app::EditorState&, Derivation&, Preview&, Recording&)> change;
    std::string message;
  };
  const Case cases[] = {
      {"renamed project", [](auto& s, auto&, auto&, auto&) { s.document.project_title += " 2"; }, baseline},
      {"moved item",
       [](auto& s, auto& d, auto&, auto&) {
         // The wall goes into the document and the baseline alike, so both hold one item and
         // differ only in b.x, by the smallest step a double can take above 1.0. A comparison with
         // a tolerance would miss it.
         gebaeude::Item wall{{0, 0}, {1, 0}, 0.2, 2.5, 0, 90, 0, gebaeude::Kind::wall, false};
         s.document.items.push_back(wall);
         d.baseline.items.push_back(wall);
         s.document.items.back().b.x = std::nextafter(1.0, 2.0);
       },
       baseline},
      {"never saved", [](auto& s, auto&, auto&, auto&) { s.document.current_file.reset(); }, recorded},
      {"other project file", [](auto&, auto&, auto&, auto& r) { r.project += ".kopie"; }, recorded},
      {"media changed since the recording",
       [](auto&, auto&, auto&, auto& r) { r.media_before = r.media; },
       recorded},
      {"transform off by one bit",
       [](auto&, auto& d, auto&, auto&) {
         d.recipe.transform.angle = std::nextafter(d.recipe.transform.angle, 1.0);
       },
       preview},
      {"NaN in the recipe",
       [](auto&, auto& d, auto& p, auto&) {
         // Both sides get the same NaN, yet the case must be refused: NaN is unequal to itself, so
         // a recipe holding one cannot count as unchanged.
         d.recipe.rooms[0].height = std::nan("");
         p.receipt.snapshot.recipe.rooms[0].height = std::nan("");
       },
       preview},
      {"other witness points",
       [](auto&, auto&, auto&, auto& r) { r.digest[0] = r.digest[0] == '0' ? '1' : '0'; },
       preview},
      {"no checked walls",
       [](auto&, auto&, auto& p, auto&) { p.receipt.snapshot.items.clear(); },
       "Es fehlen die geprüften Wände."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::EditorState s;
    fresh(s);
    Derivation d = derive(s);
    Preview p = build_asbuilt_preview(d, s).value().preview;
    Recording r = record(d);
    c.change(s, d, p, r);
    // Copied after the change, because the moved-item case itself adds a wall; what counts is that
    // adoption leaves the state it was given alone.
    const app::Items items = s.document.items;
    EXPECT_EQ(error_of(adopt_asbuilt_preview(d, s, p, r)), c.message);
    EXPECT_EQ(s.document.items, items);
    EXPECT_TRUE(s.document.model.stock.empty() && s.document.model.scans.empty());
    // The refusal has to come before the original is copied. All cases share one project path, so
    // a copy left by an earlier case would show here too.
    EXPECT_FALSE(fs::exists(depot_file()));
  }
  // Putting a transform value back to the very same number passes again.
  Derivation d = derive();
  Preview p = build_asbuilt_preview(d, state).value().preview;
  const double angle = d.recipe.transform.angle;
  d.recipe.transform.angle = angle + 1;
  d.recipe.transform.angle = angle;
  EXPECT_TRUE(adopt_asbuilt_preview(d, state, p, record(d)));
}

TEST_F(AsBuiltAdoption, RecordingNeedsTheVerifiedOriginalOfTheScan) {
  const Derivation d = derive();
  // verify_original accepts these four bytes as an original of their own; that they do not belong
  // to the scan only shows when reload_derivation_source looks for the scan's digest.
  auto other =
      verify_original(original_source_from_bytes("Anderer.ply", "ply\n"), nullptr, kOriginalSizeCeiling);
  ASSERT_TRUE(other);
  EXPECT_EQ(error_of(reload_derivation_source(d, project, {*other}, nullptr)), "Die Quelldatei fehlt.");

  // Of two originals with the scan's digest the first is used.
  VerifiedOriginal second = original;
  // The copy differs from the first original only in its name, which is how the test can tell the
  // two apart.
  second.source.name = "Zweite.ply";
  auto r = reload_derivation_source(d, project, {*other, original, second}, nullptr);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->original->source.name, "Raum.ply");

  // The flag is set before the call, so a cancelled reload must end in an error and not in a
  // recording.
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(error_of(reload_derivation_source(d, project, {original}, cancel)),
            "Vorgang abgebrochen. Das Modell ist unverändert.");

  // An original the project registers already needs no depot copy and leaves the media list as it is.
  const aufnahme::Media registered = raumprobe::registered_media(raumprobe::scanned_room());
  // With the scan already in the media list, `original` stays empty, which marks that there is
  // nothing to copy into the depot.
  auto again = reload_scan_source(*bundle, registered, project, {original}, nullptr);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->original);
  EXPECT_EQ(again->media, registered);
}

TEST_F(AsBuiltAdoption, DepotCopyIsProvenWhileWritten) {
  Recording r = record(derive());
  ASSERT_TRUE(r.original);
  // Same size and name, other bytes: the copy is refused and leaves nothing in the depot.
  std::string changed = raumprobe::scanned_room().bytes;
  // Flipping the lowest bit of the last byte keeps the length, so only a check of the content can
  // notice the difference.
  changed.back() ^= 1;
  // Only the source is swapped. The rest of the verified original still describes the earlier
  // bytes, so the mismatch has to surface while the copy is being written.
  r.original->source = original_source_from_bytes("Raum.ply", changed);
  EXPECT_EQ(error_of(store_evidence_original(r, nullptr)), "Die Aufnahme änderte sich beim Einlesen.");
  const fs::path depot(project + ".Daten");
  EXPECT_TRUE(!fs::exists(depot) || fs::is_empty(depot));

  Recording good = record(derive());
  ASSERT_TRUE(store_evidence_original(good, nullptr));
  ASSERT_TRUE(store_evidence_original(good, nullptr)) << "an intact original already there is kept";
  EXPECT_EQ(slurp(depot_file()), raumprobe::scanned_room().bytes);
}

TEST_F(AsBuiltAdoption, DerivationMustStandOnTheScanRecord) {
  Record moved = raumprobe::scanned_room().link;
  // Picks a character that is certain to differ from the present one, whatever the hash starts
  // with.
  moved.reference.hash[0] = moved.reference.hash[0] == 'a' ? 'b' : 'a';
  EXPECT_EQ(error_of(begin_derivation(state.document, moved, bundle, witnesses)),
            "Der Bezug der Aufnahme hat sich geändert. Erneut prüfen.");
  Record placed = raumprobe::scanned_room().link;
  // Here the hash still matches and only the placement differs, so begin_derivation must compare
  // more of the record than its hash.
  placed.frame = Local{{1, 2, 0}, 0};
  EXPECT_EQ(error_of(begin_derivation(state.document, placed, bundle, witnesses)),
            "Der Bezug der Aufnahme hat sich geändert. Erneut prüfen.");
  // A default derivation has no rooms; the preview has to answer with an error instead of reaching
  // for the first one.
  EXPECT_EQ(error_of(build_asbuilt_preview(Derivation{}, state)), "Raum fehlt.");
}

}  // namespace
