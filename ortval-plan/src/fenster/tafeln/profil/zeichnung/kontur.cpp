/*
 * Builds the profile canvas out of ImGui widgets and feeds what they report to the editor. Within
 * a frame the header row comes first, then the measure row if one is open, and the drawing area
 * gets the height those two leave, so a row opened in the header is already laid out in the same
 * frame. The drawing area collects ImGui's pointer and key state in a CanvasInput, lets
 * run_canvas_frame act on it and paints with the CanvasFrame that comes back. What this code
 * remembers between frames sits in the ProfileEditor, except for one drag flag kept in the
 * window's storage.
 */
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/kontur.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/text_field.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/bezug/bezug.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/malen.hpp"

namespace ortval::profil::zeichnung {
namespace {

ImVec4 colour(std::uint32_t c) {
  return ImGui::ColorConvertU32ToFloat4(c);
}

// The scale is the wanted size over the font's own size, so 12 on a 16 point font gives 0.75. It
// applies to the whole window and is put back to 1 afterwards, not to whatever scale the caller
// had set.
void small_text(const std::string& text, std::uint32_t c, float size) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(c));
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

// Key repeat is off, so a held Enter counts once. The callers pair this with IsItemDeactivated:
// Enter ends a text field and both hold in that frame, while leaving the field by a click does not
// confirm.
bool enter_pressed() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

// A grey caption in front of the next input, on the same line.
void row_caption(const char* text) {
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, colour(kSlate));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  ImGui::SameLine();
}

// Needs an open measure row, since it is dereferenced unchecked. confirm is or-ed together from
// the fields, so the caller must start both flags at false.
void show_measure_row_form(ProfileEditor& e, float width, bool& confirm, bool& cancel) {
  bearbeitung::MeasureRow& row = *e.measure_row;
  // The three inputs share what the form choice, the captions and the buttons leave of the row.
  const float share = (width - 375) / 3;
  if (row.point_entry) {
    static constexpr const char* forms[] = {"X und Y", "Versatz", "Länge / Winkel"};
    const auto current = std::size_t(row.form);
    ImGui::SetNextItemWidth(112);
    if (look::begin_combo("##Maßform", forms[current])) {
      for (std::size_t f = 0; f < std::size(forms); ++f)
        if (look::selectable(forms[f], f == current)) choose_measure_form(row, bearbeitung::MeasureForm(f));
      ImGui::EndCombo();
    }
    static constexpr std::array<std::array<const char*, 2>, 3> captions{
        {{"X", "Y"}, {"ΔX", "ΔY"}, {"L", "°"}}};
    // At a width of 600 the share is 75 and is used as it stands; at 450 it would be 25 and is
    // raised to 51; from 816 on it stays at 147.
    const float field = std::clamp(share, 51.0f, 147.0f);
    std::string* texts[] = {&row.first_text, &row.second_text};
    const std::string* hints[] = {&row.first_hint, &row.second_hint};
    for (int k = 0; k < 2; ++k) {
      ImGui::SameLine();
      row_caption(captions[std::size_t(row.form)][std::size_t(k)]);
      ImGui::SetNextItemWidth(field);
      // SetKeyboardFocusHere aims at the next widget, so it has to come before the field. Clearing
      // the request at once keeps later frames from pulling the focus back while the user is in
      // another field.
      if (k == 0 && row.focus_request) {
        ImGui::SetKeyboardFocusHere();
        row.focus_request = false;
      }
      const std::string id = "##Konturpunkt" + std::to_string(k);
      plattform::gui::text_field(id.c_str(), *texts[k], hints[k]->c_str());
      // IsItemDeactivated asks about the last widget submitted, so nothing may be placed between
      // the field and this line.
      confirm |= ImGui::IsItemDeactivated() && enter_pressed();
    }
    ImGui::SameLine();
  } else {
    row_caption("Bezugshöhe");
  }
  row_caption("UK");
  // SameLine inside row_caption submits no item, so this still asks about the caption text.
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Unterkante ab Geschoss. Bei neuen Körpern als Vorgabe benutzt.");
  ImGui::SetNextItemWidth(row.point_entry ? std::clamp(share, 51.0f, 114.0f) : 125.0f);
  // Without point entry the height is the sole input, so it uses up the focus request that the
  // loop above would otherwise take.
  if (!row.point_entry && row.focus_request) {
    ImGui::SetKeyboardFocusHere();
    row.focus_request = false;
  }
  const std::string shown_z = skizze::format_mm(e.draft.z);
  plattform::gui::text_field("##UK", row.height_text, shown_z.c_str());
  confirm |= ImGui::IsItemDeactivated() && enter_pressed();
  ImGui::SameLine();
  // A new point is set, the reference height is changed.
  rahmen::dimension_line_buttons(!row.point_entry, cancel, confirm);
}

void set_cursor(CanvasCursor c) {
  // Grab and Grabbing share the four-way arrow because ImGui has no hand for dragging. Arrow needs
  // no call, as ImGui returns to the arrow at the start of a frame.
  switch (c) {
    case CanvasCursor::Grab:
    case CanvasCursor::Grabbing:
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
      break;
    case CanvasCursor::PointingHand:
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      break;
    case CanvasCursor::Crosshair:
      plattform::fenster::show_crosshair_cursor();
      break;
    case CanvasCursor::Arrow:
      break;
  }
}

}  // namespace

void choose_measure_form(bearbeitung::MeasureRow& row, bearbeitung::MeasureForm form) {
  if (form == row.form) return;
  // Texts typed in the old form would mean something else in the new one.
  row.form = form;
  row.first_text.clear();
  row.second_text.clear();
  row.focus_request = true;
  // The hints are emptied before the anchor is looked at, because without an anchor nothing
  // refills them and numbers of the old form would stay visible.
  row.first_hint.clear();
  row.second_hint.clear();
  if (row.anchor)
    std::tie(row.first_hint, row.second_hint) =
        bearbeitung::format_point_in_form(row.frame, form, *row.anchor);
}

std::string grid_choice_text(double step) {
  // Written as a negation so that NaN and negative steps also read as no grid.
  if (!(step > 0)) return "Ohne Raster";
  return skizze::format_trimmed_decimal(step * 1000, 3) + " mm";
}

std::string measure_row_info(const bearbeitung::MeasureRow& row) {
  if (!row.point_entry) return "UK ab Geschoss · bestehende Körper bleiben in ihrer Lage.";
  // The comparison is exact: a frame turned or shifted by the smallest amount is already described
  // by its own origin and angle.
  const bool local = !(row.frame.origin == Point{}) || !(row.frame.direction == Point{1, 0});
  std::string head;
  if (local) {
    // Y runs down, so positive angles turn clockwise: a direction of (0, 1) points down the screen
    // and reads 90°.
    const double angle = std::atan2(row.frame.direction.y, row.frame.direction.x) * 180 / std::numbers::pi;
    head = "Ab " + praezision::format_point_mm(row.frame.origin) + " mm   ·   X′ " +
           skizze::format_trimmed_decimal(angle, 5) + "°";
  } else {
    head = "Ab Projektursprung · X nach rechts, Y nach unten";
  }
  return head + "   ·   mm, cm, m   ·   Winkel im Uhrzeigersinn";
}

namespace {

// The two typed values of the point entry read as a point.
bool point_fields_read(const ProfileEditor& e) {
  // Both callers check that a row is open and takes a point before they come here; without a row
  // this dereference is undefined.
  const auto& row = *e.measure_row;
  return parse_point_fields(PointFrame{row.frame.origin, row.frame.direction},
                            PointMode(row.form),
                            row.first_text,
                            row.second_text)
      .has_value();
}

}  // namespace

// An armed pick outranks an open measure row, and the sketch tool's own prompt appears when
// neither is there.
std::string canvas_prompt(const ProfileEditor& e) {
  if (e.reference_pick.armed) return praezision::reference_pick_prompt(e);
  if (e.measure_row) {
    if (!e.measure_row->point_entry) return "Neue Höhe ab Geschoss";
    return point_fields_read(e) ? "Vorschau · Maße prüfen" : "Zur Vorschau beide Werte eingeben";
  }
  return skizze::sketch_prompt(e.draft);
}

void show_align_row(ProfileEditor& e) {
  ImGui::SetNextItemWidth(100);
  // Counted in characters: a byte cut could split the "°" a user typed.
  plattform::gui::text_field("##winkel", e.angle_text, "Grad", 0, 0, 48);
  const bool entered = ImGui::IsItemDeactivated() && enter_pressed();
  ImGui::SameLine();
  if (look::button("Ausrichten") || entered) {
    praezision::align_reference_axes(e);
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  }
}

void show_reference_panel(ProfileEditor& e) {
  // The canvas header above shows the pick's prompt, so it needs the next frame at once.
  auto repaint = [] { plattform::fenster::request_repaint_after(std::chrono::seconds(0)); };
  if (look::button("Bezugspunkt setzen    F")) {
    praezision::arm_reference_pick(e, bearbeitung::PickKind::Point);
    repaint();
  }
  if (look::button("Achsen an Kante legen    R")) {
    praezision::arm_reference_pick(e, bearbeitung::PickKind::Edge);
    repaint();
  }
  if (look::button("Letzten Punkt festhalten")) praezision::hold_last_point(e);
  if (e.reference_axes.active) {
    ImGui::Dummy({0, 6});
    small_text(praezision::reference_axes_text(e), kSlate, 12);
    show_align_row(e);
  }
  // Releasing is offered for an armed pick as well, so a pick can be dropped before any axes
  // exist.
  if (e.reference_axes.active || e.reference_pick.armed)
    if (look::button("Bezug lösen")) {
      praezision::release_reference(e);
      repaint();
    }
  ImGui::Dummy({0, 6});
  for (const char* line :
       {"Umschalt hält die nächstliegende Achse.", "Tab wechselt den Fangpunkt.", "Alt setzt den Fang aus."})
    small_text(line, kSlate, 12.5f);
}

bool f_or_r_pressed() {
  // The window layer hands the GUI the platform's key codes, which are the upper-case letters.
  return ImGui::IsKeyPressed('F', false) || ImGui::IsKeyPressed('R', false);
}

void show_profile_canvas(ProfileEditor& e, const app::Document& project, float width, float height) {
  // The caller subtracts the rows above from its height, which can leave next to nothing or a
  // negative number; ImGui asserts on an invisible button with a zero side.
  height = std::max(height, 103.f);
  width = std::max(width, 1.f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Taking all three buttons lets the item become active for middle and right drags too, so such a
  // drag goes on when the pointer leaves the rectangle.
  ImGui::InvisibleButton("##profilfeld",
                         {width, height},
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                             ImGuiButtonFlags_MouseButtonMiddle);
  const ImGuiIO& io = ImGui::GetIO();
  const CanvasRect rect{at.x, at.y, at.x + width, at.y + height};
  CanvasInput in;
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  in.pointer_x = io.MousePos.x;
  in.pointer_y = io.MousePos.y;
  // The rectangle test alone would also hold under a popup that covers the canvas; requiring
  // hovered or active rules that out.
  in.pointer_over = ImGui::IsMouseHoveringRect(at, {rect.max_x, rect.max_y}, false) && (hovered || active);
  in.hovered = hovered || active;
  in.wheel = plattform::gui::wheel_points(io.MouseWheel);
  in.middle_double_click = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Middle);
  const bool primary_dragging = active && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
  // The window's storage remembers that this drag was already reported as begun.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID seen = ImGui::GetItemID() + 1;
  // Compares with the last frame before storing this one: dragging over four frames as no, yes,
  // yes, no reports a beginning in the second frame alone. Swapping the two lines would never
  // report one.
  in.primary_drag_began = primary_dragging && !storage->GetBool(seen);
  storage->SetBool(seen, primary_dragging);
  // A drag counts once the pointer has passed ImGui's threshold, so by now it is some pixels away.
  // The place where the button went down is handed over separately.
  if (in.primary_drag_began) in.press = ScreenPoint{io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
  // A click is a release whose press never passed the drag threshold. ImGui keeps the greatest
  // distance, so moving back to the start does not turn a drag into a click, and the editor's two
  // drag fields exclude a release that ends its own drag.
  in.primary_clicked = hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
                       !ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Left) && !e.dragging &&
                       !e.drag_origin;
  in.secondary_clicked = hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
                         !ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Right);
  in.primary_held = active && ImGui::IsMouseDown(ImGuiMouseButton_Left);
  in.primary_dragging = primary_dragging;
  in.other_dragging = active && (ImGui::IsMouseDragging(ImGuiMouseButton_Middle) ||
                                 ImGui::IsMouseDragging(ImGuiMouseButton_Right));
  in.delta_x = io.MouseDelta.x;
  in.delta_y = io.MouseDelta.y;
  in.alt = io.KeyAlt;
  const bool typing = io.WantTextInput;
  // While a text field takes input the letter keys and Tab stay false, so an "f" typed there does
  // not reach the canvas. The modifier keys are passed on either way.
  in.keys.widget_has_focus = typing;
  if (!typing) {
    in.keys.tab = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab), false);
    in.keys.f = ImGui::IsKeyPressed('F', false);
    in.keys.r = ImGui::IsKeyPressed('R', false);
    in.keys.m = ImGui::IsKeyPressed('M', false);
  }
  in.keys.ctrl_or_command = io.KeyCtrl || io.KeySuper;
  in.keys.shift = io.KeyShift;
  const CanvasFrame frame = run_canvas_frame(e, project, rect, in);
  if (in.pointer_over) set_cursor(frame.cursor);
  paint_profile_canvas(ImGui::GetWindowDrawList(), e, project, frame, in.pointer_over);
}

void show_sketch_measure_line(ProfileEditor& e, float width) {
  kopfzeilen::DimensionCaptionState c;
  c.point_values_mode = !e.measure_row;
  c.review_open = e.pending_change.has_value();
  c.preview_shown = e.order_mode;
  c.point_input_locked = e.model_changed;
  c.picking_reference = e.reference_pick.armed;
  c.awaiting_edge = e.reference_pick.kind == praezision::PickKind::Edge;
  if (e.measure_row) {
    c.typed_heights = e.measure_row->point_entry;
    c.heights_read = e.measure_row->point_entry && point_fields_read(e);
  } else {
    c.mode_caption = canvas_prompt(e);
  }
  bool open = false;
  kopfzeilen::profile_dimension_caption_row(c, open, width);
  if (open) praezision::open_measure_row(e, e.draft.tool == skizze::SketchTool::Select);
  // At a width of 500 the view choices start at 300. Below 200 the offset becomes 0, which
  // SameLine reads as directly after the previous item.
  ImGui::SameLine(std::max(0.f, width - 200));
  if (e.pending_change || e.order_mode) {
    look::checkbox("Grundriss", &e.show_floor_plan);
  } else {
    ImGui::SetNextItemWidth(97);
    if (look::begin_combo("##Profilraster", grid_choice_text(e.grid_step).c_str())) {
      // Exact comparison is enough for the mark, because a choice stores one of these very values.
      // A step from elsewhere is shown in the closed box but marks no entry.
      for (double step : kGridChoices)
        if (look::selectable(grid_choice_text(step).c_str(), step == e.grid_step)) e.grid_step = step;
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    look::checkbox("Fang", &e.snap_enabled);
  }
  if (e.pending_change || e.order_mode) return;
  // The menu gives way once a pick is armed, so that the next click lands on the canvas.
  plan::show_reference_menu_button(!e.measure_row, e.reference_axes.active, [&] {
    // The state before the panel is kept so that the menu closes on the change to armed. Opened
    // while a pick is already armed, it stays open and the pick can be released there.
    const bool armed = e.reference_pick.armed;
    show_reference_panel(e);
    if (e.reference_pick.armed && !armed) ImGui::CloseCurrentPopup();
  });
}

void show_profile_canvas_frame(ProfileEditor& e, const app::Document& project, float width, float height) {
  const float top = ImGui::GetCursorPosY();
  ImGui::BeginGroup();
  show_sketch_measure_line(e, width);
  // Measure row.
  if (e.measure_row) {
    bool confirm = false, cancel = false;
    show_measure_row_form(e, width, confirm, cancel);
    // Cancel wins if both flags are set; dropping the row also drops its typed texts.
    if (cancel) {
      e.measure_row.reset();
      e.status_text.clear();
      e.notice_text.clear();
    } else if (confirm) {
      if (auto applied = praezision::apply_measure_row(e); !applied) e.status_text = applied.error().text;
    }
    // Asked again because cancelling has just emptied the optional.
    if (e.measure_row) {
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 5);
      small_text(measure_row_info(*e.measure_row), kSlate, 12.5f);
      ImGui::PopTextWrapPos();
    }
  }
  // Measured after the rows are laid out: of 400 points with 60 used, the canvas gets 338.
  const float used = ImGui::GetCursorPosY() - top;
  show_profile_canvas(e, project, width - 2, height - used - 2);
  ImGui::EndGroup();
}

}  // namespace ortval::profil::zeichnung
