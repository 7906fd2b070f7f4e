/*
 * Maps scan points into the plan and tests the user's choices before geometry is derived from
 * them. The tests stop at the first failure and return its message for the user.
 */
#include "ortval-plan/src/daten/laserscan/modell/recipe.hpp"

#include <cmath>
#include <string>

#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::laserscan::modell {

// With angle 90, scale 1 and both reference points at zero, scan (1, 0) lands at plan (0, −1).
// `shift_scan_point` inverts this formula, so the two must change together.
Pt place_scan_point(const Transform& t, double x, double y) {
  double a = t.angle * 0.017453292519943295;  // one factor: (angle · π) / 180 differs in the last bit
  double c = std::cos(a), s = std::sin(a);
  double dx = x - t.origin[0], dy = y - t.origin[1];
  return {t.at.x + t.scale * (dx * c - dy * s), t.at.y + t.scale * (-dx * s - dy * c)};
}

grundlage::Result<void> check_room_choice(const Choice& c, const duzurazoruz::bestand::Room& room, double z,
                                          double storey_elevation) {
  // A floor at 0.03 with z = 0 and a storey at 0 is reported as +30 mm. The small excess over 0.02
  // in the limit lets a difference of exactly 20 mm survive rounding.
  double offset = room.floor + z - storey_elevation;
  if (!(std::abs(offset) <= 0.0200001))
    return grundlage::fail(c.name + " liegt um " + (offset < 0 ? "-" : "+") +
                           std::to_string(std::llround(std::abs(offset) * 1000.0)) +
                           " mm zum aktiven Geschoss versetzt. Z-Bezug, Bereich oder Geschoss prüfen.");
  // The limit counts code points, not bytes, so an umlaut encoded as two bytes uses up one of the
  // 38.
  bool named = !grundlage::text::is_blank(c.name) && grundlage::text::code_points(c.name) <= 38 &&
               grundlage::text::free_of_control_characters(c.name);
  // Equal wall counts let callers index both lists with one counter.
  if (c.walls.size() < 2 || c.walls.size() > 24 || c.walls.size() != room.walls.size() || !named ||
      !(c.height >= 0.3 && c.height <= 100))
    return grundlage::fail("Bezeichnung, Wandanzahl und Höhe prüfen.");
  bool all_drawn = true, any_drawn = false;
  for (const Shape& w : c.walls) {
    all_drawn = all_drawn && w.create;
    any_drawn = any_drawn || w.create;
  }
  // Tested before the message about no drawn wall, so a slab on a room without drawn walls gets
  // this message.
  if ((c.slab || c.ceiling) && !(room.closed && all_drawn))
    return grundlage::fail("Platten benötigen eine geschlossene Raumkontur.");
  if (!any_drawn) return grundlage::fail("Mindestens eine Wand zum Übernehmen wählen.");
  return {};
}

grundlage::Result<void> check_transform_limits(const Transform& t) {
  auto within = [](double v, double limit) { return std::abs(v) <= limit; };  // false for NaN
  // A scale that passes is never zero, so it can be divided by when mapping back.
  bool sound = t.scale >= 0.9 && t.scale <= 1.12 && within(t.at.x, 1e5) && within(t.at.y, 1e5) &&
               within(t.origin[0], 1e9) && within(t.origin[1], 1e9) && within(t.z, 1e9) &&
               within(t.angle, 360);
  if (!sound) return grundlage::fail("Lage oder Bezug außerhalb des Zeichenbereichs. Lokalen Bezug prüfen.");
  return {};
}

}  // namespace ortval::laserscan::modell
