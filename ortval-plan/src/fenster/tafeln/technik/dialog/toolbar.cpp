/*
 * Draws the top row of the services workspace from left to right in a single pass. The kind
 * buttons, the placing button and the fit button change the view state at once, while storey,
 * networks, history, adopting and discarding are only noted in the requests. Both kind buttons go
 * through select_fixture_of_kind, so that the selection and the current group fit the kind just
 * chosen. An open preview blocks the storey pick, the network button and the history buttons.
 */
#include "ortval-plan/src/fenster/tafeln/technik/dialog/toolbar.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::technik {
namespace {

ImU32 colour(look::Rgb c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

// Asks about the item submitted last, so the call must directly follow its widget. A disabled
// widget counts as hovered only with ImGuiHoveredFlags_AllowWhenDisabled.
void hover_text(const char* text, ImGuiHoveredFlags flags = 0) {
  if (ImGui::IsItemHovered(flags)) ImGui::SetTooltip("%s", text);
}

void separator(float spacing) {
  ImGui::SameLine(0, spacing);
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine(0, spacing);
}

}  // namespace

void select_fixture_of_kind(ServicesViewState& view, const std::vector<gebaeude::Item>& items,
                            const std::vector<Node>& nodes, bool air) {
  const gebaeude::Kind kind = air ? gebaeude::Kind::air : gebaeude::Kind::light;
  std::vector<std::uint32_t> found;
  for (const gebaeude::Item& it : items)
    if (it.kind == kind) {
      found.push_back(it.id);
      // Two finds are enough, as no later one can be chosen. Lights 4, 7 and 9 give {4, 7} and
      // select 7; a lone light 4 selects 4.
      if (found.size() == 2) break;
    }
  view.selected_item.reset();
  if (!found.empty()) view.selected_item = found.size() >= 2 ? found[1] : found[0];
  view.current_group = 1;
  if (view.selected_item)
    for (const Node& n : nodes)
      if (n.id == *view.selected_item) {
        view.current_group = n.group;
        break;
      }
  view.placing = false;
  view.dragging_via = false;
}

std::string network_system_badge_text(bool air, std::uint8_t number) {
  char buf[16];
  // Two digits are a minimum: 4 gives "04", 123 stays "123". The largest number, 255, fits the
  // buffer easily.
  std::snprintf(buf, sizeof buf, "%s-%02u", air ? "L" : "E", static_cast<unsigned>(number));
  return buf;
}

void network_system_badge(bool air, std::uint8_t number, look::Rgb rgb) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  // The scale is relative to the font in force, so it is computed after the push: a font of 20
  // gets 0.65 and shows at 13.
  ImGui::SetWindowFontScale(13.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(rgb));
  ImGui::TextUnformatted(network_system_badge_text(air, number).c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
}

void show_network_tool_bar(ServicesViewState& view, const ServicesWorkState& work, const projekt::Book& model,
                           const NetworkToolBarFlags& flags, NetworkToolBarRequests& requests) {
  // Taken before anything is drawn, because each widget moves the cursor; the right-hand buttons
  // and the end of the row are placed from these two values.
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float right = top.x + ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + (network_tool_bar_height - 34) / 2));

  // A click on the kind already in focus does nothing, so the present selection survives it.
  if (look::tool_button(98, 34, "light", "Elektro", !view.air, false).clicked && view.air) {
    view.air = false;
    select_fixture_of_kind(view, work.items, work.nodes, false);
  }
  ImGui::SameLine();
  if (look::tool_button(78, 34, "air", "Luft", view.air, false).clicked && !view.air) {
    view.air = true;
    select_fixture_of_kind(view, work.items, work.nodes, true);
  }
  separator(6);

  if (model.house) {
    std::vector<std::string> storeys;
    for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n)
      storeys.push_back(gebaeude::storey_label(model, n));
    // Starts at the active storey, so a request arises only when the pick changes it.
    std::size_t chosen = flags.active_storey;
    rahmen::show_services_storey_pick(!flags.preview_open, storeys, chosen);
    if (chosen != flags.active_storey) requests.storey = chosen;
    if (flags.preview_open)
      hover_text("Zuerst die Vorschau übernehmen oder verwerfen.", ImGuiHoveredFlags_AllowWhenDisabled);
    ImGui::SameLine();
  }

  const char* place = !flags.wide ? "Setzen" : view.air ? "Auslass setzen" : "Leuchte setzen";
  if (look::tool_button(flags.wide ? 155 : 101, 34, "plus", place, view.placing, false).clicked)
    view.placing = !view.placing;
  ImGui::SameLine();
  if (look::tool_button(34, 32, "fit", "", false, false).clicked) {
    view.zoom = 1.0f;
    view.pan = {0, 0};
  }
  hover_text("Grundriss einpassen");

  ImGui::SameLine();
  // The width is what remains to the right of the widgets drawn so far. Without enough room the
  // button is left out, which keeps space for the adoption buttons.
  if (ImGui::GetContentRegionAvail().x > 383) {
    ImGui::BeginDisabled(flags.preview_open);
    if (look::button("3D-Netz", ImVec2(0, 32)) && !flags.preview_open) requests.open_networks = true;
    ImGui::EndDisabled();
    hover_text("Geschossübergreifende Leitungsnetze", ImGuiHoveredFlags_AllowWhenDisabled);
    ImGui::SameLine();
  }
  // Measured again behind the network button and with a higher limit, so undo and redo give way
  // first: with 400 points left before "3D-Netz", that button appears and these two do not.
  if (ImGui::GetContentRegionAvail().x > 418) {
    if (look::enabled_icon_button(flags.can_undo && !flags.preview_open, "undo"))
      requests.history = NetworkToolBarRequests::History::undo;
    hover_text("Rückgängig", ImGuiHoveredFlags_AllowWhenDisabled);
    ImGui::SameLine();
    if (look::enabled_icon_button(flags.can_redo && !flags.preview_open, "redo"))
      requests.history = NetworkToolBarRequests::History::redo;
    hover_text("Wiederholen", ImGuiHoveredFlags_AllowWhenDisabled);
    ImGui::SameLine();
  }

  // Right-aligned: adopting or discarding the open work, and the state word when the row has room.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // With a spacing of 8 the buttons take 236 points and the word 110 more. If 300 points remain,
  // the bar starts 236 from the right edge; from just above 346 it starts 346 from it.
  const float buttons = 118 + spacing + 102 + spacing, word = 110;
  const float here = ImGui::GetCursorScreenPos().x;
  const float x = right - here > buttons + word ? right - buttons - word : right - buttons;
  // Never starts left of the tools already drawn; in a very narrow row the bar runs past the right
  // edge instead of covering them.
  ImGui::SetCursorScreenPos(ImVec2(std::max(x, here), top.y + (network_tool_bar_height - 34) / 2));
  bool adopt = false, discard = false;
  netz::show_apply_discard_bar(flags.preview_open, adopt, discard);
  // Or-ed in, so a request the caller has already set is kept.
  requests.adopt |= adopt;
  requests.discard |= discard;

  // Puts the cursor under the row whatever heights the widgets had. The empty item makes ImGui
  // count the moved cursor towards the window's content.
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + network_tool_bar_height));
  ImGui::Dummy(ImVec2(0, 0));
}

}  // namespace ortval::technik
