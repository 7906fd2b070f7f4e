/*
 * Draws the section for the storey name, the ground storey, the datum and the reference planes,
 * writing straight into the caller's working inputs; the house serves for names and stored values
 * only. Each body call reports whether something changed, collected over all fields. Loops over
 * planes only note a removal and carry it out afterwards. A separate entry point leads from the
 * slab edge to a matching wall in the plan.
 */
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/reference.hpp"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <span>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/ebenen/reference.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ebenen::stempel {
namespace {

const ImVec4 accent = look::vec4(look::teal);
const ImVec4 secondary = look::vec4(look::muted);

bool metre_field(const char* id, double& metres, double lo, double hi, float width) {
  const std::string shown = grundlage::text::decimal_comma(metres, 3) + " m";
  return plattform::gui::decimal_drag_field(id, metres, lo, hi, 0.005, shown, width, ImGui::GetFrameHeight());
}

}  // namespace

// The limit counts code points while the buffer counts bytes, and a UTF-8 code point takes up to
// four. A limit of 24 gives room for 96 bytes plus the terminator; the buffer itself ends at 36
// code points. Without an edit `text` stays untouched, even if it is longer than the limit.
bool limited_text_field(const char* id, std::string& text, std::size_t limit, const std::string& hint,
                        float width) {
  char buffer[4 * 36 + 1] = {};
  const std::size_t room = std::min(4 * limit, sizeof buffer - 1);
  const std::string_view shown = grundlage::text::prefix_code_points(text, limit);
  // string_view::copy writes no terminator; the zero-filled buffer supplies it.
  shown.copy(buffer, std::min(shown.size(), room));
  ImGui::SetNextItemWidth(width);
  if (!look::input_text_with_hint(id, hint.c_str(), buffer, room + 1)) return false;
  // The byte room admits 96 ASCII letters where 24 are allowed, so the input is cut to the limit
  // once more.
  text = std::string(grundlage::text::prefix_code_points(buffer, limit));
  return true;
}

bool show_storey_reference_body(StoreyInputs& inputs, std::size_t current, const std::string& current_name,
                                const House& house);

bool show_storey_reference_section(StoreyInputs& inputs, std::size_t current, const std::string& current_name,
                                   const House& house) {
  bool changed = false;
  // The flag is captured by reference and stays false when the section does not run its body.
  knoepfe::collapsing_section("Geschoss und Bezugsebenen", true, [&] {
    changed = show_storey_reference_body(inputs, current, current_name, house);
  });
  return changed;
}

bool show_storey_reference_body(StoreyInputs& inputs, std::size_t current, const std::string& current_name,
                                const House& house) {
  bool changed = false;
  const std::size_t storeys = house.levels.size();

  ImGui::TextUnformatted("Geschossname");
  std::string name = storey_name_field(inputs, current);
  if (limited_text_field("##geschossname", name, 24, current_name, -1)) {
    set_storey_name(inputs, current, name);
    changed = true;
  }

  if (inputs.datum.ground == current) {
    ImGui::TextColored(accent, "%s", ground_storey_text(inputs, current).c_str());
  } else {
    if (look::button(ground_storey_text(inputs, current).c_str())) {
      set_ground_storey(inputs, current);
      changed = true;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ground_hover_text);
  }

  ImGui::TextUnformatted("OK FFB EG");
  ImGui::SameLine();
  // With |= the field on the right is called in any case; a short-circuiting || would stop drawing
  // it as soon as something had changed.
  changed |= metre_field("##ffb-eg", inputs.datum.offset, -10000, 10000, 140);
  ImGui::PushStyleColor(ImGuiCol_Text, secondary);
  ImGui::TextWrapped("Gemessen ab Projektnull. Die Höhe des EG bleibt bei Änderungen im Keller fest.");
  ImGui::PopStyleColor();
  ImGui::Dummy(ImVec2(0, 6));

  // Only the index is noted in the loop: erasing there would shift the later planes and invalidate
  // the reference to the current one.
  std::optional<std::size_t> release;
  for (std::size_t k = 0; k < inputs.datum.planes.size(); ++k) {
    gebaeude::Plane& plane = inputs.datum.planes[k];
    // The fields in each block share the same ids, so the index keeps them apart: "Bezugsebene0",
    // "Bezugsebene1".
    ImGui::PushID(("Bezugsebene" + std::to_string(k)).c_str());
    const float width = std::max(ImGui::GetContentRegionAvail().x - 62, 60.0f);
    changed |= limited_text_field("##label", plane.label, 36, {}, width);
    ImGui::SameLine();
    if (look::small_button("Lösen")) release = k;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Bezugsebene im Entwurf entfernen");
    ImGui::SetNextItemWidth(110);
    if (look::begin_combo("##Hoehenanker", plane_anchor_caption(inputs, plane, storeys).c_str())) {
      // The choices begin with project zero, which the entries draw themselves.
      const std::vector<std::string> choices = plane_anchor_choices(inputs, storeys);
      std::optional<std::size_t> anchor;
      if (plane.anchor) anchor = std::size_t(*plane.anchor);
      // Without the first choice, entry 0 is choice 1, and an empty anchor stands for project
      // zero. The list must hold at least that first choice for subspan(1) to be valid.
      if (knoepfe::optional_index_entries(anchor, std::span(choices).subspan(1))) {
        plane.anchor.reset();
        if (anchor) plane.anchor = *anchor;
        changed = true;
      }
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    changed |= metre_field("##offset", plane.offset, -100000, 100000, 120);
    if (auto stored = stored_plane_text(house, k)) ImGui::TextColored(secondary, "%s", stored->c_str());
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::PopID();
  }
  // At most one plane leaves per frame, after every block was drawn.
  if (release) {
    remove_reference_plane(inputs, *release);
    changed = true;
  }
  // The loop has already run, so the new plane's block appears in the next frame.
  if (look::button("+ Bezugsebene")) {
    add_reference_plane(inputs, current);
    changed = true;
  }
  return changed;
}

bool show_height_reference_section(StoreyInputs& inputs, const House& house) {
  // The active storey is part of the id, so ImGui keeps the state of these widgets apart for each
  // storey. Both pushes need their pop.
  ImGui::PushID("Hoehenbezug");
  ImGui::PushID(static_cast<int>(house.active));
  const bool changed = show_storey_reference_section(
      inputs, house.active, gebaeude::datum_storey_name(house.datum, house.active), house);
  ImGui::PopID();
  ImGui::PopID();
  return changed;
}

// Without `n` the active storey is meant. If no wall is found the notice appears and no element is
// focused.
void edit_slab_edge_by_hand(app::EditorState& state, const app::WindowCalls& calls,
                            std::optional<std::size_t> n) {
  if (!state.document.model.house) return;
  if (auto wall = app::find_slab_edge_wall(state, n.value_or(state.document.model.house->active)))
    auswahl::focus_plan_element(state, calls, *wall);
  else
    app::show_status_notice(state, "Für den Anschluss fehlt eine passende Wand.", 1);
}

}  // namespace ortval::ebenen::stempel
