/*
 * Draws the three pages of the as-built tools, for a wall, its openings and the position in the
 * project, and compares the edited recipe with the scan. show_asbuilt_tools checks the cursor in
 * ToolState and picks the page, which edits the recipe in place while the measured bundle serves
 * as reference. The pages compute their checks after the input rows, so the numbers already
 * include edits of the same frame. wall_model_check and opening_check build a temporary item from
 * the recipe and measure the face's scan points against it.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/werkzeugseiten.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/asbuilt.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/beleg/beleg.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;
namespace pieces = stuecke;
using aufmass::kontrollstand::format_optional_mm;
using duzurazoruz::wolke::CloudPoint;

// Counted in characters, not bytes; the input buffer allows four bytes for each.
constexpr std::size_t kNameLimit = 38;

const std::vector<CloudPoint>& plane_points(const FaceMap& witnesses, const bestand::Wall& wall) {
  // Gives a face without points something lasting to refer to. Otherwise the returned reference
  // lives as long as the entry in witnesses.
  static const std::vector<CloudPoint> none;
  const auto it = witnesses.find(wall.plane.face);
  return it == witnesses.end() ? none : it->second;
}

std::size_t utf8_length(const char* text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "Tür" has four bytes
  // but length 3.
  for (const char* c = text; *c; ++c) n += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
  return n;
}

void line(const std::string& text, float size, pieces::Rgb colour) {
  stuecke::coloured_text(text, size, colour);
}

void hint_line(const std::string& text, float size) {
  line(text, size, stuecke::kSecondary);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
}

// The factor 1000 turns stored metres into the millimetres shown, and the limits are given in
// millimetres as well.
void mm_row(const char* label, double& metres, double lo, double hi) {
  stuecke::show_measure_row(label, metres, lo, hi, 1000, " mm");
}

void wall_page(ToolState& t, const AsBuiltToolInput& in, double elevation) {
  Choice& choice = in.recipe.rooms[t.area];
  const bestand::Room& room = in.bundle.rooms[t.area];
  const bestand::Wall& derived = room.walls[t.wall];
  Shape& shape = choice.walls[t.wall];
  const Transform& tr = in.recipe.transform;
  stuecke::heading(
      "Wand " + std::to_string(t.wall + 1) + "   ·   Fläche " + std::to_string(derived.plane.face), 16);
  // The span is in scan units, so the transform's scale has to be applied to get the length in the
  // project.
  line(format_metres3(span_length_2d(derived) * tr.scale) + " m innen    ·    " +
           std::to_string(derived.plane.support) + " Punkte",
       12,
       stuecke::kSecondary);
  // The checkbox works on a copy, so that a change passes through set_wall_drawn instead of being
  // written past it.
  bool drawn = shape.create;
  if (look::checkbox("Wand zeichnen", &drawn)) set_wall_drawn(choice, t.wall, drawn);
  mm_row("Wandstärke", shape.thick, 30, 1800);
  if (look::button("Für alle Wände im Bereich")) apply_thickness_to_area(choice, t.wall);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Diese Wandstärke auf alle Wände im aktuellen Bereich übertragen");
  hint_line("Stärke und Material bleiben Annahmen.", 13);
  if (look::button("Öffnungen bearbeiten")) open_openings_page(t);
  stuecke::spaced_separator(6);
  stuecke::heading("Innenkante korrigieren", 14);
  mm_row("Anfang ΔX", shape.offset.x, -2000, 2000);
  mm_row("Anfang ΔY", shape.offset.y, -2000, 2000);
  // Walls store an offset for their start only. In an open run no wall follows the last one to
  // carry its end point, so choice.end does: with four walls, these rows appear at index 3.
  if (!room.closed && t.wall + 1 == room.walls.size()) {
    mm_row("Ende ΔX", choice.end.x, -2000, 2000);
    mm_row("Ende ΔY", choice.end.y, -2000, 2000);
  }
  // Resets the start corner alone; choice.end of an open run keeps its correction.
  if (look::button("Ecke wie im Scan")) shape.offset = {0, 0};
  line("Eine gemeinsame Ecke ändert beide angrenzenden Wände. X nach rechts, Y nach unten.",
       12.5f,
       stuecke::kSecondary);
  const WallModelCheck check =
      wall_model_check(in.recipe, in.bundle, in.witnesses, t.area, t.wall, elevation);
  // Two cases are kept apart: an error means the check could not be made and ends the page, while
  // an empty value inside a successful result goes to format_optional_mm.
  if (!check.distances) {
    line(check.distances.error().text, ImGui::GetFontSize(), stuecke::kWarning);
    return;
  }
  stuecke::spaced_separator(6);
  stuecke::heading("Abstand zum Wandmodell", 14);
  const auto& d = *check.distances;
  line("P95 " + format_optional_mm(d ? std::optional(d->first) : std::nullopt) + "   ·   Max. " +
           format_optional_mm(d ? std::optional(d->second) : std::nullopt),
       13,
       stuecke::kSecondary);
  // Taken from the measured wall, so corrections on this page do not change it. A lean beyond 20
  // mm in either direction is coloured as a warning; exactly 20 is not.
  const double v = plumb_deviation_mm(derived);
  line("Messfläche am Kopf " + format_signed_mm(v) + " mm aus dem Lot. Die Modellwand steht lotrecht.",
       12.5f,
       std::abs(v) > 20 ? stuecke::kWarning : stuecke::kSecondary);
}

void openings_page(ToolState& t, const AsBuiltToolInput& in, double elevation, bool narrow) {
  Choice& choice = in.recipe.rooms[t.area];
  const bestand::Wall& derived = in.bundle.rooms[t.area].walls[t.wall];
  Shape& shape = choice.walls[t.wall];
  const std::size_t n = shape.cuts.size();
  rahmen::show_wall_gap_header(t.wall, n, t.cut, shape.cuts);
  if (look::button(t.drawing ? "Zeichnen abbrechen" : "Zwei Ecken setzen")) toggle_gap_drawing(t);
  if (n == 0) {
    line(
        "Keine eindeutig begrenzte Lücke. Zeichne eine Öffnung in die Wandansicht.", 12, stuecke::kSecondary);
    return;
  }
  // The return above guarantees n is at least 1, otherwise n - 1 would wrap around. A cursor at 5
  // with three cuts left becomes 2.
  t.cut = std::min(t.cut, n - 1);
  Cut& c = shape.cuts[t.cut];
  // Null means the cut has no measured gap behind it. The rest of the page depends on this:
  // evidence and restoring need g, while removal is offered only without it.
  const bestand::Opening* g = measured_gap(c, derived);
  if (!g)
    line("Von Hand eingezeichnet. Kein eigener Flankennachweis.", 13, stuecke::kWarning);
  else
    line(std::string(g->evidence[2] ? "Beidseitig begrenzt" : "Bodengleich") + "   ·   Raster " +
             std::to_string(std::llround(g->step * 1000)) + " mm",
         13,
         stuecke::kSecondary);
  rahmen::show_gap_kind_choice(c, g);
  if (look::button("Mit Bild prüfen")) {
    t.image_check = new_gap_image_check(t.area, t.wall, t.cut, c, g);
    // Ends a half-finished drawing, so that its first corner does not linger beside the image
    // check.
    t.first_corner.reset();
    t.drawing = false;
  }
  if (c.picture) line(image_proof_summary(*c.picture, c), 13, stuecke::kAccent);
  // A blocked spot gets no opening and so no sizes, and a door has no sill row.
  if (c.label != GapLabel::blocked) {
    mm_row("Ab linker Ecke", c.start, 0, 10'000'000);
    mm_row("Breite", c.width, 10, 100'000);
    if (c.label != GapLabel::door) mm_row("Brüstung", c.sill, 0, 100'000);
    mm_row("Höhe", c.height, 10, 100'000);
  } else {
    line("Die Stelle bleibt ohne Öffnung. Ursache vor Ort prüfen.", 12, stuecke::kSecondary);
  }
  if (c.label == GapLabel::open) line("Ungeklärt. Keine Öffnung im Modell.", 12, stuecke::kSecondary);
  // A removal waits until the rest of the page was drawn with the cut still there.
  bool remove = false;
  if (!g) {
    remove = look::button("Eigene Lücke entfernen");
  } else if (look::button("Messwerte wiederherstellen")) {
    // Writes through c into the recipe, so the opening check below already works with the restored
    // sizes.
    restore_measured_cut(c, *g, in.recipe.transform.scale);
  }
  if (g) {
    stuecke::heading("Flanken im Original", 14);
    const auto f = flank_texts(g->evidence);
    line("Links " + f[0] + "   ·   Rechts " + f[1] + "\nUnten " + f[2] + "   ·   Oben " + f[3],
         13,
         stuecke::kSecondary);
    line("Anzahl der Stützpunkte   " + std::to_string(g->support[0]) + " / " + std::to_string(g->support[1]) +
             " / " + std::to_string(g->support[2]) + " / " + std::to_string(g->support[3]),
         12,
         stuecke::kSecondary);
  }
  // Only these two classes become an opening in the model, so only they can be compared with the
  // scan.
  if (c.label == GapLabel::window || c.label == GapLabel::door) {
    const OpeningCheck check =
        opening_check(in.recipe, in.bundle, in.witnesses, t.area, t.wall, t.cut, elevation);
    // Even a single scan point inside the planned opening turns the line into a warning, because
    // something was measured where the model leaves a hole.
    line("Messpunkte in der Öffnung    " + std::to_string(check.points),
         13,
         check.points == 0 ? stuecke::kAccent : stuecke::kWarning);
    if (check.edges) {
      const auto& e = *check.edges;
      line("Abstand zur abgeleiteten Kante in mm\nL " + format_signed_mm(e[0]) + "    R " +
               format_signed_mm(e[1]) + "    U " + format_signed_mm(e[2]) + "    O " + format_signed_mm(e[3]),
           12.5f,
           stuecke::kSecondary);
    }
  }
  if (narrow && look::button("Im Bild prüfen")) t.pane = 0;
  // c refers into shape.cuts, so nothing may use it after this call.
  if (remove) remove_cut(shape, t);
}

// The transform belongs to the recipe as a whole, so moving or turning here affects all its areas;
// name, height and slabs belong to the current area.
void position_page(ToolState& t, const AsBuiltToolInput& in, double elevation) {
  Transform& tr = in.recipe.transform;
  Choice& choice = in.recipe.rooms[t.area];
  const bestand::Room& room = in.bundle.rooms[t.area];
  const projekt::Book& model = in.state.document.model;
  stuecke::heading("Lage im Projekt", 16);
  line(gebaeude::storey_label(model, projekt::active_storey(model)) + "    ·    " +
           format_metres3(elevation) + " m",
       14,
       stuecke::kSecondary);
  if (tr.aligned) {
    line("Die Lage folgt dem geprüften Scanbezug. Bei einem Wechsel den Abgleich erneut prüfen.",
         13,
         stuecke::kSecondary);
    // Only unlocks the input rows. The position found by the alignment stays as the starting
    // value.
    if (look::button("Eigene Lage angeben")) tr.aligned = false;
  } else {
    line("Punkt am weißen Ring setzen. Der Raum bleibt im aktiven Geschoss.", 13, stuecke::kSecondary);
    stuecke::show_measure_row("Projekt X", tr.at.x, -100'000, 100'000, 1, " m");
    stuecke::show_measure_row("Projekt Y", tr.at.y, -100'000, 100'000, 1, " m");
    stuecke::show_measure_row("Drehung", tr.angle, -360, 360, 1, " °");
    stuecke::show_measure_row("Z-Versatz", tr.z, -1e9, 1e9, 1, " m");
    if (look::button("Boden auf Geschosshöhe")) floor_to_storey(tr, room, elevation);
    if (!std::holds_alternative<Station>(in.bundle.frame) && look::button("Scanbezug wiederherstellen"))
      restore_scan_placement(in.recipe, in.bundle, in.state.document);
  }
  const double offset = height_offset_mm(room, tr, elevation);
  // The limit is 0.02 m: a floor at 0 with z 3.03 against a storey at 3.00 is off by 0.03 and is
  // shown as a warning.
  line("Höhenversatz " + format_signed_mm(offset) + " mm",
       12,
       std::abs(room.floor + tr.z - elevation) > 0.02 ? stuecke::kWarning : stuecke::kAccent);
  stuecke::spaced_separator(6);
  stuecke::heading("Raum und Platten", 15);
  // 38 characters of up to four bytes plus the terminator make 153 bytes, so a name within the
  // limit fits in any script.
  char name[kNameLimit * 4 + 1] = {};
  std::snprintf(name, sizeof name, "%s", choice.name.c_str());
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
  // A longer input is not taken over, and choice.name keeps its last accepted value.
  if (look::input_text("##Bereichsname", name, sizeof name) && utf8_length(name) <= kNameLimit)
    choice.name = name;
  mm_row("Lichte Höhe", choice.height, 300, 100'000);
  const bool all_drawn =
      std::all_of(choice.walls.begin(), choice.walls.end(), [](const Shape& s) { return s.create; });
  // A slab needs a complete outline, so one undrawn wall is enough to hide these rows. The stored
  // slab and ceiling flags are not changed by that.
  if (room.closed && all_drawn) {
    look::checkbox("Bodenplatte", &choice.slab);
    if (choice.slab) mm_row("Stärke Boden", choice.lower, 20, 3000);
    look::checkbox("Deckenplatte", &choice.ceiling);
    if (choice.ceiling) mm_row("Stärke Decke", choice.upper, 20, 3000);
    if (!room.base || !room.ceiling)
      line("Flächenbeleg für Boden oder Decke fehlt. Höhe manuell prüfen.",
           ImGui::GetFontSize(),
           stuecke::kWarning);
    line("Platten folgen der Innenkontur. Die Dicke wird angenommen.", 12.5f, stuecke::kSecondary);
  } else {
    line("Offener Wandzug. Keine ergänzten Platten.", 12, stuecke::kSecondary);
  }
}

}  // namespace

// An index outside the recipe or bundle throws through at(), whereas a contour that cannot be
// built or lacks the wall comes back as an error for the page to print.
WallModelCheck wall_model_check(const Recipe& recipe, const Bundle& bundle, const FaceMap& witnesses,
                                std::size_t area, std::size_t wall, double elevation) {
  const Choice& choice = recipe.rooms.at(area);
  const bestand::Room& room = bundle.rooms.at(area);
  const Transform& tr = recipe.transform;
  auto contour = area_plan_contour(choice, room, tr);
  if (!contour) return {std::unexpected(contour.error())};
  if (wall >= contour->axes.size() || wall >= contour->room.walls.size())
    return {grundlage::fail("Wand fehlt.")};
  const PlanSegment& axis = contour->axes[wall];
  // The lower bound avoids a division by zero. An axis without length then gives the direction (0,
  // 0), and every point projects to 0.
  const double l = std::max(std::hypot(axis.b.x - axis.a.x, axis.b.y - axis.a.y), 1e-12);
  const double ux = (axis.b.x - axis.a.x) / l, uy = (axis.b.y - axis.a.y) / l;
  const bestand::Wall& corrected = contour->room.walls[wall];
  // Distance along the wall axis from its start. For an axis from (1, 2) to (4, 6) the direction
  // is (0.6, 0.8), so the end point gives 3 * 0.6 + 4 * 0.8 = 5. The result may be negative or
  // exceed the axis length.
  auto along = [&](const bestand::Vec2& p) {
    const Pt q = place_scan_point(tr, p[0], p[1]);
    return (q.x - axis.a.x) * ux + (q.y - axis.a.y) * uy;
  };
  gebaeude::Item item;
  item.a = axis.a;
  item.b = axis.b;
  item.thick = choice.walls.at(wall).thick;
  item.height = choice.height;
  // The span comes from the corrected contour, but points and plane come from the measured wall.
  // The deviation therefore shows how far the edited wall has moved away from the scan.
  return {wall_deviation({along(corrected.a), along(corrected.b)},
                         item,
                         elevation,
                         tr,
                         plane_points(witnesses, room.walls.at(wall)),
                         room.walls.at(wall))};
}

// All indexes go through at(), so a stale one throws instead of reading past a list.
OpeningCheck opening_check(const Recipe& recipe, const Bundle& bundle, const FaceMap& witnesses,
                           std::size_t area, std::size_t wall, std::size_t cut, double elevation) {
  const bestand::Room& room = bundle.rooms.at(area);
  const bestand::Wall& derived = room.walls.at(wall);
  const Cut& c = recipe.rooms.at(area).walls.at(wall).cuts.at(cut);
  const PlannedOpening planned = planned_opening(recipe, bundle, area, wall, cut);
  gebaeude::Item item;
  // Anything but a door is treated as a window, so the class has to be settled by the caller, as
  // openings_page does.
  item.kind = c.label == GapLabel::door ? gebaeude::Kind::door : gebaeude::Kind::window;
  item.a = planned.ends.a;
  item.b = planned.ends.b;
  item.sill = planned.sill;
  item.height = planned.height;
  OpeningCheck out;
  out.points = count_points_in_opening(item, elevation, recipe.transform, plane_points(witnesses, derived));
  // A cut without a measured gap has no edges to compare with; edges then stays empty and only the
  // point count is reported.
  if (const bestand::Opening* g = measured_gap(c, derived))
    out.edges = opening_edge_deviations(derived, room, recipe.transform, *g, item, elevation);
  return out;
}

bool restore_scan_placement(Recipe& recipe, const Bundle& bundle, const app::Document& state) {
  auto placed = suggest_scan_placement(state.model, state.items, bundle.frame, bundle.rooms);
  // The recipe's transform is replaced only when a placement was found; on false it is unchanged.
  if (!placed) return false;
  recipe.transform = *placed;
  return true;
}

void show_asbuilt_tools(float width, ToolState& t, const AsBuiltToolInput& in, bool narrow) {
  // An empty item that sets the pane's content width: a width of 200 gives 186, and below 178 it
  // stays at 164.
  ImGui::Dummy(ImVec2(std::max(width - 14, 164.0f), 0));
  // The stepper keeps the cursor in range; a stale one draws nothing rather than reading past the lists.
  if (t.area >= in.recipe.rooms.size() || t.area >= in.bundle.rooms.size()) return;
  // Recipe and bundle are parallel lists under one index, so the wall has to exist in both before
  // a page takes references to it.
  if (t.wall >= in.bundle.rooms[t.area].walls.size() || t.wall >= in.recipe.rooms[t.area].walls.size())
    return;
  const double elevation = active_elevation(in.state.document.model);
  // Pushed after the early returns, so each push meets its PopID. A page that returns early still
  // comes back to it.
  ImGui::PushID("Werkzeuge");
  // The page names do not match the functions: plan shows the wall's thickness and corners, wall
  // shows its openings.
  switch (t.page) {
    case ToolPage::plan:
      wall_page(t, in, elevation);
      break;
    case ToolPage::wall:
      openings_page(t, in, elevation, narrow);
      break;
    case ToolPage::position:
      position_page(t, in, elevation);
      break;
  }
  ImGui::PopID();
}

}  // namespace ortval::laserscan::modell
