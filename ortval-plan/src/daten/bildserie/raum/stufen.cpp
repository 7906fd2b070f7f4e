/*
 * Judges the readings of a reconstruction against a camera path and turns the verdicts into
 * summaries, stage comparisons, field book observations, JSON and report files. summarize_at is
 * the shared core: it takes the model apart from the reconstruction, so the same source and
 * readings can be judged at the saved path or at an earlier one. reconstruction_stages starts from
 * the saved model and walks backwards through the refinements, and build_track_files writes its
 * result next to a CSV of the changed observations. Failures travel as Result errors, except in
 * evaluate_stage, which keeps them as text inside the stage.
 */
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/src/raumlage_spur/spur.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"

namespace ortval::bildserie {
namespace raumlage = duzurazoruz::raumlage;
namespace json = grundlage::json;

grundlage::Result<ScaleCheck> solve_image_scale(const std::string& source, const raumlage::Solution& model,
                                                const std::vector<Visibility>& visibility,
                                                const std::vector<Reading>& readings) {
  auto solved = aufmass::solve_image_scale(
      source, aufmass::space_points(model), aufmass::point_sights(visibility), readings);
  if (!solved) return std::unexpected(solved.error());
  ScaleCheck out;
  // Without a factor the scale stays empty and becomes null in the JSON, so callers can tell "no
  // scale" from a number.
  if (solved->has_factor) out.scale = solved->factor;
  for (const aufmass::ImageMeasureLine& line : solved->lines) {
    ScaleCheckRow row;
    // Both values are set together or not at all; summarize_at relies on this when it takes a
    // present error as the sign of a usable row.
    if (line.has_model) row.mm = line.model_mm, row.error = line.difference_mm;
    row.status = line.status;
    row.warning = line.attention;
    if (!line.sight.empty()) {
      std::string joined;
      // Several texts end up in one string, so "A" and "B" give "A / B"; with an empty list the
      // optional stays unset.
      for (const auto& w : line.sight) joined += (joined.empty() ? "" : " / ") + w;
      row.sight = std::move(joined);
    }
    out.rows.push_back(std::move(row));
  }
  out.references = solved->scalings;
  out.controls = solved->controls;
  out.within = solved->in_target;
  return out;
}

namespace {

grundlage::Result<ImageMeasureSummary> summarize_at(const raumlage::Solution& model,
                                                    const Reconstruction& r) {
  // Visibility is evaluated anew from the model passed in, because it must hold one entry per
  // point of exactly that model, which may be an earlier stage than r.model.
  auto check = solve_image_scale(r.source, model, raumlage::evaluate_visibility(model), r.measures);
  if (!check) return std::unexpected(check.error());
  ImageMeasureSummary summary{std::nullopt, std::move(*check), raumlage::sight_rms(model)};
  std::vector<double> differences;
  // Rows and readings belong together by index, and the loop stops at the shorter list. Readings
  // that set the scale are left out, since they would judge the scale by its own input.
  for (std::size_t i = 0; i < summary.check.rows.size() && i < r.measures.size(); ++i)
    if (r.measures[i].purpose != Purpose::scale && summary.check.rows[i].error)
      differences.push_back(std::abs(*summary.check.rows[i].error));
  if (!differences.empty()) {
    std::sort(differences.begin(), differences.end());
    // Nearest rank ⌈0.95·n⌉ counted from 1, in integers so that no rounding moves it.
    const std::size_t rank = (95 * differences.size() + 99) / 100;
    // One difference gives rank (95 + 99) / 100 = 1, twenty give 1999 / 100 = 19, the second
    // largest. The list is not empty here, so rank is at least 1 and the subtraction cannot wrap.
    summary.p95 = differences[rank - 1];
  }
  return summary;
}

}  // namespace

grundlage::Result<ImageMeasureSummary> summarize_image_measures(const Reconstruction& r) {
  return summarize_at(r.model, r);
}

grundlage::Result<void> append_image_measure_observations(std::span<const Reconstruction> reconstructions,
                                                          aufmass::Survey& field_book) {
  std::vector<std::vector<aufmass::SurveyObservation>> lists;
  for (const Reconstruction& r : reconstructions) {
    if (r.model.points.empty()) continue;
    auto observations = aufmass::image_measure_observations(r);
    if (!observations) return std::unexpected(observations.error());
    lists.push_back(std::move(*observations));
  }
  // The field book is first touched here, after the lists of all reconstructions were built, so an
  // error in the loop leaves it as it was.
  return aufmass::append_observation_lists(field_book, lists);
}

StageSummary evaluate_stage(const std::string& label, const raumlage::Solution& model,
                            const Reconstruction& r) {
  auto summary = summarize_at(model, r);
  // The summary is lost on failure, so the sight RMS is computed again directly from the model; a
  // stage thus has its pixel error even when no scale could be solved.
  if (!summary) return {label, raumlage::sight_rms(model), std::nullopt, summary.error().text};
  return {label, summary->rms_px, summary->p95, std::move(summary->check)};
}

grundlage::Result<std::vector<StageSummary>> reconstruction_stages(const Selection& s) {
  if (!s.depth) return grundlage::fail("Geometrie fehlt.");
  const Reconstruction& r = *s.depth;
  std::vector<StageSummary> stages;
  // Leaves before the tracks are built, because without readings or a step to undo there is
  // nothing to compare.
  if (r.measures.empty() || (!r.adjustment && !r.tracking)) return stages;
  auto tracks = build_image_tracks(s);
  if (!tracks) return std::unexpected(tracks.error());
  // The undo steps work on this copy; the saved model stays unchanged.
  raumlage::Solution model = r.model;
  if (r.adjustment) {
    // A stage must be evaluated before its step is undone: at this point the model still holds the
    // state after the adjustment.
    stages.push_back(evaluate_stage("Ausgleich", model, r));
    auto used = tracks_for_adjustment(s, r, *tracks);
    if (!used) return std::unexpected(used.error());
    // The adjustment comes off first, so the undo of the track refinement below starts from the
    // path as it was before the adjustment.
    auto before = raumlage::undo_adjustment(*r.adjustment, model, *used);
    if (!before) return std::unexpected(before.error());
    model = std::move(*before);
  }
  if (r.tracking) {
    stages.push_back(evaluate_stage("Bildspuren", model, r));
    auto before = raumlage::undo_track_refinement(*r.tracking, model, *tracks, tracks->size());
    if (!before) return std::unexpected(before.error());
    model = std::move(*before);
  }
  stages.push_back(evaluate_stage("Ausgangslage", model, r));
  // Stages were collected newest first. With both steps the result reads Ausgangslage, Bildspuren,
  // Ausgleich; with the adjustment alone it is Ausgangslage, Ausgleich.
  std::reverse(stages.begin(), stages.end());
  return stages;
}

// The CSV is built from r but the stages from s.depth, so r should be the selection's own
// reconstruction. Without s.depth the call fails.
grundlage::Result<ReportFiles> build_track_files(const Selection& s, const Reconstruction& r) {
  ReportFiles files;
  if (r.tracking) {
    auto tracks = build_image_tracks(s);
    if (!tracks) return std::unexpected(tracks.error());
    // Each link's pixels in its later image by feature; of equal features the later pair counts.
    std::vector<std::map<std::uint32_t, raumlage::Vec2>> by_feature(tracks->size());
    for (std::size_t k = 0; k < tracks->size(); ++k)
      for (const TrackPair& tie : (*tracks)[k].ties) by_feature[k][tie.b.feature] = tie.b.pixel;
    std::string csv = "Punkt;Bild;Merkmal;U_vorher_px;V_vorher_px;U_neu_px;V_neu_px;Versatz_px\r\n";
    for (const raumlage::Relink& change : r.tracking->changes) {
      const auto feature = change.observation.feature;
      // Camera c is the later image of link c - 1, so camera 3 is looked up in by_feature[2].
      // Camera 0 has no earlier link, and its test must stand before the subtraction.
      if (change.camera == 0 || change.camera - 1 >= by_feature.size() ||
          change.camera >= r.model.poses.size())
        return grundlage::fail("Bildbeleg fehlt.");
      const auto found = by_feature[change.camera - 1].find(feature);
      if (found == by_feature[change.camera - 1].end()) return grundlage::fail("Bildbeleg fehlt.");
      const raumlage::Vec2& old = found->second;
      const raumlage::Vec2& now = change.observation.pixel;
      // Points are numbered from 1 in the CSV. The last column is the straight-line shift: 3 px
      // across and 4 px down give 5.
      csv += csv_line({std::to_string(change.point + 1),
                       std::to_string(r.model.poses[change.camera].frame.number),
                       std::to_string(feature),
                       shortest_text(old[0]),
                       shortest_text(old[1]),
                       shortest_text(now[0]),
                       shortest_text(now[1]),
                       shortest_text(std::hypot(now[0] - old[0], now[1] - old[1]))});
    }
    files.push_back({"Bildspuren.csv", std::move(csv)});
  }
  auto stages = reconstruction_stages(s);
  if (!stages) return std::unexpected(stages.error());
  if (!stages->empty()) {
    json::Array list;
    for (const StageSummary& stage : *stages) list.push_back(stage_summary_to_json(stage));
    files.push_back({"Kontrollvergleich.json", json::write_pretty(json::Value(std::move(list)))});
  }
  return files;
}

namespace {
json::Value number_or_null(const std::optional<double>& v) {
  return v ? json::Value(*v) : json::Value(nullptr);
}
}  // namespace

json::Value scale_check_row_to_json(const ScaleCheckRow& row) {
  json::Object o{{"error", number_or_null(row.error)},
                 {"mm", number_or_null(row.mm)},
                 {"status", row.status},
                 {"warning", row.warning}};
  // A missing sight drops the key altogether, whereas missing distances are written as null.
  if (row.sight) o.emplace("sight", *row.sight);
  return o;
}

json::Value scale_check_to_json(const ScaleCheck* check) {
  if (!check) return nullptr;
  json::Array rows;
  for (const ScaleCheckRow& row : check->rows) rows.push_back(scale_check_row_to_json(row));
  return json::Object{{"controls", check->controls},
                      {"references", check->references},
                      {"rows", std::move(rows)},
                      {"scale", number_or_null(check->scale)},
                      {"within", check->within}};
}

json::Value stage_summary_to_json(const StageSummary& stage) {
  const auto* check = std::get_if<ScaleCheck>(&stage.check);
  const auto* hint = std::get_if<std::string>(&stage.check);
  // The variant holds either a check or a text, so exactly one of "auswertung" and "hinweis" is
  // not null.
  return json::Object{{"auswertung", scale_check_to_json(check)},
                      {"hinweis", hint ? json::Value(*hint) : json::Value(nullptr)},
                      {"p95_absolut_mm", number_or_null(stage.p95)},
                      {"rms_px", stage.rms_px},
                      {"stand", stage.label}};
}

grundlage::Result<ScaleCheck> set_image_measures(Reconstruction& r, const std::vector<Visibility>& visibility,
                                                 std::vector<Reading> measures) {
  auto solved = solve_image_scale(r.source, r.model, visibility, measures);
  if (!solved) return solved;
  // The readings may be moved only now, after the solver has read them. They are not part of
  // camera_path_fingerprint, so a stored depth recipe still matches afterwards.
  r.measures = std::move(measures);
  return solved;
}

}  // namespace ortval::bildserie
