/*
 * Draws the side column of terrain mode anew in each frame and writes what the user enters
 * straight into the dialog's working site. Without terrain it shows a help text with sample rows.
 * With terrain, a header row can append a variant, a list selects one by index, and an editor
 * below changes the selected one. The list and the editor share one test against the plot
 * boundary, so a rectangle that leaves the plot turns red in its row and gets a warning below.
 */
#include "ortval-plan/src/fenster/tafeln/gelaende/dialog/variante.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/gelaende/erdarbeit/dateien.hpp"

namespace ortval::gelaende {
namespace {

const ImVec4 teal = look::vec4(look::teal), ink = look::vec4(look::text_navy),
             red = look::vec4(look::warning_red), hint = look::vec4(look::muted);

// The panel's texts are 12 points, its headings 16 in the semibold face.
void hint_text(const std::string& text) {
  stuecke::add_hint_text(text, 12);
}
void line_text(const std::string& text, look::Rgb colour) {
  stuecke::coloured_text(text, 12, colour);
}
void heading(const char* text) {
  stuecke::heading(text, 16, look::dark_ink);
}

// The rectangle is parallel to the axes, with v.p as its corner of smallest x and y, and the
// corners run round in order. With p (2, 3), width 4 and depth 5 they are (2, 3), (6, 3), (6, 8),
// (2, 8).
std::vector<Pt> corners(const Variant& v) {
  return {v.p, {v.p.x + v.width, v.p.y}, {v.p.x + v.width, v.p.y + v.depth}, {v.p.x, v.p.y + v.depth}};
}

}  // namespace

// The new rectangle takes 35 % of the plot's bounding box in both directions, but at least 1 m. On
// a plot of 12 × 8 m starting at (0, 0) the box centre is (6, 4), the size 4.2 × 2.8 m and the
// corner p (3.9, 2.6). No limit on the number of variants is kept here; the header row does that.
void add_variant(TerrainDialogState& state) {
  if (!state.site.land) return;
  std::vector<Pt> ring;
  // The limits are indices into the terrain's points. An index past the end is skipped, and a ring
  // left empty by this ends the method before ring[0] is read.
  for (auto k : state.site.land->limits)
    if (k < state.site.land->points.size()) ring.push_back(state.site.land->points[k].p);
  if (ring.empty()) return;
  float xmin = float(ring[0].x), xmax = xmin, ymin = float(ring[0].y), ymax = ymin;
  for (const Pt& p : ring) {
    xmin = std::min(xmin, float(p.x)), xmax = std::max(xmax, float(p.x));
    ymin = std::min(ymin, float(p.y)), ymax = std::max(ymax, float(p.y));
  }
  const float u = (xmin + xmax) / 2, v = (ymin + ymax) / 2;
  std::size_t k = 1;
  // Looks for the lowest free number, not the count plus one: with "Variante 1" and "Variante 3"
  // in the list the next is "Variante 2". Renaming a variant frees its number again.
  auto taken = [&](std::size_t n) {
    const std::string name = "Variante " + std::to_string(n);
    return std::any_of(state.site.variants.begin(), state.site.variants.end(), [&](const Variant& x) {
      return x.name == name;
    });
  };
  while (taken(k)) ++k;
  const float w = 0.35f * (xmax - xmin), d = 0.35f * (ymax - ymin);
  Variant added;
  added.name = "Variante " + std::to_string(k);
  added.p = {double(u - w / 2), double(v - d / 2)};
  added.width = std::max(double(w), 1.0);
  added.depth = std::max(double(d), 1.0);
  added.count = 2;
  added.height = 3.1;
  // The floor starts at the terrain height under the box centre, or at 0 when the triangles give
  // no height there. On an L-shaped plot the centre can lie outside.
  added.base = terrain_height_at(*state.site.land, state.triangles, u, v).value_or(0.0);
  state.site.variants.push_back(std::move(added));
  state.site.selected = state.site.variants.size() - 1;
}

// The total comes from the unrounded area, so it can differ from the product of the printed
// figures: 3 storeys of 1.004 m² read "3 × 1,00 = 3,01 m²".
std::string variant_row_figures(const Variant& v) {
  return std::to_string(v.count) + " × " + format_two_decimals(v.width * v.depth) + " = " +
         format_two_decimals(v.width * v.depth * double(v.count)) + " m²";
}

bool variant_inside_plot(const Variant& v, const std::vector<Pt>& boundary) {
  return polygon_inside_polygon(corners(v), boundary);
}

namespace {

// "Varianten" on the left, "+ Variante" on the right (at most twelve variants).
void variant_header_row(TerrainDialogState& state) {
  heading("Varianten");
  ImGui::SameLine(std::max(ImGui::GetContentRegionAvail().x - 90, 100.0f));
  const bool room = state.site.variants.size() < 12;
  ImGui::BeginDisabled(!room);
  // The room is asked again after the button because keyboard activation can reach a disabled
  // item.
  if (look::button("+ Variante") && room) add_variant(state);
  ImGui::EndDisabled();
}

// The selected variant's figures: position, size, storeys and the floor level in the terrain, each row
// one piece, the fields sharing one width.
void variant_figure_rows(Variant& v) {
  ImGui::PushItemWidth(150);
  knoepfe::position_rows(v.p.x, v.p.y);
  knoepfe::width_depth_rows(v.width, v.depth);
  // The row edits a local 64-bit copy, which is written back to the count right after it.
  std::uint64_t storeys = v.count;
  knoepfe::storeys_height_rows(storeys, v.height);
  v.count = storeys;
  // Labelled as the pieces label their rows: 12 pt in slate.
  ImFont* small = plattform::gui::fonts().small;
  // The small face can be missing, so push and pop hang on the same test and stay paired.
  if (small) ImGui::PushFont(small);
  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(hint, "%s", "FFB im Gelände");
  if (small) ImGui::PopFont();
  ImGui::SameLine();
  knoepfe::metre_row(v.base, -10000, 10000);
  ImGui::PopItemWidth();
}

}  // namespace

void show_variant_panel(TerrainDialogState& state) {
  ImFont* semi = plattform::gui::fonts().semi;
  Site& site = state.site;
  if (!site.land) {
    heading("Punkte und Bruchlinien");
    hint_text(
        "Eine Zeile je Punkt, Linie oder Grundstück. Als Trennzeichen dient das Semikolon. Lokale Meter mit "
        "Punkt oder Komma.");
    stuecke::monospace_text(
        "P;P1;0;0;0.35\nP;P2;8;0;0.20\nP;P3;8;5;0.10\nB;P1;P3\nG;P1;P2;P3", 12, look::text_navy);
    return;
  }
  std::vector<Pt> boundary;
  for (auto k : site.land->limits)
    if (k < site.land->points.size()) boundary.push_back(site.land->points[k].p);
  // The button in this row can append to site.variants and so move its elements. It therefore
  // comes before references into the list are taken.
  variant_header_row(state);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < site.variants.size(); ++i) {
    const Variant& v = site.variants[i];
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The rows share the label "##variante"; the index tells them apart, even when two variants
    // have the same name.
    ImGui::PushID(int(i));
    // The invisible button takes the click and the space, and the row is then painted over it from
    // the saved position p. The selection is read after the click, so the new row lights up in the
    // same frame.
    if (ImGui::InvisibleButton("##variante", ImVec2(width, 34))) site.selected = i;
    ImGui::PopID();
    const bool selected = site.selected == i;
    dl->AddRectFilled(p,
                      ImVec2(p.x + width, p.y + 34),
                      selected ? look::col32(look::pale_teal) : look::col32(look::pale_grey_blue),
                      4);
    // Lying outside the plot outranks the selection: a selected variant that leaves the plot is
    // written in red, and its background alone still shows the selection.
    const ImVec4 colour = !variant_inside_plot(v, boundary) ? red : selected ? teal : ink;
    const ImU32 c = ImGui::GetColorU32(colour);
    ImFont* font = semi ? semi : ImGui::GetFont();
    dl->AddText(font, 12.5f, ImVec2(p.x + 9, p.y + 10), c, v.name.c_str());
    const std::string figures = variant_row_figures(v);
    const float tw = font->CalcTextSizeA(12, FLT_MAX, 0, figures.c_str()).x;
    dl->AddText(font, 12, ImVec2(p.x + width - 9 - tw, p.y + 11), c, figures.c_str());
  }
  stuecke::spaced_separator(6);
  // The index can point past the end, for instance while the list is empty; the editor is then
  // left out.
  if (site.selected < site.variants.size()) {
    Variant& v = site.variants[site.selected];
    // Typing stops at 40 characters.
    ImGui::SetNextItemWidth(-1);
    plattform::gui::text_field("##name", v.name, "", 0, 26, 40);
    variant_figure_rows(v);
    if (variant_inside_plot(v, boundary)) {
      // The height is taken under the rectangle's centre. With the floor at 0.50 m and terrain at
      // 0.20 m the line gives 0,30 m relative. Without a height there the line is left out.
      if (auto z = terrain_height_at(*site.land, state.triangles, v.p.x + v.width / 2, v.p.y + v.depth / 2))
        line_text("Mitte " + format_two_decimals(*z) + " m   ·   FFB relativ " +
                      format_two_decimals(v.base - *z) + " m",
                  look::teal);
    } else {
      line_text("Außerhalb des Grundstücks", look::warning_red);
    }
    hint_text("Achsenfläche " + format_two_decimals(v.width * v.depth) + " m² × " + std::to_string(v.count) +
              (v.count == 1 ? " Ebene" : " Ebenen") +
              ". Geschosshöhe inklusive 33 cm Deckenaufbau. Kein Flächennachweis.");
  }
  stuecke::spaced_separator(6);
  look::checkbox("Gelände im 3D-Modell", &site.show_land);
  if (site.work) line_text(earthworks_summary_line(*site.work), look::teal);
  // The picked index may no longer fit the points, so it is checked before the source line and the
  // point's coordinates are shown.
  if (state.picked_point < site.land->points.size()) {
    const Node& n = site.land->points[state.picked_point];
    hint_text(site.land->source + "   ·   " + std::to_string(site.land->points.size()) + " Punkte   ·   " +
              std::to_string(site.land->breaks.size()) + " Bruchlinien");
    hint_text(n.code + "   ·   X " + format_two_decimals(n.p.x) + "    Y " + format_two_decimals(n.p.y) +
              "    Z " + format_two_decimals(n.z) + " m");
  }
}

}  // namespace ortval::gelaende
