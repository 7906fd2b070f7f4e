#pragma once
// The scale check of a reconstruction against its control distances, the stages of a reconstruction
// (before and after the track refinement and the joint adjustment) each with its errors, and the two track
// files Bildspuren.csv and Kontrollvergleich.json.
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/daten/bildserie/raum/dateien.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"

namespace ortval::bildserie {

using Visibility = duzurazoruz::raumlage::TrackVisibility;

struct ScaleCheckRow {
  std::optional<double> mm;     // the distance in the scaled model
  std::optional<double> error;  // model minus measured, mm
  std::string status;
  bool warning{};
  std::optional<std::string> sight;
  friend bool operator==(const ScaleCheckRow&, const ScaleCheckRow&) = default;
};

struct ScaleCheck {
  std::optional<double> scale;      // metres per model unit
  std::vector<ScaleCheckRow> rows;  // one per reading
  std::uint64_t references{};
  std::uint64_t controls{};
  std::uint64_t within{};
  friend bool operator==(const ScaleCheck&, const ScaleCheck&) = default;
};

struct StageSummary {
  std::string label;  // "Ausgangslage", "Bildspuren", "Ausgleich"
  double rms_px{};
  std::optional<double> p95;                    // of the control differences, mm
  std::variant<ScaleCheck, std::string> check;  // or the text the scale check failed with
};

// The image measures of a reconstruction at its own camera path: the scale check, the P95 of the absolute
// control differences in mm (none without one) and the sight RMS in pixels.
struct ImageMeasureSummary {
  std::optional<double> p95;
  ScaleCheck check;
  double rms_px{};
};

// The scale of a model from the readings that set it and the verdict of every reading; `visibility` is
// one entry per point of the model.
grundlage::Result<ScaleCheck> solve_image_scale(const std::string& source,
                                                const duzurazoruz::raumlage::Solution& model,
                                                const std::vector<Visibility>& visibility,
                                                const std::vector<Reading>& readings);
// Solves the scale with the new distances; only on success they replace the reconstruction's.
grundlage::Result<ScaleCheck> set_image_measures(Reconstruction& reconstruction,
                                                 const std::vector<Visibility>& visibility,
                                                 std::vector<Reading> measures);
// A failing scale check is returned as it is.
grundlage::Result<ImageMeasureSummary> summarize_image_measures(const Reconstruction& reconstruction);
// The image measures of every reconstruction with at least one point, appended to the field book in one go,
// in reconstruction order; on the first failure nothing is appended.
grundlage::Result<void> append_image_measure_observations(std::span<const Reconstruction> reconstructions,
                                                          aufmass::Survey& field_book);
// As summarize_image_measures at another camera path of the reconstruction; a failed check is kept as its
// text.
StageSummary evaluate_stage(const std::string& label, const duzurazoruz::raumlage::Solution& model,
                            const Reconstruction& reconstruction);
// Oldest first; empty without readings or without a refinement or adjustment to compare.
grundlage::Result<std::vector<StageSummary>> reconstruction_stages(const Selection& selection);
// Bildspuren.csv with a track refinement, Kontrollvergleich.json when there are stages.
grundlage::Result<ReportFiles> build_track_files(const Selection& selection,
                                                 const Reconstruction& reconstruction);

grundlage::json::Value scale_check_row_to_json(const ScaleCheckRow& row);
grundlage::json::Value scale_check_to_json(const ScaleCheck* check);
grundlage::json::Value stage_summary_to_json(const StageSummary& stage);

}  // namespace ortval::bildserie
