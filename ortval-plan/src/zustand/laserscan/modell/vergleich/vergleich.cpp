/*
 * Measures the walls, openings and slabs recorded in a receipt against the scan points of the
 * faces they were derived from. compare_scan_with_model first checks the points and every index of
 * the receipt, then builds one line per recorded item and one plate per recorded slab from the
 * measuring functions above it. Its verified flag decides what is measured: the items as the
 * project holds them now, or the receipt's own copies as a preview. Plan positions go through
 * place_scan_point and heights get the transform's z added, so scan and project meet in project
 * coordinates; results are in millimetres. The CSV and JSON export accepts a verified comparison
 * of the same receipt and refuses others.
 */
#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Duzurazoruz/src/bestand/kontur/rooms.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;
using duzurazoruz::wolke::CloudPoint;
using gebaeude::Item;

// A face without points yields a shared empty list, so callers can hold a reference in both cases.
// The reference into the map lasts only as long as the map itself.
const std::vector<CloudPoint>& face_points(const FaceMap& points, std::uint64_t face) {
  static const std::vector<CloudPoint> none;
  auto it = points.find(face);
  return it == points.end() ? none : it->second;
}

// The index test comes first because std::get throws on a different alternative. Local and Grid
// frames are compared field by field without tolerance; for another alternative the same kind is
// enough.
bool same_link_frame(const Frame& a, const Frame& b) {
  if (a.index() != b.index()) return false;
  if (const auto* l = std::get_if<Local>(&a)) {
    const auto& m = std::get<Local>(b);
    return l->at == m.at && l->angle == m.angle;
  }
  if (const auto* g = std::get_if<Grid>(&a)) {
    const auto& h = std::get<Grid>(b);
    return g->code == h.code && g->height == h.height && g->placement == h.placement;
  }
  return true;
}

// Elevation of the storey a body's level token refers to. Without a house, or when the token
// resolves to no storey, the result is 0.
double storey_of_token(const std::optional<std::string>& token, const projekt::Book& model) {
  if (!model.house) return 0.0;
  auto n = identitaet::storey_index_for_token(token, model.identities, model.house->levels.size());
  return n ? bezug::storey_elevation(*model.house, *n) : 0.0;
}

bool same_body(const baukoerper::Body& a, const baukoerper::Body& b) {
  // Numbers exactly; Body's own equality compares every field, the ring and the cuts included.
  return a == b;
}

std::string number_text(double v) {
  return grundlage::text::decimal_comma(v, 6);
}

}  // namespace

// The rank is computed in integers, so no rounding of 0.95·n can shift it. For 20 values 95·20/100
// is exactly 19 and values[18] is taken; for 10 values 9.5 rounds up to rank 10, which is the
// maximum. One value gives rank 1, so the index stays valid for each non-empty list.
std::optional<std::pair<double, double>> p95_and_max(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  // strong_order ranks NaN as well; a plain less-than would break the ordering std::sort requires.
  std::sort(values.begin(), values.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
  const std::size_t n = values.size();
  std::size_t rank = 95 * n / 100;
  if ((95 * n) % 100 != 0) ++rank;  // ⌈0.95·n⌉
  return std::pair{values[rank - 1], values.back()};
}

// The id alone does not prove identity: the token the project holds for it must still equal the
// recorded key, otherwise the entry counts as gone even if some item carries that number. The
// result is a copy of the item together with the elevation of its storey, 0 without a house.
std::optional<CurrentItem> find_current_item(const Recorded& entry, const app::Document& state) {
  const projekt::Book& model = state.model;
  if (item_identity_token(model, entry.item.id) != entry.key) return std::nullopt;
  auto find = [&](std::span<const Item> items) -> const Item* {
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == entry.item.id; });
    return it == items.end() ? nullptr : &*it;
  };
  if (!model.house) {
    if (const Item* it = find(state.items)) return CurrentItem{*it, 0.0};
    return std::nullopt;
  }
  const gebaeude::House& house = *model.house;
  for (std::size_t k = 0; k < house.levels.size(); ++k) {
    // The active storey is read from the working list of the document, the others from their
    // stored plans.
    const Item* it = k == house.active ? find(state.items) : find(house.levels[k].plan->items);
    if (it) return CurrentItem{*it, bezug::storey_elevation(house, k)};
  }
  return std::nullopt;
}

// The measured face lies half a thickness to the left of the scan wall's direction, whichever way
// the item's own axis runs. For an item along +x, 0.2 thick, with the scan wall running the same
// way, n is (0, -1) and the face is at y = 0.1; a point at y = 0.103 gives across = -0.003, so 3
// mm. Overshoot beyond the span or the height band is combined with it as a spatial distance.
// Without points there is no result.
std::optional<std::pair<double, double>> wall_deviation(const std::array<double, 2>& span, const Item& item,
                                                        double e, const Transform& t,
                                                        const std::vector<CloudPoint>& points,
                                                        const bestand::Wall& wall) {
  double ux = item.b.x - item.a.x, uy = item.b.y - item.a.y;
  double l = std::max(std::hypot(ux, uy), 1e-12);
  ux /= l, uy /= l;
  const Pt m{uy, -ux};
  Pt fa = place_scan_point(t, wall.a[0], wall.a[1]), fb = place_scan_point(t, wall.b[0], wall.b[1]);
  double wx = fb.x - fa.x, wy = fb.y - fa.y;
  double wl = std::max(std::hypot(wx, wy), 1e-12);
  // Turns the normal round when the item was drawn against the scan wall, so the same physical
  // face is measured.
  const double sign = (ux * wx + uy * wy) / wl >= 0 ? 1.0 : -1.0;
  const Pt n{sign * m.x, sign * m.y};
  const double lo = std::min(span[0], span[1]), hi = std::max(span[0], span[1]);
  std::vector<double> deviations;
  deviations.reserve(points.size());
  for (const CloudPoint& p : points) {
    Pt q = place_scan_point(t, p.x, p.y);
    double px = q.x - item.a.x, py = q.y - item.a.y;
    double along = ux * px + uy * py;
    double across = item.thick / 2 + n.x * px + n.y * py;
    double z = p.z + t.z - e;
    // Zero inside the height band, otherwise the distance to its nearer end. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp does not allow.
    double dz = z - std::clamp(z, 0.0, std::max(item.height, 0.0));
    double da = along - std::clamp(along, lo, hi);
    deviations.push_back(1000.0 * std::sqrt(across * across + dz * dz + da * da));
  }
  return p95_and_max(std::move(deviations));
}

// Distance across the wall is not tested, so a point at any depth counts once it is inside in
// length and height. Points exactly on an edge do not count, and an opening of zero width counts
// none.
std::uint64_t count_points_in_opening(const Item& o, double e, const Transform& t,
                                      const std::vector<CloudPoint>& points) {
  double ux = o.b.x - o.a.x, uy = o.b.y - o.a.y;
  double width = std::hypot(ux, uy);
  double l = std::max(width, 1e-12);
  ux /= l, uy /= l;
  std::uint64_t n = 0;
  for (const CloudPoint& p : points) {
    Pt q = place_scan_point(t, p.x, p.y);
    double along = (q.x - o.a.x) * ux + (q.y - o.a.y) * uy;
    double z = p.z + t.z;
    if (along > 0 && along < width && z > e + o.sill && z < e + o.sill + o.height) ++n;
  }
  return n;
}

// Both item ends are projected onto the placed scan wall, and min and max make the result
// independent of the item's drawing direction. Positive values mean the item's edge lies further
// along the wall, or higher, than the scanned one. With e = 0, a sill of 0.9 and a placed room
// floor at 0, a scanned sill of 0.88 gives +20 mm at the bottom. The scale applies to the
// distances along the wall, not to the heights.
std::array<double, 4> opening_edge_deviations(const bestand::Wall& wall, const bestand::Room& room,
                                              const Transform& t, const bestand::Opening& o, const Item& item,
                                              double e) {
  Pt a = place_scan_point(t, wall.a[0], wall.a[1]), b = place_scan_point(t, wall.b[0], wall.b[1]);
  double wx = b.x - a.x, wy = b.y - a.y;
  double l = std::max(std::hypot(wx, wy), 1e-12);
  wx /= l, wy /= l;
  double s1 = (item.a.x - a.x) * wx + (item.a.y - a.y) * wy,
         s2 = (item.b.x - a.x) * wx + (item.b.y - a.y) * wy;
  double h = e + item.sill - (room.floor + t.z);
  return {(std::min(s1, s2) - t.scale * o.start) * 1000,
          (std::max(s1, s2) - t.scale * o.end) * 1000,
          (h - o.sill) * 1000,
          (h + item.height - o.head) * 1000};
}

// The order matters: a changed joint also sets modified, so it must be tested before the general
// case, and it is reported by name only while the item itself is unchanged. A changed host need
// not set modified and would otherwise read as adopted.
std::string line_status_text(const ComparisonLine& line) {
  if (!line.exists) return "Bauteil fehlt";
  if (line.joint_changed && line.now && *line.now == line.installed) return "Anschluss geändert";
  if (line.host_changed) return "Wandbezug prüfen";
  if (line.modified) return "Geändert";
  return "Wie übernommen";
}

grundlage::Result<ScanComparison> compare_scan_with_model(const Receipt& receipt,
                                                          const app::EditorState& state,
                                                          const FaceMap& points, bool verified) {
  const Snapshot& s = receipt.snapshot;
  const Bundle& b = s.basis;
  const Transform& t = s.recipe.transform;
  const projekt::Book& model = state.document.model;
  if (auto ok = verify_scan_witness_points(b, points); !ok) return std::unexpected(ok.error());
  // A stored receipt passed its check on loading; one handed in unchecked must still not index past its
  // lists.
  bool indexed = s.recipe.rooms.size() == b.rooms.size();
  // The short-circuiting && lets each index be used only after the one before it has been checked,
  // starting with the equal room counts.
  for (const Recorded& e : s.items) {
    indexed = indexed && e.room < b.rooms.size() && e.wall < b.rooms[e.room].walls.size() &&
              e.wall < s.recipe.rooms[e.room].walls.size();
    indexed = indexed && (!e.cut || *e.cut < s.recipe.rooms[e.room].walls[e.wall].cuts.size());
  }
  for (const auto& plate : s.plates) indexed = indexed && std::get<0>(plate) < b.rooms.size();
  if (!indexed) return grundlage::fail("Bauteil und Messbezug sind widersprüchlich.");
  ScanComparison out;
  out.original = b.scan.hash;
  out.receipt = receipt.sum;
  out.verified_original = verified;
  for (const auto& [face, list] : points) out.count += list.size();
  out.frame_current = scan_comparison_is_current(b.frame, model);
  // The verified case asks for more than a current frame: the project must still link this scan,
  // and the link must have exactly the frame the bundle was built with.
  if (verified && out.frame_current) {
    auto link = std::find_if(model.scans.begin(), model.scans.end(), [&](const Record& r) {
      return same_scan(r.reference, b.scan);
    });
    out.frame_current = link != model.scans.end() && same_link_frame(link->frame, b.frame);
  }

  // Joint-resolved wall spans, keyed by item id and gathered from each storey, because a recorded
  // item may no longer be on the active one.
  std::map<std::uint32_t, std::array<double, 2>> spans;
  if (verified) {
    auto merge = [&](const app::Items& items) {
      for (auto& [id, span] : inner_face_spans(items, model, s.items)) spans[id] = span;
    };
    if (!model.house) {
      merge(state.document.items);
    } else {
      for (std::size_t k = 0; k < model.house->levels.size(); ++k)
        merge(k == model.house->active ? state.document.items : model.house->levels[k].plan->items);
    }
  }

  for (const Recorded& e : s.items) {
    ComparisonLine line;
    line.item = e.item.id;
    line.area = e.room;
    line.wall = e.wall;
    line.cut = e.cut;
    line.installed = e.item;
    const bestand::Room& room = b.rooms.at(e.room);
    const bestand::Wall& wall = room.walls.at(e.wall);
    line.face = wall.plane.face;
    const auto& pts = face_points(points, line.face);
    line.points = pts.size();
    // The preview measures the recorded item at the recorded elevation, so it reports nothing as
    // missing or moved.
    std::optional<CurrentItem> current = verified
                                             ? find_current_item(e, state.document)
                                             : std::optional<CurrentItem>(CurrentItem{e.item, s.elevation});
    if (!current) {
      line.exists = false;
      line.modified = true;
      out.lines.push_back(std::move(line));
      continue;
    }
    line.exists = true;
    line.floor = current->elevation;
    line.now = current->item;
    line.modified = !(current->item == e.item) || std::abs(current->elevation - s.elevation) > 1e-7;
    if (!e.cut) {
      std::array<double, 2> span{
          0, std::hypot(current->item.b.x - current->item.a.x, current->item.b.y - current->item.a.y)};
      if (!verified && e.span) span = *e.span;
      if (verified)
        if (auto it = spans.find(e.item.id); it != spans.end()) span = it->second;
      // A wall can stay equal field by field while a neighbour shortens its inner face, for
      // example from 4.00 to 3.95. That shows only in the span, and it marks the line as modified
      // too.
      if (e.span && (std::abs((*e.span)[0] - span[0]) > 1e-6 || std::abs((*e.span)[1] - span[1]) > 1e-6)) {
        line.joint_changed = true;
        line.modified = true;
      }
      line.span_m = span;
      if (auto d = wall_deviation(span, current->item, current->elevation, t, pts, wall)) {
        line.p95_mm = d->first;
        line.max_mm = d->second;
      }
      line.edge_rows = {wall.ends[0].row,
                        wall.ends[1].row,
                        room.base ? std::optional<std::uint64_t>(room.base->reference.row) : std::nullopt,
                        wall.top.row};
    } else {
      // The host must be a wall of this receipt and the same one as at adoption. The verified case
      // also requires that wall to be present under its recorded key; the host_changed test ahead
      // of that lookup keeps the end iterator from being dereferenced.
      auto host = std::find_if(s.items.begin(), s.items.end(), [&](const Recorded& r) {
        return !r.cut && r.item.id == current->item.host;
      });
      line.host_changed = host == s.items.end() || current->item.host != e.item.host;
      if (verified && !line.host_changed && !find_current_item(*host, state.document))
        line.host_changed = true;
      const Cut& cut = s.recipe.rooms.at(e.room).walls.at(e.wall).cuts.at(*e.cut);
      // A cut without a scanned gap as its source gets no edge deltas and no source rows, but its
      // points are still counted.
      if (cut.source && *cut.source < wall.gaps.size()) {
        const bestand::Opening& o = wall.gaps[*cut.source];
        line.delta_mm = opening_edge_deviations(wall, room, t, o, current->item, current->elevation);
        for (int k = 0; k < 4; ++k)
          if (o.evidence[k]) line.edge_rows[k] = o.evidence[k]->row;
      }
      line.blocking = count_points_in_opening(current->item, current->elevation, t, pts);
    }
    out.lines.push_back(std::move(line));
  }

  for (const auto& [room_index, ceiling, recorded] : s.plates) {
    ComparisonPlate plate;
    plate.area = room_index;
    plate.top = ceiling;
    plate.id = recorded.id;
    const bestand::Room& room = b.rooms.at(room_index);
    const auto& surface = ceiling ? room.ceiling : room.base;
    // A room without this surface gives a plate with zero points and no percentile; its changes
    // are still detected.
    static const std::vector<CloudPoint> none;
    const auto& pts = surface ? face_points(points, surface->face) : none;
    const baukoerper::Body* body = &recorded;
    if (verified) {
      auto it = std::find_if(model.volumes.bodies.begin(),
                             model.volumes.bodies.end(),
                             [&](const baukoerper::Body& x) { return x.id == recorded.id; });
      body = it == model.volumes.bodies.end() ? nullptr : &*it;
    }
    plate.points = pts.size();
    if (!body) {
      plate.exists = false;
      plate.modified = true;
      out.plates.push_back(std::move(plate));
      continue;
    }
    plate.exists = true;
    const double elevation = verified ? storey_of_token(body->level, model) : s.elevation;
    // The face seen from the room is the body's z for a floor and its underside for a ceiling: z
    // 2.7, depth 0.2 and elevation 3.0 give 5.5. A shifted storey therefore marks the plate as
    // modified even if the body is equal.
    const double face_height = body->z + elevation - (ceiling ? body->depth : 0.0);
    const double was = recorded.z - (ceiling ? recorded.depth : 0.0) + s.elevation;
    plate.modified = !same_body(*body, recorded) || std::abs(face_height - was) > 1e-6;
    std::vector<bestand::Vec2> ring;
    for (const Pt& p : body->ring) ring.push_back({p.x, p.y});
    std::vector<double> deviations;
    for (const CloudPoint& p : pts) {
      Pt q = place_scan_point(t, p.x, p.y);
      bool in_cut = std::any_of(body->cuts.begin(), body->cuts.end(), [&](const baukoerper::Cut& c) {
        return q.x > c.lo.x && q.x < c.hi.x && q.y > c.lo.y && q.y < c.hi.y;
      });
      // Points off the outline or inside a cut have no slab face to be measured against. They are
      // counted separately and stay out of the percentile, though plate.points includes them.
      if (!bestand::point_in_polygon(ring, {q.x, q.y}) || in_cut) {
        ++plate.outside;
        continue;
      }
      deviations.push_back(std::abs(p.z + t.z - face_height) * 1000);
    }
    if (auto d = p95_and_max(std::move(deviations))) {
      plate.p95_mm = d->first;
      plate.max_mm = d->second;
    }
    out.plates.push_back(std::move(plate));
  }
  return out;
}

std::array<std::string, 4> format_edge_distance_cells(const ComparisonLine& line) {
  std::array<std::string, 4> cells;
  if (line.delta_mm)
    for (int k = 0; k < 4; ++k) cells[k] = number_text((*line.delta_mm)[k]);
  return cells;
}

grundlage::Result<std::vector<ExportFile>> write_scan_comparison_csv(const ScanComparison& c,
                                                                     const Receipt& receipt) {
  if (!c.verified_original || c.receipt != receipt.sum)
    return grundlage::fail("Zuerst das Original gegen den Beleg prüfen.");
  // The byte order mark identifies the text as UTF-8, and the semicolon separates cells because
  // the numbers use a decimal comma. Rows must fill these 17 columns in this order. Slabs appear
  // in the JSON file only.
  std::string csv =
      "\xEF\xBB\xBF"
      "Objekt;Bereich;Wand;Flaeche;Stand;Punkte;P95_mm;Maximum_mm;In_Oeffnung;Links_mm;Rechts_mm;Unten_mm;"
      "Oben_mm;"
      "Quelle_L;Quelle_R;Quelle_U;Quelle_O\r\n";
  auto opt = [](const std::optional<double>& v) { return v ? number_text(*v) : std::string(); };
  for (const ComparisonLine& l : c.lines) {
    // Room and wall are numbered from 1 for the reader, while the JSON keeps the indices from 0.
    csv += std::to_string(l.item) + ";" + std::to_string(l.area + 1) + ";" + std::to_string(l.wall + 1) +
           ";" + std::to_string(l.face) + ";" + line_status_text(l) + ";" + std::to_string(l.points) + ";" +
           opt(l.p95_mm) + ";" + opt(l.max_mm) + ";" + std::to_string(l.blocking);
    for (const std::string& cell : format_edge_distance_cells(l)) csv += ";" + cell;
    for (int k = 0; k < 4; ++k)
      csv += ";" + (l.edge_rows[k] ? std::to_string(*l.edge_rows[k]) : std::string());
    csv += "\r\n";
  }
  namespace json = grundlage::json;
  // The writers refuse what the value tree would silently turn into null.
  if (auto checked = json::write(receipt); !checked) return std::unexpected(checked.error());
  if (auto checked = json::write(c); !checked) return std::unexpected(checked.error());
  json::Object evidence;
  evidence.emplace(
      "art", json::Value(std::string("Anpassung an dieselben Punkte. Keine unabhängige Maßkontrolle.")));
  evidence.emplace("beleg", json::to_value(receipt));
  evidence.emplace("vergleich", json::to_value(c));
  return std::vector<ExportFile>{
      {"Scanvergleich.csv", std::move(csv)},
      {"Bestandsbeleg.json", json::write_pretty(json::Value(std::move(evidence)))}};
}

}  // namespace ortval::laserscan::modell
