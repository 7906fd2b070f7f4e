/*
 * Maps plan points in metres to pixels with one linear transform and paints cross-sections,
 * dimension lines and labels from it. paint_profile_plan fits a scale to the bounds, builds a
 * PlanView and passes it to paint_section_faces, which flattens the profile rings, fills them and
 * then strokes them. Dimension lines ask dimension_label_place first and draw nothing when it
 * refuses. Nothing is kept between calls, and the order of drawing alone decides what covers what.
 */
#include "ortval-plan/src/fenster/tafeln/profilbau/plan/plan.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"

namespace ortval::profilbau::plan {
namespace {

constexpr std::uint32_t kInk = look::col32(look::text_navy), kMuted = look::col32(look::muted),
                        kTeal = look::col32(look::teal), kBrown = look::col32(look::active_brown),
                        kDimension = look::col32(look::dimension_brown), kPeach = look::col32(look::peach),
                        kCyan = look::col32(look::pale_cyan), kWhite = look::col32(look::white);

// Falls back to ImGui's current font while no semibold face is set, so callers need no null check
// of their own.
ImFont* semi() {
  ImFont* f = plattform::gui::fonts().semi;
  return f ? f : ImGui::GetFont();
}

// Takes metres: 0.24 goes to the formatter as 240 and gets its unit here.
std::string mm_text(double metres) {
  return profil::skizze::format_trimmed_decimal(metres * 1000, 2) + " mm";
}

// Hands the rings of one profile over in a single call, since a hole can be left open only when
// the painter sees it together with its outside ring.
void fill_rings(ImDrawList* painter, const std::vector<std::vector<ScreenPoint>>& rings, const ScreenRect& r,
                std::uint32_t colour) {
  std::vector<std::vector<ortval::plan::ScreenPt>> closed;
  for (const auto& ring : rings) {
    auto& out = closed.emplace_back();
    for (ScreenPoint p : ring) out.push_back({p.x, p.y});
  }
  app::Rect clip;
  clip.min_x = r.min_x;
  clip.min_y = r.min_y;
  clip.max_x = r.max_x;
  clip.max_y = r.max_y;
  ortval::plan::paint_filled_rings(painter, std::move(closed), clip, colour);
}

}  // namespace

// The view's centre lands in the middle of the rectangle, moved by the pan in pixels. For a
// rectangle from 0 to 400 in x, centre 1.0 m, scale 100 and no pan, x = 1.5 m gives 0.5 * 100 +
// 200 = 250 px.
std::vector<ScreenPoint> points_to_screen(std::span<const geometriekern::Point> points, const PlanView& v) {
  const double ox = (double(v.rect.min_x) + v.rect.max_x) / 2 + v.pan.x;
  const double oy = (double(v.rect.min_y) + v.rect.max_y) / 2 + v.pan.y;
  std::vector<ScreenPoint> out;
  out.reserve(points.size());
  for (const auto& p : points)
    out.push_back({float((p.x - v.center.x) * v.scale + ox), float((p.y - v.center.y) * v.scale + oy)});
  return out;
}

std::optional<std::vector<ScreenPoint>> path_to_screen(const geometriekern::Path& path,
                                                       const PlanView& view) {
  // Dividing 0.2 px by the scale turns the tolerance into metres: at 100 px per metre it is 0.002
  // m. The floor keeps it above zero at a very large scale.
  auto flat = geometriekern::koerper::flatten_path(path, std::max(0.2 / view.scale, 1e-8), 65536);
  if (!flat) return std::nullopt;
  return points_to_screen(*flat, view);
}

// Fits both directions and takes the smaller scale. A 514 by 406 px rectangle with bounds of 2 m
// by 1 m gives 400 / 2 = 200 and 300 / 1 = 300, hence 200 px per metre at zoom 1. Bounds that are
// flat in one direction divide to infinity there, so the minimum picks the other; a NaN is
// replaced by the other direction as well.
double profile_plan_scale(const ScreenRect& r, const geometriekern::Bounds& b, double zoom) {
  const double by_width = std::max(double(r.max_x - r.min_x) - 114, 56.0) / (b.max_x - b.min_x);
  double by_height = std::max(double(r.max_y - r.min_y) - 106, 32.0) / (b.max_y - b.min_y);
  if (std::isnan(by_height)) by_height = by_width;
  double scale = std::min(by_width, by_height);
  if (std::isnan(scale)) scale = by_height;
  return std::max(scale * zoom, 0.00001);
}

std::optional<DimensionLabel> dimension_label_place(ScreenPoint a, ScreenPoint b, ScreenPoint o,
                                                    double metres) {
  const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
  // The negated comparison refuses a NaN length too.
  if (!(len >= 48)) return std::nullopt;
  DimensionLabel label;
  label.text = mm_text(metres);
  label.anchor = {(a.x + b.x) / 2 + o.x, (a.y + b.y) / 2 + o.y};
  // A short line leaves little room for the text, so the label moves out to 1.66 times the offset.
  // With offset (18, 0) it sits 29.88 px from the measured line and, as the offset points right,
  // starts there instead of being centred.
  if (len <= 92) {
    label.anchor.x += 0.66f * o.x;
    label.anchor.y += 0.66f * o.y;
    label.left_anchored = o.x > 0;
  }
  return label;
}

void paint_section_faces(ImDrawList* painter, const PlanView& view,
                         std::span<const geometriekern::Profile> profiles, std::uint32_t fill,
                         std::uint32_t outline, float stroke) {
  for (const geometriekern::Profile& profile : profiles) {
    std::vector<std::vector<ScreenPoint>> rings;
    // A ring that cannot be flattened is left out of both the fill and the outline.
    for (const geometriekern::Path& ring : geometriekern::profil::iterate_profile_rings(profile))
      if (auto pts = path_to_screen(ring, view)) rings.push_back(std::move(*pts));
    fill_rings(painter, rings, view.rect, fill);
    for (const auto& ring : rings) {
      std::vector<ImVec2> pts;
      for (ScreenPoint p : ring) pts.push_back({p.x, p.y});
      // Drawn without ImGui's closed flag, so the last side appears only when the points end where
      // they began.
      if (pts.size() >= 2)
        painter->AddPolyline(pts.data(), int(pts.size()), outline, ImDrawFlags_None, stroke);
    }
  }
}

void draw_cut_label(ImDrawList* painter, ScreenPoint at, Anchor horizontal, Anchor vertical,
                    const std::string& text, std::uint32_t colour) {
  // The regular face: only the width dimension and "Achse" are semibold.
  ImFont* font = plattform::gui::fonts().body ? plattform::gui::fonts().body : ImGui::GetFont();
  const ImVec2 t = font->CalcTextSizeA(12.5f, 1e9f, 0, text.c_str());
  const float w = t.x + 10, h = t.y + 4;
  // The anchor tells which part of the box sits on the point: a 60 px wide box at x = 100 begins
  // at 100 for Start, 70 for Centre and 40 for End.
  const float x = horizontal == Anchor::Start ? at.x : horizontal == Anchor::Centre ? at.x - w / 2 : at.x - w;
  const float y = vertical == Anchor::Start ? at.y : vertical == Anchor::Centre ? at.y - h / 2 : at.y - h;
  painter->AddRectFilled({x, y}, {x + w, y + h}, look::col32(look::warm_white), 3);
  painter->AddText(font, 12.5f, {x + 5, y + 2}, colour, text.c_str());
}

void paint_dimension_line(ImDrawList* painter, ScreenPoint a, ScreenPoint b, ScreenPoint o, double metres) {
  const auto label = dimension_label_place(a, b, o, metres);
  if (!label) return;
  painter->AddLine({a.x + o.x, a.y + o.y}, {b.x + o.x, b.y + o.y}, kDimension, 1);
  // The extension lines run from 18% to 114% of the offset: with 18 px they start about 3 px off
  // the measured point and pass the dimension line by about 2.5 px. The label follows last because
  // its box has to cover the line.
  for (ScreenPoint p : {a, b})
    painter->AddLine(
        {p.x + 0.18f * o.x, p.y + 0.18f * o.y}, {p.x + 1.14f * o.x, p.y + 1.14f * o.y}, kDimension, 1);
  draw_cut_label(painter,
                 label->anchor,
                 label->left_anchored ? Anchor::Start : Anchor::Centre,
                 Anchor::Centre,
                 label->text,
                 kDimension);
}

double paint_profile_plan(ImDrawList* painter, const ScreenRect& r, const geometriekern::Bounds& b,
                          std::span<const geometriekern::Profile> profiles, std::optional<double> axis_x,
                          ScreenPoint pan, double zoom, bool selected) {
  PlanView view;
  view.center = {(b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2};
  view.scale = profile_plan_scale(r, b, zoom);
  view.rect = r;
  view.pan = pan;
  // The axis is drawn first, so faces painted afterwards cover it where they overlap.
  if (axis_x) {
    const float x = points_to_screen(std::array{geometriekern::Point{*axis_x, view.center.y}}, view)[0].x;
    painter->AddLine({x, r.min_y}, {x, r.max_y}, kBrown, 1.4f);
    painter->AddText(semi(), 12, {x + 9, r.min_y + 18}, kBrown, "Achse");
  }
  paint_section_faces(painter, view, profiles, selected ? kPeach : kCyan, selected ? kBrown : kTeal, 1.9f);
  if (!axis_x && r.max_y - r.min_y > 146) {
    const auto ends = points_to_screen(
        std::array{geometriekern::Point{b.min_x, b.min_y}, geometriekern::Point{b.max_x, b.min_y}}, view);
    // 22 px above the edge at min_y, which is the upper one because Y points down.
    const float y = ends[0].y - 22;
    if (ends[1].x - ends[0].x >= 52) {
      painter->AddLine({ends[0].x, y}, {ends[1].x, y}, kMuted, 1);
      for (const ScreenPoint& e : ends) {
        painter->AddLine({e.x, y}, {e.x, y + 6}, kMuted, 1);
        painter->AddCircleFilled({e.x, y}, 2.1f, kInk, 10);
      }
      const std::string text = mm_text(b.max_x - b.min_x);
      // The box is sized by the byte count, so a text of 6 characters gets 58 px, while the text
      // itself is centred by its measured size.
      const float w = 8.f * float(text.size()) + 10, mid = (ends[0].x + ends[1].x) / 2;
      painter->AddRectFilled({mid - w / 2, y - 9.5f}, {mid + w / 2, y + 9.5f}, kWhite, 4);
      const ImVec2 t = semi()->CalcTextSizeA(12, 1e9f, 0, text.c_str());
      painter->AddText(semi(), 12, {mid - t.x / 2, y - t.y / 2}, kInk, text.c_str());
    }
  }
  return view.scale;
}

}  // namespace ortval::profilbau::plan
