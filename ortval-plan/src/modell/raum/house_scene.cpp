#include "ortval-plan/src/modell/raum/house_scene.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <iterator>
#include <map>
#include <numbers>

#include <tbb/parallel_for.h>

#include "Geometriekern/src/koerper/ear_clipping.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/analyse/sonne/sonne.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/modell/platte/triangulate.hpp"
#include "ortval-plan/src/modell/raum/profile_bodies.hpp"

namespace ortval::raum {

void add_block(SceneSource& scene, gebaeude::Pt origin, gebaeude::Pt U, gebaeude::Pt V, double ua, double ub,
               double va, double vb, double za, double zb, Rgb colour) {
  if (!(ub - ua > 1e-4) || !(vb - va > 1e-4) || !(zb - za > 1e-4)) return;
  auto at = [&](double u, double v) {
    return Vec3{float(origin.x + u * U.x + v * V.x), float(origin.y + u * U.y + v * V.y), float(za)};
  };
  BlockItem b;
  b.corners = {at(ua, va), at(ub, va), at(ub, vb), at(ua, vb)};
  b.top = float(zb);
  b.colour = colour;
  b.plain = colour == colours::plaster;
  scene.blocks.push_back(b);
}

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;

namespace {

WallLayerBuildUp to_build_up(const schichten::WallLayerSolids& solids) {
  WallLayerBuildUp out;
  out.pieces.reserve(solids.pieces.size());
  for (const auto& p : solids.pieces) {
    LayerPiece q;
    for (std::size_t i = 0; i < 4; ++i) q.corners[i] = {p.corners[i].x, p.corners[i].y};
    q.bottom = p.bottom;
    q.top = p.top;
    q.kind = std::uint8_t(p.kind);
    out.pieces.push_back(q);
  }
  for (const auto& [id, fit] : solids.window_fits)
    out.details[id] = {fit.centre, fit.half_depth, fit.joint, fit.projection, fit.lining};
  return out;
}

void add_line(SceneSource& scene, const Item& it, Vec3 a, Vec3 b, bool marked) {
  LineItem line;
  line.name = it.id;
  line.start = a;
  line.end = b;
  line.width = marked ? 3.0f : 1.65f;
  line.colour = marked ? colours::mark : colours::plan_line;
  scene.lines.push_back(line);
}

double round_away(double v) {
  return std::round(v);
}

namespace stair_colours {
inline constexpr Rgb tread{226, 179, 120}, riser{176, 122, 76}, nosing{134, 90, 57}, underside{196, 150, 104},
    underside_shade{168, 124, 82};
}

// Treads, riser plates, nosing lines, the last riser and the underside of a straight stair starting on
// storey n, at storey height 0 and relative to the origin.
void add_stair_elements(SceneSource& scene, const stufen::Stair& st, const gebaeude::House& house,
                        std::size_t n, double ox, double oy) {
  if (n + 1 >= house.levels.size()) return;
  const double H = bezug::storey_elevation(house, n + 1) - bezug::storey_elevation(house, n);
  const gebaeude::Pt a{st.start.x - ox, st.start.y - oy}, b{st.end.x - ox, st.end.y - oy};
  const double L = std::hypot(b.x - a.x, b.y - a.y);
  if (!(H > 0) || st.rises <= 1 || !(L >= 0.001)) return;
  const gebaeude::Pt d{(b.x - a.x) / std::max(L, 1e-8), (b.y - a.y) / std::max(L, 1e-8)}, nrm{-d.y, d.x};
  const double rises = double(st.rises), r = H / rises, g = L / (rises - 1), w = st.width / 2;
  const double tau = std::min(0.48 * r, 0.04);
  const gebaeude::Pt X{1, 0}, Y{0, 1};
  for (std::size_t k = 0; k + 1 < st.rises; ++k) {
    const double Z = double(k + 1) * r, kk = double(k);
    const gebaeude::Pt p{a.x + d.x * (kk + 1) * g + nrm.x * w, a.y + d.y * (kk + 1) * g + nrm.y * w};
    const gebaeude::Pt q{a.x + d.x * kk * g - nrm.x * w, a.y + d.y * kk * g - nrm.y * w};
    add_block(scene,
              {0, 0},
              X,
              Y,
              std::min(p.x, q.x),
              std::max(p.x, q.x),
              std::min(p.y, q.y),
              std::max(p.y, q.y),
              Z - tau,
              Z,
              stair_colours::tread);
    add_block(scene, a, d, nrm, kk * g, kk * g + 0.02, -w, w, kk * r, Z - tau, stair_colours::riser);
    LineItem line;
    line.start = {float(a.x + d.x * kk * g + nrm.x * w), float(a.y + d.y * kk * g + nrm.y * w), float(Z)};
    line.end = {float(a.x + d.x * kk * g - nrm.x * w), float(a.y + d.y * kk * g - nrm.y * w), float(Z)};
    line.width = 0.91f;
    line.colour = stair_colours::nosing;
    scene.lines.push_back(line);
  }
  add_block(scene, a, d, nrm, L - 0.02, L, -w, w, H - r, H, stair_colours::riser);

  // The underside follows the nosings 0.1 m lower, flat where that line is below the floor: two pieces split
  // where it leaves the floor. Each piece is drawn as two strips: the soffit between the lines inset 0.045 m
  // from the sides, and the two side strips between those lines and the sides, a shade darker.
  const double slope = r / g, split = std::min(0.1 / slope, L);
  auto height = [&](double u) { return std::max(slope * u - 0.1, 0.0); };
  auto point = [&](double u, double v) {
    return Vec3{float(a.x + d.x * u + nrm.x * v), float(a.y + d.y * u + nrm.y * v), float(height(u))};
  };
  auto strip = [&](double u0, double u1, double v0, double v1, Rgb colour) {
    if (!(v1 - v0 > 1e-4)) return;
    TriangleItem t1{point(u0, v0), point(u1, v1), point(u1, v0), colour, 0};
    TriangleItem t2{point(u0, v0), point(u0, v1), point(u1, v1), colour, 0};
    scene.triangles.push_back(t1);
    scene.triangles.push_back(t2);
  };
  const double inset = std::min(0.045, w);
  for (auto [u0, u1] : {std::pair{0.0, split}, std::pair{split, L}}) {
    if (!(u1 - u0 > 1e-4)) continue;
    strip(u0, u1, -w + inset, w - inset, stair_colours::underside);
    strip(u0, u1, -w, -w + inset, stair_colours::underside_shade);
    strip(u0, u1, w - inset, w, stair_colours::underside_shade);
  }
}

void lift(SceneSource& s, std::size_t blocks, std::size_t panes, std::size_t lines, std::size_t symbols,
          std::size_t triangles, float dz) {
  if (dz == 0) return;
  for (std::size_t i = blocks; i < s.blocks.size(); ++i) {
    for (auto& c : s.blocks[i].corners) c.z += dz;
    s.blocks[i].top += dz;
  }
  for (std::size_t i = panes; i < s.panes.size(); ++i)
    for (auto& c : s.panes[i].corners) c.z += dz;
  for (std::size_t i = lines; i < s.lines.size(); ++i) {
    s.lines[i].start.z += dz;
    s.lines[i].end.z += dz;
  }
  for (std::size_t i = symbols; i < s.symbols.size(); ++i) s.symbols[i].position.z += dz;
  for (std::size_t i = triangles; i < s.triangles.size(); ++i)
    for (Vec3* c : {&s.triangles[i].a, &s.triangles[i].b, &s.triangles[i].c}) c->z += dz;
}

// Appends a part built on its own, its block, opening, pane and line positions moved past what the scene
// holds already.
void append_part(SceneSource& s, SceneSource&& part) {
  const auto blocks = std::uint32_t(s.blocks.size()), openings = std::uint32_t(s.openings.size()),
             panes = std::uint32_t(s.panes.size()), lines = std::uint32_t(s.lines.size());
  for (OpeningRef& o : part.openings) {
    o.first += blocks;
    o.end += blocks;
  }
  for (WallSpan& w : part.wall_spans) {
    w.first_block += blocks;
    w.end_block += blocks;
    w.first_opening += openings;
    w.end_opening += openings;
    w.first_pane += panes;
    w.end_pane += panes;
    w.first_line += lines;
    w.end_line += lines;
  }
  auto move_into = [](auto& to, auto& from) {
    if (to.empty()) {
      to = std::move(from);
      return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  };
  move_into(s.point_names, part.point_names);
  move_into(s.openings, part.openings);
  move_into(s.wall_spans, part.wall_spans);
  move_into(s.blocks, part.blocks);
  move_into(s.triangles, part.triangles);
  move_into(s.ground_areas, part.ground_areas);
  move_into(s.panes, part.panes);
  move_into(s.lines, part.lines);
  move_into(s.symbols, part.symbols);
  move_into(s.slabs, part.slabs);
}

}  // namespace

std::optional<SlabItem> add_storey_slab(const gebaeude::Plate& plate, double ox, double oy, double z,
                                        bool active, bool roof, const std::optional<bezug::Box>& void_box) {
  if (plate.outline.size() < 3) return std::nullopt;
  SlabItem slab;
  std::vector<double> coords;
  for (const auto& p : plate.outline) {
    slab.outline.push_back({float(p.x - ox), float(p.y - oy), 0});
    coords.push_back(p.x - ox);
    coords.push_back(p.y - oy);
  }
  if (void_box) {
    const double x0 = void_box->min_x - ox, y0 = void_box->min_y - oy, x1 = void_box->max_x - ox,
                 y1 = void_box->max_y - oy;
    slab.opening_present = 1;
    slab.opening = {Vec3{float(x0), float(y0), 0},
                    Vec3{float(x1), float(y0), 0},
                    Vec3{float(x1), float(y1), 0},
                    Vec3{float(x0), float(y1), 0}};
    std::vector<gebaeude::Pt> outline;
    for (const auto& p : plate.outline) outline.push_back({p.x - ox, p.y - oy});
    auto v = [](gebaeude::Pt p) { return Vec3{float(p.x), float(p.y), 0}; };
    // Nothing of the top face when the void does not fit the outline.
    for (const auto& t : platte::triangulate_with_cutout(outline, x0, y0, x1, y1))
      slab.triangles.push_back({v(t.a), v(t.b), v(t.c)});
  } else if (auto tris = geometriekern::koerper::ear_clip(coords, {})) {
    for (const auto& t : *tris)
      slab.triangles.push_back({slab.outline[t[0]], slab.outline[t[1]], slab.outline[t[2]]});
  }
  // Summed in single precision, as the scene stores them, so that kept pictures stay the same.
  const float level = float(z);
  if (roof) {
    slab.bottom = level;
    slab.middle = level + float(plate.slab);
    slab.top = slab.middle + float(plate.finish);
  } else {
    slab.top = level;
    slab.middle = level - float(plate.finish);
    slab.bottom = slab.middle - float(plate.slab);
  }
  slab.accent = active;
  slab.muted = roof;
  return slab;
}

bool model_holds_only_items(const projekt::Book& model) {
  return model.walls.empty() && model.windows.empty() && model.volumes.bodies.empty() &&
         model.solids.empty() && model.site == gelaende::Site{};
}

SceneSource build_plan_scene(const Items& items, const SceneOptions& options, const StoreyBuilder& builder) {
  static const projekt::Book empty{};
  SceneSource scene;
  const auto origin = scene_origin(items, std::nullopt);
  scene.origin_x = origin[0];
  scene.origin_y = origin[1];
  builder(scene, items, options, origin[0], origin[1], empty);
  return scene;
}

Triangle3 lift_triangle(Triangle3 t, float dz) {
  for (Vec3& p : t) p.z += dz;
  return t;
}

Triangle3 lower_triangle(Triangle3 t, float base) {
  for (Vec3& p : t) p.z -= base;
  return t;
}

Vec3 rotate_about(Vec3 p, Vec3 c, const Rotation3& R) {
  const double d[3] = {double(p.x) - c.x, double(p.y) - c.y, double(p.z) - c.z};
  auto row = [&](std::size_t i) { return float(R[i][0] * d[0] + R[i][1] * d[1] + R[i][2] * d[2]); };
  return {row(0), row(1), row(2)};
}

double segments_length_3d(const std::vector<SlopedSegment>& segments) {
  double sum = 0;
  for (const auto& s : segments) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, dz = s.zb - s.za;
    sum += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  return sum;
}

namespace {

// Three corners in absolute metres, each indexable by 0, 1 and 2.
template <class Corners>
void add_scene_face(SceneSource& scene, const Corners& corners, Rgb colour, double ox, double oy, double dz) {
  auto v = [&](const auto& c) { return Vec3{float(c[0] - ox), float(c[1] - oy), float(c[2] + dz)}; };
  scene.triangles.push_back({v(corners[0]), v(corners[1]), v(corners[2]), colour, 0});
}

void add_profile_bodies(SceneSource& scene, const projekt::Book& model, double ox, double oy, double gap,
                        std::optional<std::size_t> only_storey) {
  for (const SolidFace& f : mesh_profile_bodies(model, gap, only_storey))
    add_scene_face(scene, f.corners, f.colour, ox, oy, 0.0);
}

}  // namespace

void add_model_solids(SceneSource& scene, const projekt::Book& model, double ox, double oy, double gap,
                      bool roof) {
  // Bodies, landing stairs and the site's visible reference are the triangles the sun study shades with, so
  // the 3D view shows what the analysis counts.
  for (const analyse::ColouredTriangle& t :
       analyse::body_scene_triangles(model.volumes, model, std::max(gap, 0.0), roof))
    add_scene_face(scene, t.corners, Rgb{t.rgb[0], t.rgb[1], t.rgb[2]}, ox, oy, 0.0);
  for (const analyse::ColouredTriangle& t : analyse::site_reference_triangles(model.site))
    add_scene_face(scene, t.corners, Rgb{t.rgb[0], t.rgb[1], t.rgb[2]}, ox, oy, 0.0);
  add_profile_bodies(scene, model, ox, oy, gap, std::nullopt);
}

std::optional<WallLayerBuildUp> compute_wall_layers(const Items& items, const projekt::Book& model,
                                                    const Item& wall,
                                                    const std::vector<const Item*>& hosted) {
  auto solids = schichten::wall_layer_solids_of_item(items, model, wall, hosted);
  if (!solids) return std::nullopt;
  return to_build_up(*solids);
}

namespace {

// The marker height: 8 cm under the tallest wall, in the scene's 32-bit floats; a height that is not a
// number is passed over.
float marker_height(const Items& items) {
  float tallest = 0;
  for (const Item& it : items)
    if (it.kind == Kind::wall) tallest = std::max(tallest, float(it.height));
  const float z = tallest - 0.08f;
  return z > 0.06f ? z : 0.06f;
}

// Lines, circles, lights and air outlets; walls, doors, windows and dimensions are left to the caller.
void add_plan_item(SceneSource& scene, const Item& it, double ox, double oy, bool marked, float marker_z) {
  switch (it.kind) {
    case Kind::line:
      add_line(scene,
               it,
               {float(it.a.x - ox), float(it.a.y - oy), 0.008f},
               {float(it.b.x - ox), float(it.b.y - oy), 0.008f},
               marked);
      break;
    case Kind::circle: {
      const float cx = float(it.a.x - ox), cy = float(it.a.y - oy);
      const float r = float(std::hypot(it.b.x - it.a.x, it.b.y - it.a.y));
      auto point = [&](int k) {
        const double t = 2 * std::numbers::pi * double(k) / 192.0;
        return Vec3{cx + r * float(std::cos(t)), cy + r * float(std::sin(t)), 0.008f};
      };
      for (int k = 0; k < 192; ++k) add_line(scene, it, point(k), point(k + 1), marked);
      break;
    }
    case Kind::light:
    case Kind::air: {
      SymbolItem sym;
      sym.position = {float(it.a.x - ox), float(it.a.y - oy), marker_z};
      sym.kind = std::uint8_t(it.kind);
      sym.marked = marked;
      scene.symbols.push_back(sym);
      scene.point_names.push_back(it.id);
      break;
    }
    case Kind::wall:
    case Kind::door:
    case Kind::window:
    case Kind::dim:
      break;
  }
}

}  // namespace

void storey_scene_content(SceneSource& scene, const Items& items, const SceneOptions& options, double ox,
                          double oy, const projekt::Book& model) {
  const Marking marking = options.marking();
  const schichten::OpeningsMap hosted = schichten::openings_by_host(items);
  const schichten::LayerMap layers = schichten::layer_solids_all(items, model);
  const float marker_z = marker_height(items);
  static const std::vector<const Item*> none;
  for (const Item& it : items) {
    if (it.kind != Kind::wall) {
      add_plan_item(scene, it, ox, oy, marking.marks(it.id), marker_z);
      continue;
    }
    // A wall whose build-up cannot be evaluated has no solids and, with them, no frames for its openings.
    auto l = layers.find(it.id);
    if (l == layers.end()) continue;
    auto h = hosted.find(it.id);
    add_wall_to_scene(
        scene, it, h == hosted.end() ? none : h->second, ox, oy, marking, to_build_up(l->second));
  }
}

double opening_order_key(const Item& wall, const Item& opening) {
  const double dx = wall.b.x - wall.a.x, dy = wall.b.y - wall.a.y;
  const double L = std::hypot(dx, dy);
  if (!(L > 0)) return 0.0;
  auto along = [&](gebaeude::Pt p) { return ((p.x - wall.a.x) * dx + (p.y - wall.a.y) * dy) / L; };
  // A NaN key passes the clamp unchanged; the total order then sorts it last.
  return std::clamp(std::min(along(opening.a), along(opening.b)), 0.0, L);
}

void build_quick_storey_items(SceneSource& scene, const Items& items, const SceneOptions& options, double ox,
                              double oy, const projekt::Book&) {
  const Marking marking = options.marking();
  std::map<std::uint32_t, const Item*> walls;
  for (const Item& it : items)
    if (it.kind == Kind::wall) walls.emplace(it.id, &it);
  std::map<std::uint32_t, std::vector<std::pair<double, const Item*>>> hosted;
  for (const Item& it : items)
    if ((it.kind == Kind::door || it.kind == Kind::window) && walls.contains(it.host))
      hosted[it.host].push_back({opening_order_key(*walls.at(it.host), it), &it});
  for (auto& [id, list] : hosted)
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return std::strong_order(a.first, b.first) < 0;
    });
  const float marker_z = marker_height(items);
  for (const Item& it : items) {
    if (it.kind != Kind::wall) {
      add_plan_item(scene, it, ox, oy, marking.marks(it.id), marker_z);
      continue;
    }
    // One plaster body with the openings left open, cut along the wall in the order of its openings; no
    // layers, junctions or fitting details.
    std::vector<const Item*> openings;
    WallLayerBuildUp body;
    const double dx = it.b.x - it.a.x, dy = it.b.y - it.a.y, L = std::hypot(dx, dy);
    if (L > 0) {
      const double ux = dx / L, uy = dy / L, h = std::max(it.thick / 2, 0.0005), top = it.height;
      auto piece = [&](double s0, double s1, double z0, double z1) {
        if (!(s1 - s0 > 1e-4) || !(z1 - z0 > 1e-4)) return;
        LayerPiece p;
        auto at = [&](double s, double n) {
          return std::array<double, 2>{it.a.x + s * ux - n * uy, it.a.y + s * uy + n * ux};
        };
        p.corners = {at(s0, -h), at(s1, -h), at(s1, h), at(s0, h)};
        p.bottom = z0;
        p.top = z1;
        body.pieces.push_back(p);
      };
      double cursor = 0;
      if (auto found = hosted.find(it.id); found != hosted.end()) {
        for (const auto& [key, op] : found->second) {
          openings.push_back(op);
          auto along = [&](gebaeude::Pt p) { return (p.x - it.a.x) * ux + (p.y - it.a.y) * uy; };
          const double lo = std::clamp(std::min(along(op->a), along(op->b)), 0.0, L);
          const double hi = std::clamp(std::max(along(op->a), along(op->b)), 0.0, L);
          if (!(hi > lo)) continue;
          const double sill = std::max(op->sill, 0.0), head = std::min(sill + op->height, top);
          piece(cursor, lo, 0, top);
          if (!(head > sill)) {
            piece(std::max(cursor, lo), hi, 0, top);
          } else {
            piece(std::max(cursor, lo), hi, 0, sill);
            piece(std::max(cursor, lo), hi, head, top);
          }
          cursor = std::max(cursor, hi);
        }
      }
      piece(cursor, L, 0, top);
    }
    add_wall_to_scene(scene, it, openings, ox, oy, marking, body);
  }
}

bool wants_quick_items(const Items& displayed, const projekt::Book& model) {
  if (!model.house) return false;
  std::size_t objects = displayed.size();
  for (const gebaeude::Floor& f : model.house->levels)
    if (f.plan) objects += f.plan->items.size();
  return objects > quick_scene_threshold;
}

std::array<double, 2> scene_origin(const Items& displayed, const std::optional<gebaeude::House>& house) {
  if (house)
    for (const auto& f : house->levels)
      if (!f.plate.outline.empty())
        return {round_away(f.plate.outline[0].x), round_away(f.plate.outline[0].y)};
  for (const Item& it : displayed)
    if (it.kind != Kind::dim) return {round_away(it.a.x), round_away(it.a.y)};
  return {0, 0};
}

SceneSource build_model_scene(const Items& displayed, const projekt::Book& model, const SceneOptions& options,
                              const StoreyBuilder& builder) {
  if ((!model.house || model.house->levels.empty()) && (model.house || model_holds_only_items(model)))
    return build_plan_scene(displayed, options, builder);
  if (model.house) return build_building_scene(displayed, model, options, builder);
  SceneSource scene;
  const auto origin = scene_origin(displayed, model.house);
  scene.origin_x = origin[0];
  scene.origin_y = origin[1];
  builder(scene, displayed, options, origin[0], origin[1], model);
  add_model_solids(scene, model, origin[0], origin[1], 0.0, options.roof);
  return scene;
}

SceneSource build_building_scene(const Items& displayed, const projekt::Book& model,
                                 const SceneOptions& options, const StoreyBuilder& builder) {
  SceneSource scene;
  if (!model.house || model.house->levels.empty()) return scene;
  const auto origin = scene_origin(displayed, model.house);
  scene.origin_x = origin[0];
  scene.origin_y = origin[1];
  const gebaeude::House& house = *model.house;
  const float spread = std::max(options.spread, 0.0f);
  // The active storey alone still shows its own profile bodies and link results.
  if (!options.active_only)
    add_model_solids(scene, model, origin[0], origin[1], spread, options.roof);
  else
    add_profile_bodies(scene, model, origin[0], origin[1], spread, house.active);
  const std::size_t top = house.levels.size() - 1;
  // Each storey is built into its own part, side by side, and the parts are joined in storey order.
  std::vector<SceneSource> parts(house.levels.size());
  tbb::parallel_for(std::size_t{0}, parts.size(), [&](std::size_t n) {
    if (options.active_only && n != house.active) return;
    const Items* items = n == house.active ? &displayed : gebaeude::storey_items_of(house, displayed, n);
    if (!items) return;
    SceneSource& part = parts[n];
    const auto level = float(bezug::storey_elevation(house, n) + double(n) * spread);
    if (auto slab = add_storey_slab(house.levels[n].plate,
                                    origin[0],
                                    origin[1],
                                    level,
                                    n == house.active,
                                    false,
                                    bezug::stair_opening_rect(house, n)))
      part.slabs.push_back(std::move(*slab));
    builder(part, *items, options, origin[0], origin[1], model);
    for (const auto& st : house.stairs)
      if (st.lower == n) add_stair_elements(part, st, house, n, origin[0], origin[1]);
    lift(part, 0, 0, 0, 0, 0, level);
    if (spread > 0 && n != house.active)
      for (BlockItem& b : part.blocks)
        if (b.colour == colours::plaster) b.colour = colours::plaster_spread;
    if (!part.slabs.empty())
      for (const GroundArea& g : part.ground_areas) part.slabs.front().wall_bases.push_back(g.corners);
  });
  for (SceneSource& part : parts) append_part(scene, std::move(part));
  // The roof stands one gap above the top storey, as a further storey would.
  if (options.roof && !options.active_only) {
    const double level =
        bezug::storey_elevation(house, top) + house.levels[top].clear + double(house.levels.size()) * spread;
    if (auto roof = add_storey_slab(house.roof, origin[0], origin[1], level, false, true))
      scene.slabs.push_back(std::move(*roof));
  }
  return scene;
}

}  // namespace ortval::raum
