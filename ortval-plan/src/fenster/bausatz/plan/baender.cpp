/*
 * Paints what the plan field shows besides its items, and tells which stair lies under a model
 * point. For the bands, each wall passes through a fixed chain: a layer record that fits its
 * thickness, a test against the clip rectangle, the stretches of its axis that nothing else
 * occupies, and then one quad per layer and stretch. That work happens in a wall's own frame, with
 * t along the axis and s across it, in points without the field's origin; the origin is added just
 * before drawing. Nothing is kept between calls.
 */
#include "ortval-plan/src/fenster/bausatz/plan/baender.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/profil/skizze/linien.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/layer_record.hpp"

namespace ortval::plan {
namespace {

using gebaeude::Kind;

ScreenPt operator-(ScreenPt a, ScreenPt b) {
  return {a.x - b.x, a.y - b.y};
}

float dot(ScreenPt a, ScreenPt b) {
  return a.x * b.x + a.y * b.y;
}
// Goes from a wall's own frame back to the screen: t points along u and s points across it. Both
// vectors must have unit length for t and s to be distances.
ImVec2 at(ScreenPt a, ScreenPt u, ScreenPt n, float t, float s) {
  return ImVec2(a.x + u.x * t + n.x * s, a.y + u.y * t + n.y * s);
}

// A wall's frame in screen points: a the start, u along the axis, n across it, N the axis length.
struct WallFrame {
  // n is u turned by a quarter: for u = (1, 0) it is (0, 1), which points down, since y grows
  // downwards on the screen.
  ScreenPt a, u, n;
  float length{}, half{};
  // (along, across) of a model point.
  std::pair<float, float> local(gebaeude::Pt p, float zoom) const {
    // The field's origin is not added here, so the frame must still be the one from wall_frame.
    // Once a caller has shifted a by the origin, the result no longer fits.
    const ScreenPt d{float(p.x * zoom) - a.x, float(p.y * zoom) - a.y};
    return {dot(d, u), dot(d, n)};
  }
};

WallFrame wall_frame(const Item& w, float zoom) {
  WallFrame f;
  f.a = {float(w.a.x * zoom), float(w.a.y * zoom)};
  const ScreenPt d{float(w.b.x * zoom) - f.a.x, float(w.b.y * zoom) - f.a.y};
  f.length = std::hypot(d.x, d.y);
  // A wall without length gets the direction (1, 0), which avoids a division by zero and still
  // gives a usable n.
  f.u = f.length > 0 ? ScreenPt{d.x / f.length, d.y / f.length} : ScreenPt{1, 0};
  f.n = {-f.u.y, f.u.x};
  f.half = float(w.thick * zoom) / 2;
  return f;
}

// The along-axis span where the segment p–q lies inside the band |across| ≤ half; none when it misses.
std::optional<std::pair<float, float>> crossing_span(const WallFrame& f, gebaeude::Pt p, gebaeude::Pt q,
                                                     float zoom) {
  // The distance across the wall changes evenly from d0 to d1, so the two faces cut the segment at
  // fractions that can be solved for directly. With half = 10, d0 = −30 and d1 = 30 the fractions
  // are 1/3 and 2/3; if t runs from 0 to 60, the span is 20 to 40.
  auto [t0, d0] = f.local(p, zoom);
  auto [t1, d1] = f.local(q, zoom);
  float lo = 0, hi = 1;
  const float dd = d1 - d0;
  // A segment parallel to the wall keeps its distance, so it lies in the band as a whole or not at
  // all, and the division below is avoided.
  if (std::abs(dd) < 1e-9f) {
    if (std::abs(d0) > f.half) return std::nullopt;
  } else {
    float s0 = (-f.half - d0) / dd, s1 = (f.half - d0) / dd;
    if (s0 > s1) std::swap(s0, s1);
    lo = std::max(lo, s0);
    hi = std::min(hi, s1);
    // The segment ends before it reaches the band. Touching a face in one point still gives a
    // span, of zero length.
    if (lo > hi) return std::nullopt;
  }
  const float a = t0 + (t1 - t0) * lo, b = t0 + (t1 - t0) * hi;
  return std::pair{std::min(a, b), std::max(a, b)};
}

// The layer number runs from the outer to the inner face in the order of thickness_mm: outside,
// insulation, core, inside.
std::uint32_t layer_colour(const schichten::WallLayerRecord& r, int layer) {
  switch (layer) {
    case 0:
      return look::col32(look::band_outside);
    case 1:
      return r.insulation_variant ? look::col32(look::band_insulation_variant)
                                  : look::col32(look::band_insulation);
    case 2:
      // Core classes above 5 share the entry of class 5, which keeps the index inside the table.
      return look::col32(look::wall_core_by_class[std::min<std::uint8_t>(r.core_class, 5)]);
    default:
      return look::col32(look::band_inside);
  }
}

std::optional<schichten::WallLayerRecord> fitting_record(const Item& w, const projekt::Book& model,
                                                         float zoom) {
  // Bands need a wall at least 23 points thick: 0.365 m gets them at zoom 64 (23.4 points) but not
  // at 60 (21.9). The comparisons are written negated so that a NaN is turned away too.
  if (w.kind != Kind::wall || !(std::isfinite(zoom) && zoom > 0) || !(w.thick * zoom >= 23))
    return std::nullopt;
  auto r = schichten::wall_layer_record(w, model);
  if (!r) return std::nullopt;
  const float sum = r->thickness_mm[0] + r->thickness_mm[1] + r->thickness_mm[2] + r->thickness_mm[3];
  // The four layers must add up to the wall's thickness within 0.05 mm, as 15 + 120 + 175 + 15
  // does for 0.325 m. Otherwise the record does not describe this wall and no bands are drawn.
  if (!(std::abs(sum - float(w.thick * 1000)) <= 0.05f)) return std::nullopt;
  return r;
}

// Collects the spans of the axis taken by openings, symbols and joining or crossing items, each
// with a margin, and returns the gaps between them in rising order. This looks at the whole item
// list for one wall.
std::vector<std::pair<float, float>> free_stretches(const Item& w, const Items& items, float zoom) {
  const WallFrame f = wall_frame(w, zoom);
  std::vector<std::pair<float, float>> blocked, free;
  // With 7 points kept free at both ends, a wall of up to 16 points has no more than 2 left, too
  // little for a stretch.
  if (!(f.length > 16)) return free;
  for (const Item& o : items) {
    if (&o == &w || (o.id == w.id && o.kind == Kind::wall)) continue;
    if ((o.kind == Kind::door || o.kind == Kind::window) && o.host == w.id) {
      const float ta = f.local(o.a, zoom).first, tb = f.local(o.b, zoom).first;
      blocked.emplace_back(std::min(ta, tb) - 7, std::max(ta, tb) + 7);
      continue;
    }
    // Lights and air symbols are given their drawn half size, at least 7 points, plus 6 more;
    // other items keep 7 points.
    const float margin = o.kind == Kind::light || o.kind == Kind::air ? std::max(0.15f * zoom, 7.0f) + 6 : 7;
    // An item that merely ends beside the wall has no crossing span, so its end points are tested
    // on their own.
    for (gebaeude::Pt e : {o.a, o.b}) {
      auto [t, d] = f.local(e, zoom);
      if (std::abs(d) <= f.half + margin) blocked.emplace_back(t - margin, t + margin);
    }
    if (o.kind == Kind::wall || o.kind == Kind::line || o.kind == Kind::dim) {
      auto span = crossing_span(f, o.a, o.b, zoom);
      if (!span) continue;
      const WallFrame of = wall_frame(o, zoom);
      const float own = o.kind == Kind::wall ? of.half : 1.0f;
      // The half width of the crossing item as seen along this axis. A wall of half width 12
      // crossing at a right angle counts in full and gives 13.5; one running parallel adds nothing
      // and leaves 1.5.
      const float widen = own * std::abs(dot(of.n, f.u)) + 1.5f;
      blocked.emplace_back(span->first - widen, span->second + widen);
    }
  }
  // Sorted by start, the spans need a single sweep in which `at` is the furthest blocked position
  // so far. For a length of 100 with (30, 40) and (35, 50) blocked, the free stretches are 7 to 30
  // and 50 to 93. Gaps of 2 points or less are dropped.
  std::sort(blocked.begin(), blocked.end());
  float at = 7;
  const float end = f.length - 7;
  for (const auto& [lo, hi] : blocked) {
    if (lo > at && std::min(lo, end) - at > 2) free.emplace_back(at, std::min(lo, end));
    at = std::max(at, hi);
    if (at >= end) break;
  }
  if (end - at > 2) free.emplace_back(at, end);
  return free;
}

}  // namespace

void paint_wall_layer_bands(ImDrawList* p, const projekt::Book& model, const Items& items, float ox, float oy,
                            float zoom) {
  if (!(std::isfinite(zoom) && zoom > 0)) return;
  const ImVec2 lo = p->GetClipRectMin(), hi = p->GetClipRectMax();
  const std::uint32_t separator = look::col32(look::band_separator);
  for (const Item& w : items) {
    auto r = fitting_record(w, model, zoom);
    if (!r) continue;
    // The box is grown by half the thickness because the wall reaches that far beyond its axis.
    // The test comes before free_stretches, so walls out of view do not cost a pass over the
    // items.
    const float grow = float(w.thick * zoom) / 2;
    const float x0 = ox + float(std::min(w.a.x, w.b.x) * zoom) - grow,
                x1 = ox + float(std::max(w.a.x, w.b.x) * zoom) + grow;
    const float y0 = oy + float(std::min(w.a.y, w.b.y) * zoom) - grow,
                y1 = oy + float(std::max(w.a.y, w.b.y) * zoom) + grow;
    if (x1 < lo.x || x0 > hi.x || y1 < lo.y || y0 > hi.y) continue;
    const auto stretches = free_stretches(w, items, zoom);
    if (stretches.empty()) continue;
    WallFrame f = wall_frame(w, zoom);
    // From here on the frame is in window coordinates; the stretches are distances along the axis
    // and stay valid.
    f.a = {f.a.x + ox, f.a.y + oy};
    const float T = 2 * f.half,
                sum = r->thickness_mm[0] + r->thickness_mm[1] + r->thickness_mm[2] + r->thickness_mm[3];
    // Depths of the layer boundaries from the outer face, which lies on the −n side.
    float depth[5] = {0, 0, 0, 0, T};
    // The layers share the drawn thickness in proportion. For 15, 120, 175 and 15 mm on 32.5
    // points the boundaries lie at 0, 1.5, 13.5, 31 and 32.5. The last one is set to T directly
    // and so takes no rounding error.
    for (int k = 1; k < 4; ++k) depth[k] = depth[k - 1] + T * r->thickness_mm[k - 1] / sum;
    // Leaves up to 0.8 points free at each face, but no more than 45 % of the layer, so that a
    // thin outer layer keeps some width: a layer of 1.5 points gives up 0.675.
    const float outer_inset = std::min(0.8f, 0.45f * (depth[1] - depth[0]));
    const float inner_inset = std::min(0.8f, 0.45f * (depth[4] - depth[3]));
    for (const auto& [s0, s1] : stretches) {
      for (int k = 0; k < 4; ++k) {
        const float d0 = depth[k] + (k == 0 ? outer_inset : 0) - f.half;
        const float d1 = depth[k + 1] - (k == 3 ? inner_inset : 0) - f.half;
        // A layer of zero thickness has no band, though its boundary lines are still drawn.
        if (!(d1 > d0)) continue;
        p->AddQuadFilled(at(f.a, f.u, f.n, s0, d0),
                         at(f.a, f.u, f.n, s1, d0),
                         at(f.a, f.u, f.n, s1, d1),
                         at(f.a, f.u, f.n, s0, d1),
                         layer_colour(*r, k));
      }
      // The separators follow after the four fills so that no band covers them. The middle one,
      // between insulation and core, is the widest.
      static constexpr float widths[3] = {0.7f, 1.15f, 0.7f};
      for (int k = 1; k < 4; ++k)
        p->AddLine(at(f.a, f.u, f.n, s0, depth[k] - f.half),
                   at(f.a, f.u, f.n, s1, depth[k] - f.half),
                   separator,
                   widths[k - 1]);
    }
  }
}

void paint_storey_sketches(ImDrawList* p, const projekt::Book& model, float origin_x, float origin_y,
                           float zoom) {
  if (!(zoom > 0) || model.sketches.empty()) return;
  const std::uint64_t storey = projekt::active_storey(model);
  // A sketch names its storey by identity token and not by index, so the active storey is turned
  // into its token once, before the loop.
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
      // The first ring of a sketch is drawn a little wider than the ones after it.
      p->AddPolyline(line.data(), int(line.size()), accent_teal, ImDrawFlags_None, i == 0 ? 1.9f : 1.6f);
    }
  }
}

// Draws from the bottom up: a faint white underlay, the dashes, the arrows, then the lettered
// circles, which cover the ends of the line, and last the ring of a handle.
void paint_section_marker(ImDrawList* p, const Rect&, ScreenPt a, ScreenPt b, bool emphasised,
                          int handle_mode) {
  const std::uint32_t red = error_red;
  const float radius = emphasised ? 10.5f : 8, label_size = emphasised ? 13 : 10.5f;
  auto end_circle = [&](ScreenPt c) {
    p->AddCircleFilled(ImVec2(c.x, c.y), radius, look::col32(look::white));
    p->AddCircle(ImVec2(c.x, c.y), radius, red, 0, 1.5f);
    const ImFont* font = ImGui::GetFont();
    ImVec2 ts = font->CalcTextSizeA(label_size, 1e9f, 0, "A");
    p->AddText(font, label_size, ImVec2(c.x - ts.x / 2, c.y - ts.y / 2), red, "A");
  };
  auto handle = [&](ScreenPt c) { p->AddCircle(ImVec2(c.x, c.y), radius + 3.5f, red, 0, 2); };
  const ScreenPt d = b - a;
  const float len = std::sqrt(dot(d, d));
  // Below one point there is no usable direction, so a single circle stands for the whole marker,
  // without arrows or handle. The negated test also catches a NaN length.
  if (!(len >= 1)) {
    end_circle(a);
    return;
  }
  const ScreenPt u{d.x / len, d.y / len}, n{-u.y, u.x};
  // The handle for the whole line shows as a stroke one point wider, while the handles of the two
  // ends show as rings.
  const float stroke = (emphasised ? 2.1f : 1.8f) + (handle_mode == 2 ? 1.0f : 0.0f);
  p->AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), look::col32(look::white, 38), stroke + 2);
  const float dash = emphasised ? 19 : 10;
  // Gaps are 4 points and the last dash is cut at the end. A line of 40 points with dashes of 10
  // gets 0–10, 14–24 and 28–38.
  for (float s = 0; s < len; s += dash + 4) {
    float e = std::min(s + dash, len);
    p->AddLine(at(a, u, n, s, 0), at(a, u, n, e, 0), red, stroke);
  }
  const float o = emphasised ? 22 : 15;
  // The arrows stand on the same side at both ends. They need more than 39 points of line, or 53
  // when emphasised, or else they would crowd each other.
  if (len > 2 * o + 9) {
    for (ScreenPt c : {a, b}) {
      ImVec2 tip = at(c, u, n, 0, o);
      p->AddLine(ImVec2(c.x, c.y), tip, red, stroke);
      const float head = emphasised ? 7 : 5.5f;
      // The base of the head lies one point back from the end of the stem, so the two join without
      // a gap.
      p->AddTriangleFilled(
          at(c, u, n, 0, o + head), at(c, u, n, -head * 0.6f, o - 1), at(c, u, n, head * 0.6f, o - 1), red);
    }
  }
  end_circle(a);
  end_circle(b);
  if (handle_mode == 0) handle(a);
  if (handle_mode == 1) handle(b);
}

bool paint_section_marker_within_limit(ImDrawList* p, const Rect& field, ScreenPt a, ScreenPt b,
                                       bool emphasised, int handle_mode) {
  const ScreenPt d = b - a;
  // The dashes are not clipped to the field, so the limit bounds their number: at most about 1430
  // for the plain marker. A NaN length also counts as too long.
  if (!(std::sqrt(dot(d, d)) < 20000)) return false;
  paint_section_marker(p, field, a, b, emphasised, handle_mode);
  return true;
}

// Tests a box parallel to the axes around the run, widened by half the stair's width. For a
// slanted run this box is larger than the stair itself.
bool stair_footprint_contains(const stufen::Stair& st, double x, double y, bool arriving) {
  gebaeude::Pt from = st.start;
  double widen = st.width / 2;
  if (arriving) {
    const double dx = st.end.x - st.start.x, dy = st.end.y - st.start.y;
    const double run = std::hypot(dx, dy);
    const std::size_t rises = st.rises;
    // A run has one tread fewer than rises, and the divisor is kept at 1 or more. With 15 rises
    // over 3.5 m a tread is 0.25 m, so 4 covered treads move the start of the box 1 m along the
    // run.
    const double tread = run / double(rises > 1 ? rises - 1 : 1);
    const double k = double(std::size_t(st.covered)) * tread;
    if (run > 0) from = {st.start.x + dx / run * k, st.start.y + dy / run * k};
    widen += st.margin;
  }
  return x >= std::min(from.x, st.end.x) - widen && x <= std::max(from.x, st.end.x) + widen &&
         y >= std::min(from.y, st.end.y) - widen && y <= std::max(from.y, st.end.y) + widen;
}

std::optional<std::size_t> stair_at_point(const projekt::Book& model, double x, double y) {
  if (!model.house) return std::nullopt;
  const gebaeude::House& h = *model.house;
  for (const stufen::Stair& st : h.stairs) {
    const std::size_t lower = st.lower, active = h.active;
    if (!(lower + 1 < h.levels.size())) continue;
    // The first matching stair in list order wins. Both cases return the lower storey, so for an
    // arriving run the result is the storey below the active one.
    if (lower == active && stair_footprint_contains(st, x, y, false)) return lower;
    if (lower + 1 == active && stair_footprint_contains(st, x, y, true)) return lower;
  }
  return std::nullopt;
}

void paint_plan_with_sketches(ImDrawList* p, const Items& items, const projekt::Book& model, float origin_x,
                              float origin_y, float scale, std::optional<std::uint32_t> active,
                              std::span<const std::uint32_t> selected, std::optional<std::uint32_t> hovered) {
  paint_plan_image(p, items, &model, origin_x, origin_y, scale, active, selected, hovered);
  paint_storey_sketches(p, model, origin_x, origin_y, scale);
}

void paint_small_plan(ImDrawList* p, const Rect& rect, const Items& items, const projekt::Book& model) {
  paint_plan_with_sketches(p, items, model, rect.min_x + 12, 9, 7, std::nullopt, {}, std::nullopt);
}

float office_park_zoom(bool fixed_scale, std::size_t n, std::size_t m) {
  if (fixed_scale) return 36;
  // The counts become doubles before 1 is subtracted, because an unsigned 0 would wrap round. For
  // n = 2 and m = 10 the extent is 35.5 by 45, giving 23.7 and 30.7; the smaller value lets both
  // directions fit.
  const double rows = (double(n) - 1) * 21 + 14.5, columns = 4.5 * double(m);
  return float(std::min(840 / rows, 1380 / columns));
}

void paint_office_park_plan(ImDrawList* p, const Rect& rect, const Items& items, const projekt::Book& model,
                            bool fixed_scale, std::size_t n, std::size_t m) {
  const float zoom = office_park_zoom(fixed_scale, n, m);
  paint_plan_with_sketches(p, items, model, rect.min_x + 16, 18, zoom, std::nullopt, {}, std::nullopt);
}

}  // namespace ortval::plan
