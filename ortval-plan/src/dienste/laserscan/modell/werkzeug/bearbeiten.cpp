/*
 * Applies the edits of the tool pages to the recipe parts and the ToolState passed in by
 * reference, and works out the texts and numbers shown beside them. Recipe lengths are metres, and
 * measured values enter a cut through whole_mm. A pointer from measured_gap suits relabel_cut,
 * which accepts null, while restore_measured_cut takes a reference and so needs a gap that exists.
 */
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/bearbeiten.hpp"

#include <cmath>

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;

double whole_mm(double metres) {
  return double(gap_mm(metres)) / 1000.0;
}

}  // namespace

void set_wall_drawn(Choice& choice, std::size_t wall, bool drawn) {
  Shape& shape = choice.walls.at(wall);
  // Only the change from drawn to undrawn clears the plates; drawing the wall again does not bring
  // them back.
  if (shape.create && !drawn) choice.slab = choice.ceiling = false;
  shape.create = drawn;
}

void apply_thickness_to_area(Choice& choice, std::size_t wall) {
  const double thick = choice.walls.at(wall).thick;
  for (Shape& s : choice.walls) s.thick = thick;
}

const bestand::Opening* measured_gap(const Cut& cut, const bestand::Wall& wall) {
  // The source is an index into wall.gaps, so the returned pointer holds only while that vector
  // stays unchanged.
  if (!cut.source || *cut.source >= wall.gaps.size()) return nullptr;
  return &wall.gaps[*cut.source];
}

void relabel_cut(Cut& cut, GapLabel label, const bestand::Opening* gap) {
  if (label == cut.label) return;
  cut.label = label;
  if (label == GapLabel::window) {
    if (gap && gap->sill > 0 && cut.sill == 0) {
      cut.sill = whole_mm(gap->sill);
      cut.height = whole_mm(gap->head - gap->sill);
    }
  } else if (label == GapLabel::door) {
    // Adding the sill first keeps the head: sill 0.9 and height 1.2 become height 2.1 and sill 0.
    // In the other order the 0.9 would be lost.
    cut.height += cut.sill;
    cut.sill = 0;
  }
}

void restore_measured_cut(Cut& cut, const bestand::Opening& gap, double scale) {
  // Starting from a new Cut resets whatever is not set below; source is carried over so that
  // measured_gap still finds the gap.
  Cut restored;
  restored.source = cut.source;
  restored.label = GapLabel::open;
  restored.start = whole_mm(scale * gap.start);
  restored.width = whole_mm(scale * (gap.end - gap.start));
  restored.sill = whole_mm(gap.sill);
  restored.height = whole_mm(gap.head - gap.sill);
  cut = std::move(restored);
}

void remove_cut(Shape& shape, ToolState& tools) {
  if (tools.cut >= shape.cuts.size()) return;
  shape.cuts.erase(shape.cuts.begin() + std::ptrdiff_t(tools.cut));
  tools.cut = tools.cut == 0 ? 0 : tools.cut - 1;
}

void toggle_gap_drawing(ToolState& tools) {
  tools.drawing = !tools.drawing;
  tools.first_corner.reset();
  tools.pane = 0;
}

void open_openings_page(ToolState& tools) {
  tools.page = ToolPage::wall;
  tools.pane = 0;
}

void floor_to_storey(Transform& t, const bestand::Room& room, double elevation) {
  // Afterwards height_offset_mm is zero: floor 0.12 and elevation 3 give z 2.88.
  t.z = elevation - room.floor;
}

double height_offset_mm(const bestand::Room& room, const Transform& t, double elevation) {
  return (room.floor + t.z - elevation) * 1000;
}

double plumb_deviation_mm(const bestand::Wall& wall) {
  // A lean of 0.002 per metre on a wall 2.5 m high gives 5 mm.
  return bestand::wall_lean_per_metre(wall) * wall.height * 1000;
}

std::array<std::string, 4> flank_texts(const std::array<std::optional<bestand::Witness>, 4>& evidence) {
  std::array<std::string, 4> out;
  for (std::size_t k = 0; k < 4; ++k) out[k] = evidence[k] ? std::to_string(evidence[k]->row) : "Boden";
  return out;
}

std::string gap_selector_text(std::size_t cut, std::size_t cuts) {
  return "Lücke " + std::to_string(cut + 1) + " / " + std::to_string(cuts);
}

std::string gap_entry_text(std::size_t cut, GapLabel label) {
  return std::to_string(cut + 1) + "  ·  " + gap_label_text(label);
}

PlannedOpening planned_opening(const Recipe& recipe, const Bundle& bundle, std::size_t area, std::size_t wall,
                               std::size_t cut) {
  const Choice& choice = recipe.rooms.at(area);
  const bestand::Room& room = bundle.rooms.at(area);
  const Shape& shape = choice.walls.at(wall);
  const Cut& c = shape.cuts.at(cut);
  auto corrected = validate_scan_room_contour(choice, room, recipe.transform);
  // w may refer into corrected, which therefore has to stay alive until the return.
  const bestand::Wall& w =
      corrected && wall < corrected->walls.size() ? corrected->walls[wall] : room.walls.at(wall);
  return {opening_segment(c, w, recipe.transform, shape.thick), c.sill, c.height};
}

}  // namespace ortval::laserscan::modell
