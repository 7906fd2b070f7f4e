/*
 * Draws the body of several dialogs as two child windows with a thin divider between them. Each
 * dialog has a function that turns its sizes into a PaneLayout and a show function that passes
 * this layout, with an ImGui identity of its own, to show_panes. There the order is fixed: reserve
 * the height, draw the left pane, the divider and the right pane, and return the sizes the
 * children really took. The content comes in as callbacks, which may be empty.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/panes.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

#include <imgui.h>

#include <algorithm>

namespace ortval::rahmen {

namespace {

constexpr look::Rgb kBorder = look::border_grey, kEvidence = look::evidence_grey, kLine = look::pane_line;

ImU32 colour(const look::Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

// The position is read before the Dummy, because that item moves the cursor on. The line runs
// through the middle of the reserved strip, so a width of 9 puts it 4.5 points from the left.
void vertical_line_strip(float width, float height, const look::Rgb& c) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, height));
  const float x = at.x + width / 2;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(x, at.y), ImVec2(x, at.y + height), colour(c), 1);
}

}  // namespace

// The values follow the member order of PaneLayout, so a member inserted there shifts every list
// here. With W = 1000 the left pane is 620 and the right 350 wide, leaving 30 for the divider and
// the spacing. This is the layout that makes both panes scroll.
PaneLayout survey_system_panes(float W, float h) {
  PaneLayout l{h, {W - 380, h}, false, h, kBorder, {350, h}, true, 350};
  return l;
}
PaneLayout profile_body_panes(float left, float right, float h) {
  return {0, {left, h}, false, h, kBorder, {right, h}};
}
PaneLayout earthwork_panes(float left, float right, float h) {
  return {0, {left, h}, false, h, kBorder, {right, h}};
}
// The fixed left pane and the subtracted 285 differ by 30, the room for divider and spacing. W =
// 900 gives a right pane of 615.
PaneLayout evidence_panes(float W, float h) {
  return {0, {255, h}, false, h, kEvidence, {W - 285, h}};
}
// The right width of 0 takes what remains in the row. For W = 1000 and h = 400 the left pane is
// 360 wide, both panes are 437 high, the divider 432, and 438 are reserved.
PaneLayout control_state_panes(float W, float h) {
  return {h + 38, {0.36f * W, h + 37}, true, h + 32, kLine, {0, h + 37}};
}
// Panes and divider share one height here: h = 400 gives 426 for all three, with 434 reserved.
PaneLayout structure_panes(float available, float h) {
  return {h + 34, {0.36f * available, h + 26}, true, h + 26, kLine, {0, h + 26}};
}
PaneLayout calibration_photo_panes(float left, float right, float h) {
  return {h, {left, h}, false, h, kBorder, {right - 8, h}};
}
PaneLayout capture_import_panes(float left, float h) {
  return {h, {left, h}, true, h, kBorder, {0, h}};
}

PaneRects show_panes(const char* id, const PaneLayout& l, const std::function<void()>& left,
                     const std::function<void()>& right) {
  // The child names below are the same for all dialogs, and the pushed identity keeps their scroll
  // positions apart.
  ImGui::PushID(id);
  if (l.reserved > 0) {
    // The dialog keeps the panes' height even when a pane's content is shorter.
    const ImVec2 start = ImGui::GetCursorPos();
    // The item claims the height, then the cursor returns to its start so that the panes are drawn
    // over the claimed space.
    ImGui::Dummy(ImVec2(1, l.reserved));
    ImGui::SetCursorPos(start);
  }
  const ImGuiWindowFlags flags =
      l.scrolling ? ImGuiWindowFlags_AlwaysVerticalScrollbar : ImGuiWindowFlags_None;
  PaneRects out;
  // A width of zero or less would make ImGui fill the remaining space, which would push out the
  // right pane, hence the minimum of 1.
  ImGui::BeginChild("##links", ImVec2(std::max(l.left.width, 1.0f), l.left.height), false, flags);
  if (left) left();
  ImGui::EndChild();
  // After EndChild the child itself is the last item. Its size must be read now, before the
  // divider becomes the last item.
  out.left_width = ImGui::GetItemRectSize().x;
  out.left_height = ImGui::GetItemRectSize().y;
  ImGui::SameLine();
  if (l.line_divider) {
    vertical_line_strip(1, l.divider_height, l.divider_colour);
  } else {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(1, l.divider_height));
    ImGui::GetWindowDrawList()->AddRectFilled(
        at, ImVec2(at.x + 1, at.y + l.divider_height), colour(l.divider_colour), 0);
  }
  ImGui::SameLine();
  // The remaining width is right only at this point, after the left pane, the divider and
  // SameLine. A computed width that turns negative ends up here too: evidence_panes with W = 280
  // gives −5 and so takes the rest of the row.
  float width = l.right.width > 0 ? l.right.width : ImGui::GetContentRegionAvail().x;
  // The minimum width goes before the space available, so a pane may reach past the window's edge.
  width = std::max({width, l.right_min_width, 1.0f});
  ImGui::BeginChild("##rechts", ImVec2(width, l.right.height), false, flags);
  if (right) right();
  ImGui::EndChild();
  out.right_width = ImGui::GetItemRectSize().x;
  out.right_height = ImGui::GetItemRectSize().y;
  ImGui::PopID();
  return out;
}

PaneRects show_two_panes(float W, float h, const PaneBody& left, const PaneBody& right) {
  return show_panes("##vermessung", survey_system_panes(W, h), left, right);
}
PaneRects show_profile_body_panes(float left_width, float right_width, float h, const PaneBody& left,
                                  const PaneBody& right) {
  return show_panes("##profilkoerper", profile_body_panes(left_width, right_width, h), left, right);
}
PaneRects show_earthwork_panes(float left_width, float right_width, float h, const PaneBody& left,
                               const PaneBody& right) {
  return show_panes("##erdarbeiten", earthwork_panes(left_width, right_width, h), left, right);
}
PaneRects show_evidence_panes(float W, float h, const PaneBody& left, const PaneBody& right) {
  return show_panes("##belege", evidence_panes(W, h), left, right);
}
PaneRects show_control_state_panes(float W, float h, const PaneBody& left, const PaneBody& right) {
  return show_panes("##kontrollstand", control_state_panes(W, h), left, right);
}
PaneRects show_structure_panes(float available, float h, const PaneBody& left, const PaneBody& right) {
  return show_panes("##gliederung", structure_panes(available, h), left, right);
}
PaneRects show_calibration_photo_panes(float left_width, float right_width, float h, const PaneBody& left,
                                       const PaneBody& right) {
  return show_panes("##messfeldfotos", calibration_photo_panes(left_width, right_width, h), left, right);
}
PaneRects show_capture_import_panes(float left_width, float h, const PaneBody& left, const PaneBody& right) {
  return show_panes("##aufnahme", capture_import_panes(left_width, h), left, right);
}

void show_separator() {
  vertical_line_strip(9, 25, kBorder);
}

}  // namespace ortval::rahmen
