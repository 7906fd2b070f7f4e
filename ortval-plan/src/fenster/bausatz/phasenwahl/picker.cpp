/*
 * Draws a miniature floor plan as one ImGui item and turns a click on it into an item id. Each
 * frame the map is fitted to the walls anew, used to draw the lines and then inverted for the
 * click, so what is hit matches what is seen. The choice itself stays with the caller, who passes
 * it in and takes back the result.
 */
#include "ortval-plan/src/fenster/bausatz/phasenwahl/picker.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"

namespace ortval::phasenwahl {

namespace {
constexpr float kWidth = 94, kHeight = 62;
bool is_opening(gebaeude::Kind k) {
  return k == gebaeude::Kind::door || k == gebaeude::Kind::window;
}
}  // namespace

std::optional<PickerMap> detail_picker_map(const gebaeude::Items& items, float left, float top) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  bool any = false;
  for (const gebaeude::Item& it : items) {
    if (it.kind != gebaeude::Kind::wall) continue;
    any = true;
    for (const gebaeude::Pt& p : {it.a, it.b})
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  if (!any) return std::nullopt;
  // The margins are 14 points in height and 16 in width, and the tighter direction sets the scale:
  // walls spanning 10 × 8 give min(48 / 8, 78 / 10) = 6. The floor of 0.1 avoids a division by
  // zero for a single straight wall.
  const double v = std::min((kHeight - 14) / std::max(y1 - y0, 0.1), (kWidth - 16) / std::max(x1 - x0, 0.1));
  return PickerMap{v, left + kWidth / 2.0 - (x0 + x1) / 2 * v, top + kHeight / 2.0 - (y0 + y1) / 2 * v};
}

std::optional<std::pair<bool, std::uint32_t>> detail_pick_at(const gebaeude::Items& items,
                                                             const PickerMap& map, float x, float y) {
  // The 4 points are converted to model units, so the reach on screen is the same at any scale.
  const auto hit =
      kern::pick_item(items, (x - map.offset_x) / map.scale, (y - map.offset_y) / map.scale, 4 / map.scale);
  if (!hit) return std::nullopt;
  return std::pair{gebaeude::wall_figures(items, *hit).has_value(), *hit};
}

std::pair<bool, std::uint32_t> pick_detail_object(const gebaeude::Items& items, std::uint32_t chosen) {
  ImGui::InvisibleButton("##detailwahl", ImVec2(kWidth, kHeight));
  const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left), hovered = ImGui::IsItemHovered();
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Both ways out below have to pop this clip rectangle.
  dl->PushClipRect(lo, hi, true);
  dl->AddRectFilled(lo, hi, look::col32(look::pale_grey_blue), 5);
  const std::optional<PickerMap> map = detail_picker_map(items, lo.x, lo.y);
  std::pair<bool, std::uint32_t> out{false, chosen};
  if (!map) {  // without a wall there is nothing to choose from
    dl->PopClipRect();
    return out;
  }
  {
    auto at = [&](gebaeude::Pt p) {
      return ImVec2(float(p.x * map->scale + map->offset_x), float(p.y * map->scale + map->offset_y));
    };
    for (const gebaeude::Item& it : items)
      if (it.kind == gebaeude::Kind::wall) dl->AddLine(at(it.a), at(it.b), look::col32(look::muted), 1.7f);
    for (const gebaeude::Item& it : items)
      if (is_opening(it.kind)) dl->AddLine(at(it.a), at(it.b), look::col32(look::phase_opening), 1.8f);
    const ImU32 teal = look::col32(look::teal);
    // Drawn last to lie on top. It marks the `chosen` passed in, so a new click is highlighted
    // once the caller passes it back.
    for (const gebaeude::Item& it : items) {
      if (it.id != chosen) continue;
      const ImVec2 a = at(it.a), b = at(it.b), mid((a.x + b.x) / 2, (a.y + b.y) / 2);
      dl->AddLine(a, b, teal, 3.2f);
      dl->AddCircleFilled(mid, 5.5f, teal);
      dl->AddCircleFilled(mid, 2.4f, look::col32(look::white));
      break;
    }
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // A click that hits nothing leaves `out` at the old id with the flag false.
    if (clicked && ImGui::IsMousePosValid(&mouse))
      if (auto hit = detail_pick_at(items, *map, mouse.x, mouse.y)) out = *hit;
  }
  dl->PopClipRect();
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImGui::SetTooltip("Wand oder Fenster im Grundriss anklicken");
  }
  return out;
}

}  // namespace ortval::phasenwahl
