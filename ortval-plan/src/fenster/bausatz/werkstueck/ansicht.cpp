/*
 * Lays out the workpiece view from top to bottom and handles its pointer input.
 * show_profile_workpiece draws the rows first, then gives the remaining height to a drawing area,
 * where it shows a hint or the body in the chosen mode. The rows and the pointer change the mode,
 * camera and section settings in the caller's WorkpieceView, and the drawing below reads them in
 * the same frame. The order therefore matters: input has to be applied before the camera is used.
 */
#include "ortval-plan/src/fenster/bausatz/werkstueck/ansicht.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/fenster/bausatz/greifen/zeichnen.hpp"
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"

namespace ortval::werkstueck {
namespace {

// Divides by the font's base size, not the current size, so a scale already set on the window
// doesn't distort the result. The window scale is 1 afterwards.
void sized_text(const std::string& text, float points, ImU32 colour) {
  ImGui::SetWindowFontScale(points / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

// A row of a fixed height: the next one starts that far below its top, or lower where its content needs more.
void end_row(float top, float height) {
  if (ImGui::GetCursorPosY() < top + height) ImGui::SetCursorPosY(top + height);
}

// The info row, the section height and the drawing depend on this pair; a profile alone may have
// failed to become a body.
bool shows_body(const raum::werkstueck::WorkpieceView& v) {
  return v.profile && v.preview;
}

void show_workpiece_mode_row(raum::werkstueck::WorkpieceView& v, float width) {
  // The index is the value of v.mode: 0 is the 3D preview, 1 the cross-section, 2 the horizontal
  // section. Later branches compare with these numbers, so the order is fixed.
  static constexpr const char* modes[] = {"3D", "Querschnitt", "Schnitt"};
  for (std::uint8_t m = 0; m < 3; ++m) {
    if (m) ImGui::SameLine();
    // The explicit width keeps each entry to its text; with width 0 an ImGui selectable takes the
    // rest of the row and leaves no room for the next one.
    const ImVec2 size = ImGui::CalcTextSize(modes[m]);
    if (look::selectable(modes[m], v.mode == m, 0, ImVec2(size.x + 6, 0))) v.mode = m;
  }
  // A click in the loop above has already changed the mode, so the switch appears in the same
  // frame. Mode 2 needs no switch, as it shows the section anyway.
  if (v.mode == 0) {
    ImGui::SameLine();
    look::checkbox("Schnitthöhe", &v.section_switch);
  }
  show_fit_button(v, width);
}

void show_workpiece_info_row(const raum::werkstueck::WorkpieceView& v, float width) {
  sized_text(profilbau::format_cubic_metres(v.values.volume), 15, look::col32(look::teal));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Nettovolumen aus den Profilmaßen");
  if (width > 415) {
    ImGui::SameLine();
    sized_text(
        "Profil  " + profilbau::format_square_metres(v.values.area), 13.5f, look::col32(look::text_navy));
  }
  show_section_area_label(v, width);
}

}  // namespace

void show_fit_button(raum::werkstueck::WorkpieceView& v, float width) {
  const char* label = raum::werkstueck::workpiece_mode_label(v);
  const float button_w = ImGui::CalcTextSize("Einpassen").x + 2 * ImGui::GetStyle().FramePadding.x;
  // The caption is drawn at 12.5 points after the row's spacing: measured the same way, the row ends at the
  // right edge.
  const float label_w = width > 580 ? rahmen::text_width(label, 12.5f) + ImGui::GetStyle().ItemSpacing.x : 0;
  // Right-aligns the button, but never moves left of the cursor, so in a narrow row it follows the
  // mode entries instead of covering them. With a width of 400, an 80 px button and no label, it
  // starts at 320 unless the cursor is already further right.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), width - button_w - label_w));
  // The row works on a copy of the camera, and its fields are written back after each call,
  // clicked or not. A camera field added to the copy has to be added to the write-back as well, or
  // its reset is lost.
  kopfzeilen::WorkpieceView fit{v.camera.pan_x,
                                v.camera.pan_y,
                                {v.camera.yaw, v.camera.pitch},
                                v.camera.zoom,
                                v.mode == 0,
                                v.preview && v.preview->gpu_scene};
  kopfzeilen::workpiece_view_fit_row(fit, width);
  v.camera.pan_x = fit.offset_x, v.camera.pan_y = fit.offset_y;
  v.camera.yaw = fit.angles[0], v.camera.pitch = fit.angles[1];
  v.camera.zoom = fit.zoom;
}

void show_section_area_label(const raum::werkstueck::WorkpieceView& v, float width) {
  if (!v.section || v.section->error) return;
  const std::string text = "Schnitt  " + profilbau::format_square_metres(v.section->area);
  // Measures the same wording the label is meant to show, with 8 px kept free at the right; a
  // different wording in the label would shift its right end.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), width - ImGui::CalcTextSize(text.c_str()).x - 8));
  rahmen::workpiece_section_area_label(v.section->area, v.mode == 2 || v.section_switch);
}

bool show_section_height_row(raum::werkstueck::WorkpieceView& v, float width) {
  sized_text("Schnitthöhe", 13, look::col32(look::muted));
  ImGui::SameLine();
  double mm = raum::werkstueck::section_height_mm(v);
  // The body's levels are in metres, the slider works in millimetres.
  const double lo = v.values.bottom * 1000, hi = v.values.top * 1000;
  // The slider takes what the rest of the row leaves, within limits: a width of 400 gives 121, 300
  // gives the minimum of 70, and 800 the maximum of 420.
  ImGui::SetNextItemWidth(std::clamp(width - 279, 70.0f, 420.0f));
  bool changed = false;
  // A format without a conversion shows as it stands: up to four decimals, decimal comma.
  const std::string figure = grundlage::text::decimal_comma(mm, 4, grundlage::text::Zeros::trim) + " mm";
  // The figure was formatted before the slider ran, so during a drag it shows the value from the
  // start of the frame.
  if (look::slider_scalar("##schnitthoehe", ImGuiDataType_Double, &mm, &lo, &hi, figure.c_str())) {
    raum::werkstueck::set_section_height_mm(v, mm);
    changed = true;
  }
  if (width >= 493) {
    ImGui::SameLine();
    if (look::button("Mitte")) {
      v.section_fraction = 0.5;
      changed = true;
    }
  }
  return changed;
}

namespace {

void pointer_input(raum::werkstueck::WorkpieceView& v, ImVec2 a, ImVec2 b, bool hovered, bool active) {
  ImGuiIO& io = ImGui::GetIO();
  if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) v.camera = {};
  // Dragging depends on active, not hovered, so a drag begun in the area continues when the
  // pointer leaves it.
  if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left))
    raum::werkstueck::drag_workpiece_camera(v, io.MouseDelta.x, io.MouseDelta.y, io.KeyShift);
  // Zooming needs the pointer inside the area, and its position is passed relative to the centre:
  // in an area from x = 100 to 500, a pointer at 400 gives 100.
  if (hovered && io.MousePos.x >= a.x && io.MousePos.x <= b.x && io.MousePos.y >= a.y && io.MousePos.y <= b.y)
    raum::werkstueck::zoom_workpiece_camera(v.camera,
                                            plattform::gui::wheel_points(io.MouseWheel),
                                            io.MousePos.x - (a.x + b.x) / 2,
                                            io.MousePos.y - (a.y + b.y) / 2);
}

}  // namespace

bool show_profile_workpiece(raum::werkstueck::WorkpieceView& v, float width, float height,
                            const std::optional<std::string>& status, const ProfileFacesPainter& faces) {
  width = std::max(width, 1.0f);
  const float top = ImGui::GetCursorPosY();
  const std::uint8_t mode_before = v.mode;
  show_workpiece_mode_row(v, width);
  end_row(top, 30);
  // The modes share one camera, so pan and zoom set in one would carry over into another; a change
  // of mode starts from the default camera.
  if (v.mode != mode_before) v.camera = {};
  // Below a height of 220 the info row is dropped to leave its space to the drawing.
  if (height >= 220 && shows_body(v)) {
    const float info_top = ImGui::GetCursorPosY();
    show_workpiece_info_row(v, width);
    end_row(info_top, 28);
  }
  bool repaint = false;
  if (shows_body(v) && (v.mode == 2 || (v.mode == 0 && v.section_switch)))
    repaint = show_section_height_row(v, width);

  const float area_w = std::max(width - 2, 1.0f);
  // What the rows above have used is subtracted: a height of 300 after rows of 30 and 28 leaves
  // 242. The minimum of 46 can make the view taller than asked, and keeps the button below from
  // getting a zero size.
  const float area_h = std::max(height - (ImGui::GetCursorPosY() - top), 46.0f);
  const ImVec2 a = ImGui::GetCursorScreenPos();
  // Claims the area as an item, which supplies hovered and active. Its corner is read beforehand
  // because the button moves the cursor on.
  ImGui::InvisibleButton("##werkstueck", ImVec2(area_w, area_h));
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  const ImVec2 b(a.x + area_w, a.y + area_h);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(a, b, look::col32(look::pale_grey_blue), 3.0f);

  // Has to come before the general status branch, which would otherwise show this message as a
  // plain hint. Both branches return before pointer_input, so the camera stays unchanged while a
  // message is shown.
  if (status && status->starts_with("Zuerst")) {
    draw_empty_workpiece(dl, a, b);
    return repaint;
  }
  if (status) {
    greifen::draw_centred_hint(dl, a, b, *status);
    return repaint;
  }
  if (v.profile && !v.preview) {
    greifen::draw_centred_hint(dl, a, b, v.values.error.value_or("Der Körper lässt sich nicht bilden."));
    return repaint;
  }
  pointer_input(v, a, b, hovered, active);
  if (!shows_body(v)) return repaint;

  greifen::draw_background_grid(dl, a, b);
  // Six percent of the height, at most 21 px: 200 gives 12, and from 350 on it stays at 21.
  const float inset_y = std::min(0.06f * area_h, 21.0f);
  const ImVec2 ia(a.x + 9, a.y + inset_y), ib(b.x - 9, b.y - inset_y);
  const ImVec2 pan(v.camera.pan_x, v.camera.pan_y);
  // Stays 0 when no faces or body are painted, which suppresses the scale bar at the end.
  double scale = 0;
  if (v.mode == 1) {
    std::optional<double> axis;
    const geometriekern::Bounds bounds = raum::werkstueck::cross_section_bounds(v, axis);
    if (faces) scale = faces(dl, a, b, bounds, std::span(&*v.profile, 1), axis, pan, v.camera.zoom, false);
  } else if (v.mode == 2) {
    std::vector<geometriekern::Profile> counted;
    const auto bounds = v.section && !v.section->error
                            ? raum::werkstueck::section_face_bounds(v.section->faces, counted)
                            : std::nullopt;
    // The section's own error comes first; a missing section and one without bounds both end in
    // the hint that no face results.
    if (v.section && v.section->error)
      greifen::draw_centred_hint(dl, a, b, *v.section->error);
    else if (!bounds)
      greifen::draw_centred_hint(dl, a, b, "In dieser Ebene entsteht keine Schnittfläche.");
    else if (faces)
      scale = faces(dl, a, b, *bounds, counted, std::nullopt, pan, v.camera.zoom, true);
  } else {
    const float iw = std::max(ib.x - ia.x, 1.0f), ih = std::max(ib.y - ia.y, 1.0f);
    // The preview camera takes the pan as a fraction of the inset area: 40 px in a width of 400
    // becomes 0.1. The profile painter gets the same pan in pixels.
    const raum::werkstueck::PreviewCamera camera{
        v.camera.yaw, v.camera.pitch, v.camera.zoom, v.camera.pan_x / iw, v.camera.pan_y / ih};
    dl->PushClipRect(ia, ib, true);
    static const std::vector<std::vector<geometriekern::Point3>> none;
    // Section outlines are passed on only while the switch is on; otherwise the empty list leaves
    // the body without lines.
    scale = paint_body_preview(
        *v.preview, dl, {ia.x, ia.y, ib.x, ib.y}, camera, v.section_switch ? v.outlines : none);
    dl->PopClipRect();
    if (area_h > 156) greifen::draw_axis_cross(dl, a, b, v.camera.yaw, v.camera.pitch);
  }
  if (area_h > 124 && scale > 0) greifen::draw_scale_bar(dl, a, b, scale);
  return repaint;
}

}  // namespace ortval::werkstueck
