#pragma once
// The measure control of the series window: putting new distances into a reconstruction with its scale
// solved again, the one-line scale status with its colour, the stages of the measure control and the
// per-image errors before and after an adjustment as table cells with their worsening marks, and the
// drawing of both.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/zeile.hpp"
#include "ortval-plan/src/zustand/bildserie/dialog/massstab.hpp"

namespace ortval::bildserie {

using Tone = CheckLine::Tone;

// Per image: number, points seen, RMS px, P95 px (the form an adjustment keeps its cameras before it in).
using ImageResidualRow = std::tuple<std::uint32_t, std::uint64_t, double, double>;

struct TableCell {
  TableCell(std::string text, Tone tone = Tone::grey, bool semibold = false, std::string hover = {})
      : text(std::move(text)), tone(tone), semibold(semibold), hover(std::move(hover)) {}
  std::string text;
  Tone tone{Tone::grey};
  bool semibold{};
  std::string hover;
  friend bool operator==(const TableCell&, const TableCell&) = default;
};
using TableRow = std::vector<TableCell>;

std::string format_scale_status(const ScaleState& scale);
Tone scale_status_tone(const ScaleState& scale);

// Header row first.
std::vector<TableRow> control_stage_rows(const std::vector<ControlStage>& stages);
std::vector<TableRow> image_residual_rows(const std::vector<ImageResidualRow>& before,
                                          const std::vector<ImageResidualRow>& now);

// The current solution's rows of the per-image table.
std::vector<ImageResidualRow> current_image_rows(const duzurazoruz::raumlage::Solution& model);
// The overview of the adjustment page: refinement, control comparison, where the adjustment stands with
// the per-image table, and the distances with the scale status and each reading's verdict.
// The head of the adjusted overview: "RMS {first} → {now} px" and "{steps} Schritte · {points} Punkte".
void show_adjustment_summary(std::vector<CheckLine>& out, const Adjustment& adjustment,
                             const duzurazoruz::raumlage::Solution& model);
std::vector<CheckLine> scale_overview_lines(const Selection& series, const MeasureState& state);
std::vector<CheckLine> scale_overview_lines(const Reconstruction& reconstruction, const MeasureState& state);

// A panel text in its tone, semibold or regular, at `size` px.
void draw_panel_text(const std::string& text, Tone tone, bool semibold, float size);
// A wrapped line of a panel at its size and tone.
void show_check_line(const CheckLine& line);
// A line of the overview, or the table it stands for.
void show_overview_line(const Reconstruction& reconstruction, const MeasureState& state,
                        const CheckLine& line);
void scale_status_label(const ScaleState& scale);
void show_control_stage_table(const std::vector<ControlStage>& stages);
void show_image_residual_table(const std::vector<ImageResidualRow>& before,
                               const std::vector<ImageResidualRow>& now);
void show_control_comparison(const MeasureState& state);

}  // namespace ortval::bildserie
