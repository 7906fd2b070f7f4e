// A scan finding of the synthetic room: its planes and corners, the five files with excluded planes, and
// the refusals of inconsistent findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Duzurazoruz/tests/flaechen/support/room.hpp"
#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"
#include "ortval-plan/src/daten/laserscan/befund/flaechen.hpp"

namespace {
using namespace ortval::laserscan;

// Counts newline characters, so a table's result is its header plus its rows, provided the last
// row is terminated too. Six planes therefore give 7.
std::size_t lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// Derives a finding from the synthetic room; the default mode searches for the planes, while a
// mode with three records starts from those points. The digest of 64 letters "a" reappears as the
// first column of Messwerte.csv.
ScanFinding room_finding(FindingMode mode = {}) {
  auto room = duzurazoruz::flaechen::testing::room();
  FindingSource source{
      std::string(64, 'a'), {0, 0, 0}, {4, 3, 2.5}, room.points.size(), room.points.size(), {}};
  // Taken before the call because the points are moved in the same argument list, and the order in
  // which arguments are evaluated is not fixed. Reading the size there could see an emptied
  // vector.
  const auto count = room.points.size();
  return derive_scan_finding(source, std::move(room.points), count, false, 0.01, mode, nullptr).value();
}

TEST(ScanFindingFiles, FiveFilesAndExcludedPlanes) {
  const ScanFinding f = room_finding();
  ASSERT_EQ(f.planes.size(), 6u);
  ASSERT_EQ(f.corners.size(), 8u);
  auto files = write_scan_finding_files(f, {}).value();
  ASSERT_EQ(files.size(), 5u);
  const char* names[] = {
      "Flaechen.json", "Messwerte.csv", "Flaechen.csv", "Schnittkanten.csv", "Eckpunkte.csv"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(files[i].first, names[i]);
  // One row per point plus the header; points that lie on no plane are listed as well.
  EXPECT_EQ(lines(files[1].second), f.points.size() + 1);
  EXPECT_EQ(lines(files[2].second), 7u);
  // Six planes form 15 pairs, and the three opposite pairs have no cut, which leaves 12 edges and
  // the header.
  EXPECT_EQ(lines(files[3].second), 13u);  // the room's 12 edges; opposite faces are parallel
  EXPECT_EQ(lines(files[4].second), 1 + 3 * 8u);
  EXPECT_TRUE(files[1].second.starts_with(
      "Quelle_SHA256;Station;Quellnummer;X_m;Y_m;Z_m;Flaeche;Abstand_m\r\n" + std::string(64, 'a') + ";1;"));
  EXPECT_NE(files[1].second.find(";;\r\n"), std::string::npos);  // outliers belong to no plane
  EXPECT_NE(files[4].second.find(";geometrisch abgeleitet\r\n"), std::string::npos);
  auto doc = grundlage::json::parse_value(files[0].second).value();
  const auto& o = *doc.get<grundlage::json::Object>();
  // Null because the planes came from the search; with three chosen points this key holds their
  // record numbers.
  EXPECT_TRUE(o.at("ausgangspunkte").is_null());
  EXPECT_EQ(o.at("pruefmenge"), grundlage::json::Value(std::uint64_t(f.points.size())));
  EXPECT_EQ(o.at("flaechen").get<grundlage::json::Array>()->size(), 6u);
  EXPECT_TRUE(files[0].second.starts_with("{\n  \"ausgangspunkte\": null,\n  \"ausgeschlossen\": [],"));

  // Without the floor: its row, its four edges and its four corners go; its points are written bare.
  std::size_t floor = 0;
  // The order of the planes is not assumed, so the floor is looked up. Its normal may point up or
  // down, hence both signs; the height below 1 tells it from the ceiling at 2.5.
  for (std::size_t i = 0; i < f.planes.size(); ++i)
    if (f.planes[i].normal[2] > 0.9 || f.planes[i].normal[2] < -0.9)
      if (f.planes[i].origin[2] < 1) floor = i;
  auto without = write_scan_finding_files(f, {floor}).value();
  EXPECT_EQ(lines(without[2].second), 6u);
  // 12 edges less the floor's four, plus the header: 9.
  EXPECT_EQ(lines(without[3].second), 9u);
  EXPECT_EQ(lines(without[4].second), 1 + 3 * 4u);
  // The call takes plane indices from 0, the file numbers the planes from 1.
  EXPECT_NE(without[0].second.find("\"ausgeschlossen\": [\n    " + std::to_string(floor + 1)),
            std::string::npos);

  EXPECT_EQ(write_scan_finding_files(f, {0, 1, 2, 3, 4, 5}).error().text,
            "Keine Fläche zur Ausgabe ausgewählt.");
  ScanFinding shared = f;
  // Puts one point into two planes. The rows are sorted again and a support count is raised with
  // them, so that the plane's own bookkeeping keeps step with the added row.
  shared.planes[1].rows.push_back(shared.planes[0].rows.front());
  std::sort(shared.planes[1].rows.begin(), shared.planes[1].rows.end());
  shared.planes[1].support.counts[0] += 1;
  EXPECT_EQ(write_scan_finding_files(shared, {}).error().text, "Ein Punkt ist mehreren Flächen zugeordnet.");
  ScanFinding missing = f;
  // The record comes from the plane's own rows, so the search finds a point; erasing at the end
  // iterator would be undefined.
  missing.points.erase(std::find_if(missing.points.begin(), missing.points.end(), [&](const auto& p) {
    return p.record == f.planes[2].rows[0];
  }));
  EXPECT_EQ(write_scan_finding_files(missing, {}).error().text, "Quellpunkte fehlen.");
  EXPECT_TRUE(write_scan_finding_files(missing, {2}));  // only an excluded plane misses it
  ScanFinding moved = f;
  // The commas keep the three shifts under the one condition. Moving along all axes at once takes
  // the point 0.5 off a face perpendicular to any of them, so it does not matter which way plane 3
  // faces.
  for (auto& p : moved.points)
    if (p.record == f.planes[3].rows[0]) p.x += 0.5, p.y += 0.5, p.z += 0.5;
  EXPECT_EQ(write_scan_finding_files(moved, {}).error().text,
            "Der Flächenstand stimmt nicht mit den Messpunkten überein.");
}

TEST(ScanFindingFiles, ThreePointsAndLabels) {
  auto room = duzurazoruz::flaechen::testing::room();
  std::vector<std::uint64_t> floor;
  for (const auto& [record, face] : room.face_of)
    if (face == 4) floor.push_back(record);
  // Three points fix a plane only if they are not on one line, so they are taken from different
  // parts of the list. The middle index needs more than 40 floor points to stay in range.
  const std::array<std::uint64_t, 3> rows{floor[0], floor[floor.size() / 2 + 20], floor.back()};
  const ScanFinding f = room_finding(FindingMode{rows});
  ASSERT_EQ(f.planes.size(), 1u);
  // A corner needs three planes, and this mode yields one.
  EXPECT_TRUE(f.corners.empty());
  auto files = write_scan_finding_files(f, {}).value();
  // Record numbers are written as given, without the shift by one that plane numbers get.
  EXPECT_NE(files[0].second.find("\"ausgangspunkte\": [\n    " + std::to_string(rows[0])), std::string::npos);
  EXPECT_EQ(plane_orientation_label(f.planes[0]), "Waagrecht");
  duzurazoruz::flaechen::MeasuringPlane p;
  // The label follows the normal, not the surface: a horizontal normal means a standing plane, a
  // vertical one a level plane, and 45 degrees a sloping one.
  p.normal = {1, 0, 0};
  EXPECT_EQ(plane_orientation_label(p), "Stehend");
  p.normal = {std::sqrt(0.5), 0, std::sqrt(0.5)};
  EXPECT_EQ(plane_orientation_label(p), "Geneigt");
  // The flag is set before the call, and the cancellation is what gets reported even though the
  // source is empty.
  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();
  EXPECT_EQ(derive_scan_finding({}, room.points, 1, false, 0.01, {}, cancelled).error().text,
            "Vorgang abgebrochen. Das Modell ist unverändert.");
}

// A plane found by the search has no seed points: the finding's files keep the key, as null.
TEST(ScanFindingFiles, PlaneAndCutEdgeValues) {
  // The braces zero the plain fields, so the written text does not depend on indeterminate values.
  duzurazoruz::flaechen::MeasuringPlane plane{};
  plane.tolerance = 0.01;
  const std::string text = grundlage::json::write(ortval::laserscan::measuring_plane_to_json(plane));
  EXPECT_NE(text.find(R"("seeds":null,"support":{"columns":)"), std::string::npos) << text;
  // The points are passed first, but the keys come out in alphabetical order.
  EXPECT_EQ(grundlage::json::write(ortval::laserscan::cut_edge_to_json({{0, 0, 0}, {1, 0, 0}, 90, 90})),
            R"({"acute":90.0,"angle":90.0,"end":[1.0,0.0,0.0],"start":[0.0,0.0,0.0]})");
}

}  // namespace
