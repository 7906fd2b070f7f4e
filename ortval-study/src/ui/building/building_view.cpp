/*
 * Draws the active case and finds the object under the pointer in the same pass, so picking uses
 * exactly the geometry on screen. Drag, double click and wheel change the view first; then the
 * extents of the model give the scale or projection that the drawing steps share. The object hit
 * is returned on a click only, and the study itself is not changed here. The highlighted selection
 * comes from the view, so a pick shows once the caller has applied it.
 */
#include "ortval-study/src/ui/building/building_view.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/building/model_view.hpp"
#include "ortval-study/src/ui/building/polygon.hpp"
#include "ortval-study/src/ui/style/style.hpp"

namespace studie::ui {

using study::BuildingPick;
using study::ViewMode;

namespace {

constexpr ImU32 zone_palette[] = {IM_COL32(240, 230, 206, 255),
                                  IM_COL32(208, 227, 240, 255),
                                  IM_COL32(205, 228, 209, 255),
                                  IM_COL32(223, 223, 248, 255),
                                  IM_COL32(239, 215, 196, 255)};
constexpr ImU32 zone_active = IM_COL32(185, 234, 240, 255);
constexpr ImU32 wall_colour = IM_COL32(54, 73, 89, 255);
constexpr ImU32 gap_selected = IM_COL32(114, 222, 235, 255);
constexpr ImU32 glass_colour = IM_COL32(113, 169, 186, 255);
constexpr ImU32 white = IM_COL32(255, 255, 255, 255);

// Falls back to ImGui's current font, so callers can use the result without a null check.
ImFont* semi() {
  ImFont* f = semi_font();
  return f ? f : ImGui::GetFont();
}

void centred_text(ImDrawList* painter, ImFont* font, float size, ImVec2 centre, ImU32 colour,
                  std::string_view text) {
  // Both ends of the text are passed because a string_view need not end in a null character.
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
  painter->AddText(font,
                   size,
                   ImVec2(centre.x - extent.x / 2, centre.y - extent.y / 2),
                   colour,
                   text.data(),
                   text.data() + text.size());
}

// On the segment's band: along it between the ends, across it within the limit; the ends' caps do not count.
bool on_band(ImVec2 a, ImVec2 b, ImVec2 p, float limit) {
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  // For a segment without length u stays zero, so t is 0 and the test becomes the distance from a.
  const ImVec2 u = len > 0 ? ImVec2((b.x - a.x) / len, (b.y - a.y) / len) : ImVec2(b.x - a.x, b.y - a.y);
  const float t = u.x * (p.x - a.x) + u.y * (p.y - a.y);
  // Written as a negation so that a NaN is refused too.
  if (!(t >= 0 && t <= len)) return false;
  return std::hypot(p.x - a.x - t * u.x, p.y - a.y - t * u.y) <= limit;
}

struct Hover {
  BuildingPick pick;
};

// Zones are painted first, then each wall with its openings on top. The pick follows the same
// order: a wall hit replaces the zone, and an opening replaces its own wall.
void draw_plan(ImDrawList* painter, ImVec2 min, ImVec2 max, const records::Study& s, const records::Model& m,
               const study::VolumeView& view, const ModelExtents& e, ImVec2 pointer, Hover& hover) {
  const double scale = plan_scale(e, min, max, view.zoom);
  const bool it = s.lang == records::Lang::it;
  for (std::size_t k = 0; k < m.zones.size(); ++k) {
    const records::Zone& z = m.zones[k];
    if (static_cast<std::int64_t>(z.floor) != view.floor) continue;
    const auto outline = zone_outline(z);
    const std::vector<ImVec2> screen = project_plan_points(outline, e, scale, min, max);
    const bool hovered = point_in_outline(std::span<const ImVec2>(screen), pointer.x, pointer.y);
    // k counts the zones of all storeys, as the study's active zone does, so the pick needs no
    // conversion.
    if (hovered) hover.pick = {study::pick_zone, 0, k};
    // The hovered zone looks like the active one in both plan modes. The palette repeats after
    // five zones: zone 7 takes entry 2.
    const ImU32 fill = hovered || k == s.zone         ? zone_active
                       : view.mode == ViewMode::zones ? zone_palette[k % 5]
                                                      : white;
    fill_polygon(painter, screen, fill);

    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const records::Pt& p : outline) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Projection turns y over, so the corner with the largest y comes first and becomes the top
    // left of the box on screen.
    const records::Pt corners[] = {{x0, y1}, {x1, y0}};
    const auto box = project_plan_points(corners, e, scale, min, max);
    const records::Pt label[] = {label_point(z)};
    const auto start = project_plan_points(label, e, scale, min, max);
    const auto [spot, score] = find_label_spot(screen, box[0], box[1], start[0]);

    const std::string name = it ? room_words_it(z.name) : z.name;
    ImFont* font = semi();
    const float name_width = font->CalcTextSizeA(12.5f, FLT_MAX, 0, name.c_str()).x;
    // The score is read as the free half width in pixels around the spot: at 40 a name may be up
    // to 72 wide. Small scales and rooms under 7 m² get the short name in any case.
    const std::string text =
        scale >= 38 && z.area >= 7 && name_width <= 2 * score - 8 ? name : short_zone_name(name);
    // From 26 up there is height for name and area; above 12 only the name is drawn, and at 12 or
    // less nothing.
    if (score >= 26) {
      centred_text(painter, font, 12.5f, ImVec2(spot.x, spot.y - 9), view_ink, text);
      centred_text(painter,
                   ImGui::GetFont(),
                   12.0f,
                   ImVec2(spot.x, spot.y + 10),
                   view_slate,
                   model::format_decimal(z.area, 2) + " m²");
    } else if (score > 12) {
      centred_text(painter, font, 11.0f, spot, view_ink, text);
    }
  }

  for (const records::Face& f : m.faces) {
    // A face belongs to the storey of its from zone. The range check must come first, as it guards
    // the indexing.
    if (f.from >= m.zones.size() || static_cast<std::int64_t>(m.zones[f.from].floor) != view.floor) continue;
    const records::Pt ends[] = {f.a, f.b};
    const auto ab = project_plan_points(ends, e, scale, min, max);
    // Thin walls still get 4 pixels. A 0.3 m wall at 50 pixels per metre is 15 wide, and its limit
    // of 13.25 from the axis lets the pointer hit it slightly outside its edge.
    const float w = std::max(static_cast<float>(f.thickness * scale), 4.0f);
    const float limit = 0.75f * w + 2;
    if (on_band(ab[0], ab[1], pointer, limit))
      hover.pick = {study::pick_wall, static_cast<std::int32_t>(f.wall), 0};
    const bool wall_selected =
        view.selection.kind == study::pick_wall && view.selection.id == static_cast<std::int32_t>(f.wall);
    painter->AddLine(ab[0], ab[1], wall_selected ? view_teal : wall_colour, w);
    for (const records::Opening& o : f.openings) {
      const records::Pt oends[] = {o.a, o.b};
      const auto op = project_plan_points(oends, e, scale, min, max);
      if (on_band(op[0], op[1], pointer, limit))
        hover.pick = {study::pick_opening, static_cast<std::int32_t>(o.id), 0};
      const bool selected =
          view.selection.kind == study::pick_opening && view.selection.id == static_cast<std::int32_t>(o.id);
      // One pixel wider than the wall, so that no wall colour is left along the edges of the gap.
      painter->AddLine(op[0], op[1], selected ? gap_selected : white, w + 1);
      if (o.kind == "window") painter->AddLine(op[0], op[1], selected ? view_teal : glass_colour, 2);
      if (selected) {
        const ImVec2 mid((op[0].x + op[1].x) / 2, (op[0].y + op[1].y) / 2);
        ImVec2 d(op[0].x - op[1].x, op[0].y - op[1].y);
        const float len = std::hypot(d.x, d.y);
        // A unit vector along the opening; swapping its parts with one sign changed puts the
        // callout 30 pixels to the side. For an opening from (100, 50) to (200, 50), d is (-1, 0)
        // and the callout is centred at (150, 80).
        if (len > 0) d = ImVec2(d.x / len, d.y / len);
        draw_callout(
            painter, mid, ImVec2(mid.x + 30 * d.y, mid.y - 30 * d.x), "F-" + std::to_string(o.id), true);
      }
    }
  }
}

}  // namespace

// Taking in every storey keeps the plan's scale and centre the same when the storey changes.
ModelExtents model_extents(const records::Model& m) {
  ModelExtents e;
  double top = -INFINITY;
  for (const records::Zone& z : m.zones) {
    for (const records::Pt& p : zone_outline(z)) {
      e.min_x = std::min(e.min_x, p.x), e.max_x = std::max(e.max_x, p.x);
      e.min_y = std::min(e.min_y, p.y), e.max_y = std::max(e.max_y, p.y);
    }
    top = std::max(top, z.z + z.height);
  }
  // Without zones top is still minus infinity and becomes 1.0 here, as does any lower model.
  e.top = top <= 1.0 ? 1.0 : top;
  return e;
}

// The margins are 82 pixels in width and 54 in height, and at least 40 remain for drawing. A 10 by
// 10 m plan in a 682 by 454 rect gives 60 and 40 pixels per metre; the smaller one fits both ways.
double plan_scale(const ModelExtents& e, ImVec2 min, ImVec2 max, float zoom) {
  const double w = std::max(static_cast<double>(max.x - min.x) - 82, 40.0);
  const double h = std::max(static_cast<double>(max.y - min.y) - 54, 40.0);
  const double by_width = w / (e.max_x - e.min_x), by_height = h / (e.max_y - e.min_y);
  return zoom * (std::isnan(by_height) ? by_width : std::min(by_width, by_height));
}

// Puts the centre of the extents on the centre of the rect. Plan y grows upwards and screen y
// downwards, hence the subtraction.
std::vector<ImVec2> project_plan_points(std::span<const records::Pt> points, const ModelExtents& e,
                                        double scale, ImVec2 min, ImVec2 max) {
  std::vector<ImVec2> out;
  out.reserve(points.size());
  const double cx = (e.min_x + e.max_x) / 2, cy = (e.min_y + e.max_y) / 2;
  for (const records::Pt& p : points)
    out.emplace_back(static_cast<float>((p.x - cx) * scale + (min.x + max.x) / 2.0),
                     static_cast<float>((min.y + max.y) / 2.0 - (p.y - cy) * scale));
  return out;
}

std::string room_words_it(std::string name) {
  static constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"Gästezimmer", "Camera ospiti"},
      {"Arbeitszimmer", "Studio"},
      {"Schlafzimmer", "Camera"},
      {"Kinderzimmer", "Camera bambini"},
      {"Wohnen und Essen", "Soggiorno"},
      {"Galerie", "Galleria"},
      {"Bad", "Bagno"}};
  // Each word is replaced wherever it occurs. The search goes on behind the inserted text, so a
  // replacement is not searched for the same word again.
  for (const auto& [de, it] : words)
    for (std::size_t at = name.find(de); at != std::string::npos; at = name.find(de, at + it.size()))
      name.replace(at, de.size(), it);
  return name;
}

std::string short_zone_name(std::string_view name) {
  // A name without the dot is kept whole apart from the trimming; "1.02 · Bad" gives "1.02".
  const std::size_t dot = name.find("·");
  return std::string(
      grundlage::text::trim_white_space(dot == std::string_view::npos ? name : name.substr(0, dot)));
}

ImVec2 read_pointer_delta() {
  return ImGui::GetIO().MouseDelta;
}

BoxRect draw_callout(ImDrawList* painter, ImVec2 anchor, ImVec2 centre, std::string_view text,
                     bool selected) {
  ImFont* font = semi();
  const ImVec2 extent = font->CalcTextSizeA(12.5f, FLT_MAX, 0, text.data(), text.data() + text.size());
  // The box is 22 pixels wider than its text and 30 high: a text of 40 gives a box of 62.
  const float hw = (extent.x + 22) / 2, hh = 15;
  const BoxRect box{ImVec2(centre.x - hw, centre.y - hh), ImVec2(centre.x + hw, centre.y + hh)};
  const ImU32 accent = selected ? view_teal : view_slate;
  // The leader runs to the centre and is drawn before the box, which covers its inner end.
  painter->AddLine(anchor, centre, accent, 1.15f);
  painter->AddCircleFilled(anchor, 5, accent);
  painter->AddRectFilled(box.min, box.max, selected ? view_teal : white, 6);
  if (!selected) painter->AddRect(box.min, box.max, view_hairline, 6, 0, 1);
  if (!text.empty()) centred_text(painter, font, 12.5f, centre, selected ? white : view_ink, text);
  return box;
}

BuildingPick show_building_view(ImVec2 min, ImVec2 max, const records::Study& s, study::VolumeView& view) {
  ImGui::SetCursorScreenPos(min);
  // ImGui does not accept an invisible button of size zero, so a collapsed rect still gets one
  // pixel each way.
  const ImVec2 size(std::max(max.x - min.x, 1.0f), std::max(max.y - min.y, 1.0f));
  const bool released = ImGui::InvisibleButton("building-view", size, ImGuiButtonFlags_MouseButtonLeft);
  const bool hovered = ImGui::IsItemHovered();
  ImGuiIO& io = ImGui::GetIO();
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->PushClipRect(min, max, true);

  if (view.mode == ViewMode::model && ImGui::IsItemActive()) {
    const ImVec2 d = read_pointer_delta();
    view.yaw += d.x * 0.008;
    // Yaw may turn without end, while pitch stops at its limits. Dragging down by 100 pixels adds
    // 0.6.
    view.pitch = std::clamp(view.pitch + d.y * 0.006, 0.08, 1.35);
  }
  // These values must stay equal to the defaults of VolumeView.
  if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
    view.yaw = 0.54;
    view.pitch = 0.43;
    view.zoom = 1.0f;
  }
  // Far outside the view, so the hit tests find nothing while the pointer is elsewhere.
  ImVec2 pointer(-10000, -10000);
  if (hovered) {
    // The exponential makes opposite turns of the wheel cancel out: 100 points zoom by about 1.22,
    // and 100 back undo it unless a limit was reached.
    view.zoom =
        std::clamp(view.zoom * std::exp(0.002f * plattform::gui::wheel_points(io.MouseWheel)), 0.5f, 2.1f);
    ImGui::SetMouseCursor(view.mode == ViewMode::model ? ImGuiMouseCursor_ResizeAll : ImGuiMouseCursor_Hand);
    if (ImGui::IsMousePosValid()) pointer = io.MousePos;
  }

  // Starts with kind none, which is also what a click returns when the selected case does not
  // exist.
  Hover hover;
  if (s.selected < s.project.cases.size()) {
    const records::Model& m = s.project.cases[s.selected].model;
    const ModelExtents e = model_extents(m);
    if (view.mode != ViewMode::model) {
      draw_plan(painter, min, max, s, m, view, e, pointer, hover);
    } else if (!m.zones.empty()) {
      ModelLabels labels;
      const ModelProjection projection = fit_model(e, min, max, view);
      // The walls come before the roofs and labels; both steps work on the same pick and the same
      // labels.
      draw_model_walls(painter, m, view, e, projection, pointer, hover.pick, labels);
      draw_model_roofs_and_labels(painter, s, m, view, e, projection, min, max, pointer, hover.pick, labels);
    }
  }
  // Only now is the pick known, so the hand replaces the orbit cursor set above.
  if (view.mode == ViewMode::model && hover.pick.kind != study::pick_none)
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  painter->PopClipRect();

  // A click is a release over the view without a drag; the second click of a double click counts too.
  const float drag = io.MouseDragMaxDistanceSqr[0];
  // ImGui keeps the square of the farthest distance since the press, so the threshold is squared
  // as well, and a drag that returns to its start is still no click.
  const bool clicked = released && drag < io.MouseDragThreshold * io.MouseDragThreshold;
  return clicked ? hover.pick : BuildingPick{};
}

}  // namespace studie::ui
