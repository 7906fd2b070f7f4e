/*
 * Turns the rooms, walls, doors and windows of each storey into zones, wall faces and horizontal
 * surfaces, and fingerprints the model so that a recorded run can be matched to it later.
 * analyse_building_envelope works storey by storey: rooms become zones, then wall_faces cuts the
 * walls where the touching rooms change. derive_decks follows once the zones of all storeys exist,
 * and the trace comes last because it needs the finished faces. Faces and decks refer to zones by
 * position, so the zone list must not be reordered or thinned out. Geometry that stays undecided
 * is noted in the gaps and the analysis goes on.
 */
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::analyse {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using gebaeude::Pt;

namespace {

// One tolerance for lengths in metres and for areas in square metres alike.
constexpr double eps = 1e-6;

// The hash is taken over the JSON text, so renaming or reordering a serialised field changes the
// fingerprints and makes stored runs look outdated.
std::string hash_json(const auto& value) {
  auto text = grundlage::json::write(value);
  if (!text) throw std::logic_error("serialisierbare Modelldaten");
  return grundlage::hashing::sha256_hex(*text);
}

struct ElementKey {
  std::string slot;
  std::string kind;
  std::string token;
};
// The pointer parameter only selects the type for overload resolution and is never read.
constexpr auto json_record(const ElementKey*) {
  namespace json = grundlage::json;
  return json::fields("ElementKey",
                      json::field("slot", &ElementKey::slot),
                      json::field("kind", &ElementKey::kind),
                      json::field("token", &ElementKey::token));
}

Pt add(Pt p, Pt q) {
  return {p.x + q.x, p.y + q.y};
}
Pt sub(Pt p, Pt q) {
  return {p.x - q.x, p.y - q.y};
}
Pt scale(Pt p, double s) {
  return {p.x * s, p.y * s};
}
double dot(Pt p, Pt q) {
  return p.x * q.x + p.y * q.y;
}
double cross(Pt p, Pt q) {
  return p.x * q.y - p.y * q.x;
}

// NaN is passed on instead of becoming 0, so a broken coordinate is not mistaken for a degenerate
// but valid one.
double sign(double v) {
  if (std::isnan(v)) return v;
  return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

// Shoelace area of the polygon taken relative to `origin`.
double signed_area_from(const std::vector<Pt>& poly, Pt origin) {
  double twice = 0;
  for (std::size_t i = 0; i < poly.size(); ++i)
    twice += cross(sub(poly[i], origin), sub(poly[(i + 1) % poly.size()], origin));
  return twice / 2;
}

// Squared, so that the free-end search over all walls of a storey needs no square root.
double squared_distance_to_segment(Pt p, Pt a, Pt b) {
  Pt d = sub(b, a);
  double len2 = dot(d, d);
  // The clamp keeps the foot point on the segment, and a segment of zero length is treated as the
  // point a, which avoids dividing by zero.
  double t = len2 > 0 ? std::clamp(dot(sub(p, a), d) / len2, 0.0, 1.0) : 0.0;
  Pt off = sub(p, add(a, scale(d, t)));
  return dot(off, off);
}

double clipped_area(const std::vector<Pt>& poly, const std::optional<std::array<Pt, 2>>& box) {
  if (!box) return 0;
  return raeume::clipped_polygon_area(poly, (*box)[0].x, (*box)[0].y, (*box)[1].x, (*box)[1].y);
}

std::optional<std::array<Pt, 2>> opening_of(const gebaeude::House& house, std::size_t storey) {
  auto box = raeume::storey_stair_opening(house, storey);
  if (!box) return std::nullopt;
  return std::array<Pt, 2>{Pt{box->min_x, box->min_y}, Pt{box->max_x, box->max_y}};
}

// Angle of an outward direction on a plan whose y axis points down: (0,-1) gives 0, (1,0) gives
// 90, (0,1) gives 180 and (-1,0) gives 270 degrees. fmod keeps the sign, so negative results are
// lifted by a full turn.
double plan_angle(Pt outward) {
  double deg = std::fmod(std::atan2(outward.x, -outward.y) * 57.29577951308232, 360.0);
  return deg < 0 ? deg + 360.0 : deg;
}

// One stretch of a wall touched by one room: the zone's position in the model, the range in metres
// from the wall's start, and the side as +1 or -1, which wall_faces turns into the outward
// direction.
struct Contact {
  std::size_t zone;
  double t0, t1, side;
};

void add_gap(EnvelopeModel& m, std::uint64_t floor, std::optional<std::uint32_t> wall, Pt at,
             const char* why) {
  m.gaps.push_back({floor, wall, at, why});
}

// The walls of one storey filed by the 1 m cells their boxes (grown by eps) cover, so that the end of a
// wall finds the walls it touches without a pass over the whole storey; walls too long for the grid are
// asked every time, and the doors and windows by their host in list order.
struct StoreyIndex {
  static constexpr double cell = 1.0;
  // Bounds the cells one wall may occupy. A diagonal wall from (0,0) to (60,70) covers 62 by 72
  // cells, 4464 in all, and goes to the everywhere list; a straight one of the same length stays
  // in the grid.
  static constexpr std::int64_t max_cells = 4096;
  // The index stores pointers into the item list it was built from, so that list must outlive it
  // and must not change meanwhile.
  std::unordered_map<std::uint64_t, std::vector<const Item*>> cells;
  std::vector<const Item*> everywhere;
  std::unordered_map<std::uint32_t, std::vector<const Item*>> openings;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> rooms_of_wall;  // room positions, ascending

  static std::int64_t at(double v) { return static_cast<std::int64_t>(std::floor(v / cell)); }
  // Packs both cell numbers into one key. Coordinates accepted by usable stay below 1e9, so each
  // number fits into 32 bits and different cells get different keys.
  static std::uint64_t key(std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
  }
  // Also guards the cast in at, which is undefined for NaN, infinity and values too large for the
  // integer.
  static bool usable(double v) { return std::isfinite(v) && std::abs(v) < 1e9; }

  StoreyIndex(const Items& items, const std::vector<raeume::DetectedRoom>& rooms) {
    for (std::size_t r = 0; r < rooms.size(); ++r) {
      const auto& walls = rooms[r].walls;
      // Skips repeats only if they stand next to each other. A room filed twice for a wall would
      // produce each contact twice, and wall_faces would then report the section as ambiguous.
      for (std::size_t k = 0; k < walls.size(); ++k)
        if (k == 0 || walls[k] != walls[k - 1]) rooms_of_wall[walls[k]].push_back(r);
    }
    for (const Item& i : items) {
      if ((i.kind == Kind::door || i.kind == Kind::window)) openings[i.host].push_back(&i);
      if (i.kind != Kind::wall) continue;
      if (!usable(i.a.x) || !usable(i.a.y) || !usable(i.b.x) || !usable(i.b.y)) {
        everywhere.push_back(&i);
        continue;
      }
      // The box is widened because joined looks into a single cell. For a wall starting at x = 3,
      // a point at 2.9999995 lies in cell 2; the widened box starts at 2.999999 and so is filed
      // there too.
      const std::int64_t x0 = at(std::min(i.a.x, i.b.x) - eps), x1 = at(std::max(i.a.x, i.b.x) + eps);
      const std::int64_t y0 = at(std::min(i.a.y, i.b.y) - eps), y1 = at(std::max(i.a.y, i.b.y) + eps);
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > max_cells) {
        everywhere.push_back(&i);
        continue;
      }
      for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y) cells[key(x, y)].push_back(&i);
    }
  }

  // Another wall passes within eps of the point.
  bool joined(Pt end, const Item& w) const {
    // The id test keeps a wall from counting as its own neighbour, since its end naturally lies on
    // itself.
    auto touches = [&](const Item* o) {
      return o->id != w.id && squared_distance_to_segment(end, o->a, o->b) < eps * eps;
    };
    if (std::any_of(everywhere.begin(), everywhere.end(), touches)) return true;
    if (!usable(end.x) || !usable(end.y)) return false;
    auto it = cells.find(key(at(end.x), at(end.y)));
    return it != cells.end() && std::any_of(it->second.begin(), it->second.end(), touches);
  }

  const std::vector<const Item*>& openings_of(std::uint32_t wall) const {
    static const std::vector<const Item*> none;
    auto it = openings.find(wall);
    return it == openings.end() ? none : it->second;
  }
};

// The openings of one face from the wall's hosted doors and windows, already picked by the storey index.
std::vector<EnvelopeOpening> segment_openings(const std::vector<const Item*>& hosted, Pt p, Pt u, double s0,
                                              double s1, const identitaet::Identities& identities) {
  std::vector<EnvelopeOpening> out;
  for (const Item* i : hosted) {
    // Projects the opening onto the wall's axis and cuts it to the section from s0 to s1. A door
    // from 1 m to 2 m and 2 m high, with a section border at 1.5 m, gives 1 m² to each section.
    // The order of the opening's ends does not matter.
    double p0 = dot(sub(i->a, p), u), p1 = dot(sub(i->b, p), u);
    double a0 = std::max(s0, std::min(p0, p1)), b0 = std::min(s1, std::max(p0, p1));
    // Written as a negation so that a NaN width is dropped along with an opening that misses the
    // section.
    if (!(b0 - a0 > eps)) continue;
    out.push_back({i->id,
                   identitaet::identity_token_u32(identities, "item", i->id),
                   i->kind,
                   add(p, scale(u, a0)),
                   add(p, scale(u, b0)),
                   i->sill,
                   i->height,
                   (b0 - a0) * i->height});
  }
  return out;
}

// Cuts one wall at each point where a touching room begins or ends and treats the pieces
// separately. A piece with one room yields one face to the outside; a piece between two rooms
// yields two, one seen from each zone. Pieces with no room or with contradictory rooms yield a gap
// and no face. first_zone turns a room position of this storey into a zone position of the model.
void wall_faces(EnvelopeModel& m, std::uint64_t f, const StoreyIndex& index, const Item& w, double clear,
                const std::vector<raeume::DetectedRoom>& rooms, std::size_t first_zone,
                const identitaet::Identities& identities) {
  const Pt p = w.a, q = w.b;
  // The deviation is only reported. The faces below still use the wall's own height for their
  // area.
  if (std::abs(w.height - clear) > eps)
    add_gap(m, f, w.id, p, "Wand reicht nicht exakt bis zur lichten Geschosshöhe.");
  for (Pt end : {p, q})
    if (!index.joined(end, w)) add_gap(m, f, w.id, end, "Freies Wandende. Hülle oder Teilwand prüfen.");
  const double len = std::hypot(q.x - p.x, q.y - p.y);
  // The negated test also stops a NaN length before it is used as a divisor.
  if (!(len >= eps)) return;
  const Pt u = scale(sub(q, p), 1 / len);
  std::vector<Contact> contacts;
  // The two wall ends are always breaks, so a wall without any room still has one section, which
  // is then reported as a gap.
  std::vector<double> breaks{0, len};
  const auto touching = index.rooms_of_wall.find(w.id);
  for (std::size_t r :
       touching == index.rooms_of_wall.end() ? std::vector<std::size_t>{} : touching->second) {
    const auto& room = rooms[r];
    const auto& axis = room.axis;
    // The room's winding enters the side of a contact. Reversing the polygon flips both this sign
    // and the edge direction, so their product stays the same.
    double s = sign(signed_area_from(axis, p));
    for (std::size_t i = 0; i < axis.size(); ++i) {
      Pt e0 = axis[i], e1 = axis[(i + 1) % axis.size()];
      // Accepts only room edges that lie on the wall's line with both ends; the cross product with
      // the unit vector u is the distance from that line.
      if (!(std::abs(cross(u, sub(e0, p))) < eps && std::abs(cross(u, sub(e1, p))) < eps)) continue;
      double p0 = dot(sub(e0, p), u), p1 = dot(sub(e1, p), u);
      double t0 = std::max(std::min(p0, p1), 0.0), t1 = std::min(std::max(p0, p1), len);
      if (!(t1 - t0 > eps)) continue;
      // For a wall from (0,0) to (4,0) and a room above it in positive y, listed as (0,0), (4,0),
      // (4,3), (0,3), the area is positive and the edge runs with the wall. The side is +1 and the
      // outward direction becomes (0,-1), away from the room.
      contacts.push_back({first_zone + r, t0, t1, sign(p1 - p0) * s});
      breaks.push_back(t0);
      breaks.push_back(t1);
    }
  }
  // strong_order is a total order even with NaN or -0.0, which std::sort needs; plain less-than on
  // NaN would break its requirements.
  std::sort(breaks.begin(), breaks.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
  // Merges breaks closer than eps. From 0, 2, 2.0000005 and 5 the kept ones are 0, 2 and 5, so
  // rounding in room outlines creates no sliver sections.
  std::vector<double> kept;
  for (double b : breaks)
    if (kept.empty() || !(std::abs(b - kept.back()) < eps)) kept.push_back(b);
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
    // Rooms are matched at the middle of the section, because its borders may have shifted
    // slightly in the merge.
    const double s0 = kept[i], s1 = kept[i + 1], mid = (s0 + s1) / 2;
    const Pt at = add(p, scale(u, mid));
    std::vector<const Contact*> here;
    for (const Contact& c : contacts)
      if (c.t0 < mid && mid < c.t1) here.push_back(&c);
    if (here.empty()) {
      add_gap(m, f, w.id, at, "Wandabschnitt ohne geschlossene Zone.");
      continue;
    }
    // A proper boundary has one room, or two different zones on opposite sides. Three rooms, two
    // on the same side, or one zone on both sides cannot be assigned.
    if (here.size() > 2 ||
        (here.size() == 2 && (here[0]->side == here[1]->side || here[0]->zone == here[1]->zone))) {
      add_gap(m, f, w.id, at, "Mehrdeutige Zonengrenze.");
      continue;
    }
    for (const Contact* c : here) {
      EnvelopeFace face;
      face.wall = w.id;
      face.token = identitaet::identity_token_u32(identities, "item", w.id);
      face.from = c->zone;
      // The other zone becomes the far side. For a wall between zones 3 and 5 the faces are 3 to 5
      // and 5 to 3; without a second contact it stays empty, which envelope_analysis_input reads
      // as an outer wall.
      for (const Contact* o : here)
        if (o != c && o->zone != c->zone) {
          face.to = o->zone;
          break;
        }
      face.a = add(p, scale(u, s0));
      face.b = add(p, scale(u, s1));
      face.outward = scale(Pt{u.y, -u.x}, c->side);
      face.plan_angle_deg = plan_angle(face.outward);
      face.thickness = w.thick;
      face.gross = (s1 - s0) * w.height;
      face.openings = segment_openings(index.openings_of(w.id), p, u, s0, s1, identities);
      double sum = 0;
      for (const auto& o : face.openings) sum += o.area;
      // With 5 m² of wall and 6 m² of openings the difference is -1: the gap is recorded and the
      // opaque area is held at 0 instead of turning negative.
      if (face.gross - sum < -eps) add_gap(m, f, w.id, at, "Öffnungen übersteigen Wandfläche.");
      face.opaque = std::max(face.gross - sum, 0.0);
      m.faces.push_back(std::move(face));
    }
  }
}

// Sutherland–Hodgman clip of a polygon by the three edges of triangle r.
std::vector<Pt> clip_by(std::vector<Pt> poly, const platte::Triangle& r) {
  const Pt corners[3] = {r.a, r.b, r.c};
  // Multiplying by the triangle's orientation makes the inside non-negative for either winding, so
  // callers need not care about the order of the corners.
  const double orient = sign(cross(sub(r.b, r.a), sub(r.c, r.a)));
  for (int e = 0; e < 3 && poly.size() >= 3; ++e) {
    Pt a = corners[e], b = corners[(e + 1) % 3];
    auto dist = [&](Pt x) { return cross(sub(b, a), sub(x, a)) * orient; };
    std::vector<Pt> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      Pt cur = poly[i], next = poly[(i + 1) % poly.size()];
      double dc = dist(cur), dn = dist(next);
      if (dc >= 0) out.push_back(cur);
      // A crossing is added only if the ends lie strictly on different sides; a corner exactly on
      // the edge was kept already and would be doubled. With distances 3 and -1 the crossing lies
      // at 3/4 of the way.
      if ((dc > 0 && dn < 0) || (dc < 0 && dn > 0))
        out.push_back(add(cur, scale(sub(next, cur), dc / (dc - dn))));
    }
    poly = std::move(out);
  }
  return poly;
}

struct Decking {
  std::vector<platte::Triangle> contour, axes;
};

// Overlaps each zone with the zones one storey higher and splits its ceiling and floor into shared
// area and remainder. Contours are compared with contours for the shared part, and contours with
// axis outlines for a slightly larger cover, so the strip that only the axis outline reaches is
// entered separately. Zones must be complete for all storeys before this runs.
void derive_decks(EnvelopeModel& m) {
  const std::size_t n = m.zones.size();
  std::vector<Decking> tri(n);
  for (std::size_t i = 0; i < n; ++i) {
    tri[i].contour = platte::triangulate_polygon(m.zones[i].contour);
    tri[i].axes = platte::triangulate_polygon(m.zones[i].axes);
  }
  std::vector<double> ceil_c(n), ceil_a(n), floor_c(n), floor_a(n);
  std::map<std::uint64_t, std::vector<std::size_t>> on_floor;
  for (std::size_t i = 0; i < n; ++i) on_floor[m.zones[i].floor].push_back(i);
  // Limits the triangle pairs tested over the whole model. When the next pair of zones would
  // exceed it, the search ends and the remainders are not worked out, since they would rest on
  // incomplete sums.
  std::uint64_t budget = 2000000;
  bool exhausted = false;
  for (std::size_t a = 0; a < n && !exhausted; ++a) {
    const EnvelopeZone& za = m.zones[a];
    if (tri[a].contour.empty() || tri[a].axes.empty()) {
      add_gap(m, za.floor, std::nullopt, za.center, "Raumkontur nicht aufteilbar.");
      continue;
    }
    auto above = on_floor.find(za.floor + 1);
    if (above == on_floor.end()) continue;
    for (std::size_t b : above->second) {
      // Matches the three overlaps below. A lower zone with 4 contour and 2 axis triangles against
      // an upper one with 3 and 2 costs 4 * (3 + 2) + 2 * 3 = 26.
      std::uint64_t cost = tri[a].contour.size() * (tri[b].contour.size() + tri[b].axes.size()) +
                           tri[a].axes.size() * tri[b].contour.size();
      if (cost > budget) {
        add_gap(m, 0, std::nullopt, {}, "Zu viele Deckenfragmente. Analyse ausgesetzt.");
        exhausted = true;
        break;
      }
      budget -= cost;
      // The opening belongs to the upper storey, as it is cut into the slab between the two.
      const auto& hole = m.zones[b].stair_opening;
      double o = overlap_area(tri[a].contour, tri[b].contour, hole);
      double oa = overlap_area(tri[a].contour, tri[b].axes, hole);
      double ob = overlap_area(tri[a].axes, tri[b].contour, hole);
      ceil_a[a] += oa;
      floor_a[b] += ob;
      ceil_c[a] += o;
      floor_c[b] += o;
      // One overlap is entered twice, as ceiling of the lower zone and as floor of the upper one,
      // so sums over all entries count the slab from both sides.
      if (o > eps) {
        m.horizontal.push_back({false, a, b, true, o});
        m.horizontal.push_back({false, b, a, false, o});
      }
    }
  }
  if (exhausted) return;
  // A NaN operand is ignored, as std::fmax/fmin do.
  for (std::size_t i = 0; i < n; ++i) {
    const EnvelopeZone& z = m.zones[i];
    double c = std::abs(platte::polygon_signed_area(z.contour));
    // The opening is the one a zone above carries: a storey without zones has no slab to cut.
    if (auto above = on_floor.find(z.floor + 1); above != on_floor.end())
      for (std::size_t b : above->second)
        if (m.zones[b].stair_opening) {
          c -= clipped_area(z.contour, m.zones[b].stair_opening);
          // Zones of a storey share the same opening, so the first one found is enough and
          // subtracting more would count it repeatedly.
          break;
        }
    // The cover is at least the shared area and at most the ceiling itself. With c = 20, 12 shared
    // by contours and 13 by axes, k is 13, and the ceiling splits into 12 shared, 1 in the strip
    // and 7 with no zone above. The floor follows the same scheme with the zone's area as its
    // limit.
    double k = std::fmin(std::fmax(ceil_c[i], ceil_a[i]), c);
    double fl = std::fmin(std::fmax(floor_c[i], floor_a[i]), z.area);
    const EnvelopeDeck decks[] = {{true, i, std::nullopt, true, k - ceil_c[i]},
                                  {false, i, std::nullopt, true, c - k},
                                  {true, i, std::nullopt, false, fl - floor_c[i]},
                                  {false, i, std::nullopt, false, z.area - fl}};
    for (const auto& d : decks)
      if (d.area > eps) m.horizontal.push_back(d);
  }
}

}  // namespace

// The caller reads entry r for room r, so the entries must keep the order and number of the rooms.
// A linked room is identified by its record's key, any other by its slot.
std::vector<RoomEntry> room_entries_of_storey(const projekt::Book& model, std::uint64_t storey,
                                              const std::vector<raeume::DetectedRoom>& rooms) {
  // The room book's own pairing, so that analyses number and name rooms as the stamps and the room book do.
  std::vector<RoomEntry> out;
  out.reserve(rooms.size());
  for (raeume::RoomEntry& e : raeume::room_entries_of_storey(rooms, model, static_cast<std::size_t>(storey)))
    out.push_back({e.linked ? std::move(e.key) : std::move(e.slot),
                   std::move(e.info),
                   e.linked,
                   e.linked ? std::optional<std::size_t>(e.record) : std::nullopt});
  return out;
}

// Hashes the model with the unsaved list of the open storey put in its place. This happens on a
// copy of the house with new plan objects, so the book itself is not touched. The active index is
// set to 0 so that it does not enter the hash.
std::string model_fingerprint(const projekt::Book& model, const Items& working) {
  gebaeude::Doc storey0;
  std::optional<gebaeude::House> house = model.house;
  if (house && !house->levels.empty()) {
    // The working list goes back into the open storey; storey 0 is hashed on its own and left empty.
    if (house->active < house->levels.size())
      house->levels[house->active].plan = std::make_shared<const gebaeude::Doc>(gebaeude::Doc{working});
    storey0 = *house->levels[0].plan;
    house->levels[0].plan = std::make_shared<const gebaeude::Doc>();
    house->active = 0;
  } else {
    // Without a house the working list is the whole building.
    storey0.items = working;
  }
  std::vector<ElementKey> keys;
  for (const auto& [slot, kind] : gebaeude::model_element_keys(model, working))
    keys.push_back({slot, kind, identitaet::lookup_identity_key(model.identities, slot)});
  // The order of the tuple is part of the fingerprint; moving an entry gives unchanged models a
  // new one.
  return hash_json(std::tie(storey0,
                            house,
                            model.meta.revision,
                            model.meta.uid,
                            model.walls,
                            model.windows,
                            model.volumes,
                            model.rooms,
                            model.site,
                            model.network,
                            keys));
}

// Sums the intersections of each triangle of a with each of b. Triangles within one list must not
// overlap each other, otherwise the common area is counted more than once.
double overlap_area(const std::vector<platte::Triangle>& a, const std::vector<platte::Triangle>& b,
                    const std::optional<std::array<Pt, 2>>& excluded) {
  double sum = 0;
  for (const auto& t : a)
    for (const auto& r : b) {
      // Triangles whose boxes are apart share no area.
      if (std::max({t.a.x, t.b.x, t.c.x}) < std::min({r.a.x, r.b.x, r.c.x}) ||
          std::max({r.a.x, r.b.x, r.c.x}) < std::min({t.a.x, t.b.x, t.c.x}) ||
          std::max({t.a.y, t.b.y, t.c.y}) < std::min({r.a.y, r.b.y, r.c.y}) ||
          std::max({r.a.y, r.b.y, r.c.y}) < std::min({t.a.y, t.b.y, t.c.y}))
        continue;
      auto poly = clip_by({t.a, t.b, t.c}, r);
      if (poly.size() < 3) continue;
      double area = std::abs(signed_area_from(poly, poly[0]));
      // Takes off what lies in the excluded box: a common area of 6 with 2 inside the opening adds
      // 4. The lower bound absorbs rounding when the piece lies wholly in the box.
      sum += std::max(area - clipped_area(poly, excluded), 0.0);
    }
  return sum;
}

// Variant for callers without a storey index. It picks the hosted doors and windows in list order,
// as the index does, and so gives the same openings.
std::vector<EnvelopeOpening> segment_openings(const Items& items, const Item& wall, Pt p, Pt u, double s0,
                                              double s1, const identitaet::Identities& identities) {
  std::vector<const Item*> hosted;
  for (const Item& i : items)
    if ((i.kind == Kind::door || i.kind == Kind::window) && i.host == wall.id) hosted.push_back(&i);
  return segment_openings(hosted, p, u, s0, s1, identities);
}

// A part without a spec gets a hash too, that of an empty optional, so adding or removing a spec
// shows up as a changed detail state.
std::string detail_fingerprint(const detail::Spec* spec) {
  return hash_json(spec ? std::optional<detail::Spec>(*spec) : std::nullopt);
}

std::string slabs_fingerprint(const projekt::Book& model) {
  if (!model.house) return grundlage::hashing::sha256_hex("null");
  const auto& h = *model.house;
  std::vector<std::tuple<const gebaeude::Plate&, double>> storeys;
  for (const auto& level : h.levels) storeys.emplace_back(level.plate, level.clear);
  std::string plain = hash_json(std::tie(storeys, h.roof, h.stairs));
  // A default datum is left out of the hash, so it adds nothing to the plain one; any other is
  // mixed in through a second hash.
  if (h.datum == gebaeude::Datum{}) return plain;
  return datum_slabs_fingerprint(plain, h.datum);
}

std::string datum_slabs_fingerprint(const std::string& slabs, const gebaeude::Datum& datum) {
  return hash_json(std::tie(slabs, datum));
}

std::string volumes_fingerprint(const projekt::Book& model) {
  return hash_json(model.volumes);
}

std::string network_fingerprint(const projekt::Book& model) {
  return hash_json(model.network);
}

std::string site_fingerprint(const projekt::Book& model) {
  return hash_json(model.site);
}

std::string rooms_fingerprint(const projekt::Book& model) {
  return hash_json(model.rooms);
}

// Collects what a later comparison needs: each wall, door and window with its storey, detail hash
// and outer flag, plus one hash for each of the other data sets. A wall counts as outer as soon as
// one of its sections has no zone behind it, and doors and windows take the flag from their host.
Trace envelope_analysis_input(const Items& working, const projekt::Book& model,
                              const std::vector<EnvelopeFace>& faces) {
  Trace t;
  std::set<std::uint32_t> outer;
  for (const auto& f : faces)
    if (!f.to) outer.insert(f.wall);
  const std::size_t storeys = model.house ? model.house->levels.size() : 1;
  for (std::size_t f = 0; f < storeys; ++f) {
    const Items* listed = gebaeude::model_storey_items(model, working, f);
    if (!listed) continue;
    for (const Item& i : *listed) {
      if (i.kind != Kind::wall && i.kind != Kind::door && i.kind != Kind::window) continue;
      // Doors look up their spec in the same table as windows.
      const auto& specs = i.kind == Kind::wall ? model.walls : model.windows;
      auto spec = specs.find(i.id);
      Part part{f,
                i,
                detail_fingerprint(spec == specs.end() ? nullptr : &spec->second),
                outer.contains(i.kind == Kind::wall ? i.id : i.host)};
      // A later item under the same token replaces the earlier one.
      t.parts.insert_or_assign(
          identitaet::lookup_identity_key(model.identities, "item/" + std::to_string(i.id)), std::move(part));
    }
  }
  t.site = site_fingerprint(model);
  t.volumes = volumes_fingerprint(model);
  t.network = network_fingerprint(model);
  t.rooms = rooms_fingerprint(model);
  t.slabs = slabs_fingerprint(model);
  return t;
}

// The id is computed last, from the fields set before it. check_run_record derives it again in the
// same way, so both must use the same fields.
Record build_run_record(const EnvelopeModel& model, const Settings& settings) {
  Record r;
  r.fingerprint = model.fingerprint;
  r.revision = model.revision;
  r.inputs = compute_inputs_hash(settings);
  r.groups = settings.groups;
  r.date = settings.date;
  r.trace = model.trace;
  r.id = run_key(r.fingerprint, r.revision, r.inputs, r.trace);
  return r;
}

void record_analysis_run(Settings& settings, const EnvelopeModel& model) {
  settings.model_hash = model.fingerprint;
  settings.inputs_hash = compute_inputs_hash(settings);
  Record r = build_run_record(model, settings);
  // Repeating an unchanged run adds nothing. A duplicate would push out the older record that
  // diff_analysis_models compares with while the results are current.
  if (!settings.history.empty() && settings.history.back() == r) return;
  settings.history.push_back(std::move(r));
  // Keeps the two newest: A, B followed by C becomes B, C. validate_analysis_inputs refuses longer
  // histories.
  if (settings.history.size() > 2) settings.history.erase(settings.history.begin());
}

// The inputs hash is computed afresh, so an edit to groups or date makes the results outdated
// without any flag being set.
bool analysis_results_current(const Settings& settings, const EnvelopeModel& model) {
  return settings.model_hash == model.fingerprint && settings.inputs_hash == compute_inputs_hash(settings);
}

EnvelopeModel analyse_building_envelope(const Items& working, const projekt::Book& model) {
  EnvelopeModel m;
  m.fingerprint = model_fingerprint(model, working);
  m.revision = model.meta.revision;
  if (std::any_of(model.rooms.records.begin(), model.rooms.records.end(), [](const raeume::Record& r) {
        return r.state == raeume::RecordState::review;
      }))
    add_gap(m, 0, std::nullopt, {}, "Raumzuordnung prüfen.");
  const gebaeude::House* house = model.house ? &*model.house : nullptr;
  const std::size_t storeys = house ? house->levels.size() : 1;
  std::vector<std::optional<std::array<Pt, 2>>> stair_of_storey(storeys);
  for (std::size_t f = 0; f < storeys; ++f) {
    const Items* listed = gebaeude::model_storey_items(model, working, f);
    // Falls back to the working list if the storey has no list of its own.
    const Items& items = listed ? *listed : working;
    std::vector<const Item*> walls;
    for (const Item& i : items)
      if (i.kind == Kind::wall) walls.push_back(&i);
    double clear = 0;
    if (house) {
      clear = house->levels[f].clear;
    } else {
      // Without a house there is no storey height to read, so the tallest wall supplies it; lower
      // walls are then reported by wall_faces.
      for (const Item* w : walls) clear = std::max(clear, w->height);
    }
    // The lowest storey is left out, because the opening cuts the slab towards the storey below.
    if (house && f > 0 && !house->stairs.empty()) stair_of_storey[f] = opening_of(*house, f);
    const auto rooms = raeume::storey_rooms(items, house, f);
    const auto entries = room_entries_of_storey(model, f, rooms);
    // Room r of this storey becomes zone first_zone + r. For that reason a room with an unclear
    // inner area is reported but still entered as a zone below.
    const std::size_t first_zone = m.zones.size();
    if (rooms.empty())
      add_gap(m, f, std::nullopt, walls.empty() ? Pt{} : walls[0]->a, "Keine geschlossene Zone.");
    const std::string storey = gebaeude::storey_label(model, f);
    for (std::size_t r = 0; r < rooms.size(); ++r) {
      const auto& room = rooms[r];
      const auto& e = entries[r];
      if (!room.inner || room.area < eps)
        add_gap(m, f, std::nullopt, room.label, "Lichte Innenfläche nicht eindeutig. Raumkontur prüfen.");
      EnvelopeZone z;
      z.id = e.key;
      z.floor = f;
      std::string label = e.info.name.empty() ? e.info.number : e.info.number + " · " + e.info.name;
      z.name = storey + " · " + label;
      z.usage = e.info.usage;
      z.z = house ? bezug::storey_elevation(*house, f) : 0.0;
      z.height = clear;
      z.area = room.area;
      z.volume = clear * room.area;
      z.center = room.label;
      z.contour = room.outline;
      z.axes = room.axis;
      z.inside = room.inner;
      z.stair_opening = stair_of_storey[f];
      m.zones.push_back(std::move(z));
    }
    // The storey keeps its zones and still takes part in derive_decks; only its wall faces are
    // left out.
    if (walls.size() > 1000) {
      add_gap(m, f, std::nullopt, {}, "Mehr als 1 000 Wände in einer Ebene. Analyse ausgesetzt.");
      continue;
    }
    const StoreyIndex index(items, rooms);
    for (const Item* w : walls) wall_faces(m, f, index, *w, clear, rooms, first_zone, model.identities);
  }
  derive_decks(m);
  m.trace = envelope_analysis_input(working, model, m.faces);
  return m;
}

}  // namespace ortval::analyse
