/*
 * Writes the free building bodies and the turning stairs of a model as IFC products, one storey
 * per call. Slabs and basement walls become extruded profiles, while roofs, stairs and railings
 * become triangle meshes. The model's y axis is negated on the way out, in ifc_ring for outlines
 * and in vertex_index for meshes, so geometry must pass through one of the two exactly once.
 * Heights are written relative to the storey placement handed in, and each finished product's id
 * is appended to contained for the caller to attach.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::ifc {
namespace {

using baukoerper::Body;
using baukoerper::BodyKind;
using baukoerper::BodyTriangle;
using baukoerper::P3;
using gebaeude::Pt;

constexpr std::uint32_t kBodyGrey = 0xC3CACE;
constexpr std::uint32_t kRoofBlue = 0x7898A2;
constexpr std::uint32_t kTread = 0x7CB2DF, kLanding = 0x5185C3, kHandrail = 0x5E472A, kPost = 0x655534;
constexpr std::uint32_t kTurnStair = 0xE0B476, kRailing = 0x365364;

// The narrowing casts drop the higher bytes: for 0x7CB2DF the shift by 8 leaves 0x7CB2, of which
// 0xB2 remains as green.
baukoerper::Rgb rgb(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour >> 16),
          static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour)};
}

double degrees(double d) {
  return d * std::numbers::pi / 180.0;
}

// Negating y also reverses the direction of the ring: (0,0), (4,0), (4,3), (0,3) has a signed area
// of 12 before and -12 after.
std::vector<Vec2> ifc_ring(const std::vector<Pt>& ring) {
  std::vector<Vec2> out;
  out.reserve(ring.size());
  for (const Pt& p : ring) out.push_back({p.x, -p.y});
  return out;
}

std::string ifc_integer(std::size_t n) {
  return "IFCINTEGER(" + std::to_string(n) + ")";
}

// The storey a body's level token names, if any.
std::optional<std::size_t> level_storey(const projekt::Book& model, const Body& body) {
  return identitaet::storey_index_for_token(body.level, model.identities, gebaeude::storey_count(model));
}

// The storey a body stands on: the storey of its level, else storey 0.
std::size_t body_storey(const projekt::Book& model, const Body& body) {
  return level_storey(model, body).value_or(0);
}

// Gives 0 as well when the model has no house or n lies past its levels, so callers can subtract
// the result without a test.
double storey_elevation_or_zero(const projekt::Book& model, std::size_t n) {
  return model.house && n < model.house->levels.size() ? bezug::storey_elevation(*model.house, n) : 0.0;
}

// The 1-based index of the vertex text, appended when new.
std::size_t vertex_index(std::vector<std::string>& points, std::map<std::string, std::size_t>& index,
                         const P3& v) {
  // Points are compared by their written text, not by their doubles: corners that print alike
  // share one entry, which keeps neighbouring triangles joined in the file.
  std::string text = "(" + step_real(v.x) + "," + step_real(-v.y) + "," + step_real(v.z) + ")";
  // IFC list indices start at 1, so size() + 1 is the place the text takes when it is pushed next.
  // For a known text try_emplace changes nothing and the older index is returned.
  auto [it, fresh] = index.try_emplace(std::move(text), points.size() + 1);
  if (fresh) points.push_back(it->first);
  return it->second;
}

}  // namespace

// Writes one mesh with shared vertices and returns its product shape. The whole face set gets the
// colour argument; the colours stored in the single triangles are not read here.
Id write_triangulated_body(IfcWriter& w, const std::vector<BodyTriangle>& triangles, std::uint32_t colour) {
  std::vector<std::string> points;
  std::map<std::string, std::size_t> index;
  std::string faces;
  for (const BodyTriangle& t : triangles) {
    const std::size_t i = vertex_index(points, index, t.corners[0]);
    const std::size_t j = vertex_index(points, index, t.corners[1]);
    const std::size_t k = vertex_index(points, index, t.corners[2]);
    // Corners that differ only past the written digits fall on one index; such a triangle has no
    // area and is left out.
    if (i == j || j == k || i == k) continue;
    // Second and third swapped: negating y mirrors the mesh, and the faces must still point outwards.
    if (!faces.empty()) faces += ',';
    faces += "(" + std::to_string(i) + "," + std::to_string(k) + "," + std::to_string(j) + ")";
  }
  std::string list;
  for (const std::string& p : points) {
    if (!list.empty()) list += ',';
    list += p;
  }
  Id point_list = append_entity(w, "IFCCARTESIANPOINTLIST3D((" + list + "))");
  Id face_set = append_entity(w, "IFCTRIANGULATEDFACESET(" + ref(point_list) + ",$,$,(" + faces + "),$)");
  write_colour_style(w, face_set, colour);
  Id representation = append_entity(
      w, "IFCSHAPEREPRESENTATION(" + ref(w.body_context) + ",'Body','Tessellation',(" + ref(face_set) + "))");
  return append_entity(w, "IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(representation) + "))");
}

// Appends a box of twelve triangles whose top may slope along one axis. The top is at start on the
// x0 or y0 side and at end on the opposite side; base is added to both. The underside runs
// parallel, thickness below it, measured vertically. x0 <= x1 and y0 <= y1 must hold, or the faces
// turn inwards.
void push_box_triangles(std::vector<BodyTriangle>& out, double base, double x0, double y0, double x1,
                        double y1, double start, double end, bool slope_along_x, double thickness,
                        std::uint32_t colour) {
  const double zs = start + base, ze = end + base;
  const Pt c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // Corners run (x0,y0), (x1,y0), (x1,y1), (x0,y1). With start 1, end 2 and base 0 the tops are 1,
  // 2, 2, 1 for a slope along x and 1, 1, 2, 2 for one along y.
  const double top[4] = {zs, slope_along_x ? ze : zs, ze, slope_along_x ? zs : ze};
  P3 T[4], B[4];
  for (int k = 0; k < 4; ++k) {
    T[k] = {c[k].x, c[k].y, top[k]};
    B[k] = {c[k].x, c[k].y, top[k] - thickness};
  }
  const baukoerper::Rgb col = rgb(colour);
  auto add = [&](P3 a, P3 b, P3 d) { out.push_back({{a, b, d}, col}); };
  add(T[0], T[1], T[2]);
  add(T[2], T[3], T[0]);
  // The underside is listed in the opposite direction to the top, so that it faces down. The
  // outward order of all faces matters, since write_triangulated_body reverses each triangle to
  // make up for the mirrored y.
  add(B[3], B[2], B[1]);
  add(B[1], B[0], B[3]);
  for (int k = 0; k < 4; ++k) {
    const int m = (k + 1) % 4;
    add(B[k], B[m], T[m]);
    add(T[m], T[k], B[k]);
  }
}

// Mode 0 gives the treads and landings, any other mode the rails and posts. base is added to each
// height, so passing the negative foot height yields triangles that start from 0.
std::vector<BodyTriangle> stair_body_triangles(const baukoerper::TurnBody& stair, int mode, double base) {
  std::vector<BodyTriangle> out;
  if (mode == 0) {
    // A step is thicker than its rise so that it overlaps the one beneath: with a rise of 0.18 the
    // box is 0.215 deep and ends 35 mm below the top of a tread one rise lower. Landings have a
    // fixed depth instead.
    for (const baukoerper::Tread& t : stair.treads)
      push_box_triangles(out,
                         base,
                         t.lo.x,
                         t.lo.y,
                         t.hi.x,
                         t.hi.y,
                         t.z,
                         t.z,
                         true,
                         t.landing ? 0.16 : stair.rise + 0.035,
                         t.landing ? kLanding : kTread);
    return out;
  }
  // Half the width of rails and posts in plan. It is added on all sides, so even a post, which is
  // a single point in plan, gets a footprint of 42 by 42 mm.
  constexpr double half = 0.021;
  for (const baukoerper::Rail& r : stair.rails) {
    const double xmin = std::min(r.start.x, r.end.x), xmax = std::max(r.start.x, r.end.x);
    const double ymin = std::min(r.start.y, r.end.y), ymax = std::max(r.start.y, r.end.y);
    // A rail with the same start and end in plan is upright. Its box hangs from end_z by the full
    // difference: from 0 to 0.9 gives a top at 0.9 and a depth of 0.9. This needs end_z above
    // start_z.
    const bool post = r.start.x == r.end.x && r.start.y == r.end.y;
    if (post) {
      push_box_triangles(out,
                         base,
                         xmin - half,
                         ymin - half,
                         xmax + half,
                         ymax + half,
                         r.end_z,
                         r.end_z,
                         false,
                         r.end_z - r.start_z,
                         kPost);
      continue;
    }
    // The box wants the height at its low corner first, whichever way the rail was drawn. A rail
    // from x = 3 at height 1 to x = 1 at height 2 therefore passes 2, then 1. The box fills the
    // rectangle between the end points, so this suits rails that run along x or y.
    const bool from_corner = r.start.x == xmin && r.start.y == ymin;
    push_box_triangles(out,
                       base,
                       xmin - half,
                       ymin - half,
                       xmax + half,
                       ymax + half,
                       from_corner ? r.start_z : r.end_z,
                       from_corner ? r.end_z : r.start_z,
                       xmax > xmin,
                       0.045,
                       kHandrail);
  }
  return out;
}

// Writes one body with its property set; a basement yields two products, the walls and then the
// base slab. base is the height above the storey placement at which a slab has its top, basement
// walls have their foot and a roof mesh has its zero.
void write_building_body(IfcWriter& w, const Body& body, Id storey_placement, double base,
                         std::vector<Id>& contained) {
  const std::string key = "free/" + body.id;
  const bool roof = body.kind == BodyKind::roof;
  // A plan area divided by the cosine of the pitch is the area along the slope. At 60° the cosine
  // is 0.5, so a 50 m² ring gives 100 m² gross, and with 10 m² of cuts 80 m² net. For other kinds
  // the divisor is 1.
  const double slope = roof ? std::cos(degrees(body.pitch)) : 1.0;
  // Cuts are rectangles along the axes and their areas are simply added, so the net area is right
  // for cuts that lie inside the ring and do not overlap.
  double cut_area = 0;
  for (const baukoerper::Cut& c : body.cuts) cut_area += (c.hi.x - c.lo.x) * (c.hi.y - c.lo.y);
  // The sign of the area depends on the direction of the ring, which must not turn the quantities
  // negative.
  const double ring_area = std::abs(platte::polygon_signed_area(body.ring));
  const double gross = ring_area / slope, net = (ring_area - cut_area) / slope;
  Properties properties{{"GrossArea", step_measure("AREA", gross)},
                        {"NetArea", step_measure("AREA", net)},
                        {"Thickness", step_measure("LENGTH", body.depth)},
                        {"Volume", step_measure("VOLUME", body.depth * net)},
                        {"VoidCount", ifc_integer(body.cuts.size())}};

  Id placement{}, shape{};
  std::string ifc_class, type;
  if (!roof) {
    Id outline = write_polyline(w, ifc_ring(body.ring), true);
    std::vector<Id> voids;
    for (const baukoerper::Cut& c : body.cuts)
      voids.push_back(write_polyline(
          w, ifc_ring({{c.lo.x, c.lo.y}, {c.hi.x, c.lo.y}, {c.hi.x, c.hi.y}, {c.lo.x, c.hi.y}}), false));
    // IFC requires at least one inner curve in a profile with voids, so a body without cuts needs
    // the plain profile type.
    Id profile = voids.empty()
                     ? append_entity(w, "IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outline) + ")")
                     : append_entity(w,
                                     "IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$," + ref(outline) + ",(" +
                                         step_id_list(voids) + "))");
    if (body.kind == BodyKind::basement) {
      // The body check refuses a basement whose inner outline cannot be formed; without one, no walls.
      if (auto inner = baukoerper::basement_inner_outline(body)) {
        Id inner_line = write_polyline(w, ifc_ring(*inner), false);
        // The walls are the ring between the outer and the inner outline, raised by the clear
        // height. The cuts go into the slab profile only.
        Id wall_profile = append_entity(
            w, "IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$," + ref(outline) + ",(" + ref(inner_line) + "))");
        Id solid = write_extruded_solid(
            w, wall_profile, write_axis_placement(w, 0, 0, 0, std::nullopt), body.clear, kBodyGrey);
        Id wall_shape = write_product_shape(w, {solid});
        Id wall_placement = write_local_placement(w, storey_placement, 0, 0, base, std::nullopt);
        // Walls and slab come from the same body, so the walls get a key and an id of their own;
        // the slab keeps the plain ones.
        const std::string wall_key = key + "/walls";
        Id wall = write_rooted_entity(w,
                                      "WALL",
                                      wall_key,
                                      body.label,
                                      "$," + ref(wall_placement) + "," + ref(wall_shape) + ",$,.NOTDEFINED.");
        write_ifc_id_property_set(w,
                                  wall,
                                  wall_key,
                                  body.id + "-W",
                                  {{"Volume", step_measure("VOLUME", baukoerper::basement_wall_volume(body))},
                                   {"Height", step_measure("LENGTH", body.clear)}});
        contained.push_back(wall);
      }
    }
    Id solid = write_extruded_solid(
        w, profile, write_axis_placement(w, 0, 0, 0, std::nullopt), body.depth, kBodyGrey);
    shape = write_product_shape(w, {solid});
    // Lowered by the depth so that the top of the slab, not its underside, lies at base: with base
    // 2.8 and depth 0.2 the placement is at 2.6. Basement walls placed at base thus stand on their
    // slab.
    placement = write_local_placement(w, storey_placement, 0, 0, base - body.depth, std::nullopt);
    ifc_class = "SLAB";
    type = body.kind == BodyKind::basement ? "BASESLAB" : "FLOOR";
  } else {
    shape = write_triangulated_body(w, baukoerper::body_triangles(body, 0), kRoofBlue);
    // s measures each corner across the ridge, whose direction is given by angle; at angle 0 it is
    // simply y.
    const double a = degrees(body.angle);
    double smin = INFINITY, smax = -INFINITY;
    for (const Pt& p : body.ring) {
      const double s = std::cos(a) * p.y - std::sin(a) * p.x;
      smin = std::min(smin, s);
      smax = std::max(smax, s);
    }
    // ridge is a fraction of the width across, and the height follows from the longer side. With s
    // from 0 to 8 and ridge 0.25, r is 2 and the sides are 2 and 6; at a pitch of 45° the height
    // is 6.
    const double r = smin + (smax - smin) * body.ridge;
    properties.push_back({"PitchDegrees", "IFCREAL(" + step_real(body.pitch) + ")"});
    properties.push_back(
        {"RidgeHeight",
         step_measure("LENGTH", std::tan(degrees(body.pitch)) * std::max(smax - r, r - smin))});
    placement = write_local_placement(w, storey_placement, 0, 0, base, std::nullopt);
    ifc_class = "ROOF";
    type = "GABLE_ROOF";
  }
  Id product = write_rooted_entity(
      w,
      ifc_class,
      key,
      body.label,
      "$," + ref(placement) + "," + ref(shape) + "," + step_label(body.id) + ",." + type + ".");
  write_ifc_id_property_set(w, product, key, body.id, properties);
  contained.push_back(product);
}

// Meant to be called once for each storey n: a body is written in the call for its own level, and
// one whose level names no storey goes to storey 0. Basements are passed over.
void write_ifc_building_bodies(IfcWriter& w, const projekt::Book& model, std::size_t n, Id storey_placement,
                               std::vector<Id>& contained) {
  const double here = storey_elevation_or_zero(model, n);
  for (const Body& body : model.volumes.bodies) {
    if (body.kind == BodyKind::basement) continue;
    const std::optional<std::size_t> level = level_storey(model, body);
    if (level.value_or(0) != n) continue;
    // Without a level the height counts from the project zero, not from storey 0.
    const double base = level ? storey_elevation_or_zero(model, *level) : 0.0;
    // With a level, base equals here and body.z remains. Without one, z = 3 over a storey 0 at 0.5
    // gives 2.5.
    write_building_body(w, body, storey_placement, body.z + base - here, contained);
  }
}

// Writes the turning stairs of storey n, each followed by its railing if the guard is enabled. A
// stair belongs to the storey of the body it stands on; with no base, or one that matches no body,
// it counts as storey 0.
void write_ifc_turn_stairs(IfcWriter& w, const projekt::Book& model, std::size_t n, Id storey_placement,
                           std::vector<Id>& contained) {
  const auto& bodies = model.volumes.bodies;
  const double here = storey_elevation_or_zero(model, n);
  for (const baukoerper::Turn& t : model.volumes.turns) {
    std::size_t storey = 0;
    if (t.base && !bodies.empty()) {
      auto base = std::find_if(bodies.begin(), bodies.end(), [&](const Body& b) { return b.id == *t.base; });
      if (base != bodies.end()) storey = body_storey(model, *base);
    }
    if (storey != n) continue;
    auto layout = baukoerper::build_turn_body(t, bodies, model);
    if (!layout) continue;  // a stair the layout refuses stays out of the file
    // The layout's heights are absolute and the placement stands at the stair's foot: the triangles are
    // written relative to it, so the stair is not raised twice.
    Id placement = write_local_placement(w, storey_placement, 0, 0, layout->bottom - here, std::nullopt);
    // With a foot at 3.0 on a storey at 2.8, the placement is 0.2 and a tread at 3.18 is written
    // as 0.18, which adds up to 3.18 again.
    std::vector<BodyTriangle> boxes = stair_body_triangles(*layout, 0, -layout->bottom);
    Id shape = write_triangulated_body(w, boxes, kTurnStair);
    const bool u_form = t.form == baukoerper::TurnForm::U;
    const std::string key = "turn/" + t.id;
    Id stair = write_rooted_entity(w,
                                   "STAIR",
                                   key,
                                   u_form ? "U-Treppe" : "L-Treppe",
                                   "$," + ref(placement) + "," + ref(shape) + "," + step_label(t.id) + ",." +
                                       (u_form ? "HALF_TURN_STAIR" : "QUARTER_TURN_STAIR") + ".");
    const baukoerper::Cut& o = layout->opening;
    write_ifc_id_property_set(w,
                              stair,
                              key,
                              t.id,
                              {{"Risers", ifc_integer(t.count)},
                               {"Width", step_measure("LENGTH", t.width)},
                               {"RiserHeight", step_measure("LENGTH", layout->rise)},
                               {"TreadLength", step_measure("LENGTH", t.going)},
                               {"LandingDepth", step_measure("LENGTH", t.landing)},
                               {"OpeningArea", step_measure("AREA", (o.hi.x - o.lo.x) * (o.hi.y - o.lo.y))},
                               {"HostPlate", step_identifier_value(t.host)},
                               {"MinimumClearanceTarget", step_measure("LENGTH", t.head)}});
    contained.push_back(stair);
    if (!t.guard.enabled) continue;
    // The railing shares the stair's placement, so its triangles must be shifted by the same foot
    // height.
    Id rail_shape = write_triangulated_body(w, stair_body_triangles(*layout, 1, -layout->bottom), kRailing);
    const std::string rail_key = "rail/" + t.guard.id;
    Id railing = write_rooted_entity(
        w,
        "RAILING",
        rail_key,
        "Geländer",
        "$," + ref(placement) + "," + ref(rail_shape) + "," + step_label(t.guard.id) + ",.BALUSTRADE.");
    // Lengths are taken in space, not in plan: a rail that runs 4 m and climbs 3 m adds 5 m, and a
    // post of 0.9 m adds its height.
    double length = 0;
    for (const baukoerper::Rail& r : layout->rails)
      length += std::sqrt((r.end.x - r.start.x) * (r.end.x - r.start.x) +
                          (r.end.y - r.start.y) * (r.end.y - r.start.y) +
                          (r.end_z - r.start_z) * (r.end_z - r.start_z));
    write_ifc_id_property_set(w,
                              railing,
                              rail_key,
                              t.guard.id,
                              {{"Height", step_measure("LENGTH", t.guard.height)},
                               {"Stair", step_identifier_value(t.id)},
                               {"LengthIncludingPosts", step_measure("LENGTH", length)}});
    contained.push_back(railing);
  }
}

}  // namespace ortval::ifc
