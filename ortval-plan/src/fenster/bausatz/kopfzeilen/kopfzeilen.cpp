/*
 * Builds the header rows, captions and record-keyed scroll areas of several tool windows from
 * values handed in per frame. Title rows measure their pieces first, reserve that width at the
 * right edge through FromRight and then draw; clicks go straight into the caller's flags. Captions
 * are worked out by functions that draw nothing, and the row functions show their result. The
 * scroll areas each derive an id from their key values and pass it to one shared child-window
 * helper, so a changed key means another child with its own scroll position.
 */
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"

namespace ortval::kopfzeilen {
namespace {

namespace df = rahmen;

// Buttons laid out from the right edge of the row: each call places one left of the previous.
class FromRight {
 public:
  FromRight() : right_(ImGui::GetWindowContentRegionMax().x) {}
  void place(float width) {
    right_ -= width;
    // Set after SameLine, not through its offset: that offset counts from an enclosing group's start, which
    // would push the piece past the window's edge.
    ImGui::SameLine();
    // The larger position wins, so in a tight row the piece follows the preceding item instead of
    // covering it: if it should start at 520 but the row is filled up to 540, it starts after 540.
    ImGui::SetCursorPosX(std::max(right_, ImGui::GetCursorPosX()));
    right_ -= ImGui::GetStyle().ItemSpacing.x;
  }
  // Text width plus padding on both sides, in the font current at the call: 60 px of text with a
  // padding of 9 gives 78.
  static float button_width(const char* label) {
    return ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x;
  }

 private:
  float right_;
};

void page_pair(FromRight& row, const char* form_label, const char* other_label, bool& show_form) {
  const float other = FromRight::button_width(other_label), form = FromRight::button_width(form_label);
  // The pair is reserved as one piece and then drawn left to right: widths of 60 and 70 with a
  // spacing of 6 take 136 px.
  row.place(other + form + ImGui::GetStyle().ItemSpacing.x);
  // A click on the page already shown changes nothing. Because the flag is written between the two
  // tabs, a click on the form tab already draws the other one unselected in the same frame.
  if (look::selectable(form_label, show_form, 0, ImVec2(form, 0))) show_form = true;
  ImGui::SameLine();
  if (look::selectable(other_label, !show_form, 0, ImVec2(other, 0))) show_form = false;
}

void state_caption(FromRight& row, std::uint64_t model_state, const char* spacing) {
  const std::string text = "Stand " + std::to_string(model_state) + spacing + "Maße in mm";
  // Measured at the size it is drawn with; if the two sizes differ, the caption no longer ends at
  // the right edge.
  row.place(df::text_width(text, 13.5f));
  df::text(text, 13.5f, df::kSlate);
}

void keyed_area(float width, float max_height, std::uint32_t id, const PanelBody& body) {
  // ImGui reads a child size of zero or less as "fill the rest", so the floor of 64 px also keeps
  // a collapsed width or height from spreading over the window. EndChild is due whatever
  // BeginChild returns.
  ImGui::BeginChild(id, ImVec2(std::max(width, 64.f), std::max(max_height, 64.f)));
  if (body) body();
  ImGui::EndChild();
}

}  // namespace

const char* form_page_label(bool order_face, bool proposal) {
  // A proposal outranks the order face when both are set.
  return proposal ? "Freigabe" : order_face ? "Auftrag" : "Maße";
}

// The narrow layout comes first, so values_face has no effect there. The request flags are only
// ever raised here; the window has to clear them once it has acted.
void profile_body_title_switches(const ProfileBodyHeader& h, bool values_face, bool& show_form,
                                 bool& order_face_requested, bool& draw_profile_requested) {
  FromRight row;
  if (h.narrow) {
    page_pair(row, form_page_label(h.order_face, h.proposal), "Ansicht", show_form);
  } else if (values_face) {
    const float draw = FromRight::button_width("Profil zeichnen"),
                order = FromRight::button_width("Auftrag eingeben");
    row.place(draw + order + ImGui::GetStyle().ItemSpacing.x);
    if (!h.order_enabled) ImGui::BeginDisabled();
    // The condition is asked again with the click, so the request cannot be raised while the
    // button is disabled.
    if (look::button("Auftrag eingeben") && h.order_enabled) order_face_requested = true;
    if (!h.order_enabled) ImGui::EndDisabled();
    ImGui::SameLine();
    if (look::button("Profil zeichnen")) draw_profile_requested = true;
  } else {
    state_caption(row, h.model_state, "   ·   ");
  }
}

void model_state_label(std::uint64_t model_state) {
  df::text(
      "Modellstand " + std::to_string(model_state), 13, df::kSlate, false, ImGui::GetContentRegionAvail().x);
}

void body_link_title_switches(bool narrow, bool& show_form, bool has_result, bool order_stage,
                              std::uint64_t model_state) {
  FromRight row;
  if (narrow)
    page_pair(row, has_result ? "Prüfung" : order_stage ? "Auftrag" : "Maße", "Ansicht", show_form);
  else
    state_caption(row, model_state, " · ");
}

// Only the view's position, angles and zoom are reset; three_d and gpu_ready stay. The same
// numbers are the member defaults of WorkpieceView, so change both together.
void reset_workpiece_view(WorkpieceView& v) {
  v.offset_x = v.offset_y = 0;
  v.angles[0] = -0.57f;
  v.angles[1] = 0.73f;
  v.zoom = 1;
}

std::string workpiece_view_caption(const WorkpieceView& v, float available_width) {
  if (available_width <= 580) return {};
  // Tested before gpu_ready, so a flat view reads "Kontur" even when the GPU is ready.
  if (!v.three_d) return "Kontur";
  return v.gpu_ready ? "GPU" : "3D";
}

void workpiece_view_fit_row(WorkpieceView& v, float available_width) {
  if (look::button("Einpassen")) reset_workpiece_view(v);
  if (const std::string caption = workpiece_view_caption(v, available_width); !caption.empty()) {
    ImGui::SameLine();
    df::text(caption, 12.5f, df::kSlate);
  }
}

namespace {

// The caption's own width in a row of `width`: the row's right part keeps the grid and snap controls.
float dimension_caption_width(const DimensionCaptionState& s, float width) {
  // The larger deduction applies while the row also holds the "Maße am Punkt" button: a 600 px row
  // leaves 160 px for the caption, against 410 px in review or preview.
  if (s.point_values_mode)
    return s.review_open || s.preview_shown ? std::max(width - 190, 85.f) : std::max(width - 440, 60.f);
  return std::max(width - 225, 115.f);
}

}  // namespace

// The order of the tests is the precedence: picking a reference hides every other caption, and
// typed heights count only outside the point-values mode.
Caption profile_dimension_caption(const DimensionCaptionState& s, float width) {
  if (s.picking_reference) return {s.awaiting_edge ? "Kante antippen" : "Bezug setzen", CaptionTone::accent};
  if (s.point_values_mode) {
    // Drops the caption in rows of up to 544 px, or up to 294 px in review or preview.
    if (dimension_caption_width(s, width) <= 104) return {};
    if (s.review_open) return {"Prüfansicht", CaptionTone::ink};
    if (s.preview_shown) return {"Vorschau", CaptionTone::ink};
    return {s.mode_caption, CaptionTone::ink};
  }
  if (s.typed_heights)
    return {s.heights_read ? "Vorschau · Maße prüfen" : "Zur Vorschau beide Werte eingeben",
            CaptionTone::ink};
  return {"Neue Höhe ab Geschoss", CaptionTone::ink};
}

void profile_dimension_caption_row(const DimensionCaptionState& s, bool& point_input_open, float width) {
  if (s.point_values_mode && !s.review_open && !s.preview_shown) {
    if (s.point_input_locked) ImGui::BeginDisabled();
    if (look::button("Maße am Punkt") && !s.point_input_locked) point_input_open = !point_input_open;
    if (s.point_input_locked) ImGui::EndDisabled();
    // The flag lets the tooltip appear over the locked button too.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip(
          "X und Y, Versatz oder Länge und Winkel eingeben · MUK ab Geschoss · bestehende Körper "
          "bleiben in ihrer Lage.");
    // Runs before the caption is known; if that is empty, the cursor stays on the button's line
    // for whatever the window draws next.
    ImGui::SameLine();
  }
  const Caption c = profile_dimension_caption(s, width);
  if (c.text.empty()) return;
  // One line in the status cell, the whole text on hover.
  teile::show_status_text_cell(
      dimension_caption_width(s, width), c.text, c.tone == CaptionTone::accent ? df::kTeal : df::kInk);
}

void camera_profile_header(std::uint8_t& page, bool project_profiles, bool show_source, bool& cleared) {
  df::text("Kameraprofil", 21, df::kInk, true);
  ImGui::SameLine(0, 12);
  static constexpr const char* tabs[] = {"Messfeld", "Werte eingeben", "Projektprofile"};
  // Scales the window font so that the tabs come out at 13 px. CalcTextSize follows this scale, so
  // the tab sizes fit, and the reset to 1 after the loop keeps it from affecting later text.
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  // Without project profiles a page of 2 is left as it is, and neither tab shows as selected.
  for (std::uint8_t k = 0; k < (project_profiles ? 3 : 2); ++k) {
    if (k) ImGui::SameLine();
    if (look::selectable(tabs[k], page == k, 0, ImGui::CalcTextSize(tabs[k]))) {
      page = k;
      cleared = false;
    }
  }
  ImGui::SetWindowFontScale(1);
  if (show_source) {
    FromRight row;
    // Text and size must match camera_source_label, which draws what is measured here.
    row.place(df::text_width("Aufmaß   /   Lokal auf diesem Gerät", 12));
    camera_source_label();
  }
}

void camera_source_label() {
  df::text("Aufmaß   /   Lokal auf diesem Gerät", 12, df::kSlate);
}

// Two cells of 34 % each, then the height caption in the rest: 500 px gives 170, 170 and 160.
void storey_change_table_header(float available_width) {
  const ImVec2 cell(0.34f * available_width, 24);
  for (const char* title : {"Bisher", "Nach Übernahme"}) {
    if (title[0] == 'N') ImGui::SameLine(0, 0);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The dummy alone moves the layout; the title is painted over it from the saved position, so
    // its length cannot shift the next column.
    ImGui::Dummy(cell);
    const ImVec2 size = ImGui::CalcTextSize(title);
    ImGui::GetWindowDrawList()->AddText(
        ImVec2(at.x, at.y + (cell.y - size.y) / 2), ImGui::GetColorU32(ImGuiCol_Text), title);
  }
  ImGui::SameLine(0, 0);
  height_change_caption();
}

void height_change_caption() {
  df::text("Höhenänderung", 12, df::kSlate);
}

std::uint32_t stock_check_scroll_id(std::uint64_t record) {
  return df::scroll_id("Kontrolle des Bestands", record);
}

std::uint32_t state_keyed_scroll_id(std::uint64_t a, std::uint64_t b, std::uint8_t byte, bool first,
                                    bool second) {
  // The slashes keep number pairs apart: 1 and 23 give "1/23", 12 and 3 give "12/3". The two flags
  // become bits 0 and 1 of the number passed along, giving 0 to 3.
  const std::string key = std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(byte);
  return df::scroll_id(key, (first ? 1u : 0u) | (second ? 2u : 0u));
}

std::uint32_t keyed_scroll_id(std::uint64_t number, const std::string& first, const std::string& second) {
  // The lengths keep ("ab", "c") and ("a", "bc") apart.
  return df::scroll_id(std::to_string(first.size()) + ":" + first + "|" + second, number);
}

std::uint32_t photo_evidence_scroll_id(std::uint64_t record) {
  // The label differs from that of the stock check, so the same record has a separate key in each
  // area.
  return df::scroll_id("Fotobelege", record);
}

void stock_check_scroll_area(float width, float max_height, std::uint64_t record, const PanelBody& body) {
  keyed_area(width, max_height, stock_check_scroll_id(record), body);
}

void state_keyed_scroll_area(float width, float max_height, std::uint64_t a, std::uint64_t b,
                             std::uint8_t byte, bool first, bool second, const PanelBody& body) {
  keyed_area(width, max_height, state_keyed_scroll_id(a, b, byte, first, second), body);
}

void keyed_scroll_area(float width, float max_height, std::uint64_t number, const std::string& first,
                       const std::string& second, const PanelBody& body) {
  keyed_area(width, max_height, keyed_scroll_id(number, first, second), body);
}

void photo_evidence_scroll_area(float width, float max_height, std::uint64_t record, const PanelBody& body) {
  keyed_area(width, max_height, photo_evidence_scroll_id(record), body);
}

}  // namespace ortval::kopfzeilen
