// The adopted scanned room compared with its scan, before and after the adoption and after edits, and the
// comparison's export.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_media.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
using duzurazoruz::wolke::CloudPoint;

// Checks the comparison of an adopted scan model with its scan at three levels: the single
// figures, a whole room, and the exported text. A shared helper adopts the sample room through the
// editor's own steps and returns state, receipt and witness points; the room tests then change
// copies of these and compare again. The comparison takes receipt, state, points and a flag saying
// whether the original was checked. The export refuses a comparison without that flag, or one
// whose receipt sum differs from the receipt passed in. The depot test draws its points from the
// stored file instead of from memory.
TEST(ScanComparisonFigures, NearestRankPercentileAndWallDeviation) {
  std::vector<double> twenty, twenty_one;
  for (int i = 20; i >= 1; --i) twenty.push_back(i);
  twenty_one = twenty;
  twenty_one.push_back(21);
  // Nearest rank takes the value at position ceil(0.95 · n): 20 values give rank 19, and 21 values
  // give 19.95, rounded up to 20. The values go in descending, so the result must not rely on the
  // caller sorting them.
  EXPECT_EQ(p95_and_max(twenty), std::pair(19.0, 20.0));
  EXPECT_EQ(p95_and_max(twenty_one), std::pair(20.0, 21.0));
  EXPECT_EQ(p95_and_max({4.5}), std::pair(4.5, 4.5));
  EXPECT_EQ(p95_and_max({}), std::nullopt);

  // A wall 0.2 thick on the plan axis y = −0.1 from x 0 to 4, its scan face on y = 0: the axis lies half
  // the thickness to the right of the face's direction, as the adoption draws it.
  const Transform plain{1, {0, 0}, {0, 0}, 0, 0, false};
  gebaeude::Item wall{{0, -0.1}, {4, -0.1}, 0.2, 2.5, 0, 1, 0, gebaeude::Kind::wall, false};
  duzurazoruz::bestand::Wall face;
  face.a = {0, 0};
  face.b = {4, 0};
  const std::vector<CloudPoint> on_face{{2, 0, 1, 1, 0, 0}};
  EXPECT_NEAR(wall_deviation({0, 4}, wall, 0, plain, on_face, face)->second, 0, 1e-9);
  const std::vector<CloudPoint> off{{4.02, 0.005, 1, 1, 0, 0}};
  // The point lies 20 mm past the wall end at x = 4 and 5 mm off the face, so the expected
  // distance is hypot(5, 20) ≈ 20.616 mm. Counting only the offset across the face would give 5.
  EXPECT_NEAR(wall_deviation({0, 4}, wall, 0, plain, off, face)->second, std::hypot(5.0, 20.0), 1e-6);
  // Without points there is no figure at all; a zero would read as a perfect fit.
  EXPECT_EQ(wall_deviation({0, 4}, wall, 0, plain, {}, face), std::nullopt);
}

// The pending adoption stays beside the committed receipt because the preview is compared with the
// former and everything later with the latter.
struct Adopted {
  app::EditorState state;
  Receipt receipt;
  PendingAdoption pending;
  FaceMap points;
};

// The order matters: the project must hold the scan link and its media before the model is derived
// and applied, and the receipt can be read from the stock only after the commit.
Adopted adopted_room() {
  const auto& scanned = raumprobe::scanned_room();
  Adopted a;
  projekt::Book book = projekt::default_book();
  book.scans = {scanned.link};
  book.media = raumprobe::registered_media(scanned);
  app::install_project(a.state, {}, std::move(book), "Bestand");
  auto bundle = std::make_shared<const Bundle>(derive_scan_model(scanned.finding, {}, scanned.link).value());
  AdoptionWorkspace w{
      default_scan_recipe(a.state.document.model, a.state.document.items, *bundle).value(), bundle, {}};
  // The basis is taken from the same document state that the changes are applied to, before the
  // commit alters it.
  w.basis = review_basis(a.state.document, *bundle);
  a.pending = apply_scan_model_changes(w, a.state.document).value();
  // ASSERT_TRUE needs a function returning void, so a refused commit is recorded here without
  // ending the helper.
  EXPECT_TRUE(commit_scan_adoption(w, a.state, a.pending));
  a.receipt = *a.state.document.model.stock.at(0);
  auto read = verify_scan_original_for_element(*bundle, scanned.scan.source, nullptr).value();
  a.points = group_witness_points(read, check_scan_bundle(*bundle).value());
  return a;
}

TEST(ScanComparison, AdoptedRoomFitsItsScanUntilAWallMoves) {
  Adopted a = adopted_room();
  // The false flag marks the original as unchecked. The figures are still computed, but the export
  // further down must refuse this result.
  auto preview = compare_scan_with_model(a.pending.receipt, a.state, a.points, false).value();
  for (const auto& line : preview.lines) EXPECT_FALSE(line.modified || line.joint_changed);

  auto c = compare_scan_with_model(a.receipt, a.state, a.points, true).value();
  EXPECT_TRUE(c.frame_current);
  EXPECT_EQ(c.receipt, a.receipt.sum);
  ASSERT_EQ(c.lines.size(), 4u);
  for (const auto& line : c.lines) {
    EXPECT_EQ(line_status_text(line), "Wie übernommen");
    EXPECT_GT(line.points, 1000u);
    ASSERT_TRUE(line.p95_mm);
    EXPECT_LT(*line.p95_mm, 5.0);
    // The operands are optionals, so this asks whether a source row is recorded for each of the
    // four edges; a row number 0 would count as present.
    EXPECT_TRUE(line.edge_rows[0] && line.edge_rows[1] && line.edge_rows[2] && line.edge_rows[3]);
  }
  ASSERT_EQ(c.plates.size(), 2u);
  for (const auto& plate : c.plates) {
    EXPECT_TRUE(plate.exists);
    EXPECT_FALSE(plate.modified);
    ASSERT_TRUE(plate.p95_mm) << plate.top;
    EXPECT_LT(*plate.p95_mm, 5.0);
  }
  auto files = write_scan_comparison_csv(c, a.receipt).value();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].first, "Scanvergleich.csv");
  EXPECT_EQ(files[1].first, "Bestandsbeleg.json");
  EXPECT_TRUE(files[0].second.starts_with("\xEF\xBB\xBFObjekt;Bereich;Wand;Flaeche;Stand;"));
  // Area and wall are written counted from one, so area 0 with wall 0 appears as 1;1.
  EXPECT_NE(files[0].second.find(";1;1;"), std::string::npos);
  EXPECT_NE(
      files[1].second.find("\"art\": \"Anpassung an dieselben Punkte. Keine unabhängige Maßkontrolle.\""),
      std::string::npos);

  // The first wall moved 30 mm away from its face: its line says so, in the table and the CSV.
  app::EditorState moved = a.state;
  gebaeude::Item& w0 = moved.document.items[0];
  const double dx = w0.b.x - w0.a.x, dy = w0.b.y - w0.a.y, l = std::hypot(dx, dy);
  // (dy, −dx) / l is the unit vector to the right of the wall's direction; a wall along +x moves
  // by (0, −0.03). Direction and length are taken before the loop, so both ends shift equally and
  // the wall keeps its length and angle.
  for (gebaeude::Pt* p : {&w0.a, &w0.b}) p->x += 0.03 * dy / l, p->y -= 0.03 * dx / l;
  auto m = compare_scan_with_model(a.receipt, moved, a.points, true).value();
  EXPECT_EQ(line_status_text(m.lines[0]), "Geändert");
  // The unmoved wall fitted within 5 mm, so a shift of 30 mm may land up to 5 mm either side of
  // 30.
  EXPECT_NEAR(*m.lines[0].p95_mm, 30, 5);
  EXPECT_EQ(line_status_text(m.lines[1]), "Anschluss geändert") << "its corner with the moved wall changed";
  auto csv = write_scan_comparison_csv(m, a.receipt).value()[0].second;
  const std::string first_line = csv.substr(csv.find("\r\n") + 2, csv.find("\r\n", csv.find("\r\n") + 2));
  EXPECT_NE(first_line.find(";Geändert;"), std::string::npos) << first_line;

  // The lines follow the receipt and not the items present, so the erased wall keeps its line and
  // is reported as missing.
  app::EditorState removed = a.state;
  removed.document.items.erase(removed.document.items.begin());
  auto r = compare_scan_with_model(a.receipt, removed, a.points, true).value();
  EXPECT_FALSE(r.lines[0].exists);
  EXPECT_EQ(line_status_text(r.lines[0]), "Bauteil fehlt");
  Receipt past = a.receipt;
  // An index beyond the recorded walls must come back as an error instead of being used for a
  // lookup.
  past.snapshot.items[0].wall = 99;
  EXPECT_EQ(compare_scan_with_model(past, a.state, a.points, true).error().text,
            "Bauteil und Messbezug sind widersprüchlich.");
  const std::string refused = "Zuerst das Original gegen den Beleg prüfen.";
  EXPECT_EQ(write_scan_comparison_csv(preview, a.pending.receipt).error().text, refused);
  Receipt other = a.receipt;
  // Picks a digit that surely differs from the present one: an 'a' becomes 'b', anything else
  // becomes 'a'. The comparison itself was checked, so the refusal here comes from the sum alone.
  other.sum[0] = other.sum[0] == 'a' ? 'b' : 'a';
  EXPECT_EQ(write_scan_comparison_csv(c, other).error().text, refused);
}

// The original kept in the depot beside the plan file, then changed by one byte and then missing.
TEST(ScanComparison, DepotOriginalIsCheckedBeforeComparing) {
  Adopted a = adopted_room();
  const auto& scanned = raumprobe::scanned_room();
  const auto dir = ortval::test_files::make_temp_folder("ortval-scanvergleich");
  const std::string plan = (dir / "Bestand.oplan").string();
  {
    // The work file is written and closed before it is staged, and staged before the commit. The
    // commit consumes the batch, and the block ends its lifetime before the original is read back.
    aufnahme::DepotBatch batch(plan);
    auto work = aufnahme::create_depot_work_file(batch).value();
    ASSERT_TRUE(plattform::write_all(work.second, scanned.bytes));
    ASSERT_TRUE(work.second.close());
    auto original = find_scan_original(a.state.document.model.media, scanned.scan.hash).value();
    ASSERT_TRUE(aufnahme::stage_depot_original(
        batch, work.first, scanned.scan.hash, *original.capture, grundlage::new_cancel_flag()));
    ASSERT_TRUE(aufnahme::commit_depot_batch(std::move(batch)));
  }
  auto verified = open_verified_scan_original(a.receipt, plan, a.state.document.model.media, nullptr);
  ASSERT_TRUE(verified) << verified.error().text;
  // The check job reads the same witness points through the depot's recorded digests.
  const Bundle& basis = a.receipt.snapshot.basis;
  auto witnesses = read_original_witnesses(basis, plan, a.state.document.model.media, nullptr);
  ASSERT_TRUE(witnesses) << witnesses.error().text;
  EXPECT_EQ(*witnesses, verified->faces);
  // With no media passed in, the lookup fails at the directory of originals, although the file
  // itself is still in the depot.
  EXPECT_EQ(read_original_witnesses(basis, plan, {}, nullptr).error().text,
            "Das Original des Laserscans fehlt im Verzeichnis.");
  auto c = compare_scan_with_model(a.receipt, a.state, verified->faces, true);
  ASSERT_TRUE(c) << c.error().text;
  EXPECT_TRUE(write_scan_comparison_csv(*c, a.receipt));

  const std::string stored = aufnahme::depot_folder_for_plan(plan) + "/" + scanned.scan.hash + ".bin";
  std::string changed = scanned.bytes;
  // Flipping one bit leaves the file size as it was, so the change can be noticed only by the
  // content.
  changed[changed.size() - 27] ^= 1;
  // Adds write permission for the owner and leaves the other bits alone, since a write-protected
  // file could not be reopened for the overwrite.
  std::filesystem::permissions(
      stored, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next check opens it.
  std::ofstream(stored, std::ios::binary | std::ios::trunc) << changed;
  EXPECT_EQ(open_verified_scan_original(a.receipt, plan, a.state.document.model.media, nullptr).error().text,
            "Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  EXPECT_EQ(read_original_witnesses(basis, plan, a.state.document.model.media, nullptr).error().text,
            "Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  std::filesystem::remove(stored);
  // The media entry still exists and only the file is gone, hence a different message from the one
  // for an unregistered original.
  EXPECT_EQ(open_verified_scan_original(a.receipt, plan, a.state.document.model.media, nullptr).error().text,
            "Das Scanoriginal fehlt.");
  std::filesystem::remove_all(dir);
}

TEST(ScanComparison, CsvOfNoLinesIsTheHeaderAlone) {
  Receipt receipt;
  receipt.sum = std::string(64, 'e');
  ScanComparison c;
  // Matching sum and checked flag are the two conditions of the export; with both set, an empty
  // comparison is still valid.
  c.receipt = receipt.sum;
  c.verified_original = true;
  const std::string header =
      "\xEF\xBB\xBFObjekt;Bereich;Wand;Flaeche;Stand;Punkte;P95_mm;Maximum_mm;In_Oeffnung;Links_mm;Rechts_mm;"
      "Unten_mm;Oben_mm;Quelle_L;Quelle_R;Quelle_U;Quelle_O\r\n";
  EXPECT_EQ(write_scan_comparison_csv(c, receipt).value()[0].second, header);
  // Area 0 and wall 2 come out as 1 and 3, while item 7 and face 5 are written as they are.
  // Numbers use a decimal comma with six places, and the unset maximum and third edge row leave
  // empty cells, so the columns stay aligned.
  ComparisonLine door;
  door.item = 7;
  door.area = 0;
  door.wall = 2;
  door.cut = 1;
  door.face = 5;
  door.exists = true;
  door.p95_mm = 12.5;
  door.delta_mm = std::array<double, 4>{-3.25, 0, 1, 2};
  door.edge_rows = {11, 12, std::nullopt, 14};
  c.lines = {door};
  EXPECT_EQ(
      write_scan_comparison_csv(c, receipt).value()[0].second,
      header + "7;1;3;5;Wie übernommen;0;12,500000;;0;-3,250000;0,000000;1,000000;2,000000;11;12;;14\r\n");
  // Without edge distances the result is still four cells, all empty, which keeps later columns in
  // place.
  door.delta_mm.reset();
  EXPECT_EQ(format_edge_distance_cells(door), (std::array<std::string, 4>{}));
}

}  // namespace
