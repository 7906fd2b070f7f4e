/*
 * Checks measuring surfaces against the scan points they cite and hands them on as wall or
 * horizontal candidates. The points are first indexed by record number; each surface that is not
 * excluded then looks up its records there, proves that they lie on its plane and that no other
 * surface has claimed them, and is sorted by its tilt. The candidates hold pointers into the
 * caller's points, which must stay in place until derive_room_contours returns. The first failed
 * check ends the whole derivation with a message.
 */
#include "Duzurazoruz/src/bestand/kontur/as_built.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

namespace duzurazoruz::bestand {

grundlage::Result<RoomContours> derive_scan_contour(const std::vector<wolke::CloudPoint>& points,
                                                    const std::vector<flaechen::SurfaceProof>& surfaces,
                                                    const std::set<std::size_t>& excluded) {
  if (points.size() > flaechen::kMaxSurfacePoints || surfaces.empty() || surfaces.size() > 24)
    return grundlage::fail("Messflächen oder Punkte prüfen.");
  std::unordered_map<std::uint64_t, const wolke::CloudPoint*> by_record;
  for (const auto& p : points) {
    bool ok = p.record != 0;
    // Written as <= so that NaN fails as well as coordinates beyond the limit.
    for (double v : {p.x, p.y, p.z}) ok = ok && std::fabs(v) <= 1e8;
    if (!ok || !by_record.emplace(p.record, &p).second)
      return grundlage::fail("Unklare oder doppelte Quellnummer.");
  }
  std::unordered_map<std::uint64_t, std::size_t> used;  // record → the face it supports
  std::vector<WallCandidate> walls, horizontal;
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    // Excluded indices count from 0 while face numbers count from 1: index 2 drops face 3. A
    // dropped surface is not checked and claims no points.
    if (excluded.count(i)) continue;
    const flaechen::SurfaceProof& f = surfaces[i];
    if (auto ok = flaechen::check_surface_proof(f); !ok) return std::unexpected(ok.error());
    WallCandidate e;
    const wolke::CloudPoint* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (std::uint64_t r : f.ids) {
      auto it = by_record.find(r);
      if (it == by_record.end()) return grundlage::fail("Messpunkt fehlt im Ausgangsscan.");
      if (auto [at, fresh] = used.emplace(r, i + 1); !fresh)
        return grundlage::fail("Der Messpunkt " + std::to_string(r) + " stützt die Messflächen " +
                               std::to_string(at->second) + " und " + std::to_string(i + 1) +
                               ". Ein Punkt darf nur eine Fläche stützen; die Flächen neu suchen.");
      const auto& p = *it->second;
      const double d[3] = {p.x - f.origin[0], p.y - f.origin[1], p.z - f.origin[2]};
      if (std::fabs(d[0] * f.normal[0] + d[1] * f.normal[1] + d[2] * f.normal[2]) > f.tolerance + 1e-6)
        return grundlage::fail("Die Fläche passt nicht zu den zugeordneten Originalpunkten.");
      // Squared, as compared: a root could make two different distances equal and keep the later point.
      const double distance = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      if (distance < best) best = distance, nearest = &p;
      e.points.push_back(&p);
    }
    e.surface = Surface{i + 1,
                        f.normal,
                        f.origin,
                        f.ids.size(),
                        f.p95,
                        Witness{nearest->record, nearest->station, {nearest->x, nearest->y, nearest->z}}};
    // Rounding can push the normal's z just over 1, where acos gives NaN, hence the min. The angle
    // is 0 for a level surface and 90 for an upright one: z = 0.17 gives about 80.2 and makes a
    // wall, z = 0.5 gives 60 and joins neither list, so that face ends up among the leftovers.
    const double angle = std::acos(std::min(std::fabs(f.normal[2]), 1.0)) * 180 / 3.141592653589793;
    if (angle >= 80)
      walls.push_back(std::move(e));
    else if (angle <= 5)
      horizontal.push_back(std::move(e));
  }
  return derive_room_contours(walls, horizontal, surfaces.size(), excluded);
}

}  // namespace duzurazoruz::bestand
