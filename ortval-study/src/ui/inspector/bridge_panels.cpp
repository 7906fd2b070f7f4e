/*
 * Draws the inputs and results of a heat-bridge detail and edits the detail in place. Lengths are
 * mixed: width and height are in metres, while the wall, the joint, the anchor and the insert
 * boxes are in millimetres, and detail_extents brings them together for every insert limit. The
 * geometry panel opens the insert editor, which draws one row per box and changes the list only
 * outside its loop. The result functions read a finished calculation and hand back at most a pair
 * of values or a plane index.
 */
#include "ortval-study/src/ui/inspector/bridge_panels.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "imgui.h"
#include "ortval-study/src/ui/inspector/common.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

std::size_t cells_of(const records::Field3& f) {
  // An axis holds grid lines, so n lines enclose n - 1 cells: axes of 11, 21 and 2 lines give 10 ·
  // 20 · 1 = 200. An axis with fewer than two lines makes the whole product 0 and, as the size is
  // unsigned, must not reach the subtraction.
  std::size_t n = 1;
  for (const auto& axis : f.axes) n *= axis.size() > 1 ? axis.size() - 1 : 0;
  return n;
}

}  // namespace

std::array<double, 3> detail_extents(const records::Detail& d, double wall_mm) {
  return {wall_mm + d.end_insulation_mm, d.width * 1000, d.height * 1000};
}

records::Insert new_insert(const records::Detail& d, double wall_mm, bool it) {
  const auto extent = detail_extents(d, wall_mm);
  records::Insert e;
  e.label = std::string(tr(it, "Einsatz", "Inserto")) + " " + std::to_string(d.inserts.size() + 1);
  // With a 300 mm wall and 100 mm of end insulation the X extent is 400 mm, so the box runs from
  // 60 to 160 mm. Z is filled in 2D as well, which gives the box a valid height if it is later
  // switched to 3D.
  for (std::size_t a = 0; a < 3; ++a) {
    e.from_mm[a] = 0.15 * extent[a];
    e.to_mm[a] = 0.4 * extent[a];
  }
  e.conductivity = 1.2;
  e.local_3d = d.three_d;
  return e;
}

void show_bridge_geometry(bool enabled, bool it, bool& changed, records::Detail& d, double wall_mm) {
  if (!enabled) ImGui::BeginDisabled();
  section_heading(tr(it, "Geometrie", "Geometria"));
  std::size_t mode = d.three_d ? 1 : 0;
  if (segmented_choice(
          {tr(it, "2D · Schnitt", "2D · Sezione"), tr(it, "3D · Volumen", "3D · Volume")}, mode, "bridge3d"))
    changed = true;
  d.three_d = mode == 1;
  changed |= number_field(tr(it, "Breite", "Larghezza"), d.width, 0.05, 10, 0.01, "m");
  changed |= number_field(tr(it, "Höhe", "Altezza"), d.height, 0.05, 10, 0.01, "m");
  // The limits follow the size just edited.
  changed |= number_field(tr(it, "Fugenbreite", "Larghezza giunto"), d.strip_mm, 0, d.width * 1000, 1, "mm");
  changed |= number_field(tr(it, "λ Fuge", "λ giunto"), d.strip_k, 0.001, 500, 0.01, "W/(mK)");
  // Leaving 3D only hides the anchor fields; their values stay in the detail and show again on the
  // way back.
  if (d.three_d) {
    changed |= number_field(tr(it, "Ankerkante", "Lato ancoraggio"),
                            d.anchor_mm,
                            0,
                            std::min(d.width, d.height) * 1000,
                            0.5,
                            "mm");
    changed |= number_field(tr(it, "λ Anker", "λ ancoraggio"), d.anchor_k, 0.001, 500, 0.05, "W/(mK)");
  }
  changed |=
      number_field(tr(it, "Zusatzdämmung", "Isolante aggiuntivo"), d.end_insulation_mm, 0, 500, 0.5, "mm");
  changed |= count_field(tr(it, "Grundauflösung", "Risoluzione"), d.resolution, 3, 72, "");
  changed |= check_box(tr(it, "An Grenzflächen verfeinern", "Raffina alle interfacce"), d.refine);
  collapsible_section(tr(it, "Eigene Materialbereiche", "Inserti personalizzati"),
                      [&] { show_inserts_editor(it, wall_mm, d, changed); });
  if (!enabled) ImGui::EndDisabled();
}

namespace {

void show_insert_row(records::Insert& e, std::size_t index, bool it, const std::array<double, 3>& extent,
                     bool& changed, std::optional<std::size_t>& remove) {
  (void)index;
  secondary_label(tr(it, "Bezeichnung", "Nome"));
  changed |= text_field("label", e.label);
  changed |= check_box(tr(it, "Nur im 3D-Modell", "Solo in 3D"), e.local_3d);
  const char* axes[] = {"X", "Y", "Z"};
  for (std::size_t a = 0; a < (e.local_3d ? 3u : 2u); ++a) {
    const std::string axis = axes[a];
    changed |= number_field(axis + " · min", e.from_mm[a], 0, extent[a] - 0.01, 0.1, "mm");
    // The lower limit is capped at the extent so that the range cannot turn round after the detail
    // has shrunk. A stored minimum of 390 mm in an extent of 200 mm gives the range 200 to 200,
    // not 390.01 to 200.
    changed |= number_field(
        axis + " · max", e.to_mm[a], std::min(e.from_mm[a] + 0.01, extent[a]), extent[a], 0.1, "mm");
  }
  changed |= number_field("λ", e.conductivity, 0.001, 500, 0.01, "W/(mK)");
  if (link_row("remove", "minus", tr(it, "Bereich entfernen", "Rimuovi inserto"))) remove = index;
}

}  // namespace

void show_inserts_editor(bool it, double wall_mm, records::Detail& d, bool& changed) {
  secondary_label(
      tr(it,
         "Quader in mm. X beginnt an der Außenseite. Y und Z laufen über Breite und Höhe. Spätere "
         "Einträge überschreiben frühere.",
         "Parallelepipedi in mm. X inizia all’esterno. Y e Z corrispondono a larghezza e altezza. "
         "L’ultimo inserto ha priorità."));
  const auto extent = detail_extents(d, wall_mm);
  std::optional<std::size_t> remove;
  for (std::size_t i = 0; i < d.inserts.size(); ++i) {
    // Every row uses the same widget names, so the index on the ID stack is what keeps one box's
    // fields and remove link apart from the next one's.
    ImGui::PushID(int(i));
    show_insert_row(d.inserts[i], i, it, extent, changed, remove);
    ImGui::PopID();
  }
  // Erased after the loop, because erasing inside it would shift the boxes still to be drawn and
  // end the life of the reference the row works on.
  if (remove && *remove < d.inserts.size()) {
    d.inserts.erase(d.inserts.begin() + std::ptrdiff_t(*remove));
    changed = true;
  }
  if (d.inserts.size() < max_inserts &&
      pill_row("insert", tr(it, "Bereich einfügen", "Aggiungi inserto"), "Plus", false)) {
    d.inserts.push_back(new_insert(d, wall_mm, it));
    changed = true;
  }
}

void show_grid_comparison(bool it, const records::MeshDelta& change, const records::Field3& field) {
  value_row(tr(it, "Zellen", "Celle"),
            std::to_string(change.cells) + " → " + std::to_string(cells_of(field)));
  value_row("Δψ", format_quantity(change.delta_psi, 5, "W/(mK)"));
  if (change.delta_chi) value_row("Δχ", format_quantity(*change.delta_chi, 6, "W/K"));
  value_row("ΔT min", format_quantity(change.delta_min, 4, "K"));
  secondary_label(
      tr(it,
         "Feines Netz abzüglich des gröberen. Bei relevanten Abweichungen die Auflösung weiter erhöhen.",
         "Griglia fine meno griglia grossolana. Se gli scarti sono rilevanti aumentare la risoluzione."));
}

// Turns 2e-6 from the C form 2.000e-06 into 2,000e-6, and zero into 0,000e0. A plus sign is
// dropped and a minus kept. Infinity and NaN print without an exponent and pass through unchanged.
std::string exponent_text(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3e", value);
  // The C library writes at least two exponent digits; one suffices.
  std::string t = buf;
  if (const auto e = t.find('e'); e != std::string::npos) {
    std::string mantissa = t.substr(0, e), exponent = t.substr(e + 1);
    const char sign = exponent[0] == '-' ? '-' : '\0';
    if (exponent[0] == '+' || exponent[0] == '-') exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    // A window shows no decimal point, so the mantissa takes the comma as every other figure does.
    std::ranges::replace(mantissa, '.', ',');
    t = mantissa + "e" + (sign ? std::string(1, sign) : "") + exponent;
  }
  return t;
}

void show_bridge_balance(bool it, const records::Bridge& b, bool allow_take,
                         std::optional<std::pair<double, double>>& take) {
  // At most two grid lines along Z mean a single layer of cells, for which the heat flow is given
  // per metre of length.
  const bool two_d = b.field.axes[2].size() <= 2;
  const char* unit = two_d ? "W/m" : "W";
  value_row("U", format_quantity(b.reference_u, 4, "W/(m²K)"));
  value_row("L₂D", format_quantity(b.linear_conductance, 4, "W/(mK)"));
  value_row(tr(it, "Wärme innen", "Calore interno"), format_quantity(b.field.q_inner, 6, unit));
  value_row(tr(it, "Wärme außen", "Calore esterno"), format_quantity(b.field.q_outer, 6, unit));
  value_row(tr(it, "Iterationen", "Iterazioni"), std::to_string(b.field.steps));
  value_row(tr(it, "Residuum", "Residuo"), exponent_text(b.field.residual));
  if (allow_take && pill_row("take-bridge", tr(it, "ψ und χ übernehmen", "Applica ψ e χ"), "Check", false))
    take = std::pair{b.psi, b.chi.value_or(0.0)};
  secondary_label(tr(it,
                     "Die Anschlusslänge separat im Wärmeschutz festlegen.",
                     "Definire la lunghezza del ponte in Isolamento termico."));
}

void show_section_plane(bool it, std::uint64_t& index, std::uint64_t planes, int axis) {
  if (planes == 0) return;
  // The index counts from 0 and the slider from 1. With 12 planes a stored 500 becomes 11 and
  // shows as 12. The early return above keeps planes - 1 from wrapping round.
  if (index > planes - 1) index = planes - 1;
  int position = int(index) + 1;
  ImGui::PushItemWidth(std::max(ImGui::GetContentRegionAvail().x - 109, 60.f));
  ImGui::SliderInt("##plane", &position, 1, int(planes), "");
  ImGui::PopItemWidth();
  ImGui::SameLine();
  const char* names[] = {"X", "Y", "Z"};
  const std::string text = std::string(names[std::clamp(axis, 0, 2)]) + " " + std::to_string(position) +
                           " / " + std::to_string(planes);
  // The label in the semi-bold cut at 12 points, a point smaller than the cut is loaded at.
  ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
  ImGui::PushFont(semi);
  ImGui::SetWindowFontScale(12 / semi->FontSize);
  ImGui::TextUnformatted(text.c_str());
  // The font scale belongs to the window and outlasts PopFont, so it has to be put back for the
  // rows that follow.
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr(it, "Schnittebene", "Piano di sezione"));
  // Clamped once more because a slider also accepts a typed number, which can lie outside its
  // range.
  index = std::uint64_t(std::clamp(position, 1, int(planes)) - 1);
}

}  // namespace studie::ui
