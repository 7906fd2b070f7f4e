// The scan model of the synthetic room derived from its finding and proven against the original file,
// with the changes to the file each check has to catch.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"

namespace {
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
using duzurazoruz::wolke::CloudPoint;
using raumprobe::ply_bytes;
using raumprobe::Scanned;
using raumprobe::scanned_room;

// Derives the model from the finding, then proves it against the source the finding came from. The
// later tests start from the same two steps and change one input each.
TEST(ScanModelDerivation, RoomOfTheFindingTiedToItsPoints) {
  const Scanned& s = scanned_room();
  // The empty set means that no plane is left out.
  auto b = derive_scan_model(s.finding, {}, s.link);
  ASSERT_TRUE(b) << b.error().text;
  ASSERT_EQ(b->rooms.size(), 1u);
  const auto& room = b->rooms[0];
  EXPECT_TRUE(room.closed);
  EXPECT_EQ(room.walls.size(), 4u);
  EXPECT_EQ(b->selected.size(), 6u);  // four walls, floor and ceiling, each once and ascending
  // Faces are numbered from 1 while the finding's planes are indexed from 0, hence i + 1.
  for (std::size_t i = 0; i < b->selected.size(); ++i) EXPECT_EQ(b->selected[i].face, i + 1);
  // The count covers all points of the finding, not just those lying on a selected face.
  EXPECT_EQ(b->count, s.finding.points.size());
  EXPECT_EQ(b->scan, s.link.reference);
  // The fingerprint of the witness points is a SHA-256 in hex, hence 64 characters.
  EXPECT_EQ(b->points_sum.size(), 64u);

  // Here the progress total counts records of the scan file, not bytes as in the digest of an
  // original.
  auto flag = grundlage::new_cancel_flag();
  auto points = verify_scan_original_for_element(*b, s.scan.source, flag);
  ASSERT_TRUE(points) << points.error().text;
  EXPECT_EQ(points->size(), s.scan.info.points);
  EXPECT_EQ(flag->total.load(), s.scan.info.records);
}

// Covers two rules of the derivation: the record must name the scan the finding was made from, and
// excluded planes end up in the ignored list.
TEST(ScanModelDerivation, RefusesAnotherScanAndConsumesTheExcludedSet) {
  const Scanned& s = scanned_room();
  Record other = s.link;
  // The hash still matches, so comparing hashes alone would accept this record. The whole
  // reference has to agree.
  other.reference.info.points += 1;  // same hash, another point count
  std::set<std::size_t> excluded{0};
  auto r = derive_scan_model(s.finding, std::move(excluded), other);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Für eine Ableitung aus B zuerst diesen Scan als Bezug A öffnen.");
  // The set is handed over with std::move and is used up even though the derivation was refused. A
  // caller that wants to try again needs its own copy.
  EXPECT_TRUE(excluded.empty());

  // Looks the floor up by its geometry instead of a fixed index: a normal within about 26 degrees
  // of vertical and an origin below 1 m. The ceiling passes the first condition but not the
  // second.
  std::set<std::size_t> floor_left_out;
  for (std::size_t i = 0; i < s.finding.planes.size(); ++i)
    if (std::abs(s.finding.planes[i].normal[2]) > 0.9 && s.finding.planes[i].origin[2] < 1)
      floor_left_out.insert(i);
  // Exactly one plane may match, since the expected ignored list below is built from the first
  // entry alone.
  ASSERT_EQ(floor_left_out.size(), 1u);
  // Passes a copy, because floor_left_out is read again for the comparison.
  auto without = derive_scan_model(s.finding, std::set<std::size_t>(floor_left_out), s.link);
  ASSERT_TRUE(without) << without.error().text;
  // Plane index i appears as face number i + 1, the same numbering as in the selected faces.
  EXPECT_EQ(without->ignored, std::vector<std::uint64_t>{*floor_left_out.begin() + 1});
  EXPECT_EQ(without->selected.size(), 5u);
}

// One point of the file changed after the scan was read: each check names its own fault.
TEST(ScanModelDerivation, ChangedOriginalsAreReportedByTheirCheck) {
  const Scanned& s = scanned_room();
  const Bundle b = derive_scan_model(s.finding, {}, s.link).value();
  // A row that the first wall names as its reference point, so changing it must break the proof of
  // this wall.
  const std::uint64_t row = b.rooms[0].walls[0].plane.reference.row;
  // "end_header" and its line feed are 11 characters, so this is the offset of the first data
  // byte.
  const std::size_t header = s.bytes.find("end_header\n") + 11;
  std::string nudged = s.bytes;
  // Rows count from 1 and a record takes 24 bytes: row 3 starts 48 bytes after the header.
  nudged[header + (row - 1) * 24] ^= 1;  // lowest byte of x: the summary stays the same
  // The added point gets the next record number, since p.size() + 1 is evaluated before push_back
  // enlarges the list.
  std::string longer = ply_bytes([] {
    auto p = duzurazoruz::flaechen::testing::room().points;
    p.push_back(CloudPoint{1, 1, 1, p.size() + 1, 0, 0});
    return p;
  }());
  // Puts new bytes under the old fingerprint, as if the file had changed after it was hashed. The
  // digest comparison still agrees, so a later check has to notice.
  auto stale = [&](std::string bytes) {
    FingerprintedSource f = s.scan.source;
    f.descriptor = memory_scan_source("Raum.ply", std::move(bytes));
    return f;  // the digest of the bytes as they were read
  };
  // Hashes the changed bytes again, so the digest itself tells that this is another file.
  auto fresh = [&](std::string bytes) {
    return hash_scan_source(memory_scan_source("Raum.ply", std::move(bytes)), nullptr, kScanSourceLimit)
        .value();
  };
  struct Case {
    const char* name;
    FingerprintedSource source;
    const char* expected;
  };
  // The first two cases use the same bytes and differ only in the fingerprint, which decides
  // whether the digest or the witness points report the change. The added point alters the file's
  // summary and is reported as a changed structure.
  const Case cases[] = {
      {"witness point moved", stale(nudged), "Die Punktfolge am Bauteil weicht vom geprüften Original ab."},
      {"hashed anew", fresh(nudged), "Das Scanoriginal passt nicht zu diesem Bauteil."},
      {"point added", stale(longer), "Einheit oder Dateiaufbau wurden seit dem Einlesen geändert."},
  };
  for (const Case& c : cases) {
    auto r = verify_scan_original_for_element(b, c.source, nullptr);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.expected) << c.name;
  }
}

TEST(ScanWitnessPoints, FaceRowsAndFingerprintAreChecked) {
  const Scanned& s = scanned_room();
  const Bundle b = derive_scan_model(s.finding, {}, s.link).value();
  // Order matters: check_scan_bundle first validates the row spans and returns the map of rows, by
  // which group_witness_points then sorts the points to their faces.
  const RowMap rows = check_scan_bundle(b).value();
  const FaceMap faces = group_witness_points(s.finding.points, rows);
  ASSERT_TRUE(verify_scan_witness_points(b, faces));

  Bundle forged = b;
  // Picks a digit that surely differs from the present one, whatever it is.
  forged.points_sum[0] = forged.points_sum[0] == '0' ? '1' : '0';
  EXPECT_EQ(verify_scan_witness_points(forged, faces).error().text,
            "Die Punktfolge am Bauteil weicht vom geprüften Original ab.");
  FaceMap short_list = faces;
  // One point missing at the end of one face is enough to change the fingerprint.
  short_list.begin()->second.pop_back();
  EXPECT_EQ(verify_scan_witness_points(b, short_list).error().text,
            "Die Punktfolge am Bauteil weicht vom geprüften Original ab.");

  // Maps sealed anew, so each reaches the check behind the fingerprint.
  const auto& wall = b.rooms[0].walls[0];
  const std::uint64_t face = wall.plane.face;
  // Signed distance of a point from the wall's plane: the offset from the plane's origin projected
  // on its normal, which is a length only because the normal has length 1.
  const auto plane_offset = [&](const CloudPoint& p) {
    return (p.x - wall.plane.origin[0]) * wall.plane.normal[0] +
           (p.y - wall.plane.origin[1]) * wall.plane.normal[1] +
           (p.z - wall.plane.origin[2]) * wall.plane.normal[2];
  };
  // Moves one point of the wall's plane, not one a witness names, to `distance` from the plane.
  const auto moved_off_plane = [&](double distance) {
    FaceMap m = faces;
    // The points named by the wall are skipped, since moving one of them could bring up the
    // message about edges instead of the one about the plane.
    for (CloudPoint& p : m[face])
      if (p.record != wall.plane.reference.row && p.record != wall.top.row && p.record != wall.ends[0].row &&
          p.record != wall.ends[1].row) {
        // Takes the present offset into account, so the point lands at the wanted distance: from
        // 0.002 to 0.009 it moves by 0.007 along the normal.
        const double by = distance - plane_offset(p);
        p.x += by * wall.plane.normal[0];
        p.y += by * wall.plane.normal[1];
        p.z += by * wall.plane.normal[2];
        break;
      }
    return m;
  };
  // A shift of 1e-9 is far too small to fail the plane check. The first wall's reference and top
  // points stay as they are, so its end points are what no longer matches.
  FaceMap nudged = faces;
  for (auto& [f, list] : nudged)
    for (auto& p : list)
      if (p.record != wall.plane.reference.row && p.record != wall.top.row) p.z += 1e-9;
  // The coordinates stay the same; a witness is tied to its station as well as to its row and
  // position.
  FaceMap other_station = faces;
  for (CloudPoint& p : other_station[face])
    if (p.record == wall.ends[1].row) p.station += 1;
  FaceMap unsorted = faces;
  std::swap(unsorted[face][0], unsorted[face][1]);
  // The largest distance from the plane that still passes. The cases lie just inside it, with a
  // tiny margin for rounding, and one percent beyond.
  const double limit = b.tolerance + 1e-6;
  struct Case {
    const char* name;
    FaceMap map;
    const char* expected;  // empty: passes
  };
  const Case cases[] = {
      {"a point at the limit from its plane", moved_off_plane(limit * (1 - 1e-9)), ""},
      {"a point beyond the limit",
       moved_off_plane(limit * 1.01),
       "Messfläche und Originalaufnahme weichen voneinander ab."},
      {"other wall points moved", nudged, "Eine Kante verweist auf einen anderen Messpunkt."},
      {"a wall end from another station", other_station, "Eine Kante verweist auf einen anderen Messpunkt."},
      {"a list out of row order", unsorted, "Messfläche und Originalaufnahme weichen voneinander ab."},
  };
  for (const Case& c : cases) {
    Bundle sealed = b;
    // Without the new fingerprint every altered map would stop at the first check with the same
    // message.
    sealed.points_sum = witness_digest(c.map);
    auto r = verify_scan_witness_points(sealed, c.map);
    EXPECT_EQ(r ? "" : r.error().text, c.expected) << c.name;
  }

  Bundle overlapping = b;
  // The second face now claims rows that belong to the first, and a row may support one face only.
  overlapping.selected[1].spans.push_back(overlapping.selected[0].spans.front());
  EXPECT_EQ(check_scan_bundle(overlapping).error().text, "Unvollständige oder überlappende Messpunktfolgen.");
  Bundle beyond = b;
  // A span of one row just past the last record: valid rows run from 1 to the number of records.
  beyond.selected[0].spans.push_back({b.scan.info.records + 1, b.scan.info.records + 1});
  EXPECT_EQ(check_scan_bundle(beyond).error().text, "Unvollständige oder überlappende Messpunktfolgen.");
}

}  // namespace
