/*
 * Builds new projects from a few dimensions. The box model is the common template: a single room
 * uses it directly, a grid copies and shifts it for each room and storey, and a component project
 * cuts it down to one square metre of wall. Geometry is derived so that it meets the rules of
 * validate_model, which still runs on the box and grid models. The grid and component builders
 * also validate the finished project, because they assemble or alter more than the box builder
 * does.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"

namespace studie::model {

namespace {

constexpr const char* text_box_size = "Raummaße 1–100 m / Dimensioni 1–100 m";
constexpr const char* text_grid = "Raster / Griglia";

// Outward normal and plan angle of a face of a counter-clockwise outline.
void orient(records::Face& f) {
  // Turning the direction (dx, dy) into (dy, -dx) points away from the room only if the outline
  // runs counter-clockwise. The angle is measured clockwise from +y: the face from (0,0) to (l,0)
  // gets the normal (0,-1) and 180 degrees. The face must have a length, since len is a divisor.
  const double dx = f.b.x - f.a.x, dy = f.b.y - f.a.y, len = std::hypot(dx, dy);
  f.outward = {dy / len, -dx / len};
  double angle = std::fmod(std::atan2(f.outward.x, f.outward.y) * 180.0 / std::numbers::pi, 360.0);
  // fmod keeps the sign, so the side at x = 0 arrives as -90 and becomes 270.
  if (angle < 0) angle += 360.0;
  f.plan_angle_deg = angle;
}

// A time-based project identity: microseconds since the epoch.
std::string time_uid() {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return "BP-" + std::to_string(us.count());
}

// Pads room numbers: 9 becomes "09", 10 stays "10".
std::string at_least_two_digits(std::uint64_t n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

void shift(records::Pt& p, double dx) {
  p.x += dx;
}

}  // namespace

// The limits also rule out NaN and give each side at least one metre, so no face is degenerate
// when orient divides by its length.
grundlage::Result<records::Model> build_box_model(double length, double width, double height) {
  for (double v : {length, width, height})
    if (!(v >= 1 && v <= 100)) return grundlage::fail(text_box_size);
  const double l = length, w = width, h = height;
  // Counter-clockwise order, which orient depends on. It also fixes the face positions used below:
  // 0 on y = 0, 1 on x = l, 2 on y = w, 3 on x = 0.
  const std::vector<records::Pt> outline{{0, 0}, {l, 0}, {l, w}, {0, w}};
  records::Model m;
  records::Zone z;
  z.id = "room/1";
  z.name = "01";
  z.height = h;
  z.area = l * w;
  z.volume = l * w * h;
  z.contour = outline;
  z.axes = outline;
  z.inside = true;
  m.zones.push_back(std::move(z));
  for (std::uint32_t j = 1; j <= 4; ++j) {
    records::Face f;
    f.wall = j;
    f.token = "wall/" + std::to_string(j);
    f.a = outline[j - 1];
    // The modulo closes the outline: wall 4 runs from the last corner back to the first.
    f.b = outline[j % 4];
    orient(f);
    f.thickness = 0.36;
    f.gross = f.opaque = std::hypot(f.b.x - f.a.x, f.b.y - f.a.y) * h;
    m.faces.push_back(std::move(f));
  }
  // One window, centred on the face along y = W.
  const double ww = std::min(0.45 * l, 2.0), wh = std::min(0.5 * h, 1.5), sill = std::min(0.3 * h, 0.9);
  // With length 4 and height 3 the window is 1.8 wide and 1.5 high with its sill at 0.9, reaching
  // from x = 1.1 to 2.9. Sill and height together take at most 0.8 of the room height, so it fits
  // under the ceiling.
  records::Opening o{1, "opening/1", "window", {(l - ww) / 2, w}, {(l + ww) / 2, w}, sill, wh, ww * wh};
  m.faces[2].openings.push_back(o);
  // Keeps the area balance that validate_faces tests: 12 gross becomes 9.3 opaque plus 2.7 window.
  m.faces[2].opaque -= ww * wh;
  // One deck above and one below, both without a neighbouring zone. In the grid the entry with
  // true is the one linked to the storey above.
  m.horizontal.push_back({0, std::nullopt, true, false, l * w});
  m.horizontal.push_back({0, std::nullopt, false, false, l * w});
  m.revision = "A";
  // The digest covers the floor outline alone; the grid builder hashes zones, faces and decks.
  m.fingerprint = store::hash_canonical_json(outline);
  if (auto ok = validate_model(m); !ok) return std::unexpected(ok.error());
  return m;
}

grundlage::Result<records::Project> new_box_project(std::string name, double length, double width,
                                                    double height) {
  auto m = build_box_model(length, width, height);
  if (!m) return std::unexpected(m.error());
  return new_project_from_model(std::move(*m), std::move(name), time_uid(), "01");
}

grundlage::Result<records::Project> new_grid_project(std::string name, double length, double width,
                                                     double height, std::uint64_t rooms,
                                                     std::uint64_t storeys) {
  if (rooms < 1 || rooms > 16 || storeys < 1 || storeys > 24) return grundlage::fail(text_grid);
  // A one-room grid is exactly the box project, with the box's ids and names.
  if (rooms == 1 && storeys == 1) return new_box_project(std::move(name), length, width, height);
  auto box = build_box_model(length, width, height);
  if (!box) return std::unexpected(box.error());
  const records::Model& t = *box;
  records::Model m;
  for (std::uint64_t s = 0; s < storeys; ++s)
    for (std::uint64_t c = 0; c < rooms; ++c) {
      // Zones are numbered storey by storey, matching the order of push_back, so k is also the
      // index in m.zones. With three rooms per storey, s = 1 and c = 2 give k = 5.
      const std::uint64_t k = s * rooms + c;
      const double dx = double(c) * length;
      records::Zone z = t.zones.front();
      z.id = "zone/" + std::to_string(s) + "/" + std::to_string(c);
      z.name = std::to_string(s) + "." + at_least_two_digits(c + 1);
      z.floor = s;
      z.z = double(s) * height;
      for (auto& p : z.contour) shift(p, dx);
      for (auto& p : z.axes) shift(p, dx);
      m.zones.push_back(std::move(z));
      for (std::size_t fi = 0; fi < 4; ++fi) {
        if (fi == 3 && c > 0) continue;  // the partition on x = 0 is the previous room's face
        records::Face f = t.faces[fi];
        // Four numbers are reserved per room, so skipped partitions leave gaps but no duplicates:
        // k = 5 and fi = 1 give wall 22.
        const auto wall = std::uint32_t(4 * k + fi + 1);
        f.wall = wall;
        f.token = "wall/" + std::to_string(wall);
        f.from = k;
        shift(f.a, dx);
        shift(f.b, dx);
        // A shared wall is stored once, on the room at its left, with the right-hand room as
        // target and half the thickness of an outer wall.
        if (fi == 1 && c + 1 < rooms) {
          f.to = k + 1;
          f.thickness = 0.18;
        }
        for (auto& o : f.openings) {
          // Renumbered per room because the copied template would give all windows the same id and
          // token.
          o.id = std::uint32_t(k + 1);
          o.token = "opening/" + std::to_string(k + 1);
          shift(o.a, dx);
          shift(o.b, dx);
        }
        m.faces.push_back(std::move(f));
      }
      const double area = length * width;
      // A slab between storeys is stored once, by the lower room, pointing to the zone directly
      // above; the top storey points nowhere. Ground-floor rooms add their base, so two rooms on
      // three storeys give 6 + 2 = 8 decks.
      m.horizontal.push_back(
          {k, s + 1 < storeys ? std::optional<std::uint64_t>(k + rooms) : std::nullopt, true, false, area});
      if (s == 0) m.horizontal.push_back({k, std::nullopt, false, false, area});
    }
  m.revision = t.revision;
  m.fingerprint = store::hash_canonical_tuple(m.zones, m.faces, m.horizontal);
  if (auto ok = validate_model(m); !ok) return std::unexpected(ok.error());
  records::Project p = new_project_from_model(std::move(m), std::move(name), time_uid(), "01");
  if (auto ok = validate_project(p); !ok) return std::unexpected(ok.error());
  return p;
}

// The 1 by 1 by 1 box gives a first face of exactly 1 m². That face has no window, so its opaque
// area already equals its gross area and the balance holds with the openings cleared.
grundlage::Result<records::Project> new_component_project(std::string name) {
  auto p = new_box_project(std::move(name), 1, 1, 1);
  if (!p) return p;
  p->component = true;
  p->sheet = "1 m²";
  // The change goes into all cases alike, since validate_project refuses cases whose zone ids
  // differ.
  for (records::Case& c : p->cases) {
    records::Model& m = c.model;
    m.zones.front().name = "1 m²";
    m.zones.front().id = "component/1";
    records::Face first = m.faces.front();
    first.openings.clear();
    m.faces = std::vector<records::Face>{std::move(first)};
    m.horizontal.clear();
    // Recomputed because the geometry it identified has been reduced to one face.
    m.fingerprint = store::hash_canonical_json(m.faces);
  }
  if (auto ok = validate_project(*p); !ok) return std::unexpected(ok.error());
  return p;
}

}  // namespace studie::model
