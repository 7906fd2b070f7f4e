/*
 * Estimates the illuminance on a horizontal work plane in one zone, split into direct sun, sky
 * seen directly, and reflected light. For each grid point inside the room, rays are followed until
 * they leave through a window or die out on the surfaces; light enters only through windows not
 * hidden by another zone's exterior faces. Sun position, shading and reflectances are settled
 * before the loop and stay constant in it. Room, grid and ray caster are those of the acoustics,
 * so positions share the same frame, with heights from the room's floor.
 */
#include "ortval-study/src/engine/daylight/daylight.hpp"

#include <cmath>
#include <numbers>

#include "Grundlage/text/utf8.hpp"

namespace studie::engine {

namespace {

using grundlage::fail;
constexpr double pi = std::numbers::pi;

bool unit_range(double v) {
  return v >= 0 && v <= 1;
}

double dot3(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Whether the leaving ray from p along d crosses an obstruction within its height.
bool blocked(const Room& room, const Vec3& p, const Vec3& d) {
  for (const Room::Obstruction& o : room.obstructions) {
    const records::Face& f = *o.face;
    const double ex = f.b.x - f.a.x, ey = f.b.y - f.a.y;
    const double den = d[0] * ey - d[1] * ex;
    if (std::abs(den) < 1e-12) continue;
    const double t = ((f.a.x - p[0]) * ey - (f.a.y - p[1]) * ex) / den;
    const double s = ((f.a.x - p[0]) * d[1] - (f.a.y - p[1]) * d[0]) / den;
    if (!(t > 1e-6) || !(s >= -1e-9 && s <= 1.000000001)) continue;
    // The plan crossing fixes t; the ray's height there is compared with the span of the
    // obstruction. A ray passing over or under it goes on to the next one.
    const double z = p[2] + t * d[2];
    if (z >= o.bottom && z <= o.top) return true;
  }
  return false;
}

}  // namespace

// Returns the unit vector towards the sun in plan axes; its third component is the sine of the
// altitude and is negative at night. The time is shifted to hours from noon UTC: 14 h at offset 2
// gives l = 0.
Vec3 sun_position(const records::Site& site, std::uint32_t day, double hour) {
  const double l = hour - site.utc_offset - 12;
  const double g = 2 * pi / 365 * (static_cast<double>(day) - 1 + l / 24);
  const double eot = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                               0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
  const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) -
                      0.006758 * std::cos(2 * g) + 0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) +
                      0.00148 * std::sin(3 * g);
  // The hour angle grows by 15 degrees an hour; eot is in minutes, and four minutes make one
  // degree.
  const double w = (15 * l + site.lon + eot / 4) * pi / 180, phi = site.lat * pi / 180;
  const double east = -std::sin(w) * std::cos(decl);
  const double north = std::cos(phi) * std::sin(decl) - std::sin(phi) * std::cos(decl) * std::cos(w);
  const double up = std::sin(phi) * std::sin(decl) + std::cos(phi) * std::cos(decl) * std::cos(w);
  // Turns east and north into the plan's x and y: at site.north = 90, north points along +x.
  const double th = site.north * pi / 180;
  return {east * std::cos(th) + north * std::sin(th), north * std::cos(th) - east * std::sin(th), up};
}

// Settings kept for the zone's id take precedence over those of the whole case. The reference
// points into c.
const records::Usage& zone_usage(const records::Case& c, std::uint64_t zone) {
  if (zone < c.model.zones.size())
    if (auto at = c.per_zone.find(c.model.zones[zone].id); at != c.per_zone.end()) return at->second;
  return c.usage;
}

// The sun vector must point from the room to the sun. The first surface met has to be a window,
// and the way outside from that hit has to be clear.
bool sun_visible(const Room& room, const Vec3& point, const Vec3& sun) {
  auto hit = cast_room_ray(room, point, sun);
  return hit && hit->surface == HitSurface::window && !blocked(room, hit->point, sun);
}

grundlage::Result<records::Light> compute_daylight(const records::Project& p, const records::Case& c,
                                                   std::uint64_t zone, const grundlage::CancelFlag& cancel) {
  auto geometry = room_geometry(c, zone);
  if (!geometry) return std::unexpected(geometry.error());
  const Room& room = *geometry;
  const records::Optics& o = c.optics;
  double wall = o.wall;
  if (!c.fabric.layers.empty() && c.fabric.layers.back().finish) {
    const auto& finish = *c.fabric.layers.back().finish;
    if (grundlage::text::trim_white_space(finish.source).empty())
      return fail("Quelle der Oberfläche fehlt / Manca la fonte della finitura");
    // A finish on the last layer replaces the general wall reflectance, but only with its source
    // stated.
    wall = finish.reflectance;
  }
  if (!p.site.oriented) return fail("Norden / Nord");
  const double height = room.zone->height;
  if (o.resolution < 2 || o.resolution > 64 || o.rays < 8 || o.rays > 8192 || o.bounces > 16 ||
      !(o.workplane > 0 && o.workplane < height) || !(o.sky_lux >= 0) || !(o.sun_lux >= 0) || o.day < 1 ||
      o.day > 366 || !(o.hour >= 0 && o.hour <= 24))
    return fail("Licht / Luce");
  const double shade = zone_usage(c, zone).shade;
  if (!unit_range(wall) || !unit_range(o.ceiling) || !unit_range(o.floor) || !unit_range(o.transmittance) ||
      !unit_range(shade))
    return fail("Reflexion / Riflessione");

  const Vec3 sun = sun_position(p.site, o.day, o.hour);
  const double tau = o.transmittance * (1 - shade);
  // Below the horizon the sun's strength is zero, which switches off every sun term further down.
  const double s = sun[2] > 0 ? o.sun_lux : 0;
  // Light from below the horizon is a fifth of what falls on the ground: sky 10000 and sun 50000
  // at sine 0.5 give 7000.
  const double ground = 0.2 * (o.sky_lux + s * std::max(sun[2], 0.0));
  const auto grid = receiver_grid(room, static_cast<double>(o.resolution), o.workplane);
  records::Light out;
  // Rounding can push the sine just past 1, where asin would return NaN.
  out.altitude = std::asin(std::clamp(sun[2], -1.0, 1.0)) * 180 / pi;
  out.rays = o.rays;
  out.bounces = o.bounces;
  for (records::Map* m : {&out.total, &out.direct, &out.diffuse, &out.reflected}) {
    m->cols = grid.cols;
    m->rows = grid.rows;
  }
  auto reflectance = [&](HitSurface h) {
    return h == HitSurface::floor ? o.floor : h == HitSurface::ceiling ? o.ceiling : wall;
  };
  const auto cancelled = [&] { return cancel && cancel->cancelled.load(std::memory_order_acquire); };
  const double n_rays = static_cast<double>(o.rays);
  for (std::size_t k = 0; k < grid.points.size(); ++k) {
    const GridPoint& g = grid.points[k];
    if (!g.inside) {
      for (records::Map* m : {&out.total, &out.direct, &out.diffuse, &out.reflected})
        m->values.push_back(std::nullopt);
      continue;
    }
    if (cancelled()) return fail("Abgebrochen / Interrotto");
    ++out.points;
    // Seeding by point index makes each point independent of the others and of their order.
    SplitMix64 random{k + 1};
    // This offset turns the ray spiral differently at each point, so neighbouring points do not
    // share one sampling pattern.
    const double u0 = random.next();
    // The sine of the altitude spreads the beam over the horizontal plane: 50000 at tau 0.6 and
    // sine 0.5 gives 15000.
    const double direct = s > 0 && sun[2] > 0 && sun_visible(room, g.at, sun) ? s * tau * sun[2] : 0;
    double diffuse = 0, reflected = 0;
    for (std::uint64_t i = 0; i < o.rays; ++i) {
      if (i > 0 && i % 128 == 0 && cancelled()) return fail("Abgebrochen / Interrotto");
      const double m = (static_cast<double>(i) + 0.5) / n_rays;
      const double turn = 0.618033988749895 * static_cast<double>(i) + u0;
      const double phi = 2 * pi * (turn - std::floor(turn));
      // Directions over the upper hemisphere are cosine-weighted, so a plain mean over the rays is
      // already the illuminance and needs no further factor. If every ray reached the sky, the
      // mean would be tau times sky_lux.
      Vec3 dir{std::sqrt(m) * std::sin(phi), -std::sqrt(m) * std::cos(phi), std::sqrt(1 - m)};
      Vec3 at = g.at;
      double a = 1;
      for (std::uint64_t reflections = 0;;) {
        auto hit = cast_room_ray(room, at, dir);
        if (!hit) break;
        if (hit->surface == HitSurface::window) {
          if (!blocked(room, hit->point, dir)) {
            // Light met on the first leg counts as diffuse, after any reflection as reflected. A
            // ray leaving downwards sees the ground.
            const double light = a * tau * (dir[2] > 0 ? o.sky_lux : ground);
            (reflections == 0 ? diffuse : reflected) += light;
          }
          break;
        }
        // Tested before the surface is lit, so with zero bounces neither reflected sky nor
        // reflected sun is counted.
        if (reflections == o.bounces) break;
        a *= reflectance(hit->surface);
        if (a < 1e-6) break;
        const Vec3& n = hit->normal;
        const double lit = dot3(n, sun);
        at = {hit->point[0] + 4e-6 * n[0], hit->point[1] + 4e-6 * n[1], hit->point[2] + 4e-6 * n[2]};
        // At each reflection the sun is sampled directly, because scattered rays would practically
        // never hit its exact direction. The weight a already holds this surface's reflectance.
        if (s > 0 && lit > 0 && sun_visible(room, at, sun)) reflected += a * s * tau * lit;
        const double r1 = random.next(), r2 = random.next();
        const Vec3 axis = std::abs(n[2]) < 0.8 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
        Vec3 t{axis[1] * n[2] - axis[2] * n[1],
               axis[2] * n[0] - axis[0] * n[2],
               axis[0] * n[1] - axis[1] * n[0]};
        const double tl = std::sqrt(dot3(t, t));
        t = {t[0] / tl, t[1] / tl, t[2] / tl};
        const Vec3 b{n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0]};
        const double c1 = std::cos(2 * pi * r2), s1 = std::sin(2 * pi * r2), q = std::sqrt(r1),
                     w = std::sqrt(1 - r1);
        // The next direction is cosine-weighted about the normal, built from the tangents t and b;
        // surfaces thus reflect as matt ones.
        for (int j = 0; j < 3; ++j) dir[j] = n[j] * w + q * (t[j] * c1 + b[j] * s1);
        ++reflections;
      }
    }
    // The four maps grow together, one value per grid point, with empty values outside the room,
    // so an index means the same cell in each.
    out.direct.values.push_back(direct);
    out.diffuse.values.push_back(diffuse / n_rays);
    out.reflected.values.push_back(reflected / n_rays);
    out.total.values.push_back(direct + diffuse / n_rays + reflected / n_rays);
  }
  // A narrow or oddly shaped contour can miss all cell centres; that is refused rather than
  // returned as empty maps.
  if (out.points == 0) return fail("Kein Messpunkt / Nessun punto");
  return out;
}

}  // namespace studie::engine
