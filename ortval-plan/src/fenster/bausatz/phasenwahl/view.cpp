/*
 * Lays out the rows of a phase comparison as line segments, draws them and resolves the pointer
 * against the same segments. The selection lives in the caller's PhaseViewState as a row token;
 * hover and click go back in the response. Drawing comes before the click is handled, so a new
 * selection is coloured from the next frame on.
 */
#include "ortval-plan/src/fenster/bausatz/phasenwahl/view.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace ortval::phasenwahl {

PlanRgb phase_colour(std::uint8_t phase) {
  switch (phase) {
    case 1:
      return look::rgb_as<PlanRgb>(look::warning_red);
    case 2:
      return look::rgb_as<PlanRgb>(look::teal);
    default:
      return look::rgb_as<PlanRgb>(look::text_navy);
  }
}

// Selection wins over fading, and fading over the phase colour. Rows of phase 0 fade only while
// another phase is viewed.
PlanRgb phase_segment_colour(const phasen::PhaseRow& row, std::uint8_t view_phase,
                             const std::optional<std::string>& selected) {
  if (selected && row.token == *selected) return kPhaseSelected;
  if (view_phase != 0 && row.phase == 0) return kPhaseFaded;
  return phase_colour(row.phase);
}

std::optional<std::size_t> nearest_phase_segment(const std::vector<phasen::PlanEntry>& segments,
                                                 PlanPointer p) {
  std::optional<std::size_t> found;
  // The reach is 12 points, inclusive. With `<=` the later of two equally near segments wins, the
  // one drawn on top.
  float best = 12;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const phasen::PlanEntry& s = segments[i];
    const float dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    // Projects the pointer onto the segment and clamps to its ends. For (0, 0) to (100, 0) and a
    // pointer at (110, 5), t is cut from 1.1 to 1 and the distance is about 11.2, still a hit. The
    // floor of 0.001 lets a segment without length act as a point.
    const float t =
        std::clamp(((p.x - s.x1) * dx + (p.y - s.y1) * dy) / std::max(dx * dx + dy * dy, 0.001f), 0.0f, 1.0f);
    const float d = std::hypot(p.x - (s.x1 + t * dx), p.y - (s.y1 + t * dy));
    if (d <= best) best = d, found = i;
  }
  return found;
}

namespace {

ImU32 colour(PlanRgb c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

void dashed_line(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 c, float width, float dash, float gap) {
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  if (len <= 0) return;
  const float ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
  for (float s = 0; s < len; s += dash + gap) {
    // The last dash is cut at the end point: a length of 16 with dash 4 and gap 3 gives 0–4, 7–11
    // and 14–16.
    const float e = std::min(s + dash, len);
    dl->AddLine({a.x + ux * s, a.y + uy * s}, {a.x + ux * e, a.y + uy * e}, c, width);
  }
}

}  // namespace

PhasePlanResponse show_phase_plan(const phasen::PhaseComparison& comparison, PhaseViewState& view,
                                  std::uint8_t phase, float height) {
  PhasePlanResponse out;
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  ImGui::InvisibleButton("##phasenplan", ImVec2(width, std::max(height, 1.0f)));
  out.clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
  out.hovered = ImGui::IsItemHovered();
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(lo, hi, true);
  dl->AddRectFilled(lo, hi, colour(kPhaseSheet), 6);

  // The frame is in screen coordinates, 8 points inside the item, so the segments can be drawn and
  // compared with the mouse directly.
  const std::vector<phasen::PlanEntry> segments = phasen::layout_phase_plan(
      comparison.rows, view.storey, phase, phasen::DrawingFrame{lo.x + 8, lo.y + 8, hi.x - 8, hi.y - 8});
  for (const phasen::PlanEntry& e : segments) {
    const phasen::PhaseRow& row = comparison.rows[e.row];
    const ImU32 c = colour(phase_segment_colour(row, phase, view.selected));
    const ImVec2 a(e.x1, e.y1), b(e.x2, e.y2);
    // A segment without length would be invisible as a line, so it becomes a dot.
    if (e.x1 == e.x2 && e.y1 == e.y2) {
      dl->AddCircleFilled(a, 5, c);
    } else if (row.wall_work) {
      dashed_line(dl, a, b, c, 2, 4, 3);
    } else {
      // The wide white stroke covers what was drawn there before, so the opening stands out as a
      // gap.
      if (row.item.kind == gebaeude::Kind::door || row.item.kind == gebaeude::Kind::window)
        dl->AddLine(a, b, look::col32(look::white), 11);
      dl->AddLine(a, b, c, e.width);
    }
  }
  std::optional<std::size_t> near;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  if (out.hovered && ImGui::IsMousePosValid(&mouse))
    near = nearest_phase_segment(segments, {mouse.x, mouse.y});
  if (near) out.hovered_row = segments[*near].row;
  // A click on empty paper clears the selection.
  if (out.clicked) {
    if (near)
      view.selected = comparison.rows[segments[*near].row].token;
    else
      view.selected.reset();
  }
  dl->AddText(
      ImGui::GetFont(), 14, {lo.x + 12, lo.y + 10}, colour(phase_colour(phase)), phasen::phase_name(phase));
  dl->PopClipRect();
  return out;
}

}  // namespace ortval::phasenwahl
