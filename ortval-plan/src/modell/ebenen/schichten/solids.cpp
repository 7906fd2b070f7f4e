/*
 * Builds the prisms of one wall: wall_layer_solids clips the openings to the wall, then goes
 * through the layers from the outer face inwards and cuts each into pieces around those openings.
 * The inner boundary of one layer becomes the outer boundary of the next, so neighbours share
 * their corner lines. Layered walls then get window reveals and, if the storey's floor and
 * position are known, the slab edge, which find_slab_edge fits to one edge of the plate outline.
 * Positions are metres along the axis from the wall's start, while the specs hold millimetres and
 * are converted on reading.
 */
#include "ortval-plan/src/modell/ebenen/schichten/solids.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

namespace ortval::schichten {
namespace {

constexpr double tol = length_tolerance;

double mm(float v) {
  return static_cast<double>(v) / 1000;
}

struct Span {
  double s0{}, s1{}, bottom{}, top{};
  const Item* opening{};
};

// Outward depth δ from the axis, towards the outer face: a + s·u − δ·n.
Pt outward(const WallBuildUp& w, double s, double delta) {
  return {w.item->a.x + s * w.u.x - delta * w.n.x, w.item->a.y + s * w.u.y - delta * w.n.y};
}

struct Builder {
  const WallBuildUp& w;
  WallLayerSolids& out;
  double d_outer{}, d_inner{};
  std::array<double, 2> outer_ext{}, inner_ext{};
  LayerKind kind{};

  // The first and last piece of a layer come with infinite limits, so the junction extents decide
  // there, separately for each face. With extents of -0.15 outside and 0.15 inside and a first
  // opening at 1.0, the outer face runs from -0.15 to 1.0 and the inner one from 0.15 to 1.0.
  // Pieces without height, such as the one below a door, are dropped.
  void add_layer_piece(double a0, double b0, double z0, double z1, bool flag) {
    if (b0 - a0 <= tol || z1 - z0 <= tol) return;
    const double o0 = std::max(a0, outer_ext[0]), o1 = std::min(b0, outer_ext[1]);
    const double i0 = std::max(a0, inner_ext[0]), i1 = std::min(b0, inner_ext[1]);
    if (o1 - o0 <= tol && i1 - i0 <= tol) return;
    out.pieces.push_back({{point_at(w, o0, d_outer),
                           point_at(w, o1, d_outer),
                           point_at(w, i1, d_inner),
                           point_at(w, i0, d_inner)},
                          z0,
                          z1,
                          kind,
                          flag,
                          false});
  }
};

struct EdgeBuilder {
  const WallBuildUp& w;
  const Plate& plate;
  double f0{}, f1{};
  WallLayerSolids& out;

  // d0 and d1 are depths outwards from the axis. Whatever lies inside the axis is cut off the
  // piece, but the layer list keeps the full d1 - d0. Each end shifts by depth times factor, which
  // forms the mitre at an outline corner.
  void add_slab_edge_piece(LayerKind kind, std::string_view name, double d0, double d1) {
    const double c = std::max(d0, 0.0);
    if (d1 <= c + tol) return;
    const double hs = plate.slab + plate.finish;
    if (hs <= tol) return;
    const double len = w.length;
    out.pieces.push_back({{outward(w, -d1 * f0, d1),
                           outward(w, len + d1 * f1, d1),
                           outward(w, len + c * f1, c),
                           outward(w, -c * f0, c)},
                          -hs,
                          0.0,
                          kind,
                          false,
                          false});
    out.layers.push_back({name, kind, d1 - d0});
  }
};

// Depths of the edge construction: the core's outer face m, the insulation's outer face o, the render r.
struct EdgeDepths {
  // r is a thickness; t is a depth from the axis like m and o, and marks the render's surface.
  double m{}, o{}, r{}, t{};
};
EdgeDepths edge_depths(const WallBuildUp& w, StoreyPosition position) {
  const detail::Spec& s = w.spec;
  EdgeDepths e;
  // For a 0.365 m wall with 15 mm render and 160 mm insulation, m is 0.1825 - 0.175 = 0.0075 and t
  // comes to 0.1825, flush with the wall's outer face. In the lowest storey the perimeter
  // thickness takes the insulation's place: 120 mm sets the surface back to 0.1425.
  e.m = w.item->thick / 2 - static_cast<double>(s.outside + s.insulation) / 1000;
  const float o_mm = position == StoreyPosition::lowest ? s.perimeter : s.insulation;
  e.o = e.m + mm(o_mm);
  e.r = mm(s.outside);
  e.t = std::max(e.r + e.o, 0.0);
  return e;
}

void build_slab_edge(const WallBuildUp& w, const Plate& plate, StoreyPosition position,
                     WallLayerSolids& out) {
  const SlabEdgeFit fit = find_slab_edge(w, plate, position);
  out.slab_edge = fit.state;
  if (!fit.found) return;
  const EdgeDepths e = edge_depths(w, position);
  EdgeBuilder b{w, plate, fit.start_factor, fit.end_factor, out};
  b.add_slab_edge_piece(LayerKind::slab_edge, "Plattenrand", 0, e.m);
  if (position == StoreyPosition::lowest) {
    b.add_slab_edge_piece(LayerKind::edge_insulation, "Perimeterdämmung", e.m, e.o);
    out.perimeter = true;
    const double sf = plate.slab + plate.finish;
    const double ground = mm(w.spec.ground);
    // The plinth render reaches down to the ground height, at most to the underside of the slab:
    // 0.15 of ground against 0.35 of slab and finish gives a piece from -0.15 to 0.
    const double h = std::isnan(sf) ? ground : std::min(ground, sf);
    if (h > tol && e.t > tol) {
      const double op = std::max(e.o, 0.0), len = w.length, f0 = fit.start_factor, f1 = fit.end_factor;
      out.pieces.push_back({{outward(w, -e.t * f0, e.t),
                             outward(w, len + e.t * f1, e.t),
                             outward(w, len + op * f1, op),
                             outward(w, -op * f0, op)},
                            -h,
                            0.0,
                            LayerKind::edge_render,
                            false,
                            false});
      out.layers.push_back({"Sockelputz", LayerKind::edge_render, e.r});
    }
  } else {
    b.add_slab_edge_piece(LayerKind::edge_insulation,
                          w.layering == Layering::wood_fibre ? "Rand · Holzfaser" : "Rand · Mineralwolle",
                          e.m,
                          e.o);
    b.add_slab_edge_piece(LayerKind::edge_render, "Deckenrandputz", e.o, e.t);
  }
}

void add_reveals(const WallBuildUp& w, const Span& sp, const projekt::Book& model, WallLayerSolids& out) {
  auto own = model.windows.find(sp.opening->id);
  // The window's own spec governs frame and joint; render and plaster thicknesses below still come
  // from the wall.
  const detail::Spec& v = own != model.windows.end() ? own->second : w.spec;
  const double frame = mm(v.frame), recess = mm(v.recess), gap = mm(v.gap), overlap = mm(v.overlap);
  const double thick = w.item->thick;
  if (recess + frame > thick - tol) return;
  // With a 10 mm joint the opening must exceed 2 * (0.01 + 0.065) = 0.15 m in width and height, or
  // it gets neither reveals nor a fit.
  if (2 * (gap + 0.065) >= sp.s1 - sp.s0 || 2 * (gap + 0.065) >= sp.top - sp.bottom) return;
  // The centre is negative on the outer side of the axis: a recess of 0.12 and a frame of 0.07 in
  // a 0.365 m wall give 0.155 - 0.1825 = -0.0275.
  out.window_fits[sp.opening->id] = {recess + frame / 2 - thick / 2,
                                     frame / 2,
                                     gap,
                                     mm(v.projection),
                                     static_cast<double>(std::max(v.gap + v.overlap, w.spec.inside)) / 1000};
  const double wd = gap + overlap;
  // The render takes its share out of the width wd. For wd = 0.04 and 15 mm of wall render the
  // smallest of 0.015, 0.0184 and 0.009 applies, leaving 0.031 for the insulation.
  const double c = wd - std::min(std::min(mm(w.spec.outside), 0.46 * wd), 0.009);
  const double r = recess - 0.003;
  const double i = std::min(mm(w.spec.inside), gap + 0.01);
  struct RevealLayer {
    // d0 and d1 are depths from the wall's outer face, l0 and l1 distances from the opening's edge
    // into it. The allowance ends the jambs below the whole head build-up, so that jambs and head
    // do not overlap.
    double d0, d1, l0, l1;
    LayerKind kind;
    double allowance;
  };
  const RevealLayer layers[] = {{0, r, 0, c, LayerKind::insulation, wd},
                                {0, r, c, wd, LayerKind::outside_render, wd},
                                {recess + frame, thick, 0, i, LayerKind::inside_plaster, i}};
  for (const RevealLayer& l : layers) {
    auto piece = [&](double s0, double s1, double z0, double z1, bool in_plan) {
      out.pieces.push_back(
          {{point_at(w, s0, l.d0), point_at(w, s1, l.d0), point_at(w, s1, l.d1), point_at(w, s0, l.d1)},
           z0,
           z1,
           l.kind,
           in_plan,
           true});
    };
    piece(sp.s0 + l.l0, sp.s0 + l.l1, sp.bottom, sp.top - l.allowance, true);
    piece(sp.s1 - l.l1, sp.s1 - l.l0, sp.bottom, sp.top - l.allowance, true);
    piece(sp.s0, sp.s1, sp.top - l.l1, sp.top - l.l0, false);
  }
}

}  // namespace

bool outline_positive(const Plate& plate) {
  const auto& pts = plate.outline;
  double sum = 0;
  // Sums twice the signed area as a fan of triangles from vertex 0. Fewer than three points, or
  // points in one line, count as not positive.
  for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
    const double ax = pts[i].x - pts[0].x, ay = pts[i].y - pts[0].y;
    const double bx = pts[i + 1].x - pts[0].x, by = pts[i + 1].y - pts[0].y;
    sum += ax * by - ay * bx;
  }
  return sum > 0;
}

Pt outline_vertex(bool positive, const Plate& plate, std::size_t index) {
  const std::size_t count = plate.outline.size();
  // Reversing keeps vertex 0 in place: with four vertices, index 1 gives 3 and index 4 gives 0
  // again. The outline must not be empty, as its size is the divisor.
  const std::size_t k = index % count;
  return plate.outline[positive ? k : (count - k) % count];
}

SlabEdgeFit find_slab_edge(const WallBuildUp& w, const Plate& plate, StoreyPosition position) {
  SlabEdgeFit fit;
  const std::size_t count = plate.outline.size();
  if (!w.layered() || count < 3) return fit;
  const bool positive = outline_positive(plate);
  const double reach = edge_depths(w, position).t;
  const Pt a = w.item->a, b = w.item->b, u = w.u, n = w.n;
  const double len = w.length;
  auto along = [&](Pt p) { return (p.x - a.x) * u.x + (p.y - a.y) * u.y; };
  auto off_axis = [&](Pt p) { return std::abs((p.x - a.x) * n.x + (p.y - a.y) * n.y); };
  const double ulen = std::hypot(u.x, u.y);
  for (std::size_t i = 0; i < count; ++i) {
    const Pt p = outline_vertex(positive, plate, i), q = outline_vertex(positive, plate, i + 1);
    if (off_axis(p) > tol || off_axis(q) > tol) continue;
    const double tp = along(p), tq = along(q);
    // The edge may be longer than the wall but must cover all of it; the first edge that does
    // decides the result.
    if (!(std::min(tp, tq) <= tol && std::max(tp, tq) >= len - tol)) continue;
    // The wall runs against the traversal, so its outer side would face into the slab and no edge
    // is built.
    if (tp > tq) {
      fit.state = SlabEdgeState::open;
      return fit;
    }
    double f0 = 0, f1 = 0;
    // Only a wall end on an outline vertex is mitred; elsewhere the factor stays 0 and the end is
    // square. The quotient is sin / (1 + cos) of the turn, the tangent of its half: an outward
    // right angle gives 1, a re-entrant one -1.
    if (std::hypot(p.x - a.x, p.y - a.y) < tol) {
      const Pt r = outline_vertex(positive, plate, i + count - 1);
      const Pt wv{p.x - r.x, p.y - r.y};
      f0 = (u.y * wv.x - u.x * wv.y) / (wv.x * u.x + wv.y * u.y + ulen * std::hypot(wv.x, wv.y));
    }
    if (std::hypot(q.x - b.x, q.y - b.y) < tol) {
      const Pt s = outline_vertex(positive, plate, i + 2);
      const Pt v{s.x - q.x, s.y - q.y};
      f1 = (u.x * v.y - u.y * v.x) / (v.x * u.x + v.y * u.y + ulen * std::hypot(v.x, v.y));
    }
    // An edge that doubles back makes the divisor vanish, which the finite test catches. The last
    // condition keeps length at full depth: a 0.3 m wall between two re-entrant right angles with
    // a reach of 0.18 would have 0.3 - 0.36 left and stays open.
    if (std::isfinite(f0) && std::isfinite(f1) && std::max(std::abs(f0), std::abs(f1)) <= 4 &&
        len + reach * (f0 + f1) > tol) {
      fit = {SlabEdgeState::built, true, f0, f1};
    } else {
      fit.state = SlabEdgeState::open;
    }
    return fit;
  }
  fit.state = w.is_explicit ? SlabEdgeState::open : SlabEdgeState::none;
  return fit;
}

WallLayerSolids wall_layer_solids(const SolidsContext& ctx) {
  const WallBuildUp& w = ctx.walls[ctx.wall];
  const WallJunctions& junctions = ctx.junctions[ctx.wall];
  WallLayerSolids out;
  out.layers = wall_layers(w);
  out.is_explicit = w.is_explicit;
  const double len = w.length, height = w.item->height;

  std::vector<Span> spans;
  spans.reserve(ctx.openings.size());
  for (const Item* o : ctx.openings) {
    // Openings are clipped to the wall's height and length. A sill of 0.9 and a height of 1.4 in a
    // 2.6 m wall leave pieces from 0 to 0.9 and from 2.3 to 2.6.
    const double bottom = std::max(o->sill, 0.0), top = std::min(o->sill + o->height, height);
    if (!(top > bottom + tol)) continue;
    const double t1 = (o->a.x - w.item->a.x) * w.u.x + (o->a.y - w.item->a.y) * w.u.y;
    const double t2 = (o->b.x - w.item->a.x) * w.u.x + (o->b.y - w.item->a.y) * w.u.y;
    const double s0 = std::max(std::min(t1, t2), 0.0), s1 = std::min(std::max(t1, t2), len);
    if (!(s0 + tol < s1)) continue;
    spans.push_back({s0, s1, bottom, top, o});
  }
  // The loop below moves along the wall with prev, so the spans must come in order of their start.
  std::stable_sort(spans.begin(), spans.end(), [](const Span& l, const Span& r) {
    return std::strong_order(l.s0, r.s0) < 0;
  });

  // Per layer a piece before each opening, one below and one above it and one after the last, then nine
  // reveal pieces per window and up to three slab-edge pieces.
  out.pieces.reserve(out.layers.size() * (3 * spans.size() + 1) + 9 * spans.size() + 3);
  Builder b{w, out};
  b.outer_ext = {layer_end_extent(ctx.walls, ctx.wall, 0, junctions.ends[0], 0.0, 0),
                 len + layer_end_extent(ctx.walls, ctx.wall, 1, junctions.ends[1], 0.0, 0)};
  const double inf = std::numeric_limits<double>::infinity();
  double depth = 0;
  for (std::size_t k = 1; k <= out.layers.size(); ++k) {
    // The last boundary is set to the wall's thickness itself, so rounding in the summed layers
    // cannot move the inner face.
    depth = k == out.layers.size() ? w.item->thick : depth + out.layers[k - 1].thickness;
    b.d_inner = depth;
    b.inner_ext = {layer_end_extent(ctx.walls, ctx.wall, 0, junctions.ends[0], depth, k),
                   len + layer_end_extent(ctx.walls, ctx.wall, 1, junctions.ends[1], depth, k)};
    b.kind = out.layers[k - 1].kind;
    double prev = -inf;
    for (const Span& s : spans) {
      b.add_layer_piece(prev, s.s0, 0, height, true);
      b.add_layer_piece(s.s0, s.s1, 0, s.bottom, false);
      b.add_layer_piece(s.s0, s.s1, s.top, height, false);
      prev = s.s1;
    }
    b.add_layer_piece(prev, inf, 0, height, true);
    b.d_outer = b.d_inner;
    b.outer_ext = b.inner_ext;
  }

  // This has to follow the layer loop, because the slab edge appends to out.layers, whose size
  // sets the loop's end.
  if (w.layered()) {
    for (const Span& s : spans)
      if (s.opening->kind == gebaeude::Kind::window) add_reveals(w, s, ctx.model, out);
    if (ctx.storey.position != StoreyPosition::undetermined && ctx.storey.floor)
      build_slab_edge(w, ctx.storey.floor->plate, ctx.storey.position, out);
  }
  return out;
}

double piece_volume(const LayerPiece& p) {
  const Pt d0{p.corners[2].x - p.corners[0].x, p.corners[2].y - p.corners[0].y};
  const Pt d1{p.corners[3].x - p.corners[1].x, p.corners[3].y - p.corners[1].y};
  return (p.top - p.bottom) * std::abs(d0.x * d1.y - d0.y * d1.x) / 2;
}

}  // namespace ortval::schichten
