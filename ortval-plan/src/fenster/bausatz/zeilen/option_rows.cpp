/*
 * Draws rows of checkboxes, buttons and labels whose results land directly in the references
 * passed in; nothing is kept between frames. Choices that touch several fields at once sit in
 * functions without ImGui calls, such as choose_tool_body or view_overview, which the show
 * functions call on a click. A row whose condition is not met is left out, shortened or drawn
 * disabled, and the values behind it stay as they were.
 */
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <numbers>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::zeilen {

namespace pieces = stuecke;

std::string variant_adoption_text(const BuildingPresence& p) {
  // A single kind of building content is enough to switch the offer from storeys to additional
  // free slabs.
  const bool building = p.storeys || p.items || p.bodies || p.stairs;
  return building ? "Gewählte Variante als zusätzliche freie Platten anlegen"
                  : "Gewählte Variante als Geschosse anlegen";
}

void show_variant_adoption_row(bool free_form_terrain, bool variant_chosen, const BuildingPresence& presence,
                               bool& create_variant, const std::function<void()>& bottom_row) {
  if (free_form_terrain || !variant_chosen) return;
  look::checkbox(variant_adoption_text(presence).c_str(), &create_variant);
  pieces::framed_group(bottom_row);
}

void show_direct_frame_entry(bool& adjust, const std::array<double, 5>* template_measures,
                             std::array<double, 5>& direct) {
  pieces::heading("Direkt vorgeben", 14);
  look::checkbox("Laibung und Sturz anpassen", &adjust);
  ImGui::BeginDisabled(!template_measures);
  // The pointer is tested here too, apart from the disabled look, because the next line
  // dereferences it.
  if (look::button("Maße aus Vorlage lesen") && template_measures) {
    direct = *template_measures;
    adjust = true;
  }
  ImGui::EndDisabled();
}

void choose_tool_body(const std::string& key, std::string& tool, std::vector<std::string>& targets) {
  tool = key;
  // Removes each occurrence of the key, so the tool cannot also be a target; the former tool is
  // not put back. `key` must not refer to an element of `targets`, since elements move while they
  // are compared with it.
  std::erase(targets, key);
}

void show_tool_body_choices(const std::vector<ToolBody>& bodies, std::string& tool,
                            std::vector<std::string>& targets) {
  for (const ToolBody& b : bodies) {
    // Two bodies with the same label would share an ImGui ID; the pushed key keeps them apart.
    ImGui::PushID(b.key.c_str());
    if (look::selectable(b.label.c_str(), b.key == tool)) choose_tool_body(b.key, tool, targets);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s\n%s", b.second.c_str(), b.key.c_str());
    ImGui::PopID();
  }
}

void show_isolate_row(std::string_view reference_object, bool& isolate) {
  // One row: the object's key, then its checkbox.
  pieces::coloured_text(reference_object, 12, pieces::kSecondary);
  ImGui::SameLine();
  look::checkbox("Isolieren", &isolate);
}

std::string network_view_hint(bool drawing_route, float view_width) {
  if (drawing_route) return "Klick setzt einen Punkt   ·   Rechtsklick beendet";
  // A width of exactly 690 still gets the short hint.
  if (view_width > 690)
    return "Punkt wählen   ·   Raute ziehen   ·   Mausrad zoomt   ·   Fläche ziehen verschiebt";
  return "Punkt wählen   ·   Raute ziehen   ·   Mausrad zoomt";
}

void show_network_view_hints(bool air_system, bool& one_system, bool drawing_route, float view_width) {
  look::checkbox(air_system ? "Nur Luft" : "Nur Elektro", &one_system);
  // The hint keeps to the checkbox's row behind a separator, 6 points on either side: the view leaves one
  // row under the plan for both.
  ImGui::SameLine(0, 6);
  // The direction is given explicitly through the internal call, because the public Separator
  // picks it from the window's layout.
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine(0, 6);
  ImGui::AlignTextToFramePadding();
  pieces::coloured_text(network_view_hint(drawing_route, view_width), 12, pieces::kSecondary);
}

void show_render_toggles(bool& edges, bool& shading) {
  look::checkbox("Kanten", &edges);
  pieces::same_line();
  look::checkbox("Schattierung", &shading);
}

void choose_terrain_mode(int mode, int& current, bool& changed) {
  if (mode == current) return;
  current = mode;
  // The flag is raised here but not lowered, so clearing it is up to the caller.
  changed = true;
}

void show_terrain_mode_row(bool enabled, int& mode, bool& changed, bool hide_contours, bool& contours) {
  static const char* const labels[] = {"Bestand", "Planung", "Erdarbeiten"};
  ImGui::BeginDisabled(!enabled);
  for (int i = 0; i < 3; ++i) {
    if (i > 0) pieces::same_line();
    // The label gets the size of its text, which leaves room for the next one on the same row.
    if (look::selectable(labels[i], mode == i, 0, ImGui::CalcTextSize(labels[i])) && enabled)
      choose_terrain_mode(i, mode, changed);
  }
  if (!hide_contours) {
    pieces::same_line();
    ImGui::Dummy(ImVec2(8, 0));
    pieces::same_line();
    look::checkbox("Höhenlinien", &contours);
  }
  ImGui::EndDisabled();
}

void show_sketch_header_row(const SketchHeader& editor, bool& order_panel, bool& order_copy,
                            bool& fit_request, bool& plan_underlay) {
  if (editor.orders_allowed && editor.mode == 2 && !editor.editing_point) {
    if (look::selectable("Auftrag", order_panel, 0, ImGui::CalcTextSize("Auftrag"))) {
      order_panel = !order_panel;
      // The copy follows the panel's new state: opening sets both to true, closing sets both to
      // false.
      order_copy = order_panel;
    }
    pieces::same_line();
  }
  if (look::button("Einpassen")) fit_request = true;
  // In a view of 990 or less the checkbox is missing, and `plan_underlay` keeps its last value.
  if (editor.width > 990) {
    pieces::same_line();
    look::checkbox("Plan", &plan_underlay);
  }
}

// Pan, zoom and the two flags start afresh, while yaw, pitch and `before` are kept, so the viewing
// direction survives a change of scan. The toolbar does not compare first: a click on the label
// already shown resets them as well.
void choose_shown_scans(PairView& v, int shown) {
  v.shown = shown;
  v.pan = {0, 0};
  v.zoom = 1;
  v.first_flag = v.second_flag = false;
}

void view_from_above(PairView& v) {
  v.yaw = 0;
  // A quarter turn, 90°. The scans shown, `before` and the two flags are left alone.
  v.pitch = std::numbers::pi_v<float> / 2;
  v.pan = {0, 0};
  v.zoom = 1;
}

void view_overview(PairView& v) {
  v.pan = {0, 0};
  // About −28° of yaw and 34° of pitch. Unlike view_from_above, this also returns to both scans
  // and clears `before` and the flags.
  v.yaw = -0.49f;
  v.pitch = 0.59f;
  v.zoom = 1;
  v.shown = 2;
  v.before = false;
  v.first_flag = v.second_flag = false;
}

void show_scan_view_toolbar(PairView& v, bool pair, bool earlier_state) {
  if (pair) {
    static const char* const labels[] = {"A", "B", "Beide"};
    for (int i = 0; i < 3; ++i) {
      if (look::selectable(labels[i], v.shown == i, 0, ImGui::CalcTextSize(labels[i])))
        choose_shown_scans(v, i);
      pieces::same_line();
    }
  }
  if (look::button("Von oben")) view_from_above(v);
  pieces::same_line();
  if (look::button("Übersicht")) view_overview(v);
  if (pair && earlier_state) {
    pieces::same_line();
    look::checkbox("Vorher", &v.before);
  }
}

}  // namespace ortval::zeilen
