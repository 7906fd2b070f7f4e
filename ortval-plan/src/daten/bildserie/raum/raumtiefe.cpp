/*
 * Renders a solved series as JSON and CSV files held in memory. Geometry, points, cameras,
 * observations and rejected pairs are always exported; an adjustment, reference distances and a
 * solved scale each add further files, and the track files come last. Points, visibility entries
 * and sight records share one index, and the tables print it plus one, so a point keeps its number
 * across files. An error at any stage returns no files at all, even if some were already built.
 */
#include "ortval-plan/src/daten/bildserie/raum/raumtiefe.hpp"

#include <algorithm>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"

namespace ortval::bildserie {
namespace raumlage = duzurazoruz::raumlage;
namespace json = grundlage::json;

namespace {

std::string_view reject_text(RejectReason reason) {
  switch (reason) {
    case RejectReason::Behind:
      return "Hinter der Kamera";
    case RejectReason::Angle:
      return "Zu spitzer Schnittwinkel";
    case RejectReason::Projection:
      return "Abweichung im Bild";
    case RejectReason::Inconsistent:
      return "Widersprüchliche Beobachtung";
  }
  return "";
}

// The synthetic flag outranks the laser flag, so a reading with both is labelled synthetic; one
// with neither counts as measured by tape.
std::string_view source_text(const Reading& r) {
  return r.synthetic ? "Synthetische Referenz" : r.laser ? "Laserdistanz" : "Bandmaß";
}

json::Value error_stats(const std::vector<CameraErrorStat>& stats) {
  // The form an adjustment keeps its cameras before it in: [number, count, RMS, P95].
  decltype(raumlage::Adjustment::before) rows;
  // The row type is taken from the adjustment itself, so the figures of the current model are
  // serialised in the same shape as those recorded before it.
  for (const auto& c : stats) rows.emplace_back(c.number, c.count, c.rms, c.p95);
  return json::to_value(rows);
}

bool holds(const std::vector<std::uint64_t>& cameras, std::uint64_t camera) {
  return std::find(cameras.begin(), cameras.end(), camera) != cameras.end();
}

// A missing value becomes an empty cell, which keeps it distinct from a real 0.
std::string optional_text(const std::optional<double>& v) {
  return v ? shortest_text(*v) : std::string();
}

}  // namespace

std::string_view reading_role_text(Purpose purpose) {
  switch (purpose) {
    case Purpose::scale:
      return "Skalierung";
    case Purpose::building:
      return "Kontrolle Gebäude";
    case Purpose::detail:
      return "Kontrolle Detail";
  }
  return "";
}

// The order ranks the findings: a point with both a conflict and only two views is reported as a
// conflict. A small base puts a point into the two-image group even when two_views is not set. The
// texts are literals, so the returned view stays valid.
PointWarning point_warning_class(const Visibility& v) {
  using G = PointWarning::Group;
  if (!v.conflicts.empty()) return {"Sichtkonflikt", G::check, true};
  if (!v.depth_jumps.empty()) return {"Tiefensprung", G::check, true};
  if (v.small_base) return {"Kleine Basis", G::two_images, true};
  if (v.two_views) return {"Zwei Ansichten", G::two_images, true};
  return {"Mehrfach beobachtet", G::many_images, false};
}

std::string_view point_verdict(const Visibility& v) {
  return point_warning_class(v).text;
}

// The quotes keep a semicolon inside one cell. An apostrophe goes in front only if the first
// character is a formula sign, so that a spreadsheet reads text: =A1 becomes "'=A1". An inner
// quote is doubled, and empty text gives a pair of quotes.
std::string quoted_evidence(std::string_view text) {
  std::string out = "\"";
  if (!text.empty() && (text[0] == '-' || text[0] == '=' || text[0] == '+' || text[0] == '@')) out += '\'';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

grundlage::Result<ReportFiles> build_room_depth_files(const Selection& s, const Reconstruction& r,
                                                      const std::vector<Visibility>& visibility) {
  const raumlage::Solution& model = r.model;
  // The loops below index `visibility` by point without checking again, so the sizes must agree
  // here.
  if (visibility.size() != model.points.size()) return grundlage::fail("Sichtprüfung fehlt.");
  // Computed once from the current model and used three times: in the JSON, in the camera table
  // and as the "after" side of the adjustment table.
  const std::vector<CameraErrorStat> stats = raumlage::summarize_camera_errors(model);
  ReportFiles files;

  // One entry per point, in the order of model.points; the entries carry no number, so position is
  // the only link.
  json::Array sight;
  for (const Visibility& v : visibility)
    sight.push_back(json::Object{{"conflict", json::to_value(v.conflicts)},
                                 {"edge", json::to_value(v.depth_jumps)},
                                 {"hidden", json::to_value(v.hidden_in)},
                                 {"narrow", v.small_base},
                                 {"two_view", v.two_views}});
  const json::Value depth = json::Object{{"achsen", "X rechts, Y unten, Z nach vorn in der ersten Kamera"},
                                         {"basis", "Kamera 1 nach Kamera 2"},
                                         {"bildfehler", error_stats(stats)},
                                         {"geometrie", json::to_value(model)},
                                         {"hinweis",
                                          "Relative Kamerakoordinaten. Erste Basis = 1. Metrische Umrechnung "
                                          "gegebenenfalls in Massbelege.json."},
                                         {"quelle", r.source},
                                         {"sicht", std::move(sight)},
                                         {"version", static_cast<std::uint64_t>(r.version)}};
  files.push_back({"Raumtiefe.json", json::write_pretty(depth)});

  std::string points = "Nr;X_rel;Y_rel;Z_rel;Bilder;Winkel_grad;Fehler_max_px;Pruefung\r\n";
  for (std::size_t i = 0; i < model.points.size(); ++i) {
    const raumlage::Track& t = model.points[i];
    // Coordinates use the shortest text that reads back to the same double, while angle and error
    // are rounded to fixed places: 0.5 is written as 0.5 in the first form and as 0.5000000 with
    // seven places.
    points += csv_line({std::to_string(i + 1),
                        shortest_text(t.xyz[0]),
                        shortest_text(t.xyz[1]),
                        shortest_text(t.xyz[2]),
                        std::to_string(t.views.size()),
                        fixed_text(t.angle, 6),
                        fixed_text(t.peak, 7),
                        point_verdict(visibility[i])});
  }
  files.push_back({"Punkte-relativ.csv", std::move(points)});

  std::string cameras = "Bild;Quelle_SHA256;Zeit_ms;Cx_rel;Cy_rel;Cz_rel;Beobachtungen;RMS_px;P95_px\r\n";
  // Figures and poses are paired by position, and the shorter list ends the table.
  for (std::size_t i = 0; i < stats.size() && i < model.poses.size(); ++i) {
    const auto& c = stats[i];
    // Camera numbers start at 1, so number 3 reads frames[2]. A number outside the selection
    // leaves the file and time cells empty; the lower bound matters because 0 - 1 would wrap
    // around.
    const Observation* frame =
        c.number >= 1 && c.number <= s.frames.size() ? &s.frames[c.number - 1] : nullptr;
    const auto& center = model.poses[i].center;
    cameras += csv_line({std::to_string(c.number),
                         frame ? frame->file : std::string(),
                         frame && frame->time_ms ? std::to_string(*frame->time_ms) : std::string(),
                         shortest_text(center[0]),
                         shortest_text(center[1]),
                         shortest_text(center[2]),
                         std::to_string(c.count),
                         fixed_text(c.rms, 7),
                         fixed_text(c.p95, 7)});
  }
  files.push_back({"Kameras-relativ.csv", std::move(cameras)});

  std::string views = "Punkt;Bild;Merkmal;U_px;V_px;Restfehler_px;Tiefensprung;Sichtkonflikt\r\n";
  for (std::size_t i = 0; i < model.points.size(); ++i)
    for (const raumlage::Sight& v : model.points[i].views) {
      // `camera` is an index into the poses, but the table shows the frame number: with poses of
      // frames 1, 3 and 4, camera 1 is written as 3. The two flags are looked up by the index, not
      // by the printed number.
      const std::uint64_t camera = v.camera;
      const std::string number =
          camera < model.poses.size() ? std::to_string(model.poses[camera].frame.number) : "";
      views += csv_line({std::to_string(i + 1),
                         number,
                         std::to_string(v.image.feature),
                         shortest_text(v.image.pixel[0]),
                         shortest_text(v.image.pixel[1]),
                         shortest_text(v.error),
                         holds(visibility[i].depth_jumps, camera) ? "true" : "false",
                         holds(visibility[i].conflicts, camera) ? "true" : "false"});
    }
  files.push_back({"Beobachtungen.csv", std::move(views)});

  std::string rejected = "Von;Bis;Paar;Grund\r\n";
  // Only steps with rejections leave rows; the first and last number of the step are repeated for
  // each rejected pair.
  for (const raumlage::Step& step : model.steps)
    for (const auto& [pair, reason] : step.rejected)
      rejected += csv_line(
          {std::to_string(step.first), std::to_string(step.last), std::to_string(pair), reject_text(reason)});
  files.push_back({"Ausschluesse.csv", std::move(rejected)});

  if (r.adjustment) {
    std::string csv =
        "Bild;Messungen;RMS_vorher_px;RMS_nachher_px;P95_vorher_px;P95_nachher_px;Differenz_RMS_px\r\n";
    const auto& before = r.adjustment->before;
    // The earlier figures come from the adjustment record, the later ones from the current model,
    // matched by position. The difference is after minus before, so an RMS falling from 0.75 to
    // 0.5 gives -0.25, and a negative value means improvement.
    for (std::size_t i = 0; i < before.size() && i < stats.size(); ++i) {
      const auto& [number, count, rms, p95] = before[i];
      csv += csv_line({std::to_string(number),
                       std::to_string(count),
                       shortest_text(rms),
                       shortest_text(stats[i].rms),
                       shortest_text(p95),
                       shortest_text(stats[i].p95),
                       shortest_text(stats[i].rms - rms)});
    }
    files.push_back({"Ausgleich.csv", std::move(csv)});
    auto record = json::write_pretty(*r.adjustment);
    if (!record) return std::unexpected(record.error());
    files.push_back({"Ausgleich.json", std::move(*record)});
  }

  if (!r.measures.empty()) {
    // The scale is solved here from the readings and the current model. If that fails, the whole
    // export fails, because the files that follow rest on this result.
    auto check = solve_image_scale(r.source, model, visibility, r.measures);
    if (!check) return std::unexpected(check.error());
    json::Array readings;
    for (const Reading& m : r.measures) readings.push_back(json::to_value(m));
    const json::Value evidence = json::Object{{"ausgeglichen", r.adjustment.has_value()},
                                              {"hinweis",
                                               "Längen in mm. Maßstab in Metern je relativer Einheit. Lage "
                                               "im ersten Kamerasystem. Keine Fertigungsfreigabe."},
                                              {"pruefung", scale_check_to_json(&*check)},
                                              {"quelle", r.source},
                                              {"strecken", std::move(readings)}};
    files.push_back({"Massbelege.json", json::write_pretty(evidence)});

    std::string lengths =
        "Punkt_A;Punkt_B;Rolle;Quelle;Beleg;Messung_mm;Unsicherheit_mm;Modell_mm;Differenz_mm;Stand\r\n";
    // Row i of the check belongs to reading i. Model length and difference can be absent and then
    // stay empty, while the reading itself is still listed.
    for (std::size_t i = 0; i < r.measures.size() && i < check->rows.size(); ++i) {
      const Reading& m = r.measures[i];
      const ScaleCheckRow& row = check->rows[i];
      lengths += csv_line({std::to_string(m.ends[0]),
                           std::to_string(m.ends[1]),
                           reading_role_text(m.purpose),
                           source_text(m),
                           quoted_evidence(m.evidence),
                           shortest_text(m.mm),
                           shortest_text(m.sigma),
                           optional_text(row.mm),
                           optional_text(row.error),
                           row.status});
    }
    files.push_back({"Bildstrecken.csv", std::move(lengths)});

    // Distances can be present without yielding a scale; the metric file is then left out, while
    // the evidence and distance tables remain.
    if (check->scale) {
      const double scale = *check->scale;
      // Repeated in every row together with the source, so that a single row still names the
      // picture whose camera frame the coordinates use. It is empty for a model without poses.
      const std::string first = model.poses.empty() ? "" : std::to_string(model.poses.front().frame.number);
      std::string metric = "Nr;X_m;Y_m;Z_m;Bilder;Sichtpruefung;Ausgangsbild;Quelle_SHA256\r\n";
      for (std::size_t i = 0; i < model.points.size(); ++i) {
        const auto& p = model.points[i].xyz;
        // One factor applies to all three axes, so origin and directions stay as they are: with a
        // scale of 2.5, the relative point (1, 0, 2) becomes (2.5, 0, 5) metres.
        metric += csv_line({std::to_string(i + 1),
                            shortest_text(p[0] * scale),
                            shortest_text(p[1] * scale),
                            shortest_text(p[2] * scale),
                            std::to_string(model.points[i].views.size()),
                            point_verdict(visibility[i]),
                            first,
                            r.source});
      }
      files.push_back({"Punkte-Meter.csv", std::move(metric)});
    }
  }

  // Built even without an adjustment or distances, and appended after all tables above.
  auto tracks = build_track_files(s, r);
  if (!tracks) return std::unexpected(tracks.error());
  for (auto& f : *tracks) files.push_back(std::move(f));
  return files;
}

}  // namespace ortval::bildserie
