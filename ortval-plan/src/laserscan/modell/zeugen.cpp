#include "ortval-plan/src/laserscan/modell/zeugen.hpp"

#include <algorithm>
#include <bit>
#include <set>
#include <unordered_map>

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;
using duzurazoruz::wolke::CloudPoint;

constexpr const char* other_point = "Eine Kante verweist auf einen anderen Messpunkt.";
constexpr const char* face_differs = "Messfläche und Originalaufnahme weichen voneinander ab.";
// No derivation holds more points than the surface search takes.
constexpr std::uint64_t max_rows = 131'072;
constexpr const char* rows_differ = "Die Punktfolge am Bauteil weicht vom geprüften Original ab.";

bool same_point(const bestand::Witness& w, const CloudPoint& p) {
  // Bit patterns: a coordinate rewritten to a value that merely compares equal (-0 for 0) is still a change.
  return w.scan == p.station && std::bit_cast<std::uint64_t>(w.xyz[0]) == std::bit_cast<std::uint64_t>(p.x) &&
         std::bit_cast<std::uint64_t>(w.xyz[1]) == std::bit_cast<std::uint64_t>(p.y) &&
         std::bit_cast<std::uint64_t>(w.xyz[2]) == std::bit_cast<std::uint64_t>(p.z);
}

template <class F>
void each_witness(const Bundle& bundle, F&& f) {
  auto surface = [&](const bestand::Surface& s) { f(s.reference); };
  for (const bestand::Room& room : bundle.rooms) {
    if (room.base) surface(*room.base);
    if (room.ceiling) surface(*room.ceiling);
    for (const bestand::Wall& wall : room.walls) {
      surface(wall.plane);
      f(wall.ends[0]);
      f(wall.ends[1]);
      f(wall.top);
      for (const bestand::Opening& gap : wall.gaps)
        for (const auto& e : gap.evidence)
          if (e) f(*e);
    }
  }
}

}  // namespace

grundlage::Result<RowMap> check_scan_bundle(const Bundle& bundle) {
  if (auto ok = duzurazoruz::wolke::check_cloud_info(bundle.scan.info); !ok) return std::unexpected(ok.error());
  RowMap rows;
  std::set<std::uint64_t> faces;
  for (const bestand::Support& s : bundle.selected) {
    if (s.face < 1 || s.face > 24 || !faces.insert(s.face).second || s.spans.empty())
      return grundlage::fail("Unvollständige oder überlappende Messpunktfolgen.");
    for (const auto& [first, last] : s.spans) {
      if (first < 1 || last < first || last > bundle.scan.info.records ||
          last - first >= max_rows)
        return grundlage::fail("Unvollständige oder überlappende Messpunktfolgen.");
      for (std::uint64_t r = first;; ++r) {
        if (!rows.emplace(r, s.face).second || rows.size() > max_rows)
          return grundlage::fail("Unvollständige oder überlappende Messpunktfolgen.");
        if (r == last) break;
      }
    }
  }
  return rows;
}

FaceMap group_witness_points(const std::vector<CloudPoint>& points, const RowMap& rows) {
  FaceMap faces;
  for (const CloudPoint& p : points)
    if (auto it = rows.find(p.record); it != rows.end()) faces[it->second].push_back(p);
  for (auto& [face, list] : faces)
    std::stable_sort(list.begin(), list.end(),
                     [](const CloudPoint& a, const CloudPoint& b) { return a.record < b.record; });
  return faces;
}

std::string witness_points_sum(const FaceMap& faces) {
  FacePoints witnesses;
  for (const auto& [face, list] : faces) {
    auto& out = witnesses[face];
    out.reserve(list.size());
    for (const CloudPoint& p : list) out.push_back(bestand::Witness{p.record, p.station, {p.x, p.y, p.z}});
  }
  return points_fingerprint(witnesses);
}

grundlage::Result<void> verify_scan_witness_points(const Bundle& bundle, const FaceMap& faces) {
  std::set<std::uint64_t> selected;
  for (const bestand::Support& s : bundle.selected) {
    selected.insert(s.face);
    auto it = faces.find(s.face);
    static const std::vector<CloudPoint> none;
    const auto& list = it == faces.end() ? none : it->second;
    std::size_t k = 0;
    for (const auto& [first, last] : s.spans)
      for (std::uint64_t r = first;; ++r) {
        if (k >= list.size() || list[k].record != r) return grundlage::fail(face_differs);
        ++k;
        if (r == last) break;
      }
    if (k != list.size()) return grundlage::fail(face_differs);
  }
  std::unordered_map<std::uint64_t, const CloudPoint*> by_row;
  for (const auto& [face, list] : faces) {
    if (!selected.contains(face) && !list.empty()) return grundlage::fail(face_differs);
    for (const CloudPoint& p : list) by_row.emplace(p.record, &p);
  }
  bool sound = true;
  each_witness(bundle, [&](const bestand::Witness& w) {
    auto it = by_row.find(w.row);
    sound = sound && it != by_row.end() && same_point(w, *it->second);
  });
  if (!sound) return grundlage::fail(other_point);
  if (witness_points_sum(faces) != bundle.points_sum) return grundlage::fail(rows_differ);
  return {};
}

grundlage::Result<void> verify_scan_witness_points(const Bundle& bundle, const std::vector<CloudPoint>& points) {
  auto rows = check_scan_bundle(bundle);
  if (!rows) return std::unexpected(rows.error());
  return verify_scan_witness_points(bundle, group_witness_points(points, *rows));
}

}  // namespace ortval::laserscan::modell
