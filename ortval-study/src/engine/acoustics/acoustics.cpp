/*
 * Computes the sound field of one zone and the insulation towards its neighbours, band by band.
 * The case is first checked and reduced to a Room, whose heights count from its own floor; a
 * single ray caster then serves the decay simulation, the image sources and the sight test. The
 * simulation fills a histogram of absorbed energy over time, from which each band's decay curve
 * and reverberation time follow. The absorption area found for a band feeds its level and
 * insulation sums, and the area at 500 Hz also feeds the level map, which therefore comes last.
 * Room holds pointers into the case, so the case must outlive it.
 */
#include "ortval-study/src/engine/acoustics/acoustics.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Grundlage/text/utf8.hpp"
#include "ortval-study/src/catalog/wall_types.hpp"

namespace studie::engine {

namespace {

using grundlage::fail;
constexpr double pi = std::numbers::pi;
constexpr std::int32_t band_hz[7] = {63, 125, 250, 500, 1000, 2000, 4000};

Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 add(const Vec3& a, const Vec3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec3 scale(const Vec3& a, double k) {
  return {a[0] * k, a[1] * k, a[2] * k};
}
double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double norm(const Vec3& a) {
  return std::sqrt(dot(a, a));
}
// The vector must not be zero: the division would give non-finite components.
Vec3 unit(const Vec3& a) {
  return scale(a, 1 / norm(a));
}
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Unicode white space: a pasted no-break space names no source.
bool blank(const std::string& s) {
  return grundlage::text::trim_white_space(s).empty();
}

// Absorption coefficient of a surface in band b. The ceiling blends its own lining with the wall
// value by the covered fraction: 0.5 covered with 0.8 over walls of 0.1 gives 0.45. Windows take
// 0.6 of the wall value; the absorption area in compute_acoustics repeats both rules and must
// change with them.
double absorption_of(HitSurface s, const records::Acoustics& a, std::size_t b) {
  switch (s) {
    case HitSurface::floor:
      return a.floor[b];
    case HitSurface::ceiling:
      return a.ceiling_fraction * a.ceiling[b] + (1 - a.ceiling_fraction) * a.absorption[b];
    case HitSurface::window:
      return 0.6 * a.absorption[b];
    default:
      return a.absorption[b];
  }
}

// The floor of 1e-14 turns zero or negative input into -140 dB instead of minus infinity or NaN.
double db(double v) {
  return 10 * std::log10(std::max(v, 1e-14));
}

// The comparison is negated so that NaN, which fails every comparison, is refused too.
bool in_range(const auto& values, double lo, double hi) {
  for (double v : values)
    if (!(v >= lo && v <= hi)) return false;
  return true;
}

}  // namespace

grundlage::Result<Room> room_geometry(const records::Case& c, std::uint64_t zone) {
  const records::Model& m = c.model;
  if (m.stale) return fail("Planstand veraltet / Revisione superata");
  if (!m.gaps.empty()) return fail("Offene Geometrie / Geometria incompleta");
  if (m.faces.empty()) return fail("Keine Wand / Nessuna parete");
  if (zone >= m.zones.size()) return fail("Raum / Ambiente");
  Room room;
  room.zone = &m.zones[zone];
  // An interior face is stored once and borders two zones, so it belongs to the room from either
  // side.
  for (const auto& f : m.faces)
    if (f.from == zone || f.to == zone) room.faces.push_back(&f);
  const auto& contour = room.zone->contour;
  if (room.faces.size() < 3 || contour.empty()) return fail("Raumgeometrie / Geometria");
  // The bounding box of the contour, not its area: source, receiver and grid are placed by
  // fractions of this box and then tested against the contour itself.
  double x0 = contour[0].x, x1 = x0, y0 = contour[0].y, y1 = y0;
  for (const auto& p : contour) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  if (!(x1 - x0 > 0) || !(y1 - y0 > 0)) return fail("Raumgeometrie / Geometria");
  room.min_x = x0, room.min_y = y0, room.width = x1 - x0, room.depth = y1 - y0;
  room.obstructions = room_obstructions(m.faces, m.zones, zone);
  return room;
}

std::vector<Room::Obstruction> room_obstructions(const std::vector<records::Face>& faces,
                                                 const std::vector<records::Zone>& zones,
                                                 std::uint64_t zone) {
  std::vector<Room::Obstruction> out;
  if (zone >= zones.size()) return out;
  const double z = zones[zone].z;
  for (const auto& f : faces)
    if (!f.to && f.from != zone && f.from < zones.size()) {
      // A zone 3 m higher and 2.5 m tall spans 3 to 5.5 seen from this floor; a lower zone gives a
      // negative bottom.
      const auto& other = zones[f.from];
      out.push_back({&f, other.z - z, other.z + other.height - z});
    }
  return out;
}

// Finds the nearest surface along d from o. Floor and ceiling are taken as endless planes and set
// the first candidate; a wall replaces it only when strictly nearer. The direction must have unit
// length, otherwise t is not a distance.
std::optional<Hit> cast_room_ray(const Room& room, const Vec3& o, const Vec3& d) {
  const double height = room.zone->height;
  std::optional<Hit> best;
  if (d[2] > 1e-12) {
    const double t = (height - o[2]) / d[2];
    if (std::isfinite(t)) best = Hit{add(o, scale(d, t)), {0, 0, -1}, t, HitSurface::ceiling};
  } else if (d[2] < -1e-12) {
    const double t = -o[2] / d[2];
    if (std::isfinite(t)) best = Hit{add(o, scale(d, t)), {0, 0, 1}, t, HitSurface::floor};
  }
  for (const records::Face* f : room.faces) {
    const double ex = f->b.x - f->a.x, ey = f->b.y - f->a.y;
    // The crossing is solved in plan: t runs along the ray, s along the face from a (0) to b (1).
    // A near-zero den means a ray parallel to the wall or a vertical one, which only floor or
    // ceiling can stop.
    const double den = d[0] * ey - d[1] * ex;
    if (std::abs(den) < 1e-12) continue;
    const double t = ((f->a.x - o[0]) * ey - (f->a.y - o[1]) * ex) / den;
    const double s = ((f->a.x - o[0]) * d[1] - (f->a.y - o[1]) * d[0]) / den;
    // The lower bound on t skips the surface a ray starts on; the small overlap on s keeps a ray
    // aimed at a corner from slipping between two adjoining faces.
    if (!(t > 1e-6) || !(s >= -1e-9 && s <= 1.000000001)) continue;
    if (best && !(t < best->distance)) continue;
    const double len = std::hypot(ex, ey);
    Vec3 n{-ey / len, ex / len, 0};
    // The stored order of a and b says nothing about the side, so the normal is turned against the
    // ray; reflection and the offset into the room rely on it.
    if (dot(n, d) > 0) n = scale(n, -1);
    const Vec3 p = add(o, scale(d, t));
    HitSurface kind = HitSurface::wall;
    if (!f->to)
      for (const auto& op : f->openings) {
        if (op.kind != "window" || p[2] < op.sill || p[2] > op.sill + op.height) continue;
        // The vectors from the hit to the two ends of the opening point opposite ways when it lies
        // between them: for an opening from 1 to 3, a hit at 2 gives -1 and counts, a hit at 4
        // gives 3 and does not.
        const double along = (op.a.x - p[0]) * (op.b.x - p[0]) + (op.a.y - p[1]) * (op.b.y - p[1]);
        if (along <= 1e-9) kind = HitSurface::window;
      }
    best = Hit{p, n, t, kind};
  }
  return best;
}

bool line_of_sight(const Room& room, const Vec3& p, const Vec3& q) {
  const Vec3 pq = sub(q, p);
  const double l = norm(pq);
  if (l <= 1e-6) return false;
  auto hit = cast_room_ray(room, p, scale(pq, 1 / l));
  // The tolerance lets q lie on the surface itself. Coinciding points have no direction and are
  // reported as unseen above.
  return hit && l <= hit->distance + 1e-6;
}

// Counts how often a line from the point towards +x crosses the contour; an odd count is inside.
// Comparing with > on both ends counts a shared vertex once and skips horizontal edges, so the
// divisor is never zero. An empty contour yields false.
bool point_in_room(const records::Zone& zone, double x, double y) {
  const auto& c = zone.contour;
  bool inside = false;
  for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
    if ((c[i].y > y) != (c[j].y > y) && x < (c[j].x - c[i].x) * (y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
      inside = !inside;
  }
  return inside;
}

Paths direct_and_first_reflections(const Room& room, const Vec3& s, const Vec3& r,
                                   const records::Acoustics& a, std::size_t band) {
  Paths out;
  std::vector<double> energies;
  const double direct = norm(sub(r, s));
  if (direct > 1e-6 && line_of_sight(room, s, r)) {
    // Spherical spreading; distances below 0.1 count as 0.1, so the energy stays bounded near the
    // source.
    const double e = 1 / (4 * pi * std::pow(std::max(direct, 0.1), 2));
    out.paths.push_back({std::nullopt, direct, 0, 0});
    energies.push_back(e);
    out.energy = e;
  }
  std::vector<std::pair<Vec3, Vec3>> planes{{{0, 0, 0}, {0, 0, 1}}, {{0, 0, room.zone->height}, {0, 0, -1}}};
  for (const records::Face* f : room.faces) {
    const double len = std::hypot(f->outward.x, f->outward.y);
    const Vec3 p{f->a.x, f->a.y, 0}, n{f->outward.x / len, f->outward.y / len, 0};
    bool same = false;
    for (const auto& [p2, n2] : planes)
      same = same || (std::abs(dot(n, n2)) > 0.999999999 && std::abs(dot(n2, sub(p, p2))) < 1e-6);
    if (!same) planes.push_back({p, n});
  }
  for (const auto& [p0, n] : planes) {
    // Mirrors the source in the plane: 1 m above the floor becomes 1 m below it. The straight
    // distance from image to receiver is then the length of the reflected path.
    const Vec3 image = sub(s, scale(n, 2 * dot(sub(s, p0), n)));
    const double d = norm(sub(image, r));
    if (d < 1e-6) continue;
    auto hit = cast_room_ray(room, r, scale(sub(image, r), 1 / d));
    if (!hit || hit->distance > d) continue;
    // The ray must meet this very plane first. If another surface is nearer, or the plane is met
    // beyond its faces, the reflection does not exist; the cast from the source below checks the
    // other leg the same way.
    if (std::abs(dot(n, sub(hit->point, p0))) > 1e-5) continue;
    const double o = norm(sub(hit->point, s));
    if (o <= 1e-6) continue;
    auto back = cast_room_ray(room, s, scale(sub(hit->point, s), 1 / o));
    if (!back || !(o <= back->distance + 1e-6)) continue;
    const double e = (1 - absorption_of(hit->surface, a, band)) / (4 * pi * std::pow(std::max(d, 0.1), 2));
    out.paths.push_back({hit->point, d, 0, 0});
    energies.push_back(e);
    out.energy += e;
  }
  // energies runs parallel to paths only until the sort, so the levels must be filled in first. At
  // 343 m/s a path of 3.43 m arrives after 10 ms.
  for (std::size_t i = 0; i < out.paths.size(); ++i) {
    out.paths[i].arrival_ms = out.paths[i].length / 343 * 1000;
    out.paths[i].strength_db = db(energies[i]);
  }
  // The strong order stays a valid ordering for any double; equal lengths keep the order direct,
  // floor, ceiling, walls.
  std::stable_sort(out.paths.begin(), out.paths.end(), [](const auto& x, const auto& y) {
    return std::strong_order(x.length, y.length) < 0;
  });
  return out;
}

records::Acoustics effective_acoustics(const records::Case& c) {
  records::Acoustics a = c.sound;
  if (const records::Entry* e = catalog::representative_build_up(c))
    if (e->materials[3].alpha) a.absorption = *e->materials[3].alpha;
  // Comes after the library value and so overrides it: a finish on the last layer decides the wall
  // absorption.
  if (!c.fabric.layers.empty() && c.fabric.layers.back().finish)
    a.absorption = c.fabric.layers.back().finish->alpha;
  return a;
}

// Tells that no insulation value may be assumed for the façade: the case has a wall type its
// layers no longer match, or holds layers with an origin but no matching type. compute_acoustics
// then leaves out the composite value instead of using the partition's.
bool facade_r_unavailable(const records::Case& c) {
  if (catalog::representative_build_up(c)) return false;
  if (c.catalogue) return true;
  return std::any_of(
      c.fabric.layers.begin(), c.fabric.layers.end(), [](const auto& l) { return l.origin.has_value(); });
}

ReceiverGrid receiver_grid(const Room& room, double n, double height) {
  ReceiverGrid g;
  const double longer = std::max(room.width, room.depth);
  // The longer side gets n cells and the other a proportional number, at least one: 6 by 4 m with
  // n = 18 gives 18 by 12. Points sit at cell centres, and those outside the contour stay in the
  // list so that indices still match the grid.
  g.cols = static_cast<std::uint64_t>(std::max(1.0, std::round(room.width * n / longer)));
  g.rows = static_cast<std::uint64_t>(std::max(1.0, std::round(room.depth * n / longer)));
  for (std::uint64_t r = 0; r < g.rows; ++r)
    for (std::uint64_t c = 0; c < g.cols; ++c) {
      const double x = room.min_x + (static_cast<double>(c) + 0.5) / static_cast<double>(g.cols) * room.width;
      const double y = room.min_y + (static_cast<double>(r) + 0.5) / static_cast<double>(g.rows) * room.depth;
      g.points.push_back({{x, y, height}, point_in_room(*room.zone, x, y)});
    }
  return g;
}

// Refuses unusable input with a message before any ray is cast. Values that merely lack their
// input group stay empty in the result; only invalid data, an open room, zero absorption or
// cancellation ends the calculation.
grundlage::Result<records::Sound> compute_acoustics(const records::Case& c, std::uint64_t zone,
                                                    const grundlage::CancelFlag& cancel) {
  auto geometry = room_geometry(c, zone);
  if (!geometry) return std::unexpected(geometry.error());
  const Room& room = *geometry;
  const records::Acoustics a = effective_acoustics(c);
  const auto& layers = c.fabric.layers;
  if (!layers.empty() && layers.back().finish && blank(layers.back().finish->source))
    return fail("Quelle der Oberfläche fehlt / Manca la fonte della finitura");
  if (blank(a.provenance)) return fail("Akustikdaten und Quelle ergänzen / Inserire dati acustici e fonte");
  if (a.rays < 64 || a.rays > 50000 || !(a.ceiling_fraction >= 0 && a.ceiling_fraction <= 1) ||
      !(a.target_s > 0))
    return fail("Akustik / Acustica");
  if (!in_range(a.absorption, 0, 1) || !in_range(a.ceiling, 0, 1) || !in_range(a.floor, 0, 1))
    return fail("α · 0 … 1");
  if (!in_range(a.path_delta, -150, 150) || (a.flank && !in_range(*a.flank, -120, 250)))
    return fail("Flanke / Percorso laterale");
  for (const auto* bands : {&a.glazing, &a.partition, &a.impact, &a.power, &a.outside, &a.structure})
    if (!in_range(*bands, -120, 250)) return fail("dB");
  const records::Zone& z = *room.zone;
  auto place = [&](const std::array<double, 3>& f) -> std::optional<Vec3> {
    // Fractions refer to the bounding box, so in an L-shaped room a point can fall into the notch;
    // it is refused rather than moved.
    const double x = room.min_x + f[0] * room.width, y = room.min_y + f[1] * room.depth;
    if (!point_in_room(z, x, y) || !(f[2] > 0 && f[2] < 1)) return std::nullopt;
    return Vec3{x, y, f[2] * z.height};
  };
  const auto source = place(a.source), receiver = place(a.receiver);
  if (!source || !receiver) return fail("Messpunkt außerhalb / Punto esterno");
  if (!(norm(sub(*source, *receiver)) > 0.1)) return fail("Abstand > 0,1 m / Distanza > 0,1 m");

  // Face sums.
  double facade = 0, windows = 0, faces_total = 0, partition_area = 0;
  std::optional<std::uint64_t> adjacent, above;
  for (const records::Face* f : room.faces) {
    faces_total += f->gross;
    if (!f->to) {
      facade += f->gross;
      for (const auto& o : f->openings)
        if (o.kind == "window") windows += o.area;
    } else if (f->gross > 0 && f->gross > partition_area) {
      partition_area = f->gross;
      adjacent = f->from == zone ? *f->to : f->from;
    }
  }
  // A deck may be recorded from below, as the top of this zone, or from above, as the underside of
  // the zone over it; both name the same neighbour. The first match wins.
  for (const records::Deck& d : c.model.horizontal) {
    if (d.junction) continue;
    if (d.from == zone && d.top && d.to) {
      above = *d.to;
      break;
    }
    if (d.to == zone && !d.top) {
      above = d.from;
      break;
    }
  }

  // Decay by rays.
  constexpr std::size_t bins = 1201;
  std::vector<std::array<double, bins>> histogram(7);
  for (auto& h : histogram) h.fill(0);
  // The fixed seed repeats the same run for the same case. Draws are shared by all rays in
  // sequence, so one more draw anywhere shifts the rest.
  SplitMix64 random{414};
  const std::uint64_t n_rays = a.rays;
  for (std::uint64_t i = 0; i < n_rays; ++i) {
    if (i % 16 == 0 && cancel && cancel->cancelled.load(std::memory_order_acquire))
      return fail("Abgebrochen / Interrotto");
    // Spreads the start directions evenly over the sphere: equal steps in height, each turned by
    // the golden ratio of a circle. With 64 rays the first height is -0.984.
    const double zc = 2 * (static_cast<double>(i) + 0.5) / static_cast<double>(n_rays) - 1;
    const double rc = std::sqrt(1 - zc * zc), phi = static_cast<double>(i) * 2 * pi * 0.618033988749895;
    Vec3 dir{rc * std::cos(phi), rc * std::sin(phi), zc};
    Vec3 at = *source;
    std::array<double, 7> energy;
    energy.fill(1);
    double path = 0;
    for (int segment = 0; segment < 1600; ++segment) {
      auto hit = cast_room_ray(room, at, dir);
      // A closed prism stops any ray, so a miss means the faces leave a gap.
      if (!hit) return fail("Raum nicht geschlossen / Ambiente aperto");
      path += hit->distance;
      // One bin is 3.43 m or 10 ms: a path of 10 m falls into bin 2. Beyond bin 1200, that is 12
      // s, the ray ends and its remaining energy counts as still in the room.
      const double bin = std::floor(path / 3.43);
      if (bin > 1200) break;
      double largest = 0;
      for (std::size_t b = 0; b < 7; ++b) {
        const double absorbed = absorption_of(hit->surface, a, b) * energy[b];
        histogram[b][static_cast<std::size_t>(bin)] += absorbed;
        energy[b] -= absorbed;
        largest = std::max(largest, energy[b]);
      }
      // The ray goes on while a single band still carries energy, since the seven bands share one
      // path.
      if (largest < 1e-6) break;
      // A small step into the room keeps rounding from placing the next start behind the surface
      // just hit.
      at = add(hit->point, scale(hit->normal, 4e-6));
      const Vec3& nn = hit->normal;
      // About 22 in 100 reflections scatter, the others mirror. The scattered direction is
      // cosine-weighted about the normal: sqrt(u) along the surface and sqrt(1 - u) away from it,
      // which together have unit length.
      if (random.next() < 0.22) {
        const double u = random.next(), v = random.next();
        // The helper axis must not be near parallel to the normal, or the cross product would
        // vanish and unit would divide by zero.
        const Vec3 axis = std::abs(nn[2]) < 0.8 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
        const Vec3 t1 = unit(cross(axis, nn)), t2 = cross(nn, t1);
        dir = add(scale(add(scale(t1, std::cos(2 * pi * v)), scale(t2, std::sin(2 * pi * v))), std::sqrt(u)),
                  scale(nn, std::sqrt(1 - u)));
      } else {
        dir = sub(dir, scale(nn, 2 * dot(dir, nn)));
      }
    }
  }

  records::Sound out;
  out.source = *source;
  out.receiver = *receiver;
  out.volume = z.volume;
  out.rays = n_rays;
  out.adjacent = adjacent;
  out.above = above;
  out.window_area = windows;
  out.facade_area = facade;
  const records::Entry* wall_type = catalog::representative_build_up(c);
  const bool r_unavailable = facade_r_unavailable(c);
  // These index a.present, so their order must stay that of its entries.
  enum { glazing, partition, impact, power, outside, flank, structure };
  const auto& present = a.present;
  for (std::size_t b = 0; b < 7; ++b) {
    records::Band band;
    band.hz = band_hz[b];
    double sum = 0;
    for (std::size_t k = 0; k < bins; ++k) {
      sum += histogram[b][k];
      // The share of energy not yet absorbed at the end of the bin: half of it left reads -3 dB.
      band.decay.push_back(db(1 - sum / static_cast<double>(n_rays)));
    }
    const double area =
        (a.ceiling_fraction * a.ceiling[b] + (1 - a.ceiling_fraction) * a.absorption[b] + a.floor[b]) *
            z.area +
        0.6 * a.absorption[b] * windows + a.absorption[b] * (faces_total - windows);
    if (!(area > 0)) return fail("Absorption > 0 / Assorbimento > 0");
    band.area = area;
    // Sabine's formula: 50 m³ with 10 m² of absorption gives 0.805 s.
    band.diffuse_s = 0.161 * z.volume / area;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    std::size_t used = 0;
    for (std::size_t k = 0; k < bins; ++k) {
      const double v = band.decay[k];
      // The reverberation time is the slope of a least-squares line through the curve from -5 to
      // -35 dB, extended to 60 dB: -30 dB per second gives 2 s. With fewer than four points, or a
      // curve that ends above -35, it stays empty.
      if (v < -35 || v > -5) continue;
      const double t = static_cast<double>(k) * 0.01;
      sx += t, sy += v, sxx += t * t, sxy += t * v, ++used;
    }
    if (used >= 4 && band.decay.back() <= -35) {
      const double nn = static_cast<double>(used);
      const double slope = (nn * sxy - sx * sy) / (nn * sxx - sx * sx);
      if (slope < -1e-6) band.rt = -60 / slope;
    }
    const Paths paths = direct_and_first_reflections(room, *source, *receiver, a, b);
    if (b == 3) out.paths = paths.paths;
    const double h = paths.energy;
    if (present[power]) {
      band.room_db = a.power[b] + db(4 / area + h);
      band.plant_air = *band.room_db - a.silencer_db;
    }
    const double tau_d = std::pow(10.0, (-a.partition[b] - a.lining_db) / 10);
    const double flank_r = a.flank ? (*a.flank)[b] : a.flank_db;
    std::array<double, 4> tau_k{};
    double tau_f = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // Four flanking paths carry a quarter each, so with path_delta all zero they add up to
      // exactly flank_r.
      tau_k[k] = 0.25 * std::pow(10.0, (-flank_r - a.path_delta[k]) / 10);
      tau_f += tau_k[k];
    }
    if (adjacent && present[partition] && present[flank]) {
      const double tau = tau_d + tau_f;
      // The level difference follows from total transmission and the ratio of absorption to
      // partition area: a tau of 1e-5 with 10 m² over 20 m² gives 50 - 3 = 47 dB.
      band.air = db(area / partition_area) - db(tau);
      band.path_share =
          std::array<double, 5>{tau_d / tau, tau_k[0] / tau, tau_k[1] / tau, tau_k[2] / tau, tau_k[3] / tau};
    }
    if (above && present[impact]) band.impact = a.impact[b] - a.flooring_db + db(10 / area);
    double tau_glass = 0;
    if (windows > 0 && present[glazing]) {
      band.glass = a.glazing[b] + a.glass_db;
      tau_glass = std::pow(10.0, (-a.glazing[b] - a.glass_db) / 10);
    }
    std::optional<double> tau_wall;
    // A matching wall type decides alone: if it has no r_db, the wall value stays empty and the
    // partition is not used in its place.
    if (wall_type) {
      if (wall_type->wall.r_db && facade > 0) tau_wall = std::pow(10.0, -(*wall_type->wall.r_db)[b] / 10);
    } else if (!r_unavailable && present[partition] && facade > 0) {
      tau_wall = tau_d;
    }
    if (tau_wall && present[flank] && (windows <= 0 || present[glazing])) {
      // Transmission is averaged by area, not the decibels: 2 m² of glass at 30 dB in a 10 m²
      // façade of 50 dB gives 36.8 dB before flanking.
      const double tau_c = (tau_glass * windows + *tau_wall * (facade - windows)) / facade + tau_f;
      band.composite = -db(tau_c);
      if (present[outside]) band.outdoor = a.outside[b] - *band.composite + db(facade / area);
    }
    if (present[structure] && present[power]) band.plant_solid = a.power[b] + db(4 / area) - a.structure[b];
    // Levels add as energies: 40 and 40 dB give 43 dB.
    if (band.plant_air && band.plant_solid)
      band.plant = db(std::pow(10.0, *band.plant_air / 10) + std::pow(10.0, *band.plant_solid / 10));
    out.bands.push_back(std::move(band));
  }
  // Level map at 500 Hz at the receiver's height.
  const ReceiverGrid grid = receiver_grid(room, 18, (*receiver)[2]);
  out.map.cols = grid.cols;
  out.map.rows = grid.rows;
  out.map.values = level_map(grid.points, room, a, *source, out.bands, present[power]);
  return out;
}

records::Rows<std::optional<double>> level_map(const std::vector<GridPoint>& points, const Room& room,
                                               const records::Acoustics& a, const Vec3& source,
                                               const std::vector<records::Band>& bands, bool power_present) {
  records::Rows<std::optional<double>> values;
  values.reserve(points.size());
  const double power_500 = power_present ? a.power[3] : 0;
  for (const GridPoint& g : points) {
    if (!g.inside) {
      values.push_back(std::nullopt);
      continue;
    }
    const double h = direct_and_first_reflections(room, source, g.at, a, 3).energy;
    // The direct and reflected part varies from point to point, while the diffuse part 4/A is the
    // same across the room.
    values.push_back(power_500 + db(h + 4 / bands[3].area));
  }
  return values;
}

}  // namespace studie::engine
