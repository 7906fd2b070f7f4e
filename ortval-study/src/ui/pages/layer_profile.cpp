/*
 * Turns a build-up's layer thicknesses into horizontal positions and paints the section from them
 * with an ImGui draw list. layer_edges supplies the block edges, and show_layer_profile uses the
 * same edges for blocks, click regions and temperature points, so the curve bends exactly on the
 * layer boundaries. Painting order matters: fill, hatch, outline, strip and texts per layer, then
 * the curve over all blocks. The selection belongs to the caller and is changed in place by a
 * click.
 */
#include "ortval-study/src/ui/pages/layer_profile.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

// Indexed by layer number modulo 4, so a fifth layer repeats the first colour; the colour says
// nothing about the material.
constexpr ImU32 fills[4] = {rgb(231, 188, 155), rgb(184, 216, 212), rgb(217, 222, 230), rgb(240, 219, 168)};
constexpr ImU32 hatch = IM_COL32(0, 0, 0, 42);

// The semi-bold cut, or the default font where none is loaded.
ImFont* semi() {
  return semi_font() ? semi_font() : ImGui::GetFont();
}

ImVec2 text_size(ImFont* font, float size, const std::string& text) {
  return font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
}

std::string with_unit(double v, int decimals, const char* unit) {
  return model::format_decimal(v, decimals) + " " + unit;
}

}  // namespace

// Widths are added up from the left, so each block starts where the previous one ends. Layers of
// 20 and 180 mm between 0 and 400 get widths 40 and 360, hence edges 40 and 400. With a total of 0
// every edge stays at `left`; without layers the result is empty.
std::vector<float> layer_edges(const records::Fabric& fabric, float left, float right) {
  double total = 0;
  for (const records::Layer& l : fabric.layers) total += l.mm;
  std::vector<float> out;
  float x = left;
  for (const records::Layer& l : fabric.layers) {
    const float w = total > 0 ? float(l.mm / total) * (right - left) : 0;
    x += std::max(w, 0.f);
    out.push_back(x);
  }
  return out;
}

void show_layer_profile(ImVec2 min, ImVec2 max, const records::Fabric& fabric, bool italian,
                        std::uint64_t& selected, const std::vector<double>* temperatures) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  const ViewCard card(painter, min, max);
  const float left = min.x + 60, top = min.y + 54, right = max.x - 60, bottom = max.y - 46;
  const float wp = right - left, hp = bottom - top;
  double total = 0;
  for (const records::Layer& l : fabric.layers) total += l.mm;

  ImGui::PushFont(semi_font());
  const float header = min.y + 25 - ImGui::GetTextLineHeight() / 2;
  const char* outside = italian ? "Esterno" : "Außen";
  const char* inside = italian ? "Interno" : "Innen";
  painter->AddText(ImVec2(min.x + 21, header), muted, outside);
  painter->AddText(ImVec2(max.x - 21 - ImGui::CalcTextSize(inside).x, header), muted, inside);
  const std::string thickness = with_unit(total, 1, "mm");
  painter->AddText(
      ImVec2((left + right - ImGui::CalcTextSize(thickness.c_str()).x) / 2, header), ink, thickness.c_str());
  ImGui::PopFont();
  // The margins take 120 px of width and 100 px of height; a smaller rect keeps its heading but
  // gets no plot, which also keeps inverted rectangles out of the code below.
  if (wp <= 0 || hp <= 0) return;

  const std::vector<float> edges = layer_edges(fabric, left, right);
  float x = left;
  for (std::size_t j = 0; j < fabric.layers.size(); ++j) {
    const records::Layer& layer = fabric.layers[j];
    const float w = edges[j] - x;
    const ImVec2 a(x, top), b(x + w, top + hp);
    painter->AddRectFilled(a, b, fills[j % 4], 1);
    // The hatch loops deliberately overshoot the block: the last course, the shifted joints and
    // the ends of the diagonals lie outside it. The clip rect cuts them off and must be popped
    // before the texts below the block are drawn.
    painter->PushClipRect(a, b, true);
    // Above 1000 the hatch is masonry: courses 19 px high with joints every 48 px, odd courses
    // shifted by 24. Otherwise 45° lines are drawn.
    if (layer.density > 1000) {
      for (int k = 0; k <= int(hp / 19); ++k) {
        const float y = top + 19.f * float(k);
        painter->AddLine(ImVec2(x, y), ImVec2(x + w, y), hatch);
        for (int l = 0; l <= int(w / 48); ++l) {
          const float jx = x + 48.f * float(l) + (k % 2 ? 24.f : 0.f);
          painter->AddLine(ImVec2(jx, y), ImVec2(jx, y + 19), hatch);
        }
      }
    } else {
      // A diagonal climbs by w across the block, so the starts run down to hp + w; the last ones
      // are needed to fill the lower right corner.
      for (int l = 0; l <= int((hp + w) / 10); ++l)
        painter->AddLine(ImVec2(x, top + 10.f * float(l)), ImVec2(x + w, top + 10.f * float(l) - w), hatch);
    }
    painter->PopClipRect();

    const std::string name = pick_language(layer.name, italian);
    // A focusable button named for screen readers; a click or its activation selects the layer.
    const bool clicked = w > 0 && interact_region_keyed(a, b, "layer", j, name);
    // Refers to the item submitted last, so nothing may be submitted between the click region and
    // this query. The width test skips layers without a visible block.
    const bool hovered = w > 0 && ImGui::IsItemHovered();
    if (clicked) selected = j;
    if (hovered) hover_card(name + " · " + model::format_decimal(layer.mm, 1) + " mm");
    if (hovered || clicked || selected == j)
      painter->AddRect(ImVec2(a.x + 1, a.y + 1), ImVec2(b.x - 1, b.y - 1), accent, 0, 0, 2);
    else
      painter->AddRect(ImVec2(a.x + 0.5f, a.y + 0.5f), ImVec2(b.x - 0.5f, b.y - 0.5f), muted, 0, 0, 1);
    // The strip covers its share of the plot height, centred: a fraction of 0.15 at 200 px gives a
    // 30 px band. Clamping keeps it inside the block.
    if (fabric.strip && fabric.strip->layer == j) {
      const float h = float(std::clamp(fabric.strip->fraction, 0.0, 1.0)) * hp;
      const float mid = top + hp / 2;
      painter->AddRectFilled(ImVec2(a.x, mid - h / 2), ImVec2(b.x, mid + h / 2), rgb(185, 141, 96));
      painter->AddRect(ImVec2(a.x, mid - h / 2), ImVec2(b.x, mid + h / 2), rgb(134, 94, 58));
    }
    if (w > 40) {
      const std::string mm = with_unit(layer.mm, 1, "mm");
      ImFont* body = ImGui::GetFont();
      const ImVec2 size = text_size(body, 11.5f, mm);
      painter->AddText(
          body, 11.5f, ImVec2(x + w / 2 - size.x / 2, bottom + 19 - size.y / 2), muted, mm.c_str());
    }
    if (hp > 115 && w > 77)
      paint_text_line(painter, ImVec2(x + 8, top + 8), ImVec2(x + w - 8, top + 33), name, semi(), 12, ink);
    x = edges[j];
  }

  if (!temperatures || temperatures->empty()) return;
  // The 4 degrees of margin keep the curve off the edges and the range at 8 or more, so equal
  // temperatures cannot divide by zero. For 20 inside and -10 outside the scale runs from -14 to
  // 24, and 5 lies at half height.
  const double t_min = std::min(fabric.inside, fabric.outside) - 4,
               t_max = std::max(fabric.inside, fabric.outside) + 4;
  std::vector<ImVec2> points;
  // N layers have N + 1 boundaries: the outer face at `left`, then each right edge. The loop below
  // stops at the shorter list.
  std::vector<float> xs = {left};
  xs.insert(xs.end(), edges.begin(), edges.end());
  for (std::size_t k = 0; k < xs.size() && k < temperatures->size(); ++k)
    points.emplace_back(xs[k], bottom - float(((*temperatures)[k] - t_min) / (t_max - t_min)) * hp);
  painter->AddPolyline(points.data(), int(points.size()), IM_COL32_WHITE, 0, 5.5f);
  painter->AddPolyline(points.data(), int(points.size()), accent, 0, 2.5f);
  for (const ImVec2& p : points) {
    painter->AddCircleFilled(p, 4 + 1.7f, IM_COL32_WHITE);
    painter->AddCircleFilled(p, 4, accent);
  }
  auto label = [&](std::size_t k) {
    const ImVec2 p = points[k];
    const std::string text = with_unit((*temperatures)[k], 1, "°C");
    // A label sits above its point unless that is less than 30 px below the plot's top; then it
    // goes underneath.
    const float cy = p.y - top < 30 ? p.y + 19 : p.y - 18;
    painter->AddRectFilled(ImVec2(p.x - 32.5f, cy - 12), ImVec2(p.x + 32.5f, cy + 12), IM_COL32_WHITE, 6);
    const ImVec2 size = text_size(semi(), 11.5f, text);
    painter->AddText(semi(), 11.5f, ImVec2(p.x - size.x / 2, cy - size.y / 2), accent, text.c_str());
  };
  label(0);
  if (points.size() > 1) label(points.size() - 1);
  const std::size_t j = selected;
  // Labels the outer boundary of the selected layer. The end points already have labels, and the
  // distances keep the 65 px wide box off its neighbours.
  if (j > 0 && j + 1 < points.size() && points[j].x < right - 52 && points[j].x - points[j - 1].x > 64)
    label(j);
}

}  // namespace studie::ui
