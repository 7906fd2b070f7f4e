/*
 * Turns a loaded picture series into report files held in memory, each a name with its bytes;
 * nothing here writes to disk. The base report checks the selection and yields a JSON record and
 * two CSV tables, plus the room depth files when a reconstruction exists. The depth report starts
 * from that result and appends a map, point tables, a text and, where possible, a point cloud, all
 * gathered in one pass over the grid cells. The small text and colour helpers serve both reports.
 * A failed step returns its error instead of a partial list of files.
 */
#include "ortval-plan/src/daten/bildserie/bericht/bericht.hpp"

#include <charconv>
#include <cmath>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/daten/bildserie/raum/raumtiefe.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"

namespace ortval::bildserie {

// An empty reason means that the frame was used, so the cell always holds a text.
std::string_view frame_decision_text(const std::optional<Rejection>& reason) {
  return reason ? rejection_text(*reason) : "Verwendet";
}

// Builds both tables first and the JSON record last. The order of the returned files is fixed:
// record, frames, point pairs, then the depth files if there are any.
grundlage::Result<std::vector<ReportFile>> write_series_report(const LoadedSeries& series) {
  const Selection& s = series.selection;
  if (auto ok = check_series_selection(s); !ok) return std::unexpected(ok.error());

  // ";" separated, CR LF after every line, no quoting: no cell can hold ";" or a quote.
  std::string frames = "Nr;Quelle_SHA256;Zeit_ms;Breite;Hoehe;Merkmale;Schaerfe;Entscheidung\r\n";
  // Rejected frames get a row too, with their reason in the last column, so the row number stays
  // the position in the selection plus one. A frame without a time leaves Zeit_ms empty rather
  // than 0.
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    const Observation& f = s.frames[i];
    frames += csv_line({std::to_string(i + 1),
                        f.file,
                        f.time_ms ? std::to_string(*f.time_ms) : std::string(),
                        std::to_string(f.quality.size[0]),
                        std::to_string(f.quality.size[1]),
                        std::to_string(f.quality.features),
                        fixed_text(f.quality.focus, 4),
                        frame_decision_text(f.reason)});
  }
  std::string pairs = "Bild_A;Bild_B;Punkt;Ax_px;Ay_px;Bx_px;By_px;Abweichung_px;Verwendet\r\n";
  // Removed point pairs stay in the table and are marked "nein". The set of removed positions
  // holds indices into the inlier list, counted from 0, while the column Punkt counts from 1:
  // position 4 in the set marks point 5.
  for (const Link& l : s.links)
    for (std::size_t m = 0; m < l.pair.inliers.size(); ++m) {
      const auto& p = l.pair.inliers[m];
      pairs += csv_line({std::to_string(l.left + 1),
                         std::to_string(l.right + 1),
                         std::to_string(m + 1),
                         fixed_text(p.a[0], 5),
                         fixed_text(p.a[1], 5),
                         fixed_text(p.b[0], 5),
                         fixed_text(p.b[1], 5),
                         fixed_text(p.error, 6),
                         l.removed.positions.contains(m) ? "nein" : "ja"});
    }

  // The record is serialised only after the reconstruction has passed its check, so a selection
  // that fails it yields an error and no files.
  if (auto ok = verify_series_reconstruction(s); !ok) return std::unexpected(ok.error());
  std::string record;
  if (auto ok = grundlage::json::write_into(record, s, true); !ok) return std::unexpected(ok.error());
  std::vector<ReportFile> files{{"Bildfolge.json", std::move(record)},
                                {"Auswahl.csv", std::move(frames)},
                                {"Punktpaare.csv", std::move(pairs)}};
  if (s.depth) {
    auto depth =
        build_room_depth_files(s, *s.depth, duzurazoruz::raumlage::evaluate_visibility(s.depth->model));
    if (!depth) return std::unexpected(depth.error());
    for (auto& f : *depth) files.push_back(std::move(f));
  }
  return files;
}

// There is no default case; a value outside the enumeration falls through to the empty text at the
// end. The depth report also calls this with counters 0 to 8 cast to the enumeration, so a new
// reason needs a case here and a larger counter array there.
std::string_view cell_reason_text(CellReason reason) {
  switch (reason) {
    case CellReason::border:
      return "Am Bildrand";
    case CellReason::contrast:
      return "Zu wenig Struktur";
    case CellReason::parallax:
      return "Schnittwinkel zu klein";
    case CellReason::match:
      return "Kein sicherer Treffer";
    case CellReason::ambiguous:
      return "Mehrdeutige Tiefe";
    case CellReason::views:
      return "Sichten widersprechen sich";
    case CellReason::hidden:
      return "Mögliche Verdeckung";
    case CellReason::edge:
      return "Am Tiefensprung";
    case CellReason::isolated:
      return "Ohne Nachbarpunkte";
  }
  return "";
}

// The pivot counts among the kept frames, not among all of them. With kept indices 0, 2, 3 and
// pivot 1 the line names "Bild 3". A pivot past the end gives "Bild 0" instead of reading outside
// the list.
std::string depth_summary_line(const Recipe& r, const Selection& s) {
  const auto kept = kept_frame_indices(s);
  const std::uint64_t n = r.pivot < kept.size() ? kept[r.pivot] + 1 : 0;
  std::string line = "Bild " + std::to_string(n) + " · Raster " + std::to_string(r.step) + " px · " +
                     std::to_string(r.points) + " von " + std::to_string(r.total) + " Stellen belegt";
  // The cross-check part, including the count of interior points, appears only once a verified
  // count exists; a count of 0 is still shown.
  if (r.verified)
    line +=
        " · " + std::to_string(*r.verified) + " mit Gegenprobe · " + std::to_string(r.interior) + " innen";
  return line;
}

// Blends linearly between five colour stops, t = 0 giving the first and t = 1 the last. Values
// outside 0 to 1 are clamped and NaN counts as 0. For t = 0.625, x is 2.5 and k is 2, so the
// result lies halfway between the third and fourth stop: 46, 186, 193.
std::array<std::uint8_t, 3> depth_colour(double t) {
  static constexpr double stops[5][3] = {
      {253, 174, 61}, {236, 235, 142}, {71, 223, 203}, {20, 149, 183}, {25, 64, 137}};
  const double x = 4 * std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0);
  // The limit of 3 keeps k + 1 inside the table: at t = 1, x is 4, and segment 3 with weight 1
  // gives exactly the last stop.
  const int k = std::min(static_cast<int>(std::floor(x)), 3);
  std::array<std::uint8_t, 3> out{};
  for (int c = 0; c < 3; ++c)
    out[c] = static_cast<std::uint8_t>(
        std::clamp(std::round(stops[k][c] + (stops[k + 1][c] - stops[k][c]) * (x - k)), 0.0, 255.0));
  return out;
}

// Returns the base report unchanged when the series has no reconstruction or no stored surface
// recipe. Otherwise the caller must pass work whose map is present and whose recipe equals the
// stored one, so that the exported cells belong to the saved result.
grundlage::Result<std::vector<ReportFile>> write_depth_report(const LoadedSeries& series,
                                                              const DepthWork* work) {
  namespace json = grundlage::json;
  namespace dichte = duzurazoruz::dichte;
  auto files = write_series_report(series);
  if (!files) return files;
  const Selection& s = series.selection;
  if (!s.depth || !s.depth->surface) return files;
  const Reconstruction& r = *s.depth;
  if (!work || !work->map || work->recipe != *r.surface)
    return grundlage::fail("Unter Raumtiefe → Flächen die gespeicherte Karte erst nachrechnen.");
  if (auto ok = check_depth_recipe(s, r, work->recipe); !ok) return std::unexpected(ok.error());
  auto scaled =
      solve_image_scale(r.source, r.model, duzurazoruz::raumlage::evaluate_visibility(r.model), r.measures);
  if (!scaled) return std::unexpected(scaled.error());
  // Stays empty when no scale could be derived. Metre values are then left blank, no point cloud
  // is written, and everything else is still exported in relative units.
  const std::optional<double> scale = scaled->scale;
  const DepthMap& map = *work->map;
  const auto& poses = r.model.poses;
  // Translates a pose index into the picture number of the selection; an index outside the poses
  // gives "0".
  const auto frame_of = [&](std::uint64_t pose) {
    return std::to_string(pose < poses.size() ? poses[pose].frame.number : 0);
  };

  std::string points =
      "Zelle;Quelle;U_px;V_px;X_rel;Y_rel;Z_rel;Tiefe_rel;Tiefe_m;Pixelversatz;NCC;Stuetzbilder;Gegenbilder;"
      "Kleinste_Abweichung_Prozent;Flaecheninneres;R;G;B\r\n";
  std::string gaps = "Zelle;U_px;V_px;Grund\r\n";
  std::string cloud;
  std::uint64_t cloud_points = 0;
  // One counter per reason, indexed by the numeric value of the enumeration.
  std::array<std::uint64_t, 9> reasons{};
  plattform::bild::Image png{static_cast<int>(map.columns), static_cast<int>(map.rows), {}};
  // Starts fully transparent; only measured cells are painted, so gaps stay see-through in the
  // PNG.
  png.rgba.assign(map.columns * map.rows * 4, 0);
  // Receives one entry per cell, either the reason or the measurement, so that an entry's position
  // remains the cell index.
  json::Array cell_values;
  for (std::uint64_t i = 0; i < map.cells.size(); ++i) {
    const auto c = dichte::cell_center(map, i);
    if (const auto* reason = std::get_if<CellReason>(&map.cells[i])) {
      ++reasons[static_cast<std::size_t>(*reason)];
      gaps += csv_line(
          {std::to_string(i + 1), shortest_text(c[0]), shortest_text(c[1]), cell_reason_text(*reason)});
      cell_values.push_back(json::to_value(*reason));
      continue;
    }
    const auto& m = std::get<dichte::MeasuredCell>(map.cells[i]);
    cell_values.push_back(json::to_value(m));
    const auto p = dichte::cell_world_point(map, i);
    if (!p) return grundlage::fail("Ungültiger Sichtstrahl.");
    std::string support, counter, nearest;
    // Bit k of the mask stands for pose k: a mask of 10 (binary 1010) names poses 1 and 3, if both
    // are partners. The test k < 64 must come first, since shifting a 64-bit value by 64 or more
    // is undefined.
    for (const std::uint64_t k : map.partners)
      if (k < 64 && (m.views >> k & 1)) support += (support.empty() ? "" : " ") + frame_of(k);
    if (work->check && i < work->check->checks.size()) {
      for (const auto& proof : work->check->checks[i])
        if (proof) counter += (counter.empty() ? "" : " ") + frame_of(proof->image);
      if (auto best = best_cell_proof(*work->check, i)) nearest = shortest_text(best->difference);
    }
    const bool inner = i < work->interior.size() && work->interior[i];
    const auto rgb = cell_colour(*work, series, i);
    points += csv_line({std::to_string(i + 1),
                        frame_of(map.reference),
                        shortest_text(c[0]),
                        shortest_text(c[1]),
                        fixed_text((*p)[0], 10),
                        fixed_text((*p)[1], 10),
                        fixed_text((*p)[2], 10),
                        fixed_text(m.z, 10),
                        scale ? shortest_text(m.z * *scale) : std::string(),
                        shortest_text(m.offset_px),
                        shortest_text(m.ncc),
                        support,
                        counter,
                        nearest,
                        inner ? "ja" : "nein",
                        std::to_string(rgb[0]),
                        std::to_string(rgb[1]),
                        std::to_string(rgb[2])});
    // Only interior points with a known scale enter the cloud. The counter must grow with each
    // line added, because the PLY header states the number of vertices.
    if (scale && inner) {
      cloud += fixed_text((*p)[0] * *scale, 9) + ' ' + fixed_text((*p)[1] * *scale, 9) + ' ' +
               fixed_text((*p)[2] * *scale, 9) + ' ' + std::to_string(rgb[0]) + ' ' + std::to_string(rgb[1]) +
               ' ' + std::to_string(rgb[2]) + '\n';
      ++cloud_points;
    }
    // Maps near to 0 and far to 1: with near 2, far 6 and depth 3, t is 0.25, which is the second
    // colour stop. The lower bound on the divisor prevents a division by zero when both limits
    // coincide.
    const auto colour = depth_colour((m.z - map.near) / std::max(map.far - map.near, 1e-12));
    std::copy(colour.begin(), colour.end(), png.rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
    png.rgba[i * 4 + 3] = 255;
  }
  auto png_bytes = plattform::bild::encode_png(png);
  if (!png_bytes) return std::unexpected(png_bytes.error());

  json::Array sources;
  for (const auto k : map.partners) sources.push_back(k);
  const json::Value depth_map = json::Object{
      {"cells", std::move(cell_values)},
      {"frame", json::to_value(map.pose)},
      {"grid", json::Array{map.columns, map.rows}},
      {"lens", json::to_value(map.lens)},
      {"range", json::Array{map.near, map.far}},
      {"settings", json::Object{{"pivot", map.reference}, {"step", map.cell_size}}},
      {"sources", std::move(sources)},
      {"version", 1},
  };
  // Remains null in the JSON when no cross-check was run.
  json::Value check = nullptr;
  if (work->check) {
    json::Array proofs;
    for (const auto& pair : work->check->checks) {
      json::Array two;
      // A missing proof is written as null, so the other proofs of the cell keep their places.
      for (const auto& proof : pair) two.push_back(proof ? json::to_value(*proof) : json::Value(nullptr));
      proofs.push_back(std::move(two));
    }
    check = json::Object{{"counts", json::to_value(work->check->valid)},
                         {"others", json::to_value(work->check->views)},
                         {"proof", std::move(proofs)}};
  }
  json::Array interior;
  for (const bool b : work->interior) interior.push_back(b);
  const json::Value cross = json::Object{{"check", std::move(check)},
                                         {"interior", std::move(interior)},
                                         {"meters", scale ? json::Value(*scale) : json::Value(nullptr)},
                                         {"recipe", json::to_value(work->recipe)},
                                         {"source", r.source}};

  std::string text =
      depth_summary_line(work->recipe, s) + "\nProjektbezug " + r.source + "\nErgebnis " +
      work->recipe.digest +
      "\nProjektionszentrum der ersten Kamera als Ursprung. X nach rechts, Y nach unten und Z nach "
      "vorne. Tiefe ist der positive Z-Wert in der ausgewählten Kamera.\n"
      "RGB aus dem verwendeten Arbeitsbild. Die PNG zeigt die Belegung in Rasterauflösung. In CSV "
      "beginnen Bild und Zelle bei 1. In JSON beginnen pivot, sources, neighbor und die Bits der "
      "Stützmaske bei 0. Die Bildnummern der Kamerabahn verweisen auf die Auswahl.\n";
  text += scale ? fixed_text(*scale, 9) + " m je relativer Einheit aus " +
                      std::to_string(scaled->references) + " Passmaßen. " + std::to_string(scaled->within) +
                      " von " + std::to_string(scaled->controls) + " Kontrollen im Ziel.\n"
                : std::string("Ohne Passmaß bleiben alle Werte relativ.\n");
  text += cloud_points
              ? "Die PLY enthält " + std::to_string(cloud_points) +
                    " Punkte im Flächeninneren in Metern im ersten Kamerasystem. Keine Ausrichtung zum "
                    "Projekt oder zum Lot.\n"
              : std::string(
                    "Für eine PLY werden ein Maßstab und gestützte Flächenpunkte nach der Gegenprobe "
                    "benötigt.\n");
  text +=
      "Die Gegenprobe vergleicht zwei zusätzliche Tiefenkarten auf derselben Kamerabahn. Sie ersetzt "
      "keine unabhängige Messung. Ungeprüfte Arbeitsdaten. Keine Fertigungsfreigabe.\n\n";
  // Reasons that never occurred are listed with 0 as well.
  for (std::size_t k = 0; k < reasons.size(); ++k) {
    const std::string count = std::to_string(reasons[k]);
    // Right-aligns the count to seven places: "42" gets five spaces. Longer counts are printed
    // whole, and the comparison keeps the unsigned subtraction from wrapping around.
    text += std::string(count.size() < 7 ? 7 - count.size() : 0, ' ') + count + "  " +
            std::string(cell_reason_text(static_cast<CellReason>(k))) + "\n";
  }
  // The PLY is built after the loop because its header needs the final vertex count; without any
  // points the file is left out.
  if (cloud_points)
    files->push_back(
        {"Flaechenpunkte.ply",
         "ply\nformat ascii 1.0\ncomment ORTVAL Aufmass\ncomment relative camera coordinates scaled by "
         "references in m\nelement vertex " +
             std::to_string(cloud_points) +
             "\nproperty double x\nproperty double y\nproperty double z\nproperty uchar red\nproperty "
             "uchar green\nproperty uchar blue\nend_header\n" +
             cloud});
  files->push_back({"Tiefenkarte.json", json::write(depth_map)});
  // Copied by iterator range, so zero bytes inside the PNG do not end the string.
  files->push_back({"Tiefenkarte.png", std::string(png_bytes->begin(), png_bytes->end())});
  files->push_back({"Tiefenpunkte.csv", std::move(points)});
  files->push_back({"Luecken.csv", std::move(gaps)});
  files->push_back({"Tiefenkarte.txt", std::move(text)});
  files->push_back({"Gegenprobe.json", json::write(cross)});
  return files;
}

}  // namespace ortval::bildserie
