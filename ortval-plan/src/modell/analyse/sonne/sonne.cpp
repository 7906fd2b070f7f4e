/*
 * Works out where the sun stands for a date, clock time and place, then casts rays towards it from
 * a grid of points on each outside window to find the sunlit area. Wall faces, plates, the roof,
 * bodies and stairs form one triangle list, the ground and the free mesh a second, so each window
 * gets one area shaded by the building alone and one shaded by the site as well. The scene
 * builders return coloured triangles, and the ray test uses just their corners. Both lists must
 * share the plan axes and height zero of the zones, or the shadows fall in the wrong place.
 */
#include "ortval-plan/src/modell/analyse/sonne/sonne.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/daten/gelaende/freiform.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace ortval::analyse {
namespace {

constexpr double deg = std::numbers::pi / 180.0;
constexpr double rad_to_deg = 57.29577951308232;

Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Stops at the first hit, since one blocker is enough. An empty list blocks nothing.
bool any_hit(const Vec3& origin, const Vec3& direction, const std::vector<Triangle3>& triangles) {
  return std::any_of(triangles.begin(), triangles.end(), [&](const Triangle3& t) {
    return ray_hits_triangle(origin, direction, t);
  });
}

void drop_colours(std::vector<Triangle3>& out, const std::vector<ColouredTriangle>& in) {
  for (const ColouredTriangle& t : in) out.push_back(t.corners);
}

// Day of the year, or none when the text is no valid date.
std::optional<int> day_of_year(const std::string& date) {
  // Must come first: the fixed substrings, std::stoi and the month index below rely on a valid
  // date.
  if (!ausgabe::parse_iso_date(date)) return std::nullopt;
  static constexpr int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int month = std::stoi(date.substr(5, 2));
  const int day = std::stoi(date.substr(8, 2));
  // The year is a leap year if its 29 February parses. For 2024-03-01 the result is 1 + 59 + 1 =
  // 61, for 2023-03-01 it is 60.
  const bool leap = ausgabe::parse_iso_date(date.substr(0, 4) + "-02-29");
  return day + before[month - 1] + (leap && month >= 3 ? 1 : 0);
}

}  // namespace

// Möller–Trumbore test: u and v place the hit inside the triangle, and the last quotient is its
// distance in multiples of `direction`. Triangles block from both sides, so their winding does not
// matter.
bool ray_hits_triangle(const Vec3& origin, const Vec3& direction, const Triangle3& tri) {
  const Vec3 e1 = sub(tri[1], tri[0]), e2 = sub(tri[2], tri[0]);
  const Vec3 p = cross(direction, e2);
  const double det = dot(e1, p);
  // The ray runs parallel to the plane or the triangle has no area; dividing by det would give
  // useless values.
  if (std::abs(det) < 1e-10) return false;
  const Vec3 t = sub(origin, tri[0]);
  const double u = dot(t, p) / det;
  // The small tolerance keeps a ray from slipping through the seam between two triangles that
  // share an edge.
  if (u < -1e-9 || u > 1.000000001) return false;
  const Vec3 q = cross(t, e1);
  const double v = dot(direction, q) / det;
  if (v < -1e-9 || u + v > 1.000000001) return false;
  // Hits behind the origin or practically at it do not count.
  return dot(e2, q) / det > 1e-5;
}

std::vector<Triangle3> plate_triangles_at(const std::vector<platte::Triangle>& triangles, double z) {
  std::vector<Triangle3> out;
  out.reserve(triangles.size());
  for (const platte::Triangle& t : triangles)
    out.push_back({Vec3{t.a.x, t.a.y, z}, Vec3{t.b.x, t.b.y, z}, Vec3{t.c.x, t.c.y, z}});
  return out;
}

std::vector<ColouredTriangle> site_reference_triangles(const gelaende::Site& site) {
  std::vector<ColouredTriangle> out;
  if (site.show_land && site.land) {
    // With a 3D design the designed ground replaces the existing one. If a grade cannot be formed,
    // `shown` becomes empty and no ground is added, rather than falling back to the old land.
    std::optional<gelaende::Terrain> shown = *site.land;
    if (site.work && site.work->design_3d) {
      if (const auto* grade = std::get_if<gelaende::Grade>(&site.work->design)) {
        auto formed = gelaende::formation_terrain(*grade, *site.land);
        shown = formed ? std::optional(std::move(*formed)) : std::nullopt;
      } else {
        shown = std::get<gelaende::Terrain>(site.work->design);
      }
    }
    if (shown) {
      if (auto triangles = gelaende::terrain_triangles(*shown)) {
        for (const gelaende::Triangle& index : *triangles) {
          ColouredTriangle t;
          const auto corners = gelaende::triangle_corners(*shown, index);
          // Terrain heights are taken relative to the site datum: a corner at 412.5 with datum 410
          // lands at 2.5.
          for (std::size_t i = 0; i < 3; ++i)
            t.corners[i] = {corners[i][0], corners[i][1], corners[i][2] - site.datum};
          const Vec3 n = cross(sub(t.corners[1], t.corners[0]), sub(t.corners[2], t.corners[0]));
          // The lower bound avoids a division by zero for a triangle without area.
          const double length = std::max(std::sqrt(dot(n, n)), 1e-9);
          const double shade = std::clamp(8.0 * (n[0] - n[1]) / length, -32768.0, 32767.0);
          // The shade lies within about ±11 and is kept as a byte modulo 256, so adding it also
          // darkens: -5 becomes 251, and 177 + 251 = 428 wraps to 172.
          const auto low = std::uint8_t(static_cast<std::int32_t>(std::trunc(shade)) & 0xff);
          t.rgb = {std::uint8_t(177 + low), std::uint8_t(196 + low), std::uint8_t(159 + low)};
          out.push_back(t);
        }
      }
    }
  }
  if (site.show_free && site.free) {
    const gelaende::Free& mesh = *site.free;
    for (const auto& index : mesh.triangles) {
      // Triangles that point past the node list are skipped before their nodes are read.
      if (index[0] >= mesh.nodes.size() || index[1] >= mesh.nodes.size() || index[2] >= mesh.nodes.size())
        continue;
      ColouredTriangle t;
      const auto corners = gelaende::free_triangle_points(mesh, index);
      for (std::size_t i = 0; i < 3; ++i) t.corners[i] = {corners[i][0], corners[i][1], corners[i][2]};
      t.rgb = {88, 145, 165};
      out.push_back(t);
    }
  }
  return out;
}

// `roofs` false leaves out roof bodies. `spacing` moves just the stairs here; the bodies keep the
// elevation the model gives them.
std::vector<ColouredTriangle> body_scene_triangles(const baukoerper::Volumes& volumes,
                                                   const projekt::Book& model, double spacing, bool roofs) {
  std::vector<ColouredTriangle> out;
  auto take = [&](const std::vector<baukoerper::BodyTriangle>& triangles) {
    for (const auto& t : triangles) {
      ColouredTriangle c;
      for (std::size_t i = 0; i < 3; ++i) c.corners[i] = {t.corners[i].x, t.corners[i].y, t.corners[i].z};
      c.rgb = {t.colour.r, t.colour.g, t.colour.b};
      out.push_back(c);
    }
  };
  for (const baukoerper::Body& body : volumes.bodies) {
    if (body.kind == baukoerper::BodyKind::roof && !roofs) continue;
    take(baukoerper::body_triangles(body, gebaeude::body_top_elevation(body, model)));
  }
  for (const baukoerper::Turn& turn : volumes.turns) {
    auto stair = baukoerper::build_turn_body(turn, volumes.bodies, model);
    // A spacing of 3 lifts a stair on a slab of storey 2 by 6, and one on a basement by -3.
    // Without a matching host or storey the lift stays 0.
    if (!stair) continue;  // a stair its layout refuses stays out of the scene
    // The stair follows its host slab when the storeys are drawn apart.
    double lift = 0;
    const auto host = std::find_if(volumes.bodies.begin(),
                                   volumes.bodies.end(),
                                   [&](const baukoerper::Body& b) { return b.id == turn.host; });
    if (host != volumes.bodies.end()) {
      if (host->kind == baukoerper::BodyKind::basement)
        lift = -spacing;
      else if (const auto storey = gebaeude::body_storey(*host, model))
        lift = spacing * double(*storey);
    }
    take(ifc::stair_body_triangles(*stair, 0, lift));
    take(ifc::stair_body_triangles(*stair, 1, lift));
  }
  return out;
}

// All refusals come before the ray casting: bad inputs, an invalid date, open gaps, a sun too low
// and too much work each return a message instead of a partial result.
grundlage::Result<SunResult> analyse_sun(const EnvelopeModel& envelope, const Settings& settings,
                                         const projekt::Book& model) {
  if (auto problem = check_input_group(settings, 3, true)) return grundlage::fail(*problem);
  const std::vector<double> numbers = input_numbers(settings.groups[3]);
  if (numbers.size() != 7) return grundlage::fail("Anzahl der Eingaben prüfen.");
  const double lat = numbers[0], lon = numbers[1], north = numbers[2], hour = numbers[3], minute = numbers[4],
               offset = numbers[5], pole = numbers[6];
  const std::optional<int> day = day_of_year(settings.date);
  if (!day) return grundlage::fail("Sonnendatum als JJJJ-MM-TT ergänzen.");
  if (!envelope.gaps.empty()) return grundlage::fail("Zonenmodell für die Verschattung schließen.");

  const double n = *day;
  // Declination in radians from the day number; around day 172 it peaks near 23.45 degrees.
  const double decl = 23.45 * std::sin(2 * std::numbers::pi * (n + 284) / 365) * deg;
  const double b = 2 * std::numbers::pi * (n - 81) / 364;
  // Equation of time in minutes, the gap between sundial and mean clock time.
  const double equation = 9.87 * std::sin(2 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b);
  // True solar time in minutes. Subtracting the offset gives UTC, and each degree of eastern
  // longitude adds 4 minutes: 12:00 at offset 1 and longitude 15 gives 660 + 60 = 720, plus the
  // equation.
  const double solar = (hour - offset) * 60 + minute + 4 * lon + equation;
  // Four minutes are one degree, so 720 gives an hour angle of 0 and the morning is negative.
  // Values beyond one day need no wrapping, as only sine and cosine use them.
  const double omega = (solar / 4 - 180) * deg;
  const double phi = lat * deg;
  const double east = -std::cos(decl) * std::sin(omega);
  const double up_north = std::sin(decl) * std::cos(phi) - std::cos(decl) * std::cos(omega) * std::sin(phi);
  const double up = std::sin(decl) * std::sin(phi) + std::cos(decl) * std::cos(omega) * std::cos(phi);
  // Besides night this also rules out a near-zero `up`, by which the shadow length is divided
  // later.
  if (up <= 1e-5) return grundlage::fail("Die Sonne steht am oder unter dem Horizont.");
  const double nr = north * deg;
  // Turns east and north into plan axes. With north 0, x is east and y is minus north because y
  // points down; with north 90, compass north points to the right of the plan.
  const Vec3 sun{
      east * std::cos(nr) + up_north * std::sin(nr), east * std::sin(nr) - up_north * std::cos(nr), up};

  // Null for a face whose zone index is out of range. Both loops over the faces skip these, so
  // they neither cast shadows nor report windows.
  auto zone_of = [&](const EnvelopeFace& f) -> const EnvelopeZone* {
    return f.from < envelope.zones.size() ? &envelope.zones[f.from] : nullptr;
  };
  std::vector<Triangle3> building;
  std::uint64_t openings = 0;
  for (const EnvelopeFace& f : envelope.faces) {
    if (f.to) continue;
    const EnvelopeZone* zone = zone_of(f);
    if (!zone) continue;
    // The face is drawn on the wall axis, so half the thickness along `outward` moves it to the
    // outer surface. The rectangle has no holes for openings, which is why window rays must start
    // in front of it.
    const double h = f.thickness / 2;
    const gebaeude::Pt a{f.a.x + h * f.outward.x, f.a.y + h * f.outward.y};
    const gebaeude::Pt e{f.b.x + h * f.outward.x, f.b.y + h * f.outward.y};
    const double z0 = zone->z, z1 = zone->z + zone->height;
    building.push_back({Vec3{a.x, a.y, z0}, Vec3{e.x, e.y, z0}, Vec3{e.x, e.y, z1}});
    building.push_back({Vec3{e.x, e.y, z1}, Vec3{a.x, a.y, z1}, Vec3{a.x, a.y, z0}});
    // Counts doors as well, so the work estimate below is never too low.
    openings += f.openings.size();
  }
  if (model.house) {
    const gebaeude::House& house = *model.house;
    for (std::size_t k = 0; k < house.levels.size(); ++k) {
      auto plate = plate_triangles_at(platte::triangulate_polygon(house.levels[k].plate.outline),
                                      bezug::storey_elevation(house, k));
      building.insert(building.end(), plate.begin(), plate.end());
    }
    auto roof =
        plate_triangles_at(platte::triangulate_polygon(house.roof.outline), bezug::roof_top_level(house));
    building.insert(building.end(), roof.begin(), roof.end());
  }
  // Spacing 0 keeps the stairs at their real height, whatever the drawing shows.
  drop_colours(building, body_scene_triangles(model.volumes, model, 0.0, true));
  std::vector<Triangle3> site;
  drop_colours(site, site_reference_triangles(model.site));

  std::uint64_t work = 0;
  const std::uint64_t triangles = std::uint64_t(building.size()) + std::uint64_t(site.size());
  // Nine rays per opening against every triangle, with overflow treated as too much. 40 openings
  // make 360 rays, which allows 66,666 triangles.
  if (__builtin_mul_overflow(openings, std::uint64_t{9}, &work) ||
      __builtin_mul_overflow(triangles, work, &work) || work > 24'000'000)
    return grundlage::fail("Zu viele Flächen für das Fensterraster. Standortreferenz reduzieren.");

  SunResult out;
  // Rounding can push `up` just above 1, where asin would return NaN.
  out.altitude_deg = std::asin(std::min(up, 1.0)) * rad_to_deg;
  double azimuth = std::fmod(std::atan2(east, up_north) * rad_to_deg, 360.0);
  // Clockwise from north in 0 to 360: a sun due west comes out as -90 and becomes 270.
  if (azimuth < 0) azimuth += 360;
  out.azimuth_deg = azimuth;
  out.north_deg = north;
  out.pole_m = pole;
  // Tip of the pole's shadow, pointing away from the sun. A pole of 2 with the sun at 30 degrees
  // has the factor 4 and a shadow about 3.46 long.
  out.shadow = {-(pole / up) * sun[0], -(pole / up) * sun[1]};
  out.reference_triangles = site.size();
  for (const EnvelopeFace& f : envelope.faces) {
    if (f.to) continue;
    const EnvelopeZone* zone = zone_of(f);
    if (!zone) continue;
    // Only the sign counts: the result is lit area, not weighted by the angle of incidence. A
    // window facing away is still listed, with zero areas.
    const double facing = f.outward.x * sun[0] + f.outward.y * sun[1];
    // The extra 0.0001 starts the ray just outside the wall's own rectangle, so the wall does not
    // shade its own window.
    const double d = f.thickness / 2 + 1e-4;
    for (const EnvelopeOpening& o : f.openings) {
      if (o.kind != gebaeude::Kind::window) continue;
      WindowSun w{o.id, f.from, {(o.a.x + o.b.x) / 2, (o.a.y + o.b.y) / 2}, o.area, 0, 0};
      if (facing > 0) {
        const double share = o.area / 9;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            // Centres of a 3 by 3 grid, at 1/6, 1/2 and 5/6 of width and height. With 1.8 m² each
            // point stands for 0.2, so five clear points give 1.0.
            const double s = (i + 0.5) / 3, t = (j + 0.5) / 3;
            const Vec3 p{o.a.x + s * (o.b.x - o.a.x) + d * f.outward.x,
                         o.a.y + s * (o.b.y - o.a.y) + d * f.outward.y,
                         zone->z + o.sill + t * o.height};
            if (any_hit(p, sun, building)) continue;
            w.base_m2 += share;
            // Tested only for points the building leaves clear, so the site area never exceeds the
            // base area.
            if (!any_hit(p, sun, site)) w.site_m2 += share;
          }
      }
      out.clear_m2 += w.base_m2;
      out.site_m2 += w.site_m2;
      out.windows.push_back(w);
    }
  }
  return out;
}

}  // namespace ortval::analyse
