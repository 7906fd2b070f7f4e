#include "ortval-plan/src/fenster/tafeln/flaeche/auswahl/auswahl_malen.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/pfeil/pfeil.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/tafeln/flaeche/auswahl/auswahl.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"

namespace ortval::flaeche {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

constexpr ImU32 teal = look::col32(look::teal);
constexpr ImU32 blue = look::col32(look::selection_blue);
constexpr ImU32 red = look::col32(look::warning_red);
constexpr ImU32 muted = look::col32(look::muted);
constexpr ImU32 navy = look::col32(look::selection_navy);

ImVec2 at(const GestureFrame& f, gebaeude::Pt p) {
  return ImVec2(float(f.origin_x + p.x * f.zoom), float(f.origin_y + p.y * f.zoom));
}

// Dash 5, gap 4 points.
void dashed_line(ImDrawList* p, ImVec2 a, ImVec2 b, ImU32 colour, float width) {
  float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (!(len > 0.01f) || len > 1e6f) return;
  float ux = dx / len, uy = dy / len;
  for (float s = 0; s < len; s += 9) {
    float e = std::min(s + 5, len);
    p->AddLine(ImVec2(a.x + ux * s, a.y + uy * s), ImVec2(a.x + ux * e, a.y + uy * e), colour, width);
  }
}

void paint_window(ImDrawList* p, const app::EditorState& s, const GestureFrame& f,
                  const app::SelectionWindow& w) {
  const bool whole = w.current.x >= w.start.x;
  const ImU32 colour = whole ? teal : blue;
  ImVec2 a = at(f, w.start), b = at(f, w.current);
  ImVec2 lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
  p->AddRectFilled(lo, hi, (colour & 0x00FFFFFF) | (ImU32(26) << IM_COL32_A_SHIFT));
  if (whole) {
    p->AddRect(lo, hi, colour, 0, 0, 1.3f);
  } else {
    const ImVec2 corners[4] = {lo, ImVec2(hi.x, lo.y), hi, ImVec2(lo.x, hi.y)};
    for (int i = 0; i < 4; ++i) dashed_line(p, corners[i], corners[(i + 1) % 4], colour, 1.3f);
  }
  plan::paint_label_box(p, f.field, b.x + 12, b.y + 10, selection_window_label(s), colour);
}

void paint_ghost(ImDrawList* p, const GestureFrame& f, const Item& it, gebaeude::Pt shift, ImU32 colour) {
  gebaeude::Pt a{it.a.x + shift.x, it.a.y + shift.y}, b{it.b.x + shift.x, it.b.y + shift.y};
  if (it.kind == Kind::light || it.kind == Kind::air) {
    p->AddCircle(at(f, a), 7, colour, 0, 1.55f);
  } else if (it.kind == Kind::circle) {
    p->AddCircle(at(f, a), float(std::hypot(b.x - a.x, b.y - a.y) * f.zoom), colour, 0, 1.55f);
  } else {
    p->AddLine(at(f, a), at(f, b), colour, 1.55f);
  }
}

void paint_offset(ImDrawList* p, const app::EditorState& s, const GestureFrame& f) {
  const app::OffsetInput& o = s.project_view.plan_interaction.offset;
  const bool failed = f.offset_preview_failed;
  const gebaeude::Pt shift{o.dx, o.dy};
  const auto ids = gruppe::expand_group_selection(s.document.items, s.project_view.plan_interaction.selected);
  const Item* first = nullptr;
  for (const Item& it : s.document.items)
    if (ids.contains(it.id)) {
      if (!first) first = &it;
      if (std::hypot(o.dx, o.dy) < 1e-8 || (o.copy && !failed)) continue;
      if (failed)
        paint_ghost(p, f, it, shift, red);
      else
        paint_ghost(p, f, it, {0, 0}, muted);
    }

  const bool following = o.state == app::OffsetInput::State::following;
  std::optional<gebaeude::Pt> reference = following ? std::optional(o.start) : std::nullopt;
  if (!following && first) reference = first->a;
  if (reference) {
    ImVec2 a = at(f, *reference), b = at(f, {reference->x + o.dx, reference->y + o.dy});
    float len = std::hypot(b.x - a.x, b.y - a.y);
    if (len > 8 && len < 4 * f.field.width()) {
      const ImU32 colour = failed ? red : teal;
      dashed_line(p, a, b, colour, 1.3f);
      pfeil::paint_offset_arrow(p, b.x, b.y, b.x - a.x, b.y - a.y, 17, colour);
    }
  }

  if (o.pick_in_plan && f.pointer) {
    ImVec2 q = at(f, *f.pointer);
    p->AddCircleFilled(q, 4.5f, look::col32(look::white));
    p->AddCircle(q, 4.5f, teal, 0, 1.7f);
    plan::paint_label_box(p, f.field, q.x + 13, q.y + 12, offset_pointer_label(s.project_view), teal);
  }
  const bool shows_failure = failed && std::hypot(o.dx, o.dy) >= 1e-8;
  plan::paint_label_box(p,
                        f.field,
                        f.field.min_x + 12,
                        f.field.min_y + 12,
                        offset_summary_label(s.project_view, failed),
                        shows_failure ? red : navy);
}

}  // namespace

void paint_selection_gestures(ImDrawList* p, const app::EditorState& s, const GestureFrame& f) {
  if (s.project_view.open_proposal) return;
  if (const auto& w = s.project_view.plan_interaction.window) paint_window(p, s, f, *w);
  if (s.project_view.plan_interaction.offset.active()) paint_offset(p, s, f);
  if (s.project_view.placement && f.pointer) {
    ImVec2 q = at(f, *f.pointer);
    const bool refused = std::holds_alternative<std::string>(s.project_view.placement->result);
    std::string text = element_drag_label(s, f.snap_label);
    if (!text.empty()) plan::paint_label_box(p, f.field, q.x + 14, q.y + 16, text, refused ? red : teal);
  }
}

}  // namespace ortval::flaeche
