/*
 * Derives measuring planes and corner points from measured points and turns such a finding into
 * one JSON document and four CSV tables, held in memory. derive_scan_finding comes first and
 * stores the points with the results; write_scan_finding_files then walks planes, points and
 * corners in that order and checks that they still fit together. Planes are indexed from 0 in
 * memory and numbered from 1 in the output, and excluding one at writing time does not renumber
 * the others.
 */
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "Grundlage/json/json.hpp"

namespace ortval::laserscan {
namespace {

namespace flaechen = duzurazoruz::flaechen;
namespace json = grundlage::json;
using grundlage::fail;
using grundlage::Result;

// The fewest digits that read back as the same double, without an exponent, so the coordinates in
// the tables lose no precision. 400 characters hold even the longest such form of a finite double.
std::string shortest(double v) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string fixed(double v, int places) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", places, v);
  return buffer;
}

json::Value triple(const std::array<double, 3>& v) {
  return json::Array{v[0], v[1], v[2]};
}

}  // namespace

FindingSource finding_source_from_info(const std::string& hash, const duzurazoruz::wolke::Info& info) {
  return FindingSource{hash, info.min, info.max, info.points, info.records, info.unit};
}

json::Value number_triple_to_json(const std::array<std::uint64_t, 3>& n) {
  return json::Array{n[0], n[1], n[2]};
}

json::Value finding_source_to_json(const FindingSource& s) {
  return json::Object{{"hash", s.hash},
                      {"unit", json::to_value(s.unit)},
                      {"bounds", json::Object{{"min", triple(s.min)}, {"max", triple(s.max)}}},
                      {"points", s.points},
                      {"records", s.records}};
}

// The set iterates in ascending order, so {0, 3} becomes [1, 4].
json::Value excluded_plane_numbers(const std::set<std::size_t>& excluded) {
  json::Array numbers;
  for (std::size_t e : excluded) numbers.emplace_back(std::uint64_t(e + 1));
  return numbers;
}

json::Value corner_point_to_json(const flaechen::SurfaceCorner& c) {
  return json::Object{{"faces", number_triple_to_json(c.surfaces)},
                      {"xyz", triple(c.point)},
                      {"nearest", number_triple_to_json(c.nearest)},
                      {"distances", triple(c.distance)},
                      {"vertical", triple(c.vertical_gap)}};
}

// A tilt of 0 degrees means a level plane and 90 an upright one. Both limits are inclusive: 0.5 is
// still "Waagrecht", 0.6 is "Geneigt", 89.5 is "Stehend".
std::string plane_orientation_label(const flaechen::MeasuringPlane& plane) {
  const double tilt = flaechen::tilt_from_vertical_deg(plane);
  if (tilt <= 0.5) return "Waagrecht";
  if (tilt >= 89.5) return "Stehend";
  return "Geneigt";
}

// The points are moved into the finding beside the planes, whose row numbers refer to them. An
// error or a cancellation returns before a ScanFinding exists, so there is no partial result.
Result<ScanFinding> derive_scan_finding(FindingSource source,
                                        std::vector<duzurazoruz::wolke::CloudPoint> points,
                                        std::uint64_t check_count, bool cutout, double tolerance,
                                        FindingMode mode, const grundlage::CancelFlag& flag) {
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  std::vector<flaechen::MeasuringPlane> planes;
  // The picked points give one plane or an error; the automatic search gives a list and also
  // receives the cancel flag.
  if (mode.three_points) {
    auto plane = flaechen::fit_surface_from_three_points(points, *mode.three_points, tolerance);
    if (!plane) return std::unexpected(plane.error());
    planes.push_back(std::move(*plane));
  } else {
    auto found = flaechen::search_measuring_planes(points, tolerance, 24, flag);
    if (!found) return std::unexpected(found.error());
    planes = std::move(*found);
  }
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  auto corners = flaechen::find_corner_points(planes, points);
  if (!corners) return std::unexpected(corners.error());
  return ScanFinding{mode,
                     std::move(source),
                     std::move(points),
                     std::move(planes),
                     std::move(*corners),
                     check_count,
                     tolerance,
                     cutout};
}

// "pruefmenge" passes on the caller's count, while "ausgewertet" counts the stored points here.
// "ausgangspunkte" is null after an automatic search.
json::Value scan_findings_value(const ScanFinding& f, const std::set<std::size_t>& excluded,
                                json::Array planes, json::Array edges, json::Array corners) {
  return json::Object{
      {"version", 1},
      {"quelle", finding_source_to_json(f.source)},
      {"ausschnitt", f.cutout},
      {"pruefmenge", f.check_count},
      {"ausgewertet", std::uint64_t(f.points.size())},
      {"toleranz_m", f.tolerance},
      {"ausgangspunkte",
       f.mode.three_points ? number_triple_to_json(*f.mode.three_points) : json::Value(nullptr)},
      {"ausgeschlossen", excluded_plane_numbers(excluded)},
      {"flaechen", std::move(planes)},
      {"schnittkanten", std::move(edges)},
      {"eckpunkte", std::move(corners)},
  };
}

// The caller gets all five files or an error text, since nothing is handed out before the last
// check has passed.
Result<std::vector<FindingFile>> write_scan_finding_files(const ScanFinding& f,
                                                          const std::set<std::size_t>& excluded) {
  std::string values = "Quelle_SHA256;Station;Quellnummer;X_m;Y_m;Z_m;Flaeche;Abstand_m\r\n";
  std::string planes_csv =
      "Flaeche;Punkte;Breite_m;Hoehe_m;Neigung_grad;RMS_mm;P95_mm;Rasterbelegung_prozent\r\n";
  std::string edges_csv =
      "A;B;Winkel_grad;Laenge_m;Start_X_m;Start_Y_m;Start_Z_m;Ende_X_m;Ende_Y_m;Ende_Z_m\r\n";
  std::string corners_csv =
      "Nr;Flaechen;X_m;Y_m;Z_m;Flaeche;Naechste_Quellnummer;Abstand_mm;Vertikale_Luecke_mm;Herkunft\r\n";
  json::Array plane_list, edge_list;
  // Maps a point's record number to the 0-based index of the kept plane that claims it. The point
  // loop removes what it finds, so the map also lists the claims still open.
  std::map<std::uint64_t, std::size_t> owner;
  for (std::size_t c = 0; c < f.planes.size(); ++c) {
    if (excluded.count(c)) continue;
    const flaechen::MeasuringPlane& p = f.planes[c];
    if (auto ok = flaechen::check_measuring_plane(p); !ok) return std::unexpected(ok.error());
    // emplace reports a record that is already claimed. A point may belong to one kept plane at
    // most, because "Messwerte.csv" has a single plane column.
    for (std::uint64_t row : p.rows)
      if (!owner.emplace(row, c).second) return fail("Ein Punkt ist mehreren Flächen zugeordnet.");
    const double occupancy = flaechen::surface_coverage_ratio(flaechen::fit_from_measuring_plane(p));
    planes_csv += std::to_string(c + 1) + ';' + std::to_string(p.rows.size()) + ';' +
                  fixed(p.max[0] - p.min[0], 6) + ';' + fixed(p.max[1] - p.min[1], 6) + ';' +
                  fixed(flaechen::tilt_from_vertical_deg(p), 6) + ';' + fixed(p.rms * 1000, 4) + ';' +
                  fixed(p.p95 * 1000, 4) + ';' + fixed(occupancy * 100, 3) + "\r\n";
    plane_list.push_back(json::Object{{"nr", std::uint64_t(c + 1)}, {"messung", json::to_value(p)}});
    // Starting at c + 1 meets each pair once: planes 1, 2 and 3 give 1-2, 1-3 and 2-3. A pair
    // without a cut edge is left out and is no error.
    for (std::size_t b = c + 1; b < f.planes.size(); ++b) {
      if (excluded.count(b)) continue;
      auto e = flaechen::cut_edge_of_planes(p, f.planes[b]);
      if (!e) continue;
      const double length =
          std::hypot(e->end[0] - e->start[0], e->end[1] - e->start[1], e->end[2] - e->start[2]);
      edges_csv += std::to_string(c + 1) + ';' + std::to_string(b + 1) + ';' + fixed(e->angle, 6) + ';' +
                   fixed(length, 6);
      for (double v : e->start) edges_csv += ';' + shortest(v);
      for (double v : e->end) edges_csv += ';' + shortest(v);
      edges_csv += "\r\n";
      edge_list.push_back(json::Object{
          {"a", std::uint64_t(c + 1)}, {"b", std::uint64_t(b + 1)}, {"schnitt", json::to_value(*e)}});
    }
  }
  if (plane_list.empty()) return fail("Keine Fläche zur Ausgabe ausgewählt.");
  for (const auto& p : f.points) {
    std::string plane_field, distance_field;
    if (auto it = owner.find(p.record); it != owner.end()) {
      const flaechen::MeasuringPlane& plane = f.planes[it->second];
      // Signed distance: the offset from the plane's origin projected onto its normal.
      const double d = (p.x - plane.origin[0]) * plane.normal[0] + (p.y - plane.origin[1]) * plane.normal[1] +
                       (p.z - plane.origin[2]) * plane.normal[2];
      // The negated comparison also refuses a NaN distance. The small addition absorbs rounding at
      // the limit: a tolerance of 0.01 still admits 0.01000005.
      if (!(std::fabs(d) <= f.tolerance + 0.0000001))
        return fail("Der Flächenstand stimmt nicht mit den Messpunkten überein.");
      plane_field = std::to_string(it->second + 1);
      distance_field = shortest(d);
      owner.erase(it);
    }
    // Stations count from 1 in the table. A point without a kept plane is listed too, with its
    // last two fields empty.
    values += f.source.hash + ';' + std::to_string(p.station + 1u) + ';' + std::to_string(p.record) + ';' +
              shortest(p.x) + ';' + shortest(p.y) + ';' + shortest(p.z) + ';' + plane_field + ';' +
              distance_field + "\r\n";
  }
  // What is left are records that a plane claims but f.points does not contain.
  if (!owner.empty()) return fail("Quellpunkte fehlen.");
  json::Array corner_list;
  std::size_t number = 0;
  for (const auto& c : f.corners) {
    bool kept = true;
    // Corner faces are plane numbers from 1, the excluded set holds indices from 0. One excluded
    // plane drops the whole corner: with index 1 excluded, corner 1/2/3 goes and 1/3/4 stays.
    for (std::uint64_t face : c.surfaces) kept = kept && !excluded.count(face - 1);
    if (!kept) continue;
    // Counts kept corners, so these numbers have no gaps, unlike the plane numbers.
    ++number;
    const std::string faces = std::to_string(c.surfaces[0]) + '/' + std::to_string(c.surfaces[1]) + '/' +
                              std::to_string(c.surfaces[2]);
    // Three rows per corner, one for each of its planes, with distance and vertical gap converted
    // from metres to millimetres.
    for (int k = 0; k < 3; ++k)
      corners_csv += std::to_string(number) + ';' + faces + ';' + shortest(c.point[0]) + ';' +
                     shortest(c.point[1]) + ';' + shortest(c.point[2]) + ';' + std::to_string(c.surfaces[k]) +
                     ';' + std::to_string(c.nearest[k]) + ';' + fixed(c.distance[k] * 1000, 6) + ';' +
                     fixed(c.vertical_gap[k] * 1000, 6) + ";geometrisch abgeleitet\r\n";
    corner_list.push_back(corner_point_to_json(c));
  }
  const json::Value document =
      scan_findings_value(f, excluded, std::move(plane_list), std::move(edge_list), std::move(corner_list));
  return std::vector<FindingFile>{{"Flaechen.json", json::write_pretty(document)},
                                  {"Messwerte.csv", std::move(values)},
                                  {"Flaechen.csv", std::move(planes_csv)},
                                  {"Schnittkanten.csv", std::move(edges_csv)},
                                  {"Eckpunkte.csv", std::move(corners_csv)}};
}

}  // namespace ortval::laserscan
