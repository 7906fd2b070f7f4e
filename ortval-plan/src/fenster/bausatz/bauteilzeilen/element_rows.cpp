/*
 * Draws the detail editor's choice of wall or window and its three tabs. detail_element_row shows
 * the small plan and the combo box, and both write to the same ElementPick, so a list click later
 * in the frame replaces a plan click. The model's wall figures become a DetailObject, whose two
 * ids, equal or not, decide between wall and window wording. Nothing is kept here between frames:
 * the caller holds the shown id and the tab.
 */
#include "ortval-plan/src/fenster/bausatz/bauteilzeilen/element_rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/framed_group.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/phasenwahl/picker.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::bauteilzeilen {

using gebaeude::Kind;

// The pointers refer into `items`, so the result is usable only until that container changes or
// goes away.
std::vector<const gebaeude::Item*> detail_elements(const gebaeude::Items& items) {
  std::vector<const gebaeude::Item*> out;
  for (const gebaeude::Item& i : items)
    if (i.kind == Kind::wall || i.kind == Kind::window) out.push_back(&i);
  return out;
}

bool element_pick_moves_focus(const ElementPick& pick, std::uint32_t shown) {
  return pick.clicked && pick.id != shown;
}

std::string detail_object_title(const DetailObject& d) {
  char buf[40];
  if (d.window == d.wall)
    std::snprintf(buf, sizeof buf, "Wand %02u", d.wall);
  else
    std::snprintf(buf, sizeof buf, "Fenster %02u", d.window);
  return buf;
}

std::string detail_object_note(const DetailObject& d) {
  // lround takes halves away from zero: 239.5 shows as 240, 239.4 as 239.
  const std::string dims = std::to_string(static_cast<long long>(std::lround(d.a_mm))) + " × " +
                           std::to_string(static_cast<long long>(std::lround(d.b_mm))) + " mm";
  if (d.window == d.wall) return dims;
  char wall[24];
  std::snprintf(wall, sizeof wall, "Wand %02u", d.wall);
  return std::string(wall) + "   ·   " + dims;
}

void show_detail_object_row(const DetailObject& d, const std::function<void()>& object_list) {
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - 5));
  // The closed text in the semibold ink face at 15 points, laid over an empty preview: a face pushed
  // around the combo box would be popped inside its list window and leave the list without the font.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float height = ImGui::GetFrameHeight();
  // The draw list is fetched before the combo box opens: once its list is open, that popup is the
  // current window and the title would be drawn into it.
  ImDrawList* host = ImGui::GetWindowDrawList();
  const bool open = look::begin_combo("##detail-object", "");
  const ImGuiStyle& style = ImGui::GetStyle();
  ImFont* semi = plattform::gui::fonts().semi;
  host->AddText(semi ? semi : ImGui::GetFont(),
                15,
                ImVec2(at.x + style.FramePadding.x, at.y + std::max((height - 15) / 2, 0.0f)),
                look::col32(look::text_navy),
                detail_object_title(d).c_str());
  if (open) {
    if (object_list) object_list();
    ImGui::EndCombo();
  }
  // Brings the note to 12 points whatever the font's own size, 12 / 16 = 0.75 for a 16-point face.
  // The scale belongs to the window and would carry over to later text if it were not set back to
  // 1.
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::TextColored(
      ImGui::ColorConvertU32ToFloat4(look::col32(look::muted)), "%s", detail_object_note(d).c_str());
  ImGui::SetWindowFontScale(1.0f);
}

DetailObject detail_object_of(const detail::Basis& f) {
  if (f.id == f.wall) return {f.id, f.wall, f.thickness, f.wall_height};
  return {f.id, f.wall, f.width, f.height};
}

void detail_object_list(ElementPick& pick, const gebaeude::Items& items, std::uint32_t shown) {
  for (const gebaeude::Item* item : detail_elements(items)) {
    // A window whose wall is gone has no junction to detail.
    const auto figures = gebaeude::wall_figures(items, item->id);
    if (!figures) continue;
    const DetailObject d = detail_object_of(*figures);
    const std::string entry = detail_object_title(d) + "   ·   " + detail_object_note(d);
    ImGui::PushID(static_cast<int>(item->id));
    // `pick` is written only on a click, so a pick made earlier in the frame survives an untouched
    // list.
    if (look::selectable(entry.c_str(), item->id == shown)) pick = {true, item->id};
    ImGui::PopID();
  }
}

void detail_element_row(ElementPick& pick, const gebaeude::Items& items, std::uint32_t shown) {
  // A click in the small plan picks only an element that has a detail to show.
  if (const auto [figures, id] = phasenwahl::pick_detail_object(items, shown); figures) pick = {true, id};
  ImGui::SameLine();
  const auto figures = gebaeude::wall_figures(items, shown);
  // Without figures both ids become the shown one and the sizes stay 0, so for id 5 the row reads
  // "Wand 05" and "0 × 0 mm" and the combo box can still be used to choose another element.
  const DetailObject d = figures ? detail_object_of(*figures) : DetailObject{shown, shown};
  look::framed_group([&] { show_detail_object_row(d, [&] { detail_object_list(pick, items, shown); }); });
}

std::string detail_tab_caption(std::uint8_t tab, bool has_proposal) {
  switch (tab) {
    case 0:
      return "Aufbau";
    case 1:
      return has_proposal ? "Prüfung •" : "Prüfung";
    default:
      return "Verlauf";
  }
}

float detail_tab_width(float available) {
  // The 14 are the two gaps of 7 that detail_tab_row leaves between its tabs: 314 points give
  // three tabs of 100. Below 17 points the width stays at 1 and never reaches zero or a negative
  // size.
  return std::max((available - 14) / 3, 1.0f);
}

void detail_tab_row(std::uint8_t& tab, bool has_proposal) {
  const float width = detail_tab_width(ImGui::GetContentRegionAvail().x);
  for (std::uint8_t t = 0; t < 3; ++t) {
    if (t) ImGui::SameLine(0, 7);
    // One id per tab whatever its caption, so a press that starts on "Prüfung" ends on "Prüfung •".
    const std::string label = detail_tab_caption(t, has_proposal) + "###detailtab" + std::to_string(t);
    if (look::tool_button(width, 30, "", label, tab == t, false).clicked) tab = t;
  }
}

}  // namespace ortval::bauteilzeilen
