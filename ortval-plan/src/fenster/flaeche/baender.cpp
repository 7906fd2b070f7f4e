/*
 * Paints the line work that lies over a storey plan, composes it with the plan image, and finds
 * the stair under a plan point. Sketches belong to a storey by identity token, so both sketch
 * functions first turn the active storey into its token and then filter by it. Image and sketches
 * get the same origin and scale and therefore line up. The section marker works purely in screen
 * coordinates.
 */
#include "ortval-plan/src/fenster/flaeche/baender.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/profil/skizze/linien.hpp"

namespace ortval::flaeche {
namespace {

using gebaeude::Kind;

ScreenPt operator-(ScreenPt a, ScreenPt b) {
  return {a.x - b.x, a.y - b.y};
}

float dot(ScreenPt a, ScreenPt b) {
  return a.x * b.x + a.y * b.y;
}
// Goes t along u and s along n from a: from (10, 20) with u = (1, 0), n = (0, 1), t = 5 and s = 3
// the point is (15, 23).
ImVec2 at(ScreenPt a, ScreenPt u, ScreenPt n, float t, float s) {
  return ImVec2(a.x + u.x * t + n.x * s, a.y + u.y * t + n.y * s);
}

}  // namespace

std::vector<std::string> storey_sketch_titles(const Model& model) {
  std::vector<std::string> titles;
  if (model.sketches.empty()) return titles;
  // Without a house the token is that of storey 0, so sketches of that storey are still listed.
  // The titles keep the order of model.sketches.
  const std::uint64_t storey = model.house ? std::uint64_t(model.house->active) : 0;
  const std::string token = identitaet::identity_token_u64(model.identities, "storey", storey);
  for (const auto& [key, sketch] : model.sketches)
    if (sketch.floor == token) titles.push_back(sketch.title);
  return titles;
}

void paint_storey_sketches(ImDrawList* p, const Model& model, float origin_x, float origin_y, float zoom) {
  // Written as a negation so that a NaN zoom returns here too.
  if (!(zoom > 0) || model.sketches.empty()) return;
  const std::uint64_t storey = model.house ? std::uint64_t(model.house->active) : 0;
  const std::string token = identitaet::identity_token_u64(model.identities, "storey", storey);
  const ImVec2 lo = p->GetClipRectMin(), hi = p->GetClipRectMax();
  const profil::skizze::RingView view{origin_x, origin_y, zoom, lo.x, lo.y, hi.x, hi.y};
  std::vector<ImVec2> line;
  for (const auto& [key, sketch] : model.sketches) {
    if (sketch.floor != token) continue;
    const auto rings = profil::skizze::profile_ring_polylines(sketch.shape, view, 0.24);
    for (std::size_t i = 0; i < rings.size(); ++i) {
      if (rings[i].size() < 2) continue;
      line.clear();
      for (const auto& q : rings[i]) line.emplace_back(q.x, q.y);
      // The line is not closed by a flag: a ring looks closed only if its last point repeats the
      // first. The first ring is drawn slightly thicker than the others.
      p->AddPolyline(line.data(), int(line.size()), accent_teal, ImDrawFlags_None, i == 0 ? 1.9f : 1.6f);
    }
  }
}

void paint_section_marker(ImDrawList* p, const Rect&, ScreenPt a, ScreenPt b, bool emphasised,
                          int handle_mode) {
  const std::uint32_t red = error_red;
  const float radius = emphasised ? 10.5f : 8, label_size = emphasised ? 13 : 10.5f;
  auto end_circle = [&](ScreenPt c) {
    p->AddCircleFilled(ImVec2(c.x, c.y), radius, rgba(255, 255, 255));
    p->AddCircle(ImVec2(c.x, c.y), radius, red, 0, 1.5f);
    const ImFont* font = ImGui::GetFont();
    ImVec2 ts = font->CalcTextSizeA(label_size, 1e9f, 0, "A");
    p->AddText(font, label_size, ImVec2(c.x - ts.x / 2, c.y - ts.y / 2), red, "A");
  };
  auto handle = [&](ScreenPt c) { p->AddCircle(ImVec2(c.x, c.y), radius + 3.5f, red, 0, 2); };
  const ScreenPt d = b - a;
  const float len = std::sqrt(dot(d, d));
  // Below one pixel there is no usable direction to divide by, so a single circle stands for the
  // whole marker, without arrows or handle. The negated test sends a NaN length here as well.
  if (!(len >= 1)) {
    end_circle(a);
    return;
  }
  // n is u turned by 90°. For a line running right, u = (1, 0) gives n = (0, 1), which is down on
  // the screen; swapping a and b puts the arrows on the other side.
  const ScreenPt u{d.x / len, d.y / len}, n{-u.y, u.x};
  const float stroke = (emphasised ? 2.1f : 1.8f) + (handle_mode == 2 ? 1.0f : 0.0f);
  p->AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), rgba(255, 255, 255, 38), stroke + 2);
  const float dash = emphasised ? 19 : 10;
  // The last dash is cut at the line's end: with dash 10 and length 20 the pieces are 0–10 and
  // 14–20.
  for (float s = 0; s < len; s += dash + 4) {
    float e = std::min(s + dash, len);
    p->AddLine(at(a, u, n, s, 0), at(a, u, n, e, 0), red, stroke);
  }
  const float o = emphasised ? 22 : 15;
  // Arrows need room between the ends: more than 39 pixels normally, 53 when emphasised.
  if (len > 2 * o + 9) {
    for (ScreenPt c : {a, b}) {
      ImVec2 tip = at(c, u, n, 0, o);
      p->AddLine(ImVec2(c.x, c.y), tip, red, stroke);
      const float head = emphasised ? 7 : 5.5f;
      p->AddTriangleFilled(
          at(c, u, n, 0, o + head), at(c, u, n, -head * 0.6f, o - 1), at(c, u, n, head * 0.6f, o - 1), red);
    }
  }
  // The filled circles come after the lines so that they cover the line ends and the arrow stems.
  end_circle(a);
  end_circle(b);
  if (handle_mode == 0) handle(a);
  if (handle_mode == 1) handle(b);
}

bool paint_section_marker_within_limit(ImDrawList* p, const Rect& field, ScreenPt a, ScreenPt b,
                                       bool emphasised, int handle_mode) {
  const ScreenPt d = b - a;
  // One pass of the dash loop covers at least 14 pixels, so this limit keeps it to about 1429
  // passes. NaN and infinite lengths fail the comparison too; false tells the caller that nothing
  // was drawn.
  if (!(std::sqrt(dot(d, d)) < 20000)) return false;
  paint_section_marker(p, field, a, b, emphasised, handle_mode);
  return true;
}

// Tests an axis-parallel box, so for a diagonal stair it covers more than the flight itself. With
// `arriving`, the start moves forward by the covered treads and the margin is added. Example:
// start (0, 0), end (4, 0), 17 rises, 4 covered, width 1, margin 0.1: a tread is 0.25, the start
// moves to x = 1, and the box spans x 0.4 to 4.6 and y −0.6 to 0.6.
bool stair_footprint_contains(const stufen::Stair& st, double x, double y, bool arriving) {
  gebaeude::Pt from = st.start;
  double widen = st.width / 2;
  if (arriving) {
    const double dx = st.end.x - st.start.x, dy = st.end.y - st.start.y;
    const double run = std::hypot(dx, dy);
    const std::size_t rises = st.rises;
    // There is one tread fewer than rises; 0 or 1 rise divides by 1, which also avoids unsigned
    // wraparound.
    const double tread = run / double(rises > 1 ? rises - 1 : 1);
    const double k = double(std::size_t(st.covered)) * tread;
    if (run > 0) from = {st.start.x + dx / run * k, st.start.y + dy / run * k};
    widen += st.margin;
  }
  return x >= std::min(from.x, st.end.x) - widen && x <= std::max(from.x, st.end.x) + widen &&
         y >= std::min(from.y, st.end.y) - widen && y <= std::max(from.y, st.end.y) + widen;
}

// Returns the lower storey of the first matching stair, whether the active storey is the one it
// leaves or the one it reaches, so the result can be one below the active storey.
std::optional<std::size_t> stair_at_point(const Model& model, double x, double y) {
  if (!model.house) return std::nullopt;
  const gebaeude::House& h = *model.house;
  for (const stufen::Stair& st : h.stairs) {
    const std::size_t lower = st.lower, active = h.active;
    if (!(lower + 1 < h.levels.size())) continue;
    if (lower == active && stair_footprint_contains(st, x, y, false)) return lower;
    if (lower + 1 == active && stair_footprint_contains(st, x, y, true)) return lower;
  }
  return std::nullopt;
}

void paint_plan_with_sketches(ImDrawList* p, const Items& items, const Model& model, float origin_x, float origin_y,
                              float scale, std::optional<std::uint32_t> active, std::span<const std::uint32_t> selected,
                              std::optional<std::uint32_t> hovered) {
  // The image goes first; the sketches would otherwise lie under it.
  paint_plan_image(p, items, &model, origin_x, origin_y, scale, active, selected, hovered);
  paint_storey_sketches(p, model, origin_x, origin_y, scale);
}

void paint_small_plan(ImDrawList* p, const Rect& rect, const Items& items, const Model& model) {
  paint_plan_with_sketches(p, items, model, rect.min_x + 12, 9, 7, std::nullopt, {}, std::nullopt);
}

float office_park_zoom(bool fixed_scale, std::size_t n, std::size_t m) {
  if (fixed_scale) return 36;
  const double rows = (double(n) - 1) * 21 + 14.5, columns = 4.5 * double(m);
  // The tighter direction wins: n = 3 and m = 20 give 56.5 by 90, so 840 / 56.5 ≈ 14.9 is taken
  // over 1380 / 90 ≈ 15.3.
  return float(std::min(840 / rows, 1380 / columns));
}

void paint_office_park_plan(ImDrawList* p, const Rect& rect, const Items& items, const Model& model,
                            bool fixed_scale, std::size_t n, std::size_t m) {
  const float zoom = office_park_zoom(fixed_scale, n, m);
  paint_plan_with_sketches(p, items, model, rect.min_x + 16, 18, zoom, std::nullopt, {}, std::nullopt);
}

}  // namespace ortval::flaeche
