// Two stations of the built-in example registered from their control-point pairs, the station report,
// and the adoption of the scan state into a project with its originals as one undoable change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/laserscan/punktliste/punktliste.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using duzurazoruz::passung::Mark;
using duzurazoruz::passung::Role;
namespace fs = std::filesystem;

// Builds two synthetic stations of one room, the second derived from the first by a known rigid
// motion, and takes them through registration, record, report and adoption. The workspace carries
// both scans, the marks and the fit; a record can be built from a pair only while the fit still
// matches the marks and settings. Adoption has two steps: preparing notes the state of the editor,
// and applying refuses if that state has changed since. Tests of the project side share a fixture
// with a temporary plan path and registered originals, while the last test starts without
// registered originals and has them packaged.
std::array<double, 3> b_of(std::array<double, 3> a) {
  // A turn with cosine 0.8 and sine 0.6 (0.64 + 0.36 = 1) about B's origin, which lies at (2.4,
  // −1.8, 0.65) in A. A's origin thus becomes (−0.84, 2.88, −0.65) in B.
  return {0.8 * (a[0] - 2.4) + 0.6 * (a[1] + 1.8), 0.8 * (a[1] + 1.8) - 0.6 * (a[0] - 2.4), a[2] - 0.65};
}

// Each mark holds its position in B as source and in A as target, so the fit has to find the
// inverse of the motion above. The first five are anchors and the last three are checks, and the
// report test relies on this order.
std::vector<Mark> example_marks() {
  // The anchors do not lie in one plane: P4 and P5 are 3 m above the floor formed by P1 to P3.
  const std::array<double, 3> at[] = {
      {0, 0, 0}, {6, 0, 0}, {0, 4, 0}, {6, 4, 3}, {0, 0, 3}, {1.2, 0, 2.2}, {2.4, 0, 2.2}, {6, 1, 1.5}};
  const char* names[] = {"P1", "P2", "P3", "P4", "P5", "K1", "K2", "K3"};
  std::vector<Mark> marks;
  for (int i = 0; i < 8; ++i)
    marks.push_back({names[i], i < 5 ? Role::anchor : Role::check, b_of(at[i]), at[i]});
  return marks;
}

// A floor and two walls of the room as XYZ text, in A's coordinates or moved into B's.
std::string station_text(bool b) {
  std::ostringstream s;
  // Seventeen significant digits bring a double back unchanged from text, so rounding in the file
  // adds no error between the stations.
  s.precision(17);
  // Gives 30 · 20 · 3 = 1800 points on three planes at right angles to each other: the floor and
  // the walls at y = 0 and x = 0. Together they hold the position in all three directions; two
  // planes alone would let the scan slide along their common line.
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j)
      for (std::array<double, 3> p :
           {std::array<double, 3>{i * 0.2, j * 0.2, 0}, {i * 0.2, 0, j * 0.15}, {0, j * 0.2, i * 0.1}}) {
        if (b) p = b_of(p);
        s << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
      }
  return s.str();
}

// XYZ text names no unit, so metre is stated here to match the coordinates above.
LoadedScan open(const std::string& name, const std::string& bytes) {
  return open_scan_source(memory_scan_source(name, bytes),
                          duzurazoruz::wolke::PointUnit::metre,
                          grundlage::new_cancel_flag())
      .value();
}

// Leaves the fit empty on purpose: tests register it themselves, and one of them first checks the
// refusal without a fit.
ScanWorkspace workspace() {
  ScanWorkspace ws;
  ws.a = open("A.xyz", station_text(false));
  ws.b = open("B.xyz", station_text(true));
  ws.marks = example_marks();
  ws.refine = true;
  return ws;
}

TEST(RegisterScanPair, ExampleStationsAndRefusals) {
  ScanWorkspace ws = workspace();
  auto flag = grundlage::new_cancel_flag();
  ASSERT_TRUE(register_scan_pair(ws, flag));
  ASSERT_TRUE(ws.fit);
  EXPECT_TRUE(duzurazoruz::passung::assess_registration(*ws.fit));
  // The marks follow the motion exactly, so what remains at the checks is only numerical error and
  // the effect of the refinement.
  EXPECT_LT(duzurazoruz::passung::final_check_statistics(*ws.fit).max_mm, 0.01);
  EXPECT_EQ(flag->total.load(), 25u);

  // The lambdas capture nothing and therefore convert to the plain function pointer in this table.
  struct Case {
    const char* name;
    void (*apply)(ScanWorkspace&);
    const char* error;
  };
  const Case cases[] = {
      {"no_b", [](ScanWorkspace& w) { w.b.reset(); }, "Zweiten Scan öffnen."},
      {"no_a", [](ScanWorkspace& w) { w.a.reset(); }, "Zuerst einen Bezugsscan öffnen."},
      {"same_file", [](ScanWorkspace& w) { w.b = w.a; }, "Zwei unterschiedliche Scanpositionen auswählen."},
      {"bad_name",
       [](ScanWorkspace& w) { w.marks[2].id = "P;3"; },
       "Kurzen, eindeutigen Punktnamen eingeben."},
  };
  for (const Case& c : cases) {
    // Every case starts from a copy of the registered workspace, so it breaks one thing only and
    // has an earlier fit that a refusal could damage.
    ScanWorkspace w = ws;
    c.apply(w);
    auto r = register_scan_pair(w, flag);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.error) << c.name;
    EXPECT_EQ(w.fit, ws.fit) << c.name;  // the earlier result stays
  }
  EXPECT_EQ(workspace_scans(ws).size(), 2u);
}

TEST(StationReport, FilesAndDeviations) {
  ScanWorkspace ws = workspace();
  EXPECT_EQ(build_scan_state_record(ws).error().text, "Zwei Stationen zuerst einpassen.");
  ASSERT_TRUE(register_scan_pair(ws, nullptr));
  auto link = build_scan_state_record(ws);
  ASSERT_TRUE(link) << link.error().text;
  auto files = write_station_report_files(*link).value();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].first, "Stationen.json");
  EXPECT_TRUE(files[0].second.starts_with("{\n  \"reference\": {"));
  EXPECT_EQ(files[1].first, "Punktliste.csv");
  auto listed = read_control_point_pairs_csv(files[1].second).value();  // ten decimals
  ASSERT_EQ(listed.size(), ws.marks.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].id, ws.marks[i].id);
    EXPECT_EQ(listed[i].role, ws.marks[i].role);
    for (int a = 0; a < 3; ++a) {
      // Rounding to ten decimals shifts a value by at most half of 1e-10, which is the tolerance
      // used here.
      EXPECT_NEAR(listed[i].source[a], ws.marks[i].source[a], 5e-11);
      EXPECT_NEAR(listed[i].target[a], ws.marks[i].target[a], 5e-11);
    }
  }
  EXPECT_EQ(files[2].first, "Abweichungen.csv");
  EXPECT_TRUE(files[2].second.starts_with("Name;Art;dX_mm;dY_mm;dZ_mm;Abstand_mm;bis_20_mm\r\nP1;Pass;"));

  // The fit is still present in these copies but no longer belongs to the inputs. Moving one mark
  // by 1 mm or switching off the refinement is enough to demand a new fit.
  ScanWorkspace edited = ws;
  edited.marks[0].target[0] += 0.001;
  EXPECT_EQ(build_scan_state_record(edited).error().text, "Nach der Änderung erneut einpassen.");
  edited = ws;
  edited.refine = false;
  EXPECT_EQ(build_scan_state_record(edited).error().text, "Nach der Änderung erneut einpassen.");
  edited = ws;
  // With B gone, the leftover fit is no obstacle: the record describes a single scan, and its
  // report is one file instead of three.
  edited.b.reset();
  auto single = build_scan_state_record(edited).value();
  EXPECT_EQ(write_station_report_files(single).value().size(), 1u);
  Record renamed = *link;
  // A spreadsheet reads a cell starting with = as a formula. The name is changed in the finished
  // record, so the refusal must come from writing the report, not from registering.
  renamed.pair->fit.marks[6].id = "=K2";
  EXPECT_EQ(write_station_report_files(renamed).error().text,
            "Geeignete Bezeichnungen für den Bericht wählen.");
  EXPECT_EQ(build_scan_state_record(ScanWorkspace{}).error().text, "Bezugsscan öffnen.");

  // Without sweeps the residual is source − target; 20.000001 mm is still within.
  duzurazoruz::passung::Report bare;
  // B misses by 30 mm and 1 mm on two axes, so its distance is √901 ≈ 30.016662 mm and it fails
  // the limit. The signs show that the target is subtracted from the source.
  bare.marks = {{"A", Role::check, {0.020000001, 0, 0}, {0, 0, 0}},
                {"B", Role::anchor, {0, -0.03, 0.001}, {0, 0, 0}}};
  EXPECT_EQ(write_mark_deviation_csv(bare),
            "Name;Art;dX_mm;dY_mm;dZ_mm;Abstand_mm;bis_20_mm\r\n"
            "A;Kontrolle;20.000001;0.000000;0.000000;20.000001;ja\r\n"
            "B;Pass;0.000000;-30.000000;1.000000;30.016662;nein\r\n");
}

TEST(ReplaceScanLink, SameScansGiveWayOthersStay) {
  Record a_alone{Scan{std::string(64, 'a'), {}}, std::nullopt, Station{}};
  Record a_with_b = a_alone;
  a_with_b.pair = Pair{Scan{std::string(64, 'b'), {}}, {}, "d"};
  Record a_with_c = a_alone;
  a_with_c.pair = Pair{Scan{std::string(64, 'c'), {}}, {}, "d"};
  Record other{Scan{std::string(64, 'e'), {}}, std::nullopt, Station{}};
  Record moved = a_with_b;
  // Same two scans in a different frame: the frame is not part of what identifies a registration.
  moved.frame = Local{{1, 0, 0}, 10};
  // The match needs the reference and the partner scan to agree. The lone A scan therefore stays,
  // the old pair goes, and the new record is placed at the end, not in the old position.
  EXPECT_EQ(replace_scan_link({a_alone, a_with_b, other}, moved), (Records{a_alone, other, moved}));
  EXPECT_EQ(replace_scan_link({a_alone, a_with_b}, a_with_c), (Records{a_alone, a_with_b, a_with_c}));
  EXPECT_EQ(replace_scan_link({a_alone, other}, a_alone), (Records{other, a_alone}));

  // In place: both old records of the key go, the reverse registration stays, the capacity is kept.
  Record b_with_a{Scan{std::string(64, 'b'), {}}, Pair{Scan{std::string(64, 'a'), {}}, {}, "x"}, Station{}};
  Records list{a_with_b, b_with_a, moved, a_alone};
  // The spare capacity makes a rebuilt list visible, as a new vector for two entries would not
  // normally reserve 16 places.
  list.reserve(16);
  remove_same_registration(list, a_with_b);
  EXPECT_EQ(list, (Records{b_with_a, a_alone}));
  EXPECT_EQ(list.capacity(), 16u);
  Records empty;
  remove_same_registration(empty, a_alone);
  EXPECT_TRUE(empty.empty());
}

class ScanAdoptionTest : public ::testing::Test {
 protected:
  // Sets up a project whose media already know both scans, so that adoption has only to store the
  // originals and add the link. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder("ortval-scan-adoption");
    plan = (dir / "Haus.oplan").string();
    editor.document.items = beispiel::build_example_plan();
    editor.document.saved_items = editor.document.items;
    // Only the path is set and no plan file is written; the depot folder is derived from this
    // path.
    editor.document.current_file = app::CurrentFile{plan, "Haus", {}};
    ws = workspace();
    ASSERT_TRUE(register_scan_pair(ws, nullptr));
    auto study = std::make_shared<aufnahme::Study>();
    for (const LoadedScan* s : workspace_scans(ws)) {
      aufnahme::Capture c;
      c.id = s->source.name;
      c.name = s->source.name;
      c.ext = "xyz";
      c.bytes = s->info.bytes;
      const std::string& bytes = *std::get<MemoryScanBytes>(s->source.descriptor.where).bytes;
      dateien::OriginalHashes sums;
      dateien::update_original_hashes(sums, bytes);
      // The capture's checksum comes from the block hash, whereas the study's map ties the capture
      // id to the scan's own hash, the value that links refer to.
      c.checksum = grundlage::hashing::to_hex(sums.blocks.finish());
      study->data.captures.push_back(c);
      study->hashes[c.id] = s->hash;
      originals.push_back({std::get<MemoryScanBytes>(s->source.descriptor.where).bytes, s->hash});
    }
    editor.document.model.media = {study};
  }
  // Runs after a failed assertion in a test body too, so the folder does not outlive the test.
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  std::string plan;
  app::EditorState editor;
  ScanWorkspace ws;
  std::vector<AdoptedOriginal> originals;
};

TEST_F(ScanAdoptionTest, OneUndoableChangeWithOriginalsThenRefusals) {
  Record link = build_scan_state_record(ws).value();
  // Preparing changes nothing in the project; the number of undo steps is read afterwards so that
  // it covers the applying alone.
  auto adoption = prepare_scan_adoption(editor, link, originals);
  const std::size_t steps = editor.document.history.undo.size();
  auto r = apply_scan_adoption(editor, adoption);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(editor.document.model.scans, Records{link});
  EXPECT_EQ(editor.document.history.undo.size(), steps + 1);
  for (const AdoptedOriginal& o : originals)
    EXPECT_TRUE(fs::exists(aufnahme::depot_folder_for_plan(plan) + "/" + o.sha256 + ".bin"));

  // The stored link reopens from the depot.
  auto opened = open_scan_link(aufnahme::depot_folder_for_plan(plan),
                               editor.document.model.media,
                               editor.document.model.scans[0],
                               grundlage::new_cancel_flag());
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_TRUE(opened->b);

  // Prepared afresh from the current state, so the refusal is due to the equal link already in the
  // project and not to an outdated preparation.
  EXPECT_EQ(apply_scan_adoption(editor, prepare_scan_adoption(editor, link, originals)).error().text,
            "Dieser Scanstand ist bereits vorhanden.");
  // Prepared while the project still holds the link; clearing the list then makes the noted state
  // outdated.
  auto stale = prepare_scan_adoption(editor, link, {});
  editor.document.model.scans.clear();
  EXPECT_EQ(apply_scan_adoption(editor, stale).error().text,
            "Der Scanstand oder Vermessungsbezug hat sich geändert. Erneut prüfen.");
  auto moved = prepare_scan_adoption(editor, link, {});
  editor.document.current_file->path = plan + "2";
  EXPECT_EQ(apply_scan_adoption(editor, moved).error().text,
            "Der Projektstand hat sich geändert. Die Aufnahme erneut prüfen.");
  // Restores the path so that the next refusal can come only from the unknown hash.
  editor.document.current_file->path = plan;
  Record unregistered = link;
  unregistered.reference.hash = std::string(64, 'f');
  EXPECT_EQ(apply_scan_adoption(editor, prepare_scan_adoption(editor, unregistered, {})).error().text,
            "Das Original des Laserscans fehlt im Verzeichnis.");
  // The list was cleared above and is still empty, so none of the refused attempts left a link
  // behind.
  EXPECT_TRUE(editor.document.model.scans.empty());
}

TEST_F(ScanAdoptionTest, GridFrameMustStillMatchTheSurveySystem) {
  // The frame is set after the registration and the record is still accepted: it does not count
  // among the inputs that make a fit outdated.
  ws.frame = Grid{"EPSG:25832", "DHHN2016", {{0, 0, 0}, {500000, 5e6, 100}, 0, 1}};
  Record link = build_scan_state_record(ws).value();
  EXPECT_EQ(apply_scan_adoption(editor, prepare_scan_adoption(editor, link, originals)).error().text,
            "Der Scanstand oder Vermessungsbezug hat sich geändert. Erneut prüfen.");
  // The project has no survey system at first, and a grid frame is refused then even when freshly
  // prepared. Reference system, height system and placement are all copied from the frame, so that
  // the two agree.
  vermessung::System system;
  system.crs = "EPSG:25832";
  system.height = "DHHN2016";
  system.placement = std::get<Grid>(ws.frame).placement;
  editor.document.model.coordinates = system;
  // Prepares again, because the first preparation noted the project without coordinates.
  EXPECT_TRUE(apply_scan_adoption(editor, prepare_scan_adoption(editor, link, originals)));
}

}  // namespace

namespace {

// Scans opened from files the project does not hold yet: adoption registers them in a capture package
// "Laserscans", stores the originals and reopens the link from the depot, all as one journal step.
TEST(ScanAdoptionPackage, FreshOriginalsRegisteredStoredAndUndone) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-scan-package");
  app::EditorState editor;
  editor.document.items = beispiel::build_example_plan();
  editor.document.saved_items = editor.document.items;
  editor.document.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
  ScanWorkspace ws = workspace();
  ASSERT_TRUE(register_scan_pair(ws, nullptr));
  std::vector<AdoptedOriginal> originals;
  // Collected from the same list of scans that is passed to the packaging below, so bytes and
  // hashes belong to the same scans in the same order.
  for (const LoadedScan* s : workspace_scans(ws))
    originals.push_back({std::get<MemoryScanBytes>(s->source.descriptor.where).bytes, s->hash});
  auto adoption = prepare_scan_adoption(editor, build_scan_state_record(ws).value(), originals);
  // The package has to be attached before applying: the project's media are empty, and a link to
  // an unregistered original is refused.
  adoption.package = prepare_originals_package(
      originals, workspace_scans(ws), editor.document.model.media, "Laserscans", 1'767'000'000'000);
  ASSERT_TRUE(adoption.package);
  EXPECT_EQ(adoption.package->data.captures.size(), 2u);
  const std::size_t steps = editor.document.history.undo.size();
  auto r = apply_scan_adoption(editor, adoption);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(editor.document.history.undo.size(), steps + 1);
  // Ends the test if the package was not added, since the next line reads the first entry.
  ASSERT_EQ(editor.document.model.media.size(), 1u);
  EXPECT_EQ(editor.document.model.media[0]->data.name, "Laserscans");
  // Reads the link and media from the editor and the bytes from the depot, so the reopened scan
  // does not come from the workspace.
  auto opened = open_scan_link(aufnahme::depot_folder_for_plan(editor.document.current_file->path),
                               editor.document.model.media,
                               editor.document.model.scans[0],
                               grundlage::new_cancel_flag());
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_EQ(opened->a.hash, ws.a->hash);
  // Nothing is left to register once the originals are the project's.
  EXPECT_FALSE(prepare_originals_package(
      originals, workspace_scans(ws), editor.document.model.media, "Laserscans", 1));
  fs::remove_all(dir);
}

}  // namespace
