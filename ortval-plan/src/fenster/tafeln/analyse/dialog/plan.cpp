/*
 * Turns the window's storey into a scaled plan and paints it. The layout step makes no ImGui
 * drawing calls: it collects fills, lines, labels and gap points in screen pixels, together with
 * the scale and centres used to map them. Picking reuses that mapping to turn a pointer position
 * into a zone, so it needs the drawing laid out for the same window state. Painting runs layout,
 * then picking, then layout again if the zone changed, and draws the lists in index ranges that
 * fix what covers what.
 */
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/platte/triangulate.hpp"

namespace ortval::analyse {
namespace {

constexpr Rgb dark = look::rgb_as<Rgb>(look::dark_ink);
constexpr Rgb grey = look::rgb_as<Rgb>(look::muted);
constexpr Rgb petrol = look::rgb_as<Rgb>(look::teal);
constexpr Rgb gold = look::rgb_as<Rgb>(look::gold);
constexpr Rgb white = look::rgb_as<Rgb>(look::white);
constexpr Rgb selected_tint = look::rgb_as<Rgb>(look::pale_teal);

ImU32 colour(const Rgb& c) {
  return IM_COL32(c[0], c[1], c[2], 255);
}

// Dereferences the project, so callers must have checked that it is set. The result can be null
// for a storey other than the active one, which layout treats like a storey without walls.
const gebaeude::Items* storey_items(const AnalysisWindow& w) {
  const auto& house = w.project->house;
  if (house && w.storey != house->active) return gebaeude::storey_items_of(*house, w.items, w.storey);
  return &w.items;
}

// The sun part of current results on the sun tab, else none.
const SunResult* sun_data(const AnalysisWindow& w) {
  // Results that no longer match the draft or model count as absent, so the plan falls back to its
  // plain window colour instead of showing outdated sunlight.
  if (w.tab != AnalysisTab::sun || !w.results || !analysis_results_current(w.draft, w.model) ||
      !w.results->sun)
    return nullptr;
  return &*w.results->sun;
}

// `dir` must have length 1 for `length` to be in pixels. The two barbs start at the tip, 36°
// either side of the way back, each a quarter of the length: 4.75 px for a 19 px arrow.
void arrow(std::vector<PlanStroke>& lines, ImVec2 start, ImVec2 dir, float length, float width,
           const Rgb& rgb) {
  const ImVec2 tip{start.x + dir.x * length, start.y + dir.y * length};
  lines.push_back({start, tip, width, rgb});
  const float back = std::atan2(-dir.y, -dir.x);
  for (float side : {-1.0f, 1.0f}) {
    const float a = back + side * 36.0f * std::numbers::pi_v<float> / 180.0f;
    lines.push_back(
        {tip, {tip.x + std::cos(a) * 0.25f * length, tip.y + std::sin(a) * 0.25f * length}, width, rgb});
  }
}

}  // namespace

AnalysisPlanDrawing layout_analysis_plan(const AnalysisWindow& w, ImVec2 origin, ImVec2 size) {
  AnalysisPlanDrawing d;
  if (!w.project) return d;
  d.view_center = {origin.x + size.x / 2, origin.y + size.y / 2};
  const gebaeude::Items* items = storey_items(w);
  std::vector<const gebaeude::Item*> walls;
  if (items)
    for (const gebaeude::Item& it : *items)
      if (it.kind == gebaeude::Kind::wall) walls.push_back(&it);
  if (walls.empty()) {
    d.empty_storey = true;
    d.labels.emplace_back(d.view_center, "Wände zu einer Zone schließen", 15, true, grey);
    return d;
  }
  // The box starts inverted and NaN coordinates are skipped; an axis without a usable value stays
  // inverted and collapses to 0 below.
  double lo_x = std::numeric_limits<double>::infinity(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
  for (const gebaeude::Item* it : walls)
    for (const gebaeude::Pt& p : {it->a, it->b}) {
      if (!std::isnan(p.x)) lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
      if (!std::isnan(p.y)) lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
    }
  if (!(lo_x <= hi_x)) lo_x = hi_x = 0;
  if (!(lo_y <= hi_y)) lo_y = hi_y = 0;
  // The tighter axis decides, with 42 px margins left and right and 27 px above and below. Walls
  // spanning 10 by 8 in a 484 by 454 px view give min(400/10, 400/8) = 40. The floor of 0.1 avoids
  // dividing by zero when all walls lie on one line.
  const double s = std::min((double(size.x) - 84) / std::max(hi_x - lo_x, 0.1),
                            (double(size.y) - 54) / std::max(hi_y - lo_y, 0.1));
  d.scale = float(s);
  const double cx = (lo_x + hi_x) / 2, cy = (lo_y + hi_y) / 2;
  d.box_center = {float(cx), float(cy)};
  auto map = [&](gebaeude::Pt p) {
    return ImVec2{float(d.view_center.x + s * (p.x - cx)), float(d.view_center.y + s * (p.y - cy))};
  };

  const SunResult* sun = sun_data(w);
  for (std::size_t z = 0; z < w.model.zones.size(); ++z) {
    const EnvelopeZone& zone = w.model.zones[z];
    if (zone.floor != w.storey) continue;
    // `w.zone` indexes the model's zones across all storeys, not the zones of this storey.
    const bool chosen = z == w.zone;
    for (const platte::Triangle& t : platte::triangulate_polygon(zone.contour))
      d.fills.push_back({map(t.a), map(t.b), map(t.c), chosen ? selected_tint : white});
    // Volumes appear only when the scale leaves room: none at 21 or below, small up to 33, larger
    // and semi-bold from there.
    if (s > 21)
      d.labels.push_back({map(zone.center),
                          technik::format_fixed_comma(zone.volume, 1) + " m³",
                          s >= 33 ? 13.0f : 11.0f,
                          s >= 33,
                          chosen ? petrol : grey});
  }
  // Marks where the volume labels end; labels added later are painted on top of everything else.
  d.zone_labels = d.labels.size();
  for (const gebaeude::Item* it : walls)
    d.lines.push_back({map(it->a), map(it->b), float(std::clamp(s * it->thick, 2.0, 11.0)), dark});
  for (const EnvelopeFace& f : w.model.faces) {
    // The range check must come first, because `from` is then used as an index.
    if (f.from >= w.model.zones.size() || w.model.zones[f.from].floor != w.storey) continue;
    if (w.tab == AnalysisTab::zones && f.from == w.zone) {
      // Moves the line against the outward direction, 2 px past half the wall: thickness 0.3 at
      // scale 40 gives 2 + 6 = 8 px.
      const double shift = 2 + s * f.thickness / 2;
      const ImVec2 a = map(f.a), b = map(f.b);
      const ImVec2 off{float(-f.outward.x * shift), float(-f.outward.y * shift)};
      d.lines.push_back({{a.x + off.x, a.y + off.y}, {b.x + off.x, b.y + off.y}, 2, petrol});
    }
    // Openings come after the walls in the list and are at least 3 px wide, so they stay visible
    // over a wall drawn at its 2 px minimum.
    const float width = float(std::clamp(s * f.thickness, 3.0, 11.0));
    for (const EnvelopeOpening& o : f.openings) {
      Rgb rgb = look::rgb_as<Rgb>(look::analysis_cyan);
      if (sun) {
        // With sun results, an opening without a matching window entry turns grey, just like one
        // that receives no sun.
        const bool lit = std::any_of(sun->windows.begin(), sun->windows.end(), [&](const WindowSun& ws) {
          return ws.id == o.id && ws.site_m2 > 0;
        });
        rgb = lit ? gold : look::rgb_as<Rgb>(look::border_grey);
      }
      d.lines.push_back({map(o.a), map(o.b), width, rgb});
    }
  }
  for (const EnvelopeGap& g : w.model.gaps)
    if (g.floor == w.storey) d.gaps.push_back(map(g.position));
  // Lines from here on are painted after the gap markers.
  d.arrows_from = d.lines.size();
  if (sun) {
    const float a = float(sun->north_deg * std::numbers::pi / 180);
    const ImVec2 start{origin.x + size.x - 35, origin.y + 35};
    // Screen y grows downwards, hence the minus: 0° points up, 90° points right.
    const ImVec2 dir{std::sin(a), -std::cos(a)};
    arrow(d.lines, start, dir, 19, 2, dark);
    d.labels.push_back({{start.x + dir.x * 28, start.y + dir.y * 28}, "N", 11, true, dark});
    const ImVec2 foot{origin.x + 43, origin.y + size.y - 44};
    const double length = std::hypot(sun->shadow.x, sun->shadow.y);
    // Only the direction of the shadow is shown, at a fixed 32 px. Without a usable length the
    // arrow is left out, which also avoids dividing by zero, and just the dot remains.
    if (length > 1e-6)
      arrow(d.lines, foot, {float(sun->shadow.x / length), float(sun->shadow.y / length)}, 32, 3, gold);
    d.shadow_dot = foot;
  }
  return d;
}

// Chooses the zone whose centre is nearest, not the one containing the pointer, so a point outside
// all contours still picks one. On a tie the lower index wins; a storey without zones gives none.
std::optional<std::size_t> pick_analysis_zone(const AnalysisWindow& w, const AnalysisPlanDrawing& d,
                                              ImVec2 pointer) {
  // A view no wider than 84 px or no higher than 54 px yields such a scale.
  if (d.scale <= 0) return std::nullopt;
  std::optional<std::size_t> best;
  double best_distance = std::numeric_limits<double>::infinity();
  for (std::size_t z = 0; z < w.model.zones.size(); ++z) {
    const EnvelopeZone& zone = w.model.zones[z];
    if (zone.floor != w.storey) continue;
    const double x = d.view_center.x + d.scale * (zone.center.x - d.box_center.x);
    const double y = d.view_center.y + d.scale * (zone.center.y - d.box_center.y);
    const double distance = std::hypot(x - pointer.x, y - pointer.y);
    if (distance < best_distance) best_distance = distance, best = z;
  }
  return best;
}

void paint_analysis_plan(AnalysisWindow& w, float height) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // ImGui does not accept an invisible button of zero size, so both sides are kept at 1 px or
  // more.
  const ImVec2 size{std::max(ImGui::GetContentRegionAvail().x, 1.0f), std::max(height, 1.0f)};
  ImGui::InvisibleButton("##analyse_plan", size);
  // Active lasts as long as the button is held, so dragging across the plan keeps changing the
  // zone.
  const bool pressed = ImGui::IsItemActive();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(origin, {origin.x + size.x, origin.y + size.y}, look::col32(look::pale_grey_blue), 8);
  if (!w.project) return;
  AnalysisPlanDrawing d = layout_analysis_plan(w, origin, size);
  if (pressed)
    if (auto z = pick_analysis_zone(w, d, ImGui::GetIO().MousePos); z && *z != w.zone) {
      w.zone = *z;
      // Tint, label colour and inner wall line depend on the chosen zone; without a second layout
      // this frame would still show the old one.
      d = layout_analysis_plan(w, origin, size);
    }
  ImFont* semi = plattform::gui::fonts().semi;
  const auto paint_labels = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < std::min(to, d.labels.size()); ++i) {
      const PlanLabel& l = d.labels[i];
      ImFont* font = l.semi && semi ? semi : ImGui::GetFont();
      const ImVec2 extent = font->CalcTextSizeA(l.size, FLT_MAX, 0, l.text.c_str());
      dl->AddText(font,
                  l.size,
                  {l.center.x - extent.x / 2, l.center.y - extent.y / 2},
                  colour(l.rgb),
                  l.text.c_str());
    }
  };
  const auto paint_lines = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < std::min(to, d.lines.size()); ++i)
      dl->AddLine(d.lines[i].a, d.lines[i].b, colour(d.lines[i].rgb), d.lines[i].width);
  };
  for (const PlanFill& f : d.fills) dl->AddTriangleFilled(f.a, f.b, f.c, colour(f.rgb));
  paint_labels(0, d.zone_labels);
  paint_lines(0, d.arrows_from);
  for (const ImVec2& g : d.gaps) {
    dl->AddCircleFilled(g, 6, look::col32(look::warning_red));
    dl->AddCircleFilled(g, 2.5f, look::col32(look::white));
  }
  paint_lines(d.arrows_from, d.lines.size());
  if (d.shadow_dot) dl->AddCircleFilled(*d.shadow_dot, 3, colour(gold));
  paint_labels(d.zone_labels, d.labels.size());
}

}  // namespace ortval::analyse
