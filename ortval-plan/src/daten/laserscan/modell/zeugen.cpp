/*
 * Checks that the measured points behind a bundle's rooms are the ones its faces were derived
 * from. The bundle's row spans are first expanded into a map from row to face, and every surface
 * and witness must refer to rows of its own face. Cloud points are grouped by that map,
 * fingerprinted and compared with the stored sum. Only then is each point measured against its
 * plane and each witness looked up among the points.
 */
#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Duzurazoruz/src/bestand/kontur/spans.hpp"
#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace passung = duzurazoruz::passung;

namespace bestand = duzurazoruz::bestand;
using duzurazoruz::wolke::CloudPoint;

constexpr const char* other_point = "Eine Kante verweist auf einen anderen Messpunkt.";
constexpr const char* face_differs = "Messfläche und Originalaufnahme weichen voneinander ab.";
// As many rows as the point-cloud window's plane search gathers.
constexpr std::uint64_t max_rows = 98'304;
// `max_faces` bounds both the number of selected faces and the face number itself.
constexpr std::size_t max_rooms = 12, max_faces = 24, max_room_walls = 24, max_wall_gaps = 200;
constexpr double min_tolerance = 1e-5, max_tolerance = 0.25;
constexpr const char* rows_differ = "Die Punktfolge am Bauteil weicht vom geprüften Original ab.";

// The row number is not compared here; `find_in` has matched it before calling.
bool same_point(const bestand::Witness& w, const CloudPoint& p) {
  // Bit patterns: a coordinate rewritten to a value that merely compares equal (-0 for 0) is still a change.
  return w.scan == p.station && std::bit_cast<std::uint64_t>(w.xyz[0]) == std::bit_cast<std::uint64_t>(p.x) &&
         std::bit_cast<std::uint64_t>(w.xyz[1]) == std::bit_cast<std::uint64_t>(p.y) &&
         std::bit_cast<std::uint64_t>(w.xyz[2]) == std::bit_cast<std::uint64_t>(p.z);
}

}  // namespace

// The spans are expanded first because the surface and witness tests below look rows up in the
// finished maps. The returned map is what groups the cloud points.
grundlage::Result<RowMap> check_scan_bundle(const Bundle& bundle) {
  if (auto ok = check_scan_frame(bundle.frame); !ok) return std::unexpected(ok.error());
  if (auto ok = duzurazoruz::wolke::check_cloud_info(bundle.scan.info); !ok)
    return std::unexpected(ok.error());
  const auto broken = [] { return grundlage::fail("Unvollständige oder überlappende Messpunktfolgen."); };
  // `count` is an upper bound: the spans may hold fewer rows, never more. Capping it also bounds
  // the size of the map built below.
  if (bundle.rooms.empty() || bundle.rooms.size() > max_rooms || bundle.selected.size() > max_faces ||
      bundle.count > max_rows || !(bundle.tolerance >= min_tolerance && bundle.tolerance <= max_tolerance))
    return broken();

  RowMap rows;
  std::map<std::uint64_t, std::uint64_t> face_rows;  // face → its number of rows
  for (const bestand::Support& s : bundle.selected) {
    if (s.face < 1 || s.face > max_faces || face_rows.contains(s.face) || s.spans.empty() ||
        s.spans.size() > bundle.count)
      return broken();
    // Starting at 0 makes row 1 the lowest row a span can begin with.
    std::uint64_t previous_last = 0, own = 0;
    for (const auto& [first, last] : s.spans) {
      // The order of the tests protects the unsigned arithmetic: `last < first` is excluded before
      // the subtraction, and the span is known to be shorter than `count` before 1 is added. With
      // `count` 100, spans 1–60 and 61–101 are refused, since 60 + 41 exceeds it.
      if (first <= previous_last || last < first || last > bundle.scan.info.records ||
          last - first >= bundle.count || rows.size() + (last - first + 1) > bundle.count)
        return broken();
      // Leaving at `r == last` instead of testing `r <= last` keeps the loop finite even if `last`
      // is the largest 64-bit value.
      for (std::uint64_t r = first;; ++r) {
        // Overlaps within a face are already excluded by the ascending spans; this catches a row
        // claimed by two faces.
        if (!rows.emplace(r, s.face).second) return broken();
        if (r == last) break;
      }
      own += last - first + 1;
      previous_last = last;
    }
    face_rows.emplace(s.face, own);
  }

  const auto within = [](const bestand::Vec3& p) { return passung::coords_within_limit(p); };
  const auto belongs = [&](const bestand::Witness& w, std::uint64_t face) {
    auto it = rows.find(w.row);
    return it != rows.end() && it->second == face && within(w.xyz);
  };
  // The reference point must come from the face's own rows, and `support` must equal the number of
  // rows its spans cover. The normal must have unit length because the plane distance is later
  // taken as a plain dot product with it.
  const auto surface_ok = [&](const bestand::Surface& f) {
    const double norm = std::hypot(f.normal[0], f.normal[1], f.normal[2]);
    auto rows_of_face = face_rows.find(f.face);
    return belongs(f.reference, f.face) && f.p95 >= 0 && f.p95 <= bundle.tolerance + 1e-6 &&
           within(f.origin) && std::abs(norm - 1.0) <= 1e-6 && rows_of_face != face_rows.end() &&
           rows_of_face->second == f.support;
  };
  for (const bestand::Room& room : bundle.rooms) {
    // Two walls can form an open chain, but a closed room needs three. The negated comparisons
    // also refuse a NaN floor or height.
    if (room.walls.size() < 2 || room.walls.size() > max_room_walls ||
        (room.closed && room.walls.size() < 3) || !(std::abs(room.floor) <= 1e9) ||
        !(room.height > 0 && std::isfinite(room.height)))
      return broken();
    for (const bestand::Wall& wall : room.walls)
      if (!surface_ok(wall.plane)) return broken();
    if ((room.base && !surface_ok(*room.base)) || (room.ceiling && !surface_ok(*room.ceiling)))
      return broken();
    for (const bestand::Wall& wall : room.walls) {
      const std::uint64_t face = wall.plane.face;
      // The top and both end witnesses must come from this wall's own face, not merely from some
      // selected face.
      if (!(bestand::span_length_2d(wall) >= 0.01) || wall.gaps.size() > max_wall_gaps ||
          !belongs(wall.top, face) || !belongs(wall.ends[0], face) || !belongs(wall.ends[1], face))
        return broken();
      // Gap width and height must be strictly positive; written as negations, the tests also
      // refuse NaN.
      for (const bestand::Opening& gap : wall.gaps) {
        // The bottom flank may be missing: such a gap reaches down to the floor.
        if (!(gap.end - gap.start > 0) || !(gap.head - gap.sill > 0) || !gap.evidence[0] ||
            !gap.evidence[1] || !gap.evidence[3])
          return broken();
        for (const auto& e : gap.evidence)
          if (e && !belongs(*e, face)) return broken();
      }
    }
  }
  return rows;
}

// Points whose row no face claims are dropped, and a face without points gets no entry. A row
// delivered twice is kept twice here and refused later by `verify_scan_witness_points`.
FaceMap group_witness_points(const std::vector<CloudPoint>& points, const RowMap& rows) {
  FaceMap faces;
  for (const CloudPoint& p : points)
    if (auto it = rows.find(p.record); it != rows.end()) faces[it->second].push_back(p);
  for (auto& [face, list] : faces)
    std::stable_sort(list.begin(), list.end(), [](const CloudPoint& a, const CloudPoint& b) {
      return a.record < b.record;
    });
  return faces;
}

// Converts the points to witnesses so that they are hashed by the same routine and byte layout as
// any other `FacePoints`.
std::string witness_digest(const FaceMap& faces) {
  FacePoints witnesses;
  for (const auto& [face, list] : faces) {
    auto& out = witnesses[face];
    out.reserve(list.size());
    for (const CloudPoint& p : list) out.push_back(bestand::Witness{p.record, p.station, {p.x, p.y, p.z}});
  }
  return points_fingerprint(witnesses);
}

// The fingerprint comes first, so changed points are reported as a differing sequence before any
// geometry is examined.
grundlage::Result<void> verify_scan_witness_points(const Bundle& bundle, const FaceMap& faces) {
  if (witness_digest(faces) != bundle.points_sum) return grundlage::fail(rows_differ);
  auto rows = check_scan_bundle(bundle);
  if (!rows) return std::unexpected(rows.error());
  std::uint64_t total = 0;
  for (const auto& [face, list] : faces) total += list.size();
  // Together with the loop below this proves completeness: each point lies in its own face's list,
  // rows strictly ascend, and the total matches, so no row is absent or doubled. For rows 4, 5, 6
  // the points 4, 5, 5 pass the total but fail the ascent.
  if (total != rows->size()) return grundlage::fail(rows_differ);
  // Each face holds exactly the points of its own rows, ascending, so a lookup in one list is one by row.
  for (const auto& [face, list] : faces)
    for (std::size_t i = 0; i < list.size(); ++i)
      if (auto it = rows->find(list[i].record);
          it == rows->end() || it->second != face || (i > 0 && list[i - 1].record >= list[i].record))
        return grundlage::fail(face_differs);

  // The binary search relies on the ascending order established above.
  const auto find_in = [](const std::vector<CloudPoint>& list, const bestand::Witness& w) {
    auto it = std::lower_bound(list.begin(), list.end(), w.row, [](const CloudPoint& p, std::uint64_t row) {
      return p.record < row;
    });
    return it != list.end() && it->record == w.row && same_point(w, *it);
  };
  // The same slack as for `p95` in `check_scan_bundle`, but here it binds every point of the face.
  const double limit = bundle.tolerance + 1e-6;
  for (const bestand::Room& room : bundle.rooms) {
    // Tests one surface against its points: their number, the reference witness, each distance to
    // the plane, and finally the witnesses of the room's walls lying on that face.
    const auto visit = [&](const bestand::Surface& s) -> grundlage::Result<void> {
      auto it = faces.find(s.face);
      if (it == faces.end() || it->second.empty() || it->second.size() != s.support ||
          !find_in(it->second, s.reference))
        return grundlage::fail(face_differs);
      for (const CloudPoint& p : it->second) {
        // Signed distance to the plane. For a floor through z = 0 with normal (0, 0, 1) and
        // tolerance 0.01, a point at z = 0.012 exceeds the limit of 0.010001 and the face is
        // refused.
        const double d = (p.x - s.origin[0]) * s.normal[0] + (p.y - s.origin[1]) * s.normal[1] +
                         (p.z - s.origin[2]) * s.normal[2];
        if (!(std::abs(d) <= limit)) return grundlage::fail(face_differs);
      }
      for (const bestand::Wall& wall : room.walls) {
        // Walls are matched by face number, so if two walls of a room share a face, both are
        // tested on each visit to it.
        if (wall.plane.face != s.face) continue;
        bool sound = find_in(it->second, wall.top) && find_in(it->second, wall.ends[0]) &&
                     find_in(it->second, wall.ends[1]);
        for (const bestand::Opening& gap : wall.gaps)
          for (const auto& e : gap.evidence) sound = sound && (!e || find_in(it->second, *e));
        if (!sound) return grundlage::fail(other_point);
      }
      return {};
    };
    // Walls come before base and ceiling, and the first failure ends the check, which decides the
    // message the user sees.
    for (const bestand::Wall& wall : room.walls)
      if (auto ok = visit(wall.plane); !ok) return ok;
    if (room.base)
      if (auto ok = visit(*room.base); !ok) return ok;
    if (room.ceiling)
      if (auto ok = visit(*room.ceiling); !ok) return ok;
  }
  return {};
}

// Takes ungrouped points in any order, including points outside the selected faces. The bundle is
// checked here because its row map is needed for grouping; the grouped overload checks it again,
// as it can be called on its own.
grundlage::Result<void> verify_scan_witness_points(const Bundle& bundle,
                                                   const std::vector<CloudPoint>& points) {
  auto rows = check_scan_bundle(bundle);
  if (!rows) return std::unexpected(rows.error());
  return verify_scan_witness_points(bundle, group_witness_points(points, *rows));
}

}  // namespace ortval::laserscan::modell
