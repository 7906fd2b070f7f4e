/*
 * Lays out the row of section tiles above a detail and switches the focused junction kind on a
 * click. The storey of the focused element, else the active one, decides with the window selection
 * which kinds are offered. Each tile is an invisible button that reserves the space and takes the
 * mouse, with background, card and text painted over it through the draw list. The selected kind
 * is shared state in the project view's detail focus, read for the highlight and written through
 * show_detail_kind.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/section_picker.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::detail {

namespace {

struct SectionKind {
  std::string_view code, name;
};
// The position in this array is the kind number used everywhere else, so kind 0 shows code "01".
// Reordering the entries would rename existing kinds.
constexpr std::array<SectionKind, 5> kinds{{
    {"01", "Fensterbank"},
    {"02", "Laibung"},
    {"03", "Sturz"},
    {"04", "Sockel"},
    {"05", "Deckenrand"},
}};

ImU32 colour(const stuecke::Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

// Centres the text on `mid` by its measured height: 12 points high around 27 starts at 21.
void text_left_mid(ImDrawList* dl, std::string_view text, float size, float x, float mid,
                   const stuecke::Rgb& ink) {
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const ImVec2 e = font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
  dl->AddText(font, size, ImVec2(x, mid - e.y / 2), colour(ink), text.data(), text.data() + text.size());
}

}  // namespace

std::string section_code_text(std::uint8_t kind) {
  // A kind past the table gives an empty string instead of reading out of bounds.
  return kind < kinds.size() ? "D\u2009" + std::string(kinds[kind].code) : std::string();
}
std::string_view section_name(std::uint8_t kind) {
  return kind < kinds.size() ? kinds[kind].name : "";
}

std::vector<std::uint8_t> offered_section_kinds(bool window_selected, bool has_house,
                                                std::optional<std::size_t> element_storey,
                                                std::size_t active_storey) {
  return blatt::detail_kinds_for(window_selected, has_house, element_storey.value_or(active_storey));
}

float section_tile_width(float available_width) {
  // 1000 points give (1000 − 250) / 5 = 150; 600 would give 70 and is raised to 115; from 1135 on
  // the width stays 177.
  return std::clamp((available_width - 250) / 5, 115.0f, 177.0f);
}
bool section_tile_has_card(float tile_width) {
  return tile_width >= 140;
}

std::optional<std::size_t> storey_of_item(const app::Document& s, std::uint32_t id) {
  // Storeys are searched from the lowest index and the first hit wins; a storey without an item
  // list is skipped.
  for (std::size_t n = 0; n < gebaeude::storey_count(s.model); ++n) {
    const gebaeude::Items* items = gebaeude::model_storey_items(s.model, s.items, n);
    if (items &&
        std::any_of(items->begin(), items->end(), [id](const gebaeude::Item& it) { return it.id == id; }))
      return n;
  }
  return std::nullopt;
}

void show_section_picker(app::EditorState& s, bool window_selected, const SectionCardPainter& card) {
  const std::size_t active = projekt::active_storey(s.document.model);
  if (s.document.model.house) {
    stuecke::coloured_text(gebaeude::storey_label(s.document.model, active), 13, stuecke::kAccent);
    stuecke::same_line();
  }
  const std::optional<std::size_t> element_storey =
      s.project_view.detail_focus.id ? storey_of_item(s.document, *s.project_view.detail_focus.id)
                                     : std::nullopt;
  const float tile = section_tile_width(ImGui::GetContentRegionAvail().x);
  const bool with_card = section_tile_has_card(tile);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  bool first = true;
  for (std::uint8_t k :
       offered_section_kinds(window_selected, s.document.model.house.has_value(), element_storey, active)) {
    if (!first) stuecke::same_line();
    first = false;
    const bool current = s.project_view.detail_focus.junction == k;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // All tiles share one button label, so the kind number has to keep their IDs apart.
    ImGui::PushID(k);
    const bool clicked = ImGui::InvisibleButton("##schnittart", ImVec2(tile, 54));
    ImGui::PopID();
    // Must directly follow the button, as ImGui answers for the last item submitted.
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 max(min.x + tile, min.y + 54);
    const float mid = (min.y + max.y) / 2;
    if (current)
      dl->AddRectFilled(min, max, colour(stuecke::kTabSelected), 7);
    else if (hovered)
      dl->AddRectFilled(min, max, look::col32(look::pale_grey_blue), 7);
    float text_x = min.x + 13;
    if (with_card) {
      // The card covers 3.5 to 64.5 points from the tile's left edge, so text at 69 clears it by
      // 4.5.
      const float cx = min.x + 34, w = 61, h = 40.26f;
      dl->AddRectFilled(
          ImVec2(cx - w / 2, mid - h / 2), ImVec2(cx + w / 2, mid + h / 2), look::col32(look::white), 3);
      // Calling an empty std::function would throw; without a painter the white card stays blank.
      if (card) card(k, cx - w / 2, mid - h / 2, cx + w / 2, mid + h / 2);
      text_x = min.x + 69;
    }
    text_left_mid(
        dl, section_code_text(k), 10.5f, text_x, mid - 10, current ? stuecke::kAccent : stuecke::kSecondary);
    text_left_mid(dl, section_name(k), 12.5f, text_x, mid + 9, current ? stuecke::kAccent : stuecke::kInk);
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // Runs after the tile is painted, so its selected look appears in the next frame. Clicking the
    // current kind is not filtered out and resets its zoom and scroll.
    if (clicked) detail::show_detail_kind(s.project_view.detail_focus, k);
  }
}

}  // namespace ortval::detail
