/*
 * Draws the start view and returns what the user chose, without running it. Each frame draws the
 * banner first, then the search field, then either the search results or the start actions. The
 * search text and the selected row live in the session's start dialog, while the highlight and the
 * wish to focus the field live in StartViewState. Esc is checked by the banner and by the search,
 * and show_start_view settles which of the two it serves.
 */
#include "ortval-plan/src/fenster/tafeln/einstieg/ansicht/ansicht.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <utility>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/dienste/einstieg/suche/suche.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::einstieg {
namespace {

const ImU32 navy = look::col32(look::text_navy);
const ImU32 grey = look::col32(look::muted);
const ImU32 teal = look::col32(look::teal);
const ImU32 pale_teal = look::col32(look::pale_teal);
const ImU32 border = look::col32(look::border_grey);

const CommandCatalogueEntry& entry_of(std::size_t row) {
  // There is no range check: a row has to come from the search, from start_actions or from a
  // pointer into this same catalogue.
  return command_catalogue()[row];
}

bool escape_pressed() {
  // Without key repeat, so holding Esc after it has cleared the search does not go on to close the
  // view.
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
}

// The example plan seen from above at an angle: each wall as its face from floor to top, windows as lines.
void draw_plan_sketch(ImDrawList* draw, ImVec2 origin) {
  // A slanted projection in points per metre: (10, 0) lands 87 right and 27 down, (0, 10) lands 75
  // left and 29 down. The lift is subtracted because screen y grows downwards.
  const auto at = [&](gebaeude::Pt p, double lift) {
    return ImVec2(origin.x + float(8.7 * p.x - 7.5 * p.y), origin.y + float(2.9 * p.y + 2.7 * p.x - lift));
  };
  constexpr double lift_per_metre = 9.0;
  // Items are painted in list order without sorting by depth, so a later wall covers an earlier
  // one.
  for (const gebaeude::Item& it : beispiel::build_example_plan()) {
    if (it.kind == gebaeude::Kind::wall) {
      const double lift = it.height * lift_per_metre;
      // The corners run around the face, floor a, floor b, top b, top a; in another order the
      // edges would cross and the convex fill would fail.
      const ImVec2 quad[4] = {at(it.a, 0), at(it.b, 0), at(it.b, lift), at(it.a, lift)};
      draw->AddConvexPolyFilled(quad, 4, look::col32(look::entry_tile));
      draw->AddPolyline(quad, 4, look::col32(look::text_navy, 160), ImDrawFlags_Closed, 1.0f);
    } else if (it.kind == gebaeude::Kind::window) {
      // Half way up the window: a sill of 0.9 m and a height of 1.2 m give 1.5 m, thus a lift of
      // 13.5 points.
      const double mid = (it.sill + it.height / 2) * lift_per_metre;
      draw->AddLine(at(it.a, mid), at(it.b, mid), teal, 2.0f);
    }
  }
}

}  // namespace

bool draw_start_banner() {
  const auto& fonts = plattform::gui::fonts();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const float height = 150;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(top, ImVec2(top.x + width, top.y + height), look::col32(look::pale_grey_blue), 8);
  draw->AddRect(top, ImVec2(top.x + width, top.y + height), border, 8);
  ImFont* semi = fonts.semi ? fonts.semi : ImGui::GetFont();
  // The brand word before ".plan", as the program's title names it.
  const float brand = semi->CalcTextSizeA(17, FLT_MAX, 0, "ORTVAL").x;
  draw->AddText(semi, 17, ImVec2(top.x + 20, top.y + 18), navy, "ORTVAL");
  draw->AddText(semi, 17, ImVec2(top.x + 20 + brand, top.y + 18), teal, ".plan");
  draw->AddText(semi, 25, ImVec2(top.x + 20, top.y + 42), navy, "Projekt starten");
  draw_plan_sketch(draw, ImVec2(top.x + width - 150, top.y + 40));

  bool closed = false;
  // Painting into the draw list does not move the cursor, so the button is placed by absolute
  // position over the banner.
  ImGui::SetCursorScreenPos(ImVec2(top.x + width - 40, top.y + 8));
  ImGui::PushID("einstieg_schliessen");
  const look::ToolResponse close = look::tool_button(32, 30, "close", "", false, false);
  ImGui::PopID();
  if (close.hovered) ImGui::SetTooltip("Schließen   Esc");
  closed = close.clicked;
  // Layout continues 10 points below the banner. The empty item that follows makes ImGui count the
  // moved cursor towards the window's content.
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + height + 10));
  ImGui::Dummy(ImVec2(0, 0));
  // Esc closes only while this window or one of its children has the focus and no text field is
  // taking input.
  if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !ImGui::GetIO().WantTextInput &&
      escape_pressed())
    closed = true;
  return closed;
}

EntryResponse draw_command_entry(const CommandCatalogueEntry& e, std::string_view subtitle, bool highlighted,
                                 bool enabled) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, 120.f);
  const float height = 50;
  // The title is the card's ID, so two cards with the same title in one window would clash.
  // Passing begin and end spares the need for a terminated string.
  ImGui::PushID(e.title.data(), e.title.data() + e.title.size());
  ImGui::BeginDisabled(!enabled);
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::InvisibleButton("##karte", ImVec2(width, height));
  // Has to follow the button directly, since the hover query refers to the last item. Hover is
  // reported for disabled cards too, so that the caller can still show a tooltip on them.
  EntryResponse r{enabled && clicked, ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)};
  ImGui::EndDisabled();
  ImGui::PopID();

  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 bottom(top.x + width, top.y + height);
  // A disabled card is never lit, even when it is hovered or highlighted.
  const bool lit = enabled && (highlighted || r.hovered);
  draw->AddRectFilled(top, bottom, lit ? pale_teal : look::col32(look::white), 8);
  draw->AddRect(top, bottom, highlighted && enabled ? teal : border, 8, 0, highlighted ? 1.5f : 1.0f);
  const ImU32 ink = enabled ? navy : look::col32(look::disabled_grey);
  symbole::paint_icon(draw, top.x + 24, top.y + height / 2, e.icon, enabled ? teal : ink);
  const auto& fonts = plattform::gui::fonts();
  ImFont* semi = fonts.semi ? fonts.semi : ImGui::GetFont();
  const std::string title(e.title), sub(subtitle);
  draw->AddText(semi, 14, ImVec2(top.x + 48, top.y + 8), ink, title.c_str());
  // Keeps the subtitle off the last 90 points, where the key badge stands. Intersecting with the
  // current clip area keeps it inside a scrolling list.
  draw->PushClipRect(top, ImVec2(bottom.x - 90, bottom.y), true);
  draw->AddText(ImGui::GetFont(), 12.5f, ImVec2(top.x + 48, top.y + 28), enabled ? grey : ink, sub.c_str());
  draw->PopClipRect();
  if (!e.key_hint.empty()) {
    const std::string key(e.key_hint);
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(12, 1e9f, 0, key.c_str());
    // The badge is 12 points wider than its text and ends 14 points before the card's edge; at 22
    // points high it begins 14 below the card's top.
    const ImVec2 badge(bottom.x - 14 - size.x - 12, top.y + height / 2 - 11);
    draw->AddRectFilled(
        badge, ImVec2(badge.x + size.x + 12, badge.y + 22), look::col32(look::entry_badge), 5);
    draw->AddText(ImGui::GetFont(), 12, ImVec2(badge.x + 6, badge.y + 4), grey, key.c_str());
  }
  ImGui::Dummy(ImVec2(0, 2));
  return r;
}

StartViewOutcome show_start_view(StartViewState& view, app::EditorState& state) {
  StartViewOutcome out;
  const bool has_backup = state.session.latest_local_save.has_value();
  // A stored path can be present and still empty, which counts as no last project.
  const bool has_last = state.session.last_project_path && !state.session.last_project_path->empty();
  // Records the row in the session and in the outcome together; if two choices fall into one
  // frame, the later one stands.
  const auto choose_row = [&](std::size_t row) {
    state.session.start_dialog.selection = row;
    out.choice = StartChoice{entry_of(row).command, std::nullopt};
  };

  // A reference into the session, so typing and clearing below change the stored search text
  // itself.
  std::string& query = state.session.start_dialog.search;
  // While searching, Esc leaves the search instead of closing the view.
  const bool banner_closed = draw_start_banner();
  // Has to be decided before the card below clears the query. With "Wand" typed, the first Esc
  // only empties the search and the next one closes; a click on the close button works during a
  // search as well.
  out.closed = banner_closed && !(!query.empty() && escape_pressed());
  bool searching = false;
  // The search field, its key help and, while searching, the results stand in one card.
  stuecke::command_search_card([&] {
    // The card frame keeps 8 points each side.
    ImGui::SetNextItemWidth(-9);
    // The request is used up here, and it must come before the field because the focus goes to the
    // next item drawn.
    if (std::exchange(view.focus_search, false)) ImGui::SetKeyboardFocusHere();
    plattform::gui::text_field(
        "##startsuche", query, "Werkzeug, Kürzel oder Bauteil, etwa Fenster 21 oder #21 …");
    // Read after the field, so a character typed in this frame counts. It stays true in the frame
    // where Esc clears the query; the actions return in the next one.
    searching = !query.empty();
    ImGui::PushStyleColor(ImGuiCol_Text, grey);
    ImGui::TextUnformatted("↑ ↓  auswählen      Enter  ausführen      Esc  zurück");
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 4));

    if (!searching) return;
    const StartSearch found =
        search_start_view(state.document.model, state.document.items, query, has_last, has_backup);
    const std::size_t count = found.commands.size() + (found.element ? 1 : 0);
    // A changed query starts again at the first hit.
    if (view.highlighted_query != query) {
      view.highlight = 0;
      view.highlighted_query = query;
    }
    if (count > 0) {
      // The highlight wraps: with five hits, down from 4 goes to 0 and up from 0 goes to 4. Adding
      // count before subtracting keeps the unsigned value from falling below zero.
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow)))
        view.highlight = (view.highlight + 1) % count;
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow)))
        view.highlight = (view.highlight + count - 1) % count;
      // The hits can become fewer under an unchanged query, for instance when the model changes.
      view.highlight = std::min(view.highlight, count - 1);
    }
    if (escape_pressed()) {
      query.clear();
      view = {};
      return;
    }
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false);
    if (count == 0) {
      ImGui::TextUnformatted("Kein Treffer");
      ImGui::PushStyleColor(ImGuiCol_Text, grey);
      ImGui::TextUnformatted("Versuche „Wand“, „#21“ oder „PDF“.");
      ImGui::PopStyleColor();
      return;
    }
    // The frame's padding and spacing stay inside the view.
    ImGui::BeginChild("##treffer", ImVec2(-9, std::max(ImGui::GetContentRegionAvail().y - 16, 40.0f)));
    std::size_t index = 0;
    if (found.element) {
      // An element has no catalogue row, so a temporary entry gives it the look of a command card;
      // the empty key hint leaves out the badge.
      CommandCatalogueEntry card{found.element->command, found.element->title, "", "select", ""};
      const bool lit = view.highlight == 0;
      if (draw_command_entry(card, found.element->subtitle, lit, true).clicked || (lit && enter))
        out.choice = StartChoice{found.element->command, found.element->point};
      ++index;
    }
    for (std::size_t row : found.commands) {
      // Commands are numbered after the element: the first is 1 when there is one and 0 otherwise,
      // matching count above.
      const bool lit = view.highlight == index++;
      if (draw_command_entry(entry_of(row), entry_of(row).description, lit, true).clicked || (lit && enter))
        choose_row(row);
    }
    ImGui::EndChild();
  });
  if (!searching)
    rahmen::fitted_content("startaktionen", 80, 60, [&](float list) {
      // The actions scroll where the window is lower than they are; the row below stays in view.
      ImGui::BeginChild("##startaktionen", ImVec2(0, list));
      for (const StartAction& a : start_actions(state.session.last_project_path, has_backup)) {
        const EntryResponse r = draw_command_entry(entry_of(a.row), a.subtitle, false, a.enabled);
        // The text is passed as an argument, so a percent sign in it is not read as a format.
        if (r.hovered && !a.hover.empty()) ImGui::SetTooltip("%s", a.hover.c_str());
        if (r.clicked) choose_row(a.row);
      }
      ImGui::EndChild();
      ImGui::Dummy(ImVec2(0, 4));
      netz::show_start_actions(state.session.start_dialog.pending_action);
      // The row only asks; the start window opens the file command or goes to its own search.
      switch (std::exchange(state.session.start_dialog.pending_action, StartWindowAction::none)) {
        case StartWindowAction::open_file:
          // The distance from the start of the catalogue is the row, which holds only because
          // find_command points into that array. A command that is not found chooses nothing.
          if (const CommandCatalogueEntry* open = find_command("Datei öffnen"))
            choose_row(static_cast<std::size_t>(open - command_catalogue().data()));
          break;
        case StartWindowAction::command_search:
          // The field has already been drawn in this frame, so the cursor reaches it in the next.
          view.focus_search = true;
          break;
        case StartWindowAction::none:
          break;
      }
      ImGui::Dummy(ImVec2(0, 4));
      ImGui::PushStyleColor(ImGuiCol_Text, teal);
      if (look::selectable("Einstellungen   ·   KI und Konto", false, 0, ImVec2(0, 22)))
        if (const CommandCatalogueEntry* account = find_command("KI und Konto"))
          choose_row(static_cast<std::size_t>(account - command_catalogue().data()));
      ImGui::PopStyleColor();
    });
  return out;
}

}  // namespace ortval::einstieg
