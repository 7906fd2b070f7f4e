#include "ortval-plan/src/dienste/export/drawing.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::ausgabe_export {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

Pt add(Pt a, Pt b) {
  return {a.x + b.x, a.y + b.y};
}
Pt sub(Pt a, Pt b) {
  return {a.x - b.x, a.y - b.y};
}
Pt scaled(Pt a, double f) {
  return {a.x * f, a.y * f};
}

PlanPrimitive line(Pt a, Pt b) {
  return {PrimitiveKind::line, {a.x, a.y, b.x, b.y, 0, 0}};
}
PlanPrimitive circle(Pt c, double r) {
  return {PrimitiveKind::circle, {r, c.x, c.y, 0, 0, 0}};
}

void closed(std::vector<PlanPrimitive>& list, Pt p0, Pt p1, Pt p2, Pt p3) {
  list.push_back(line(p0, p1));
  list.push_back(line(p1, p2));
  list.push_back(line(p2, p3));
  list.push_back(line(p3, p0));
}

struct Frame {
  double length;
  Pt u, n;
};
Frame frame_of(Pt a, Pt b) {
  const double l = std::hypot(b.x - a.x, b.y - a.y);
  const double d = std::max(l, 1e-12);
  const Pt u{(b.x - a.x) / d, (b.y - a.y) / d};
  return {l, u, {-u.y, u.x}};
}

// Doors and windows by the id of their host wall.
using Hosted = std::unordered_map<std::uint32_t, std::vector<const Item*>>;

void draw_wall(PlanDrawing& out, const Item& wall, const Hosted& hosted) {
  const auto [length, u, n] = frame_of(wall.a, wall.b);
  std::vector<std::pair<double, double>> stretches;
  const auto found = hosted.find(wall.id);
  for (const Item* opening : found == hosted.end() ? std::vector<const Item*>{} : found->second) {
    const Item& o = *opening;
    const double s = (o.a.x - wall.a.x) * u.x + (o.a.y - wall.a.y) * u.y;
    const double e = (o.b.x - wall.a.x) * u.x + (o.b.y - wall.a.y) * u.y;
    stretches.emplace_back(std::min(s, e), std::max(s, e));
  }
  std::sort(stretches.begin(), stretches.end());
  const Pt half = scaled(n, wall.thick / 2);
  auto piece = [&](double s, double e) {
    if (!(e - s > 1e-8)) return;
    const Pt p = add(wall.a, scaled(u, s)), q = add(wall.a, scaled(u, e));
    closed(out[wand], add(p, half), add(q, half), sub(q, half), sub(p, half));
  };
  double at = 0;
  for (const auto& [s, e] : stretches) {
    piece(at, std::min(s, length));
    at = std::max(at, std::min(e, length));
  }
  piece(at, length);
}

void draw_item(PlanDrawing& out, const Item& item, const Hosted& hosted) {
  const auto [length, u, n] = frame_of(item.a, item.b);
  const Pt a = item.a, b = item.b;
  switch (item.kind) {
    case Kind::wall:
      draw_wall(out, item, hosted);
      break;
    case Kind::line:
      out[linie].push_back(line(a, b));
      break;
    case Kind::circle:
      out[kreis].push_back(circle(a, length));
      break;
    case Kind::door: {
      const Pt delta = sub(b, a);
      const Pt leaf = item.back_swing ? add(a, {delta.y, -delta.x}) : add(a, {-delta.y, delta.x});
      out[tuer].push_back(line(a, leaf));
      out[tuer].push_back({PrimitiveKind::arc, {a.x, a.y, leaf.x, leaf.y, b.x, b.y}});
      break;
    }
    case Kind::window: {
      const Pt h = scaled(n, 0.22 * item.thick);
      closed(out[fenster], add(a, h), add(b, h), sub(b, h), sub(a, h));
      break;
    }
    case Kind::dim: {
      Pt d = u;
      if (d.x < 0 || (d.x == 0 && d.y > 0)) d = {-d.x, -d.y};
      out[bemassung].push_back(line(a, b));
      const Pt tick = scaled({d.x + d.y, d.y - d.x}, 0.065);
      for (const Pt p : {a, b}) out[bemassung].push_back(line(sub(p, tick), add(p, tick)));
      const Pt mid = add(scaled(add(a, b), 0.5), scaled({-d.y, d.x}, 0.16));
      out[bemassung].push_back(
          {PrimitiveKind::text, {std::atan2(d.y, d.x) * 180.0 / M_PI, length, mid.x, mid.y, 0, 0}});
      break;
    }
    case Kind::light:
      out[elektro].push_back(circle(a, 0.12));
      out[elektro].push_back(line({a.x - 0.085, a.y - 0.085}, {a.x + 0.085, a.y + 0.085}));
      out[elektro].push_back(line({a.x - 0.085, a.y + 0.085}, {a.x + 0.085, a.y - 0.085}));
      break;
    case Kind::air: {
      const double s = 0.15;
      const Pt p0{a.x - s, a.y - s}, p1{a.x + s, a.y - s}, p2{a.x + s, a.y + s}, p3{a.x - s, a.y + s};
      closed(out[lueftung], p0, p1, p2, p3);
      out[lueftung].push_back(line(p0, p2));
      out[lueftung].push_back(line(p1, p3));
      break;
    }
  }
}

}  // namespace

const std::array<LayerStyle, layer_count> plan_layers = {{
    {"WAND", "#263846", 7, 0.021},
    {"LINIE", "#405260", 7, 0.012},
    {"KREIS", "#405260", 7, 0.012},
    {"TUER", "#475e70", 5, 0.013},
    {"FENSTER", "#166a94", 4, 0.014},
    {"BEMASSUNG", "#526776", 8, 0.009},
    {"ELEKTRO", "#ab5d18", 1, 0.016},
    {"LUEFTUNG", "#087568", 3, 0.016},
    {"TREPPE_UNTEN", "#778b9c", 8, 0.01},
    {"TREPPENOEFFNUNG", "#173248", 7, 0.023},
    {"TREPPE", "#40566a", 5, 0.014},
    {"LAUFRICHTUNG", "#007489", 4, 0.021},
}};

PlanDrawing build_plan_drawing(const gebaeude::Items& items) {
  PlanDrawing out;
  Hosted hosted;
  for (const Item& item : items)
    if (item.kind == Kind::door || item.kind == Kind::window) hosted[item.host].push_back(&item);
  for (const Item& item : items) draw_item(out, item, hosted);
  return out;
}

void add_plan_segment(PlanDrawing& drawing, Pt a, Pt b, const std::optional<ClipBox>& clip) {
  if (!clip) {
    drawing[treppe].push_back(line(a, b));
    return;
  }
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - clip->min_x, clip->max_x - a.x, a.y - clip->min_y, clip->max_y - a.y};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (std::abs(p[i]) < 1e-12) {
      if (q[i] <= 1e-8) return;  // parallel to this side, on it or outside
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (!(t1 > t0)) return;
  const Pt from{a.x + t0 * dx, a.y + t0 * dy}, to{a.x + t1 * dx, a.y + t1 * dy};
  if (!(std::hypot(to.x - from.x, to.y - from.y) > 1e-8)) return;
  drawing[treppe_unten].push_back(line(from, to));
}

PlanDrawing build_plan_drawing_with_stairs(const gebaeude::Items& items, const projekt::Book& model) {
  PlanDrawing out = build_plan_drawing(items);
  if (!model.house) return out;
  const gebaeude::House& house = *model.house;
  const std::size_t k = house.active;
  for (const stufen::Stair& s : house.stairs) {
    const std::size_t lower = s.lower;
    if (lower + 1 >= house.levels.size() || (k != lower && k != lower + 1)) continue;
    const auto [length, u, n] = frame_of(s.start, s.end);
    const std::size_t rises = s.rises;
    if (!(length > 1e-8) || !std::isfinite(length) || rises < 3 || rises > 48 || !(s.width > 0) ||
        !std::isfinite(s.width))
      continue;
    const double w = s.width / 2, t = length / static_cast<double>(std::max<std::size_t>(rises - 1, 1));
    std::optional<ClipBox> clip;
    if (k == lower + 1) {
      const double h = w + s.margin, d = t * static_cast<double>(std::size_t(s.covered));
      const Pt p = add(add(s.start, scaled(u, d)), scaled(n, h)), q = sub(s.end, scaled(n, h));
      const ClipBox box{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
      closed(out[treppenoeffnung],
             {box.min_x, box.min_y},
             {box.max_x, box.min_y},
             {box.max_x, box.max_y},
             {box.min_x, box.max_y});
      clip = box;
    }
    const Pt side = scaled(n, w);
    add_plan_segment(out, add(s.start, side), add(s.end, side), clip);
    add_plan_segment(out, sub(s.start, side), sub(s.end, side), clip);
    for (std::size_t i = 0; i + 1 < rises; ++i) {
      const Pt p0 = add(s.start, scaled(u, static_cast<double>(i) * t)),
               p1 = add(s.start, scaled(u, static_cast<double>(i + 1) * t));
      const Pt c[4] = {add(p0, side), sub(p0, side), add(p1, side), sub(p1, side)};
      double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
      for (const Pt& q : c) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
      }
      if (std::abs(u.x) > std::abs(u.y))
        add_plan_segment(out, {p0.x, y0}, {p0.x, y1}, clip);
      else
        add_plan_segment(out, {x0, p0.y}, {x1, p0.y}, clip);
    }
    add_plan_segment(out, sub(s.end, side), add(s.end, side), clip);
    if (clip) continue;
    const double f = std::min({0.25 * length, 0.2, 0.38 * s.width});
    const double e = std::min(0.5 * t, 0.18 * length);
    const double r = std::min({0.25 * f, 0.035, 0.5 * e});
    out[laufrichtung].push_back(circle(add(s.start, scaled(u, e)), r));
    const Pt tip = sub(s.end, scaled(u, e));
    out[laufrichtung].push_back(line(add(s.start, scaled(u, e + r)), tip));
    const Pt back = sub(tip, scaled(u, f));
    out[laufrichtung].push_back(line(tip, add(back, scaled(n, 0.46 * f))));
    out[laufrichtung].push_back(line(tip, sub(back, scaled(n, 0.46 * f))));
  }
  return out;
}

std::string export_profile_drawing(const profil::Drawing& sketch, bool svg) {
  const PlanSketches one{&sketch};
  return svg ? write_plan_svg(PlanDrawing{}, one) : write_plan_dxf(PlanDrawing{}, one);
}

PlanSketches storey_plan_sketches(const projekt::Book& model) {
  const std::uint64_t active = projekt::active_storey(model);
  const std::string token = identitaet::identity_token_u64(model.identities, "storey", active);
  PlanSketches out;
  for (const auto& [key, sketch] : model.sketches)
    if (sketch.floor == token) out.push_back(&sketch);
  return out;
}

namespace {
PlanDrawing storey_drawing(const gebaeude::Items& items, const projekt::Book& model) {
  const bool stairs = model.house && !model.house->stairs.empty();
  return stairs ? build_plan_drawing_with_stairs(items, model) : build_plan_drawing(items);
}
}  // namespace

std::string export_plan_dxf_file(const gebaeude::Items& items, const projekt::Book& model) {
  return write_plan_dxf(storey_drawing(items, model), storey_plan_sketches(model));
}

std::string export_plan_svg_file(const gebaeude::Items& items, const projekt::Book& model) {
  return write_plan_svg(storey_drawing(items, model), storey_plan_sketches(model));
}

}  // namespace ortval::ausgabe_export
