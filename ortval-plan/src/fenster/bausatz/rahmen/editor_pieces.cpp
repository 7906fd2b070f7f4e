/*
 * Supplies the editor's smaller building blocks: the workspace rail, the toast and preview
 * notices, contour point rows, hosts for side panels and the headers of the change journal. The
 * pieces hold no state between calls; clicks and edits come back through reference parameters or
 * callbacks. Most are single rows, while the rail and the panel hosts open a scrolling region and
 * let a callback fill it. Text that ends at the right edge is measured first and then placed by
 * moving the layout cursor.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/rail.hpp"

namespace ortval::rahmen {

namespace {

// Text placed at a point of the current window without moving the layout cursor.
void text_at(ImVec2 at, float size, ImU32 colour, std::string_view s, bool semibold) {
  // Without a semibold font the current one is used. The end pointer is passed along because a
  // string_view need not end in a zero.
  ImFont* font = semibold ? plattform::gui::fonts().semi : nullptr;
  if (!font) font = ImGui::GetFont();
  ImGui::GetWindowDrawList()->AddText(font, size, at, colour, s.data(), s.data() + s.size());
}

void right_aligned(std::string_view s, float size, Ink colour, bool semibold, float right) {
  const float w = text_width(s, size, semibold);
  // Never moves the cursor back: where the room is too small, the text runs past the right edge
  // instead of covering what stands before it.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - w));
  text(s, size, colour, semibold);
}

}  // namespace

void rail_help_entry(bool expanded, bool& help_request) {
  // The rectangle is taken before the entry is drawn, since drawing moves the cursor; the icon is
  // painted afterwards and so lies on top of the entry.
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 max(min.x + std::max(ImGui::GetContentRegionAvail().x, 1.0f),
                   min.y + stuecke::area_entry_height(ImGui::GetWindowHeight()));
  stuecke::show_help_entry(nullptr, help_request, expanded);
  stuecke::paint_rail_icon({}, false, expanded, min.x, min.y, max.x, max.y);
}

std::span<const RailEntry> rail_entries() {
  return stuecke::workspace_entries();
}

// Room for the bottom block is set aside only above 700 points: 800 gives 720, 700 stays 700.
// workspace_rail tests the same limit before drawing the block, so both must change together.
float rail_scroll_height(float panel_height) {
  return panel_height > 700 ? panel_height - 80 : panel_height;
}

void workspace_rail_list(bool expanded, std::string_view current_key, bool proposal_open,
                         const std::function<void(const RailEntry&)>& choose) {
  // A heading or divider appears whenever the group differs from the previous entry's, so the
  // entries of a group must stand next to each other.
  std::string_view group;
  for (const RailEntry& e : rail_entries()) {
    if (e.group != group) {
      const bool first = group.empty();
      group = e.group;
      const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
      if (!first && expanded) ImGui::Dummy(ImVec2(0, 13));
      if (!first && !expanded) {
        ImGui::Dummy(ImVec2(0, 5));
        // The collapsed rail has no room for captions and separates groups by a line, centred in a
        // strip 6 points high and inset by 5 on each side: at a width of 60 it runs from 5 to 55.
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(width, 6));
        ImGui::GetWindowDrawList()->AddLine(ImVec2(top.x + 5, top.y + 3),
                                            ImVec2(top.x + width - 5, top.y + 3),
                                            look::col32(look::rail_hover),
                                            1);
      }
      if (expanded) {
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(width, 25));
        // Centres the caption vertically in its 25 points, which puts it 7.25 below the top.
        text_at(ImVec2(top.x + 13, top.y + (25 - 10.5f) / 2),
                10.5f,
                look::col32(look::rail_caption),
                group,
                true);
      }
    }
    stuecke::workspace_list_entry(e, current_key, proposal_open, choose, expanded);
  }
}

void workspace_rail(bool expanded, std::string_view current_key, bool proposal_open, float panel_height,
                    const std::function<void(const RailEntry&)>& choose, const Body& bottom_block) {
  // Colours and spacing are pushed before the child begins, because its background is drawn with
  // the colour valid then, and popped only after the bottom block, which thus shares them.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 3));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, look::col32(look::dark_ink));
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::white));
  ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, look::col32(look::dark_ink));
  ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, look::col32(look::rail_hover));
  ImGui::BeginChild("##arbeitsbereiche", ImVec2(0, std::max(1.0f, rail_scroll_height(panel_height))));
  workspace_rail_list(expanded, current_key, proposal_open, choose);
  ImGui::EndChild();
  if (panel_height > 700 && bottom_block) bottom_block();
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
}

float toast_width(float window_width) {
  // Leaves 55 points of the window free up to a width of 690: a window of 600 gives 545, from 745
  // on it stays at 690.
  return std::max(1.0f, std::min(window_width - 55, 690.0f));
}

void toast_body(std::string_view message, float window_width, bool& close) {
  const float width = toast_width(window_width);
  ImGui::BeginGroup();
  // Wraps early enough to leave room for the close button of 24 points and the spacing before it.
  text(message, 13, kWhite, false, std::max(1.0f, width - 24 - ImGui::GetStyle().ItemSpacing.x));
  ImGui::EndGroup();
  ImGui::SameLine();
  close = look::tool_button(24, 24, "close", {}, false, true).clicked;
}

void preview_notice_actions(bool preview_elsewhere, bool& go_to_preview, bool& discard) {
  if (preview_elsewhere) {
    // Written only when this button is drawn; otherwise the caller's value stays as it was, while
    // `discard` is set on each call.
    go_to_preview = look::semi_choice_button(174, "Zur Vorschau", true).clicked;
    ImGui::SameLine();
  }
  discard = look::semi_choice_button(184, "Vorschau verwerfen", false).clicked;
}

std::string contour_point_number(std::size_t index) {
  char buf[24];
  // Points are counted from 1 for the user: index 0 shows "01", index 99 shows "100".
  std::snprintf(buf, sizeof buf, "%02zu", index + 1);
  return buf;
}

void contour_point_row(std::size_t index, double& x, double& y, bool& changed) {
  // The fields of each row carry the same names, so the index has to be part of their ImGui
  // identity.
  ImGui::PushID(static_cast<int>(index));
  ImGui::AlignTextToFramePadding();
  text(contour_point_number(index), 12, kSlate);
  for (double* v : {&x, &y}) {
    ImGui::SameLine();
    const std::string shown = grundlage::text::decimal_comma(*v, 3);
    // Comparing addresses, not values, picks the name, so x and y stay apart even when they are
    // equal. `changed` is only ever set, which lets one flag collect the edits of several rows.
    if (plattform::gui::decimal_drag_field(v == &x ? "x" : "y", *v, -100000, 100000, 0.01, shown, 85, 26))
      changed = true;
  }
  ImGui::PopID();
}

void services_panel_body(std::uint64_t view_key, float height, const Body& services_panel) {
  scroll_area({scroll_id("Technikansicht", view_key), height, 0, 0}, services_panel);
}

void transform_panel_host(std::uint64_t state_key, float width, float height, const Body& transform_dialog) {
  (void)width;  // the scroll area's width is not limited
  scroll_area({scroll_id("Umformen", state_key), height, 0, 0}, transform_dialog);
}

void profile_body_panel_host(std::uint64_t state_key, float width, float height,
                             const Body& profile_body_page) {
  const ImVec2 start = ImGui::GetCursorPos();
  // An item without height that makes the host claim its full width even if the page is narrower.
  ImGui::Dummy(ImVec2(width, 0));
  scroll_area({scroll_id("Profilkörper", state_key), std::max(1.0f, height - 3), 0, 0}, profile_body_page);
  // Fills up to the full height when the page is shorter, so that whatever follows starts at the
  // same place. The empty item is needed because moving the cursor alone does not extend the
  // window's content.
  if (ImGui::GetCursorPosY() < start.y + height) {
    ImGui::SetCursorPosY(start.y + height);
    ImGui::Dummy(ImVec2(0, 0));
  }
}

std::string journal_state_text(std::uint64_t journal_state) {
  return "Stand " + std::to_string(journal_state);
}

void journal_heading(std::uint64_t journal_state) {
  text("Änderungsverlauf", 20, kInk, true);
  ImGui::SameLine();
  journal_header_state(journal_state);
}

void journal_header_state(std::uint64_t journal_state) {
  const std::string state = journal_state_text(journal_state);
  const float right = ImGui::GetWindowContentRegionMax().x;
  const float state_w = text_width(state, 14, true), note_w = text_width("Diese Sitzung", 12);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float y = ImGui::GetCursorPosY();
  // Note, spacing and number are measured together so that the pair ends at the right edge; in a
  // narrow window it starts at the cursor instead.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - state_w - spacing - note_w));
  ImGui::SetCursorPosY(y + 2);  // the smaller note sits on the number's line
  text("Diese Sitzung", 12, kSlate);
  ImGui::SameLine();
  // Returns from the lowered note to the line's own height before the number is drawn.
  ImGui::SetCursorPosY(y);
  right_aligned(state, 14, kTeal, true, right);
}

void show_journal_list(journal::JournalPanelState& card, const journal::JournalHistory& history,
                       float height) {
  // Undone steps count as history too, so the message appears only when there is nothing to undo
  // or redo.
  if (history.undo.empty() && history.redo.empty()) {
    text("Seit dem Öffnen wurde noch nichts geändert.", 12, kSlate);
    return;
  }
  scroll_area({scroll_id("Änderungsverlauf"), height, 0, 0},
              [&] { verlauf::show_journal_history(card, history); });
}

std::string journal_step_title(const journal::JournalStep& step) {
  // Steps from state 4 to state 5 read "Stand 4  →  5".
  return "Stand " + std::to_string(step.states[0]) + "  →  " + std::to_string(step.states[1]);
}

void journal_step_header(const journal::JournalStep& step) {
  text(journal_step_title(step), 16, kInk, true);
  ImGui::SameLine();
  right_aligned("Maße in mm   ·   X / Y", 12, kSlate, false, ImGui::GetWindowContentRegionMax().x);
}

}  // namespace ortval::rahmen
