/*
 * Edits a storey's clear height, slab thicknesses and outline directly in the panel's inputs, with
 * small text and rounding helpers that need no window. Field edits take effect at once, while
 * applying the heights and deriving the outline from walls are only reported as requests. The
 * caller has to read those in the same frame, since each call starts with all of them false, and
 * can answer the outline request with outline_from_walls.
 */
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/slab_rows.hpp"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/modell/platte/outline.hpp"

namespace ortval::ebenen::stempel {

// Rounding in millimetres keeps fractions from dragging out of the model: 249.6 mm is stored as
// 0.25 m.
double stored_metres(double mm) {
  return std::round(mm) / 1000.0;
}

// The step is added in millimetres and then rounded, so repeated clicks do not pile up
// floating-point error: 2.5 m becomes 2500 + 150 = 2650 mm, stored as 2.65 m.
double stepped_clear_height(double clear, bool up) {
  return std::round(clear * 1000.0 + (up ? 150.0 : -150.0)) / 1000.0;
}

// Adding on the left avoids storeys - 1, which would wrap for a house without storeys; such a
// house simply has no top storey.
bool is_top_storey(std::size_t storey, std::size_t storeys) {
  return storey + 1 == storeys;
}

std::string slab_field_label(std::size_t storey) {
  return storey == 0 ? "Bodenplatte" : "Deckenplatte";
}

std::string slab_heading(std::size_t storey) {
  return storey == 0 ? "Bodenplatte" : "Geschossdecke";
}

std::string corner_count_text(std::size_t points) {
  return std::to_string(points) + " Eckpunkte";
}

void copy_outline_to_roof(StoreyInputs& inputs) {
  inputs.roof_outline = inputs.outline;
}

// Replaces the whole outline, including points edited by hand. The error is passed on before the
// assignment is reached.
grundlage::Result<void> outline_from_walls(StoreyInputs& inputs, const Items& items) {
  auto outline = platte::build_slab_outline(items);
  if (!outline) return std::unexpected(outline.error());
  inputs.outline = std::move(*outline);
  return {};
}

namespace {

constexpr ImU32 accent = look::col32(look::teal);

// The typed or dragged millimetres are stored as round(mm) / 1000; `width` 0 takes the available width.
bool millimetre_field(const char* id, double& metres, float width) {
  double mm = metres * 1000.0;
  const std::string shown = grundlage::text::decimal_comma(mm, 0) + " mm";
  if (width <= 0) width = ImGui::GetContentRegionAvail().x;
  if (!plattform::gui::decimal_drag_field(id, mm, 120, 350, 1, shown, width, ImGui::GetFrameHeight()))
    return false;
  // Reached only after an edit, so merely showing a value such as 0.2504 m does not round it.
  metres = stored_metres(mm);
  return true;
}

}  // namespace

bool show_slab_thickness_field(const char* label, double& metres) {
  ImGui::TextUnformatted(label);
  // The inner field uses the same "##mm" for each thickness, so the label is pushed as ID to tell
  // several fields in one window apart.
  ImGui::PushID(label);
  bool changed = millimetre_field("##mm", metres, 0);
  ImGui::PopID();
  return changed;
}

bool show_clear_height_field(StoreyInputs& inputs) {
  return feld::inspector_number_field("Lichte Höhe", inputs.clear, 0.5, 100);
}

void show_slab_height_rows(StoreyInputs& inputs, std::size_t storey) {
  // EndTable may be called only when BeginTable returned true, hence the early return.
  if (!ImGui::BeginTable("Hoehen", 2, ImGuiTableFlags_SizingStretchSame)) return;
  ImGui::TableNextColumn();
  show_clear_height_field(inputs);
  ImGui::TableNextColumn();
  show_slab_thickness_field(slab_field_label(storey).c_str(), inputs.slab);
  ImGui::EndTable();
}

bool show_clear_height_steps(StoreyInputs& inputs, std::size_t storey, std::size_t storeys) {
  bool changed = false;
  const auto& fonts = plattform::gui::fonts();
  if (fonts.small) ImGui::PushFont(fonts.small);
  ImGui::PushStyleColor(ImGuiCol_Text, accent);
  // The comma operator keeps both assignments under the one condition, so `changed` is set only by
  // a click.
  if (look::button("+ 15 cm")) inputs.clear = stepped_clear_height(inputs.clear, true), changed = true;
  ImGui::SameLine();
  if (look::button("\u2212 15 cm")) inputs.clear = stepped_clear_height(inputs.clear, false), changed = true;
  ImGui::PopStyleColor();
  if (fonts.small) ImGui::PopFont();
  // The roof slab is edited beside the top storey only, on the same line as the step buttons.
  if (is_top_storey(storey, storeys)) {
    ImGui::SameLine();
    ImGui::TextUnformatted("Dach");
    ImGui::SameLine();
    changed |= millimetre_field("##Dach", inputs.roof_slab, 110);
  }
  return changed;
}

SlabRowRequests show_apply_buttons() {
  SlabRowRequests r;
  // Two equal buttons with a gap of 9 points: 309 available points give 150 each.
  const float width = (ImGui::GetContentRegionAvail().x - 9) / 2;
  r.apply_requested = look::semi_choice_button(width, "Übernehmen", false).clicked;
  ImGui::SameLine(0, 9);
  auto variant = look::semi_choice_button(width, "Mit KI-Variante", true);
  r.apply_with_variant_requested = variant.clicked;
  if (variant.hovered)
    ImGui::SetTooltip(
        "Höhen übernehmen und anschließend eine Variante für den betroffenen Bodenaufbau zur Prüfung "
        "vorbereiten");
  return r;
}

bool show_outline_point_row(std::size_t number, Pt& point) {
  bool changed = false;
  // Rows are numbered from 1 for the caller but from 0 for the shared row widget, so `number` must
  // be at least 1 or the subtraction wraps.
  rahmen::contour_point_row(number - 1, point.x, point.y, changed);
  return changed;
}

SlabRowRequests show_outline_body(StoreyInputs& inputs, std::size_t storey, std::size_t storeys) {
  SlabRowRequests r;
  // ImGui forms the ID only from the part from "###" on, so the open state depends on the storey
  // number and not on the visible title.
  const std::string header = "Kontur und Eckpunkte###Kontur" + std::to_string(storey);
  if (!look::collapsing_header(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return r;
  ImGui::TextWrapped(
      "Die Kontur bleibt beim Verschieben einer Wand erhalten. Hier kannst du sie neu aus den Außenachsen "
      "ableiten.");
  // Only noted here: the items needed to derive the outline are not available in this function.
  r.outline_from_walls_requested = look::button("Kontur aus Wandachsen");
  // The storey test comes first, so below the top storey the button is not even drawn.
  if (is_top_storey(storey, storeys) && look::button("Diese Kontur für das Dach")) {
    copy_outline_to_roof(inputs);
    r.outline_changed = true;
  }
  ImGui::TextUnformatted("Punkte in Metern   ·   X und Y");
  for (std::size_t i = 0; i < inputs.outline.size(); ++i) {
    ImGui::PushID(int(i));
    // The |= evaluates its right side each time, so the rows after an edited one are still drawn;
    // a short-circuiting || would drop them for that frame.
    r.outline_changed |= show_outline_point_row(i + 1, inputs.outline[i]);
    ImGui::PopID();
  }
  return r;
}

}  // namespace ortval::ebenen::stempel
