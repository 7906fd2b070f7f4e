/*
 * Formats and edits coordinates, and turns four typed numbers into a section line once they form a
 * valid one. Edits go straight into the caller's coordinates, whereas the pending line is replaced
 * only after the validity check passes. Half-typed input therefore stays visible in the fields
 * without disturbing the line already pending.
 */
#include "ortval-plan/src/fenster/bausatz/knoepfe/fields.hpp"

#include <imgui.h>

#include <cmath>
#include <limits>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"

namespace ortval::knoepfe {

std::string coordinate_text(double value, int most) {
  std::string s = grundlage::text::decimal_comma(value, most, grundlage::text::Zeros::keep);
  const auto comma = s.find(',');
  if (comma == std::string::npos) return s;  // infinity or not a number
  // Trailing zeros go until three decimals are left: "12,34500000" becomes "12,345" and
  // "1,50000000" becomes "1,500". With `most` below 3 there is nothing to trim.
  std::size_t keep = s.size();
  while (keep > comma + 4 && s[keep - 1] == '0') --keep;
  s.resize(keep);
  return s;
}

bool coordinate_field(const char* id, double& value, float width) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return plattform::gui::decimal_drag_field(id,
                                            value,
                                            -inf,
                                            inf,
                                            0.001,
                                            coordinate_text(value),
                                            width > 0 ? width : ImGui::GetContentRegionAvail().x,
                                            29);
}

std::optional<gebaeude::Axis> typed_section_line(double x1, double y1, double x2, double y2) {
  const gebaeude::Axis line{{x1, y1}, {x2, y2}};
  if (!modellkern::abbild::section_line_valid(line)) return std::nullopt;
  return line;
}

void section_line_entry(SectionCoordinates& c, std::optional<gebaeude::Axis>& pending) {
  bool changed = false;
  if (ImGui::BeginTable("schnittkoordinaten", 2, ImGuiTableFlags_SizingStretchSame)) {
    const struct {
      const char* label;
      double* value;
    } fields[] = {{"X1", &c.x1}, {"Y1", &c.y1}, {"X2", &c.x2}, {"Y2", &c.y2}};
    for (std::size_t i = 0; i < 4; ++i) {
      if (i % 2 == 0) ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(int(i % 2));
      // `|=` evaluates the field on every pass; a short-circuiting `||` would stop drawing the
      // remaining fields in the frame of a change.
      changed |= feld::inspector_number_field(fields[i].label, *fields[i].value, -1e300, 1e300);
    }
    ImGui::EndTable();
  }
  // Coordinates that give no valid line, such as two equal points, leave `pending` as it was,
  // including a line set earlier.
  if (changed)
    if (auto line = typed_section_line(c.x1, c.y1, c.x2, c.y2)) pending = line;
}

bool section_line_coordinates(SectionCoordinates& c, std::optional<gebaeude::Axis>& pending) {
  return collapsing_section("Koordinaten in Metern", false, [&] { section_line_entry(c, pending); });
}

}  // namespace ortval::knoepfe
