#pragma once
// The small floor plan of the analysis window: the zones of the chosen storey, its walls, the chosen zone's
// border, the openings (gold where the sun reaches them), the open places, and on the sun tab the north and
// shadow arrows. A press selects the zone whose centre lies nearest.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "ortval-plan/src/zustand/analyse/fenster/fenster.hpp"

namespace ortval::analyse {

using Rgb = std::array<std::uint8_t, 3>;

struct PlanStroke {
  ImVec2 a, b;
  float width{};
  Rgb rgb{};
};
struct PlanFill {
  ImVec2 a, b, c;
  Rgb rgb{};
};
struct PlanLabel {
  ImVec2 center;
  std::string text;
  float size{};
  bool semi{};
  Rgb rgb{};
};

// Everything the view paints over its background, in paint order within each list.
struct AnalysisPlanDrawing {
  float scale{};  // px per metre; 0 when nothing was fitted
  ImVec2 box_center{};
  ImVec2 view_center{};
  std::vector<PlanFill> fills;
  std::vector<PlanLabel> labels;  // the zones' volumes, then the arrow's "N" or the empty storey's text
  std::size_t zone_labels{};      // the volume labels come first and lie under the walls
  std::vector<PlanStroke> lines;  // walls, zone border, openings, then the arrows
  std::size_t arrows_from{};      // the first arrow line; the arrows lie over the gap marks
  std::vector<ImVec2> gaps;
  std::optional<ImVec2> shadow_dot;
  bool empty_storey{};
};

// The drawing for a view at `origin` of `size` px; nothing without a project copy.
AnalysisPlanDrawing layout_analysis_plan(const AnalysisWindow& window, ImVec2 origin, ImVec2 size);

// The zone of the chosen storey whose centre maps nearest to `pointer`, the earlier one on a tie.
std::optional<std::size_t> pick_analysis_zone(const AnalysisWindow& window,
                                              const AnalysisPlanDrawing& drawing, ImVec2 pointer);

// Allocates the full available width × `height` and paints; a press or drag selects a zone.
void paint_analysis_plan(AnalysisWindow& window, float height);

}  // namespace ortval::analyse
