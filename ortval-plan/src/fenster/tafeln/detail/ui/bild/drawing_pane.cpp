/*
 * Runs one frame of the drawing pane. The pointer is read through an invisible button over the
 * pane, the picture is built from the shown spec, and its linked texts become hit boxes that serve
 * dragging, clicking and highlighting. Dragged and typed values go through store_hand_edit with
 * the work state, while the frame still paints the spec it was given. View, drag and popup live in
 * the work's pane state from frame to frame. The steps depend on their order: zoom, layout, input,
 * painting, popup.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/drawing_pane.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/eingabe/entry.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/detail_text.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/painter.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/pane.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"

namespace ortval::detail {
namespace {

const ImU32 kInk = look::col32(look::text_navy), kSlate = look::col32(look::muted),
            kTeal = look::col32(look::teal), kRed = look::col32(look::warning_red),
            kBorder = look::col32(look::border_grey), kActive = look::col32(look::drawing_active),
            kChanged = look::col32(look::pale_teal), kWhite = look::col32(look::white);

float field_value(const detail::Spec& spec, std::uint8_t field) {
  return detail::detail_value_by_field(spec, field);
}

// Works on its own copy, so the spec passed in keeps its value and can be compared with the
// result.
detail::Spec with_value(detail::Spec spec, std::uint8_t field, float value) {
  spec.*detail::detail_parameters.at(field).member = value;
  return spec;
}

// A window counts as stored only when its wall is in the book too. A target whose id is its wall's
// id needs no window entry.
bool stored_in_book(const projekt::Book& book, const detail::Basis& target) {
  if (!book.walls.contains(target.wall)) return false;
  return target.id == target.wall || book.windows.contains(target.id);
}

void text_at(ImDrawList* dl, ImFont* font, float size, ImVec2 at, ImU32 colour, std::string_view text) {
  dl->AddText(font ? font : ImGui::GetFont(), size, at, colour, text.data(), text.data() + text.size());
}

float text_width(ImFont* font, float size, std::string_view text) {
  ImFont* f = font ? font : ImGui::GetFont();
  return f->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

void header_line(const detail_ui::DetailWork& work, const projekt::Book& book, const detail::Basis& target,
                 const detail::Spec& shown) {
  ImGui::Dummy({0, 7});
  const auto& fonts = plattform::gui::fonts();
  // Junctions from 3 on are titled by the wall, so its id goes in for the component's as well.
  const std::string label = work.junction >= 3 ? detail_ui::component_label(target.wall, target.wall)
                                               : detail_ui::component_label(target.id, target.wall);
  const std::string title = label + "    /    " + std::string(detail_ui::junction_name(work.junction));
  const detail_ui::DetailChip chip = detail_ui::detail_state_chip(
      work.orders.contains(target.id), work.read_only, shown, target, stored_in_book(book, target));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  text_at(dl, fonts.semi, 16, {at.x + 13, at.y}, kInk, title);
  const float chip_width = text_width(fonts.semi, 12, chip.text);
  text_at(
      dl, fonts.semi, 12, {at.x + width - chip_width - 16, at.y + 3}, chip.warning ? kRed : kTeal, chip.text);
  // Draw list text takes up no layout space, so the header's 20 points are reserved here; the pane
  // starts at the cursor below.
  ImGui::Dummy({width, 20});
}

// The typing popup for one frame; true when it stays open.
bool detail_value_popup_input(detail_ui::DetailWork& work, const projekt::Book& book,
                              const detail::Basis& target, const detail::Spec& shown) {
  // The popup must be set on entry; closing is reported by the result and left to the caller.
  auto& popup = *work.pane.popup;
  const auto& row = detail::detail_parameters.at(popup.field);
  bool open = true;
  ImGui::SetNextWindowPos({popup.at.x, popup.at.y});
  ImGui::SetNextWindowSizeConstraints({206, 0}, {FLT_MAX, FLT_MAX});
  ImGui::PushStyleColor(ImGuiCol_WindowBg, kWhite);
  ImGui::PushStyleColor(ImGuiCol_Border, kTeal);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.4f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {7, 7});
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
  if (ImGui::Begin("##detail_masseingabe", nullptr, flags)) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {7, 7});
    const auto& fonts = plattform::gui::fonts();
    // The title in 13 points, the range hint below in 12.
    if (fonts.notice) ImGui::PushFont(fonts.notice);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(row.label.data(), row.label.data() + row.label.size());
    if (fonts.notice) ImGui::PopFont();
    ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - 23, 0.0f));
    const ImVec2 c = ImGui::GetCursorScreenPos();
    if (ImGui::InvisibleButton("##schliessen", {23, 22})) open = false;
    ImGui::GetWindowDrawList()->AddLine({c.x + 7, c.y + 6}, {c.x + 16, c.y + 15}, kInk, 1.4f);
    ImGui::GetWindowDrawList()->AddLine({c.x + 16, c.y + 6}, {c.x + 7, c.y + 15}, kInk, 1.4f);

    // The field edits a copy of the popup's text, which is written back below, so half-typed input
    // lives on into the next frame. A value equal to the shown one is not stored.
    detail::DetailEntryRow entry{.text = popup.text,
                                 .focus_request = popup.focus,
                                 .index = popup.field,
                                 .lower = row.min,
                                 .upper = row.max,
                                 .changed = false};
    detail::detail_parameter_entry(entry, shown, [&](const detail::Spec& edited) {
      if (edited != shown) detail_ui::store_hand_edit(work, book, target, edited);
    });
    popup.text = entry.text;
    if (fonts.small) ImGui::PushFont(fonts.small);
    ImGui::PushStyleColor(ImGuiCol_Text, kSlate);
    const std::string hint =
        "Zeichenbereich  " + detail_ui::shortest_text(row.min) + " bis " + detail_ui::shortest_text(row.max);
    ImGui::TextUnformatted(hint.c_str());
    ImGui::PopStyleColor();
    if (fonts.small) ImGui::PopFont();
    if (entry.changed) open = false;
    if (!popup.opened_now && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) open = false;
    ImGui::PopStyleVar();
  }
  // End and the pops stand outside the if because ImGui wants them even when Begin gives false.
  // The 3 variables and 2 colours are the ones pushed before Begin.
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  return open;
}

}  // namespace

std::vector<detail_ui::HitBox> detail_pane_hit_boxes(const detail_ui::DetailPicture& picture,
                                                     const detail_ui::PaneRect& drawing) {
  // The picture is 1000 units wide, so a drawing of 800 pixels gives 0.8. The boxes hold screen
  // positions and go stale as soon as the drawing moves.
  const float scale = drawing.width() / 1000.0f;
  const plattform::gui::Fonts& fonts = plattform::gui::fonts();
  return detail_ui::detail_hit_boxes(picture, [&](const detail_ui::PictureItem& item) {
    return detail_text_hit_box(item, scale, {drawing.x0, drawing.y0}, fonts);
  });
}

void show_detail_drawing_pane(detail_ui::DetailWork& work, const projekt::Book& book,
                              const detail::Basis& target, const detail::Spec& shown,
                              std::optional<float> reference_mm) {
  header_line(work, book, target, shown);
  detail_ui::DetailPaneState& st = work.pane;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // Insets of 16 at the sides, 7 above and 33 below, where the footer goes: 632 by 440 free leaves
  // a pane of 600 by 400.
  const detail_ui::PaneRect pane{at.x + 16, at.y + 7, at.x + avail.x - 16, at.y + avail.y - 7 - 26};
  if (!(pane.width() > 0 && pane.height() > 0)) return;  // the window is smaller than the insets
  st.last_pane = pane;

  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetCursorScreenPos({pane.x0, pane.y0});
  // Claims the mouse for the pane. The item queries below refer to this button, so no other item
  // may be added between.
  ImGui::InvisibleButton("##detailzeichnung", {pane.width(), pane.height()});
  const bool hovered = ImGui::IsItemHovered();
  const bool pressed = ImGui::IsItemActivated();
  const bool held = ImGui::IsItemActive();
  const bool released = ImGui::IsItemDeactivated();
  // The toolkit keeps the largest distance since the press, squared. With a threshold of 6 it must
  // stay below 36, so a long drag that comes back to its start is no click.
  const bool clicked =
      released && io.MouseDragMaxDistanceSqr[0] < io.MouseDragThreshold * io.MouseDragThreshold;
  // The toolkit has no grab cursor; the move cursor stands for it, as on the plan field.
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
  const std::optional<detail_ui::CanvasPt> pointer =
      ImGui::IsMousePosValid()
          ? std::optional<detail_ui::CanvasPt>(detail_ui::CanvasPt{io.MousePos.x, io.MousePos.y})
          : std::nullopt;
  if (hovered && std::abs(io.MouseWheel) > 0.01f)
    detail_ui::zoom_detail_view(st.view, pane, plattform::gui::wheel_points(io.MouseWheel), pointer);

  // Remembered before clicks change it: an open popup turns value drags off and makes a click
  // close it, and one opened below waits for the next frame.
  const bool popup_was_open = st.popup.has_value();
  const bool editable = detail_ui::detail_editable(work, target) && !popup_was_open;
  detail_ui::PaneRect drawing = detail_ui::detail_drawing_rect(st.view, pane);
  detail_ui::DetailPicture picture;
  if (work.junction <= 2)
    detail_ui::draw_wall_detail(picture, work.junction, shown, target);
  else if (!reference_mm)
    detail_ui::draw_base_detail(picture, work.junction, shown, target);
  else {
    // The level only labels the drawing: edits keep going to the component's own basis.
    detail::Basis placed = target;
    placed.ff = *reference_mm;
    detail_ui::draw_base_detail(picture, work.junction, shown, placed);
  }
  std::vector<detail_ui::HitBox> boxes = detail_pane_hit_boxes(picture, drawing);
  auto box_at = [&](std::optional<detail_ui::CanvasPt> p) -> std::optional<std::size_t> {
    return p ? detail_ui::hit_detail_box(boxes, *p) : std::nullopt;
  };

  // 1. A press starts a value drag on a dimension, else the drag pans.
  if (pressed) {
    // Looks at the point where the button went down, not at the pointer's present place, and keeps
    // the shown value as the start of the drag.
    st.drag.reset();
    if (editable)
      if (auto hit = box_at(detail_ui::CanvasPt{io.MouseClickedPos[0].x, io.MouseClickedPos[0].y}))
        st.drag = detail_ui::DetailPaneState::Drag{boxes[*hit].field, field_value(shown, boxes[*hit].field)};
  }
  // 2. Dragging: the value follows the horizontal travel, or the view moves with the pointer.
  if (held && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0)) {
    if (!editable || !st.drag) {
      st.view.pan_x += io.MouseDelta.x;
      st.view.pan_y += io.MouseDelta.y;
      // The boxes are measured again because hovering and highlights below need them where the
      // picture now lies.
      drawing = detail_ui::detail_drawing_rect(st.view, pane);
      boxes = detail_pane_hit_boxes(picture, drawing);
    } else {
      // The travel counts from the press and is applied to the value at the press, so each frame
      // replaces the last result instead of adding to it.
      const float dx = io.MousePos.x - io.MouseClickedPos[0].x;
      const detail::Spec edited = with_value(
          shown, st.drag->field, detail_ui::dragged_detail_value(st.drag->field, st.drag->start, dx));
      if (edited != shown) detail_ui::store_hand_edit(work, book, target, edited);
    }
  }
  std::optional<std::size_t> hovered_box;
  // Stays empty while the pane is not editable, so neither a click nor the tooltip offers a value
  // then.
  if (hovered && editable) hovered_box = box_at(pointer);
  // 3.–5. Release ends the drag; a click opens the typing popup or closes an open one; a double click
  // resets the view.
  if (released) st.drag.reset();
  // With a popup open no box counts as hovered, so this click only closes it; opening another
  // dimension takes a second click.
  if (clicked && popup_was_open && !st.popup->opened_now)
    st.popup.reset();
  else if (clicked && hovered_box) {
    const std::uint8_t field = boxes[*hovered_box].field;
    st.popup = detail_ui::DetailPaneState::Popup{detail_ui::shortest_text(field_value(shown, field)),
                                                 field,
                                                 detail_ui::detail_popup_position(pane, pointer),
                                                 true,
                                                 true};
  }
  // The drawing rectangle is already fixed, so the reset view shows from the next frame on.
  if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) st.view = detail_ui::DetailView{};

  // Highlights under the picture.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled({pane.x0, pane.y0}, {pane.x1, pane.y1}, kWhite, 6);
  // A running drag wins over the pointer, and the pointer over the popup, so the highlight stays
  // on the dragged field when the pointer passes another.
  std::optional<std::uint8_t> active;
  if (st.drag)
    active = st.drag->field;
  else if (hovered_box)
    active = boxes[*hovered_box].field;
  else if (st.popup)
    active = st.popup->field;
  const detail::Spec stored = detail::lookup_detail_record(book, target);
  for (const detail_ui::HitBox& b : boxes) {
    if (active && b.field == *active) {
      dl->AddRectFilled({b.box.x0, b.box.y0}, {b.box.x1, b.box.y1}, kActive, 4);
      continue;
    }
    // Compares with the book's record, not with the value before the edit. Boxes of the active
    // field have been painted above and skip this mark.
    const float now = field_value(shown, b.field), model = field_value(stored, b.field);
    if (!(now == model)) {
      dl->AddRectFilled({b.box.x0, b.box.y0}, {b.box.x1, b.box.y1}, kChanged, 3);
      dl->AddLine({b.box.x0, b.box.y1}, {b.box.x1, b.box.y1}, kTeal, 1.4f);
    }
  }
  // The draw list paints in call order, so the picture has to follow the highlights or they would
  // cover its texts.
  paint_detail_picture(picture, dl, ScreenRect{drawing.x0, drawing.y0, drawing.width()}, false);
  if (hovered_box) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    const auto& row = detail::detail_parameters.at(boxes[*hovered_box].field);
    ImGui::SetTooltip(
        "%.*s   ·   zum Ändern klicken oder horizontal ziehen", int(row.label.size()), row.label.data());
  }

  // Footer.
  dl->AddRect({pane.x0, pane.y0}, {pane.x1, pane.y1}, kBorder, 6, 0, 1);
  const auto& fonts = plattform::gui::fonts();
  const std::string left = detail_ui::detail_footer_left(work.junction, target);
  const std::string right = detail_ui::detail_footer_right(pane.width());
  text_at(dl, fonts.small, 11.5f, {pane.x0, pane.y1 + 15 - 6}, kSlate, left);
  text_at(dl,
          fonts.small,
          11.5f,
          {pane.x1 - text_width(fonts.small, 11.5f, right), pane.y1 + 15 - 6},
          kSlate,
          right);
  // 26 for the footer and 7 below make up the 33 taken off the pane's height, so the content ends
  // where the free area did.
  ImGui::SetCursorScreenPos({at.x, pane.y1 + 26});
  ImGui::Dummy({avail.x, 7});

  if (st.popup && !popup_was_open) return;  // opened this frame: shown from the next frame on
  if (st.popup) {
    // The flags go down after the first frame shown: the entry asks for focus once, and from then
    // on Escape or a click on the pane can close the popup.
    if (!detail_value_popup_input(work, book, target, shown))
      st.popup.reset();
    else
      st.popup->focus = st.popup->opened_now = false;
  }
}

}  // namespace ortval::detail
