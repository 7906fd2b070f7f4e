/*
 * Moves the editing cursor in a ToolState between areas and walls, and builds the stepper, summary
 * and hint texts. One area index addresses both recipe.rooms and bundle.rooms, so code that needs
 * both tests it against both sizes. What belongs to a single wall is dropped through
 * clear_wall_state when the cursor moves, which keeps a cut index from being applied to another
 * wall.
 */
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"

namespace ortval::laserscan::modell {
namespace {

// Leaves page, pane and image_check as they are, so a step to another wall stays on the same page.
void clear_wall_state(ToolState& t) {
  t.cut = 0;
  t.first_corner.reset();
  t.drawing = false;
  t.message.clear();
}

}  // namespace

ToolState first_gap_cursor(const Recipe& recipe, const Bundle& bundle) {
  ToolState t;
  for (std::size_t i = 0; i < recipe.rooms.size(); ++i)
    if (recipe.rooms[i].keep) {
      t.area = i;
      break;
    }
  if (t.area < bundle.rooms.size()) {
    const auto& walls = bundle.rooms[t.area].walls;
    for (std::size_t j = 0; j < walls.size(); ++j)
      if (!walls[j].gaps.empty()) {
        t.wall = j;
        break;
      }
  }
  return t;
}

std::unique_ptr<GapReview> new_gap_image_check(std::size_t area, std::size_t wall, std::size_t cut,
                                               const Cut& gap, const duzurazoruz::bestand::Opening* derived) {
  auto review = std::make_unique<GapReview>();
  review->draft = draft_from_gap({area, wall, cut}, gap);
  // The height is subtracted in metres before gap_mm converts it: sill 0.9 and head 2.1 give {900,
  // 1200}. Without a derived gap, or with one on the floor, restore stays as draft_from_gap left
  // it.
  if (derived && derived->sill > 0)
    review->draft.restore =
        std::array<std::int64_t, 2>{gap_mm(derived->sill), gap_mm(derived->head - derived->sill)};
  review->stored = gap.picture;
  review->snapshot = gap;
  review->chosen = gap.label;
  return review;
}

void choose_tool_area(ToolState& t, std::size_t area) {
  if (area == t.area) return;
  t.area = area;
  t.wall = 0;
  clear_wall_state(t);
}

void choose_tool_wall(ToolState& t, std::size_t wall) {
  if (wall == t.wall) return;
  t.wall = wall;
  clear_wall_state(t);
}

void step_tool_wall(ToolState& t, int direction, std::size_t walls) {
  if (walls == 0) return;
  // Adding walls before subtracting 1 avoids the wrap of an unsigned zero: of 8 walls, wall 0
  // steps back to (0 + 8 - 1) % 8 = 7, and wall 7 steps on to 0. The inner % brings a cursor
  // beyond the count back into range. A direction of 0 steps forward.
  t.wall = direction < 0 ? (t.wall % walls + walls - 1) % walls : (t.wall + 1) % walls;
  // Runs even with a single wall, where the index comes out unchanged.
  clear_wall_state(t);
}

void reset_tool_area(ToolState& t, Recipe& recipe, const Bundle& bundle, std::string& step_message) {
  if (t.area < recipe.rooms.size() && t.area < bundle.rooms.size()) {
    // Has to be read before the next line replaces the whole Choice.
    const bool keep = recipe.rooms[t.area].keep;
    recipe.rooms[t.area] = default_area_choice(t.area, bundle.rooms[t.area], recipe.transform.scale);
    recipe.rooms[t.area].keep = keep;
  }
  clear_wall_state(t);
  step_message.clear();
}

std::string decimal_comma_text(double v) {
  // 0.0005 is half of the last digit shown, so without this -0.0003 would reach the formatter with
  // its sign.
  if (std::fabs(v) < 0.0005) return "0,000";
  return grundlage::text::decimal_comma(v, 3);
}

std::string area_stepper_text(std::size_t area, std::size_t areas) {
  return "Bereich " + std::to_string(area + 1) + " / " + std::to_string(areas);
}
std::string area_entry_text(std::size_t area, const std::string& name) {
  return std::to_string(area + 1) + "  ·  " + name;
}
std::string wall_stepper_text(std::size_t wall, std::size_t walls) {
  return "Wand " + std::to_string(wall + 1) + " / " + std::to_string(walls);
}

std::string area_summary_text(const Choice& choice, const duzurazoruz::bestand::Room& room) {
  // Only the label decides, so hand-drawn cuts and cuts on undrawn walls count too.
  std::size_t open = 0;
  for (const Shape& s : choice.walls)
    for (const Cut& c : s.cuts) open += c.label == GapLabel::open;
  return std::to_string(room.walls.size()) + " Wände    ·    " + std::to_string(open) +
         " Lücken offen    ·    " + decimal_comma_text(room.height) + " m Höhe";
}

std::string tools_status_hint(const ToolState& t, const Recipe& recipe, const Bundle& bundle,
                              double storey_elevation) {
  if (!t.message.empty()) return t.message;
  if (t.area < recipe.rooms.size() && t.area < bundle.rooms.size()) {
    // Worked out on each call without a message, so a contour error shows on whichever page is
    // open and takes the place of the drawing steps.
    auto contour = area_plan_contour(recipe.rooms[t.area], bundle.rooms[t.area], recipe.transform);
    if (!contour) return contour.error().text;
  }
  if (t.drawing)
    return t.first_corner ? "Gegenüberliegende Ecke wählen. Die Maße lassen sich anschließend ändern."
                          : "Erste Ecke der neuen Öffnung in der Wandansicht wählen.";
  switch (t.page) {
    case ToolPage::plan:
      return "Türkis zeigt die gemessene Innenseite. Eine Wand oder ihre Nummer anklicken, um sie zu "
             "bearbeiten.";
    case ToolPage::wall:
      return "Orange zeigt offene Lücken. Rote Punkte liegen im Ausschnitt oder über der Wand.";
    // Leaves the switch because this page's text is put together from numbers below.
    case ToolPage::position:
      break;
  }
  // This is room.floor without transform.z, and 0 when the bundle has no such area.
  const double floor = t.area < bundle.rooms.size() ? bundle.rooms[t.area].floor : 0.0;
  return "Bezugspunkt im Scan    " + decimal_comma_text(recipe.transform.origin[0]) + " / " +
         decimal_comma_text(recipe.transform.origin[1]) + " m    ·    Z " + decimal_comma_text(floor) +
         " m    ·    Höhe des Geschosses " + decimal_comma_text(storey_elevation) + " m";
}

}  // namespace ortval::laserscan::modell
