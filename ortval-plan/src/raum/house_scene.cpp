#include "ortval-plan/src/raum/house_scene.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Geometriekern/src/koerper/ear_clipping.hpp"
#include "ortval-plan/src/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/gebaeude_bezug/elevation.hpp"

namespace ortval::raum {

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

double round_away(double v) { return std::round(v); }

// The slab of one plate outline: top-face triangulation by ear clipping.
std::optional<SlabItem> plate_slab(const gebaeude::Plate& plate, double ox, double oy) {
  if (plate.outline.size() < 3) return std::nullopt;
  SlabItem slab;
  std::vector<double> coords;
  for (const auto& p : plate.outline) {
    slab.outline.push_back({float(p.x - ox), float(p.y - oy), 0});
    coords.push_back(p.x - ox);
    coords.push_back(p.y - oy);
  }
  if (auto tris = geometriekern::koerper::ear_clip(coords, {}))
    for (const auto& t : *tris) slab.triangles.push_back({slab.outline[t[0]], slab.outline[t[1]], slab.outline[t[2]]});
  return slab;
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

}  // namespace

std::optional<WallLayerBuildUp> compute_wall_layers(const Items& items, const Model& model, const Item& wall,
                                                    const std::vector<const Item*>& hosted) {
  auto solids = schichten::wall_layer_solids_of_item(items, model, wall, hosted);
  if (!solids) return std::nullopt;
  return to_build_up(*solids);
}

void build_storey_scene_source(SceneSource& scene, const Items& items, const SceneOptions& options, double ox,
                               double oy, const Model& model) {
  const Marking marking = options.marking();
  const schichten::OpeningsMap hosted = schichten::openings_by_host(items);
  const schichten::LayerMap layers = schichten::layer_solids_all(items, model);
  double tallest = 0;
  for (const Item& it : items)
    if (it.kind == Kind::wall) tallest = std::max(tallest, it.height);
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
        add_line(scene, it, {float(it.a.x - ox), float(it.a.y - oy), 0.008f},
                 {float(it.b.x - ox), float(it.b.y - oy), 0.008f}, marked);
        break;
      case Kind::circle: {
        const double r = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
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
        scene.point_names.push_back(it.id);
        break;
      }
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

SceneSource build_scene_source(const Items& displayed, const Model& model, const SceneOptions& options,
                               const StoreyBuilder& builder) {
  SceneSource scene;
  const auto origin = scene_origin(displayed, model.house);
  scene.origin_x = origin[0];
  scene.origin_y = origin[1];
  if (!model.house || model.house->levels.empty()) {
    builder(scene, displayed, options, origin[0], origin[1], model);
    return scene;
  }
  const gebaeude::House& house = *model.house;
  const float spread = std::max(options.spread, 0.0f);
  const std::size_t top = house.levels.size() - 1;
  for (std::size_t n = 0; n <= top; ++n) {
    if (options.active_only && n != house.active) continue;
    const Items* items = n == house.active ? &displayed : gebaeude::storey_items_of(house, displayed, n);
    if (!items) continue;
    const auto level = float(bezug::storey_elevation(house, n) + double(n) * spread);
    const gebaeude::Plate& plate = house.levels[n].plate;
    const std::size_t slab_index = scene.slabs.size();
    if (auto slab = plate_slab(plate, origin[0], origin[1])) {
      slab->top = level;
      slab->middle = level - float(plate.finish);
      slab->bottom = slab->middle - float(plate.slab);
      slab->accent = n == house.active;
      scene.slabs.push_back(std::move(*slab));
    }
    const std::size_t b0 = scene.blocks.size(), p0 = scene.panes.size(), l0 = scene.lines.size(),
                      s0 = scene.symbols.size(), t0 = scene.triangles.size(), g0 = scene.ground_areas.size();
    builder(scene, *items, options, origin[0], origin[1], model);
    lift(scene, b0, p0, l0, s0, t0, level);
    if (spread > 0 && n != house.active)
      for (std::size_t i = b0; i < scene.blocks.size(); ++i)
        if (scene.blocks[i].colour == colours::plaster) scene.blocks[i].colour = colours::plaster_spread;
    if (slab_index < scene.slabs.size())
      for (std::size_t i = g0; i < scene.ground_areas.size(); ++i)
        scene.slabs[slab_index].wall_bases.push_back(scene.ground_areas[i].corners);
  }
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
