/*
 * Builds the 3D scene source from drawing items and the building model. For each storey shown, the
 * scene gets a slab at its final height, then the storey's content and stairs at height 0, which
 * are lifted together afterwards. This works because elements are appended: the list sizes noted
 * beforehand mark where the storey's own elements begin. Coordinates are reduced by a common
 * origin while still double, so the later floats stay small and precise. Model solids and the roof
 * slab bring their own heights and take no part in the lift.
 */
#include "ortval-plan/src/raum/house_scene.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Geometriekern/src/koerper/ear_clipping.hpp"
#include "ortval-plan/src/baukoerper_geometrie/geometry.hpp"
#include "ortval-plan/src/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/gebaeude_bezug/elevation.hpp"
#include "ortval-plan/src/gebaeude_bezug/stair.hpp"
#include "ortval-plan/src/gebaeude_modell/levels.hpp"
#include "ortval-plan/src/gelaende_terrain/terrain.hpp"
#include "ortval-plan/src/platte/triangulate.hpp"
#include "ortval-plan/src/raum/profile_bodies.hpp"

namespace ortval::raum {

void add_block(SceneSource& scene, gebaeude::Pt origin, gebaeude::Pt U, gebaeude::Pt V, double ua, double ub,
               double va, double vb, double za, double zb, Rgb colour) {
  // The negated comparisons also drop ranges with NaN in them.
  if (!(ub - ua > 1e-4) || !(vb - va > 1e-4) || !(zb - za > 1e-4)) return;
  auto at = [&](double u, double v) {
    return Vec3{float(origin.x + u * U.x + v * V.x), float(origin.y + u * U.y + v * V.y), float(za)};
  };
  BlockItem b;
  // The corners run round the base, counter-clockwise from above when V lies to the left of U.
  // They carry the lower height, the top is kept apart, so a vertical move has to change both.
  b.corners = {at(ua, va), at(ub, va), at(ub, vb), at(ua, vb)};
  b.top = float(zb);
  b.colour = colour;
  b.plain = colour == colours::plaster;
  scene.blocks.push_back(b);
}

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using gebaeude::Model;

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
  // The details are filled by position from a braced list, so the order of these values must match
  // the fields of the target type.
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

// Halves go away from zero whatever the rounding mode: 2.5 gives 3 and -2.5 gives -3.
double round_away(double v) { return std::round(v); }

// The slab of one plate outline: top-face triangulation by ear clipping; with a stair void, the outline less
// the void's rectangle (nothing of the top face when the void does not fit the outline).
std::optional<SlabItem> plate_slab(const gebaeude::Plate& plate, double ox, double oy,
                                   const std::optional<bezug::Box>& void_box = std::nullopt) {
  // Fewer than three points enclose no area, so the caller adds no slab.
  if (plate.outline.size() < 3) return std::nullopt;
  SlabItem slab;
  // The same points as the outline, in the same order but flat and in double; the triangle indices
  // from ear clipping are used directly on slab.outline.
  std::vector<double> coords;
  for (const auto& p : plate.outline) {
    slab.outline.push_back({float(p.x - ox), float(p.y - oy), 0});
    coords.push_back(p.x - ox);
    coords.push_back(p.y - oy);
  }
  if (void_box) {
    const double x0 = void_box->min_x - ox, y0 = void_box->min_y - oy, x1 = void_box->max_x - ox,
                 y1 = void_box->max_y - oy;
    // The opening is recorded before triangulation, so it stays on the slab even when no triangles
    // come back.
    slab.opening_present = 1;
    slab.opening = {Vec3{float(x0), float(y0), 0}, Vec3{float(x1), float(y0), 0}, Vec3{float(x1), float(y1), 0},
                    Vec3{float(x0), float(y1), 0}};
    std::vector<gebaeude::Pt> outline;
    for (const auto& p : plate.outline) outline.push_back({p.x - ox, p.y - oy});
    auto v = [](gebaeude::Pt p) { return Vec3{float(p.x), float(p.y), 0}; };
    for (const auto& t : platte::triangulate_with_cutout(outline, x0, y0, x1, y1))
      slab.triangles.push_back({v(t.a), v(t.b), v(t.c)});
    return slab;
  }
  // If clipping gives no result, the slab is still returned with its outline but without top
  // triangles.
  if (auto tris = geometriekern::koerper::ear_clip(coords, {}))
    for (const auto& t : *tris) slab.triangles.push_back({slab.outline[t[0]], slab.outline[t[1]], slab.outline[t[2]]});
  return slab;
}

namespace stair_colours {
inline constexpr Rgb tread{226, 179, 120}, riser{176, 122, 76}, nosing{134, 90, 57}, underside{196, 150, 104},
    underside_shade{168, 124, 82};
}

// Treads, riser plates, nosing lines, the last riser and the underside of a straight stair starting on
// storey n, at storey height 0 and relative to the origin.
void add_stair_elements(SceneSource& scene, const stufen::Stair& st, const gebaeude::House& house, std::size_t n,
                        double ox, double oy) {
  // The stair height is the difference between two floor levels, so a stair on the top storey
  // gives nothing.
  if (n + 1 >= house.levels.size()) return;
  const double H = bezug::storey_elevation(house, n + 1) - bezug::storey_elevation(house, n);
  const gebaeude::Pt a{st.start.x - ox, st.start.y - oy}, b{st.end.x - ox, st.end.y - oy};
  const double L = std::hypot(b.x - a.x, b.y - a.y);
  // With a single rise the going below would divide by zero; a stair without height, or shorter
  // than 1 mm, is dropped too.
  if (!(H > 0) || st.rises <= 1 || !(L >= 0.001)) return;
  // The normal is the running direction turned 90° to the left, so positive v lies on the left
  // side going up.
  const gebaeude::Pt d{(b.x - a.x) / std::max(L, 1e-8), (b.y - a.y) / std::max(L, 1e-8)}, nrm{-d.y, d.x};
  // There is one tread fewer than rises, as the upper floor serves as the last step. For H = 2.8,
  // 14 rises and L = 3.38, the rise r is 0.2 and the going g is 3.38 / 13 = 0.26.
  const double rises = double(st.rises), r = H / rises, g = L / (rises - 1), w = st.width / 2;
  // Treads are 4 cm thick but stay below half a rise: r = 0.2 gives 0.04, r = 0.05 gives 0.024.
  const double tau = std::min(0.48 * r, 0.04);
  const gebaeude::Pt X{1, 0}, Y{0, 1};
  for (std::size_t k = 0; k + 1 < st.rises; ++k) {
    const double Z = double(k + 1) * r, kk = double(k);
    const gebaeude::Pt p{a.x + d.x * (kk + 1) * g + nrm.x * w, a.y + d.y * (kk + 1) * g + nrm.y * w};
    const gebaeude::Pt q{a.x + d.x * kk * g - nrm.x * w, a.y + d.y * kk * g - nrm.y * w};
    add_block(scene, {0, 0}, X, Y, std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y),
              Z - tau, Z, stair_colours::tread);
    // The riser plate ends where the underside of its tread begins, so the two bodies meet without
    // overlapping.
    add_block(scene, a, d, nrm, kk * g, kk * g + 0.02, -w, w, kk * r, Z - tau, stair_colours::riser);
    LineItem line;
    line.start = {float(a.x + d.x * kk * g + nrm.x * w), float(a.y + d.y * kk * g + nrm.y * w), float(Z)};
    line.end = {float(a.x + d.x * kk * g - nrm.x * w), float(a.y + d.y * kk * g - nrm.y * w), float(Z)};
    line.width = 0.91f;
    line.colour = stair_colours::nosing;
    scene.lines.push_back(line);
  }
  // The loop makes one riser per tread; this one leads up to the upper floor and is set back by
  // its 2 cm so that it ends exactly at L.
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
    // Both triangles run clockwise seen from above, so their normals point down, as suits an
    // underside.
    TriangleItem t1{point(u0, v0), point(u1, v1), point(u1, v0), colour, 0};
    TriangleItem t2{point(u0, v0), point(u0, v1), point(u1, v1), colour, 0};
    scene.triangles.push_back(t1);
    scene.triangles.push_back(t2);
  };
  // On a stair narrower than 9 cm the inset equals half the width; the soffit then has no width,
  // is dropped by strip, and the two side strips meet in the middle.
  const double inset = std::min(0.045, w);
  for (auto [u0, u1] : {std::pair{0.0, split}, std::pair{split, L}}) {
    // When the split lies at L, the second piece has no length and is left out.
    if (!(u1 - u0 > 1e-4)) continue;
    strip(u0, u1, -w + inset, w - inset, stair_colours::underside);
    strip(u0, u1, -w, -w + inset, stair_colours::underside_shade);
    strip(u0, u1, w - inset, w, stair_colours::underside_shade);
  }
}

// The five indices are list sizes taken before a storey was added; elements from there to the end
// are raised by dz. Slabs are not touched, since they are created at their final height.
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

}  // namespace

void add_model_solids(SceneSource& scene, const Model& model, double ox, double oy, double gap, bool roof) {
  // Takes corners as indexable triples and adds the height offset in double, before narrowing to
  // float.
  auto face = [&](const auto& corners, Rgb colour, double dz) {
    auto v = [&](const auto& c) { return Vec3{float(c[0] - ox), float(c[1] - oy), float(c[2] + dz)}; };
    scene.triangles.push_back({v(corners[0]), v(corners[1]), v(corners[2]), colour, 0});
  };
  for (const auto& body : model.volumes.bodies) {
    if (body.kind == baukoerper::BodyKind::roof && !roof) continue;
    // A body without a storey counts as storey 0 and stays in place; a negative gap counts as 0.
    // On storey 2 with a gap of 1.5 the lift is 3.
    const double lift = double(gebaeude::body_storey(body, model).value_or(0)) * std::max(gap, 0.0);
    for (const auto& t : baukoerper::body_triangles(body, gebaeude::body_top_elevation(body, model))) {
      std::array<std::array<double, 3>, 3> c;
      for (std::size_t i = 0; i < 3; ++i) c[i] = {t.corners[i].x, t.corners[i].y, t.corners[i].z};
      face(c, Rgb{t.colour.r, t.colour.g, t.colour.b}, lift);
    }
  }
  // The terrain, where it is part of the 3D model, in project heights: its own heights less the terrain height
  // of the project's ±0.00.
  if (const auto& land = model.site.land; land && model.site.show_land) {
    if (auto triangles = gelaende::terrain_triangles(*land))
      for (const auto& t : gelaende::shade_terrain_triangles(*land, *triangles))
        face(t.corners, Rgb{t.rgb[0], t.rgb[1], t.rgb[2]}, -model.site.datum);
  }
  // The gap has already gone into meshing these bodies, so the extra offset is 0; adding a lift
  // here would count it twice.
  for (const SolidFace& f : mesh_profile_bodies(model, gap)) face(f.corners, f.colour, 0.0);
}

std::optional<WallLayerBuildUp> compute_wall_layers(const Items& items, const Model& model, const Item& wall,
                                                    const std::vector<const Item*>& hosted) {
  auto solids = schichten::wall_layer_solids_of_item(items, model, wall, hosted);
  if (!solids) return std::nullopt;
  return to_build_up(*solids);
}

void storey_scene_content(SceneSource& scene, const Items& items, const SceneOptions& options, double ox,
                               double oy, const Model& model) {
  const Marking marking = options.marking();
  // Openings and layers are worked out once for the whole item list and then looked up by wall id.
  const schichten::OpeningsMap hosted = schichten::openings_by_host(items);
  const schichten::LayerMap layers = schichten::layer_solids_all(items, model);
  // The tallest wall sets the height of lights and air outlets: 2.8 puts them at 2.72, while a
  // storey without walls falls back to 0.06.
  double tallest = 0;
  for (const Item& it : items)
    if (it.kind == Kind::wall) tallest = std::max(tallest, it.height);
  // An empty list that outlives the call, so a wall without openings can be passed a reference
  // like the others.
  static const std::vector<const Item*> none;
  for (const Item& it : items) {
    const bool marked = marking.marks(it.id);
    switch (it.kind) {
      case Kind::wall: {
        auto h = hosted.find(it.id);
        auto l = layers.find(it.id);
        WallLayerBuildUp build_up;
        if (l != layers.end()) build_up = to_build_up(l->second);
        add_wall_to_scene(scene, it, h == hosted.end() ? none : h->second, ox, oy, marking, build_up);
        break;
      }
      case Kind::line:
        // Plan lines float 8 mm above the floor, so they do not coincide with the slab's top face
        // at height 0.
        add_line(scene, it, {float(it.a.x - ox), float(it.a.y - oy), 0.008f},
                 {float(it.b.x - ox), float(it.b.y - oy), 0.008f}, marked);
        break;
      case Kind::circle: {
        const double r = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
        // The circle becomes 192 chords of 1.875° each, with b as a point on its rim. The last
        // chord ends at k = 192, a full turn, which closes the ring. Each chord carries the item's
        // id, so marking applies to the whole circle.
        auto point = [&](int k) {
          double t = 2 * std::numbers::pi * double(k) / 192.0;
          return Vec3{float(it.a.x + r * std::cos(t) - ox), float(it.a.y + r * std::sin(t) - oy), 0.008f};
        };
        for (int k = 0; k < 192; ++k) add_line(scene, it, point(k), point(k + 1), marked);
        break;
      }
      case Kind::light:
      case Kind::air: {
        SymbolItem sym;
        sym.position = {float(it.a.x - ox), float(it.a.y - oy), float(std::max(tallest - 0.08, 0.06))};
        sym.kind = std::uint8_t(it.kind);
        sym.marked = marked;
        scene.symbols.push_back(sym);
        // Pushed together with the symbol, one name per symbol, so the two lists have to grow in
        // step.
        scene.point_names.push_back(it.id);
        break;
      }
      // Doors and windows add nothing themselves; they reach the scene through the list of
      // openings passed with their wall.
      case Kind::door:
      case Kind::window:
      case Kind::dim: break;
    }
  }
}

std::array<double, 2> scene_origin(const Items& displayed, const std::optional<gebaeude::House>& house) {
  if (house)
    for (const auto& f : house->levels)
      if (!f.plate.outline.empty()) return {round_away(f.plate.outline[0].x), round_away(f.plate.outline[0].y)};
  for (const Item& it : displayed)
    if (it.kind != Kind::dim) return {round_away(it.a.x), round_away(it.a.y)};
  return {0, 0};
}

SceneSource build_building_scene(const Items& displayed, const Model& model, const SceneOptions& options,
                               const StoreyBuilder& builder) {
  SceneSource scene;
  const auto origin = scene_origin(displayed, model.house);
  scene.origin_x = origin[0];
  scene.origin_y = origin[1];
  // Without storeys the items stay at height 0, with no slabs and no lift. The solids are added
  // here even when just the active storey is asked for.
  if (!model.house || model.house->levels.empty()) {
    builder(scene, displayed, options, origin[0], origin[1], model);
    add_model_solids(scene, model, origin[0], origin[1], 0.0, options.roof);
    return scene;
  }
  const gebaeude::House& house = *model.house;
  const float spread = std::max(options.spread, 0.0f);
  // These solids apply the spread themselves. They come before the loop notes its list sizes, so
  // the storey lift does not move them a second time.
  if (!options.active_only) add_model_solids(scene, model, origin[0], origin[1], spread, options.roof);
  const std::size_t top = house.levels.size() - 1;
  for (std::size_t n = 0; n <= top; ++n) {
    if (options.active_only && n != house.active) continue;
    // The active storey takes the displayed items, the others come from the house. A storey
    // without an item list is skipped entirely, its slab and stairs included.
    const Items* items = n == house.active ? &displayed : gebaeude::storey_items_of(house, displayed, n);
    if (!items) continue;
    // A storey at 2.8 with index 1 and a spread of 1.5 comes to lie at 4.3.
    const auto level = float(bezug::storey_elevation(house, n) + double(n) * spread);
    const gebaeude::Plate& plate = house.levels[n].plate;
    // The place the slab will take if there is one. If none is added, the index equals the list
    // size, which is tested before wall bases are attached.
    const std::size_t slab_index = scene.slabs.size();
    if (auto slab = plate_slab(plate, origin[0], origin[1], bezug::stair_void_box(house, n))) {
      slab->top = level;
      // Measured downwards: the storey level is the top of the floor finish, with the structural
      // slab beneath it.
      slab->middle = level - float(plate.finish);
      slab->bottom = slab->middle - float(plate.slab);
      slab->accent = n == house.active;
      scene.slabs.push_back(std::move(*slab));
    }
    const std::size_t b0 = scene.blocks.size(), p0 = scene.panes.size(), l0 = scene.lines.size(),
                      s0 = scene.symbols.size(), t0 = scene.triangles.size(), g0 = scene.ground_areas.size();
    builder(scene, *items, options, origin[0], origin[1], model);
    // Stairs are built from height 0 like the storey content, so they must be added before the
    // lift.
    for (const auto& st : house.stairs)
      if (st.lower == n) add_stair_elements(scene, st, house, n, origin[0], origin[1]);
    lift(scene, b0, p0, l0, s0, t0, level);
    // With the storeys pulled apart, plaster blocks of the inactive ones take another colour.
    // Starting at b0 keeps earlier storeys out of the loop.
    if (spread > 0 && n != house.active)
      for (std::size_t i = b0; i < scene.blocks.size(); ++i)
        if (scene.blocks[i].colour == colours::plaster) scene.blocks[i].colour = colours::plaster_spread;
    if (slab_index < scene.slabs.size())
      for (std::size_t i = g0; i < scene.ground_areas.size(); ++i)
        scene.slabs[slab_index].wall_bases.push_back(scene.ground_areas[i].corners);
  }
  // The roof slab stacks upwards from the clear height of the top storey, structure first and
  // finish on top, the reverse of a storey slab. It moves with the top storey's spread.
  if (options.roof && !options.active_only) {
    if (auto roof = plate_slab(house.roof, origin[0], origin[1])) {
      const auto level =
          float(bezug::storey_elevation(house, top) + house.levels[top].clear + double(top) * spread);
      roof->bottom = level;
      roof->middle = level + float(house.roof.slab);
      roof->top = roof->middle + float(house.roof.finish);
      roof->muted = true;
      scene.slabs.push_back(std::move(*roof));
    }
  }
  return scene;
}

}  // namespace ortval::raum
