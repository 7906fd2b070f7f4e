/*
 * Draws button rows, captions and list-and-detail splits into the owner's ImGui window, once per
 * frame. No state is kept here between frames: values come in as parameters, and clicks go back
 * through references or return values. The list-and-detail functions first work out a
 * ListDetailPlan from widths alone, then hand it to show_list_detail, which opens the child
 * windows and runs the owner's callbacks. An empty callback just leaves out its part.
 */
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::netz {

namespace {

// The disabled scope greys the button, and the final test on `enabled` keeps a click from getting
// through whatever the button itself reports.
bool enabled_button(const char* label, bool enabled, float width) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label, ImVec2(width, 0));
  ImGui::EndDisabled();
  return clicked && enabled;
}

// Refers to the item submitted last, so it has to follow its widget directly, before SameLine and
// the next one.
void hover_text(const char* text) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// The detail beside the list at most `cap` wide.
ListDetailPlan capped_detail(ListDetailPlan plan, float cap) {
  // The cap applies only with both parts on screen. A detail shown alone in a narrow layout keeps
  // the whole width.
  if (plan.detail && plan.list) plan.detail_width = std::min(plan.detail_width, cap);
  return plan;
}

}  // namespace

bool fixed_width_button(float width, const std::string& text, bool enabled, bool selected) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::semi_choice_button(width, text, selected).clicked;
  ImGui::EndDisabled();
  return clicked && enabled;
}

std::string grid_snap_label(double grid) {
  // Written as a negation so that NaN counts as no raster too, along with zero and negative
  // values. The grid is in metres: 0.25 gives "Raster  25 cm", rounded to whole centimetres.
  if (!(grid > 0)) return "Kein Raster";
  char buf[48];
  std::snprintf(buf, sizeof buf, "Raster  %.0f cm", grid * 100);
  return buf;
}

void show_grid_snap_row(double& grid, bool& orthogonal, bool& snap,
                        const std::function<void(double&)>& raster_list) {
  ImGui::SetNextItemWidth(110);
  // The label is built before the list runs, so a raster picked in `raster_list`, which changes
  // `grid` in place, shows on the closed combo from the next frame. EndCombo belongs only to a
  // combo that opened.
  if (look::begin_combo("##raster", grid_snap_label(grid).c_str())) {
    if (raster_list) raster_list(grid);
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  // The button draws the flag as it stood before the click; the flip here shows a frame later.
  if (look::tool_button(96, 32, "", "Orthogonal", orthogonal, false).clicked) orthogonal = !orthogonal;
  hover_text("F8 oder Umschalt");
  ImGui::SameLine();
  if (look::tool_button(56, 32, "", "Fang", snap, false).clicked) snap = !snap;
  hover_text("Alt setzt den Fang kurz aus");
}

void show_progress_animation() {
  // The position is read before Dummy moves the cursor on. Drawing through the draw list takes no
  // layout space, so the Dummy reserves the 16 × 16 square.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float r = 7;
  ImGui::Dummy(ImVec2(2 * r + 2, 2 * r + 2));
  // Six radians per second make one turn in about 1.05 s. The wrap at 2π is done in double, before
  // narrowing, so the angle stays precise after a long running time.
  const float start = static_cast<float>(std::fmod(ImGui::GetTime() * 6.0, 2 * std::numbers::pi));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The arc spans 4.5 of 6.28 radians, which leaves a gap that makes the turning visible. The
  // extra point around the radius gives room for half of the 2-point stroke.
  draw->PathArcTo(ImVec2(at.x + r + 1, at.y + r + 1), r, start, start + 4.5f, 24);
  draw->PathStroke(im_colour(selection_colour), 0, 2.0f);
}

void show_open_cancel_row(const std::string& project, bool& cancel, const std::function<void()>& progress) {
  // With 1000 points available the button gets 732. Below 368 it stays at 100, and the rest of the
  // row has less than its 268.
  const float width = std::max(ImGui::GetContentRegionAvail().x - 268, 100.0f);
  // Only ever set to true here; clearing `cancel` is up to the owner.
  if (look::button("Öffnen abbrechen", ImVec2(width, 36))) cancel = true;
  // One row: the 268 points beside the button hold the name and the running mark, 16 points after it,
  // both centred on the button's height.
  ImGui::SameLine(0, 16);
  // The group makes name and mark one item, so the SameLine before `progress` continues to the
  // right of both.
  ImGui::BeginGroup();
  // Without vertical spacing the name starts exactly 10 points down, (36 − 16) / 2; the normal
  // spacing would push it below the centre.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  ImGui::Dummy(ImVec2(0, (36 - 16) / 2.0f));
  ImGui::PopStyleVar();
  // The name keeps to one line, cut with "…" where it would push the running mark out of the row.
  const float name_width =
      std::max(ImGui::GetContentRegionAvail().x - 16 - ImGui::GetStyle().ItemSpacing.x, 1.0f);
  // Of the 252 points left after the gap, an item spacing of 8 and the 16-point mark leave 228 for
  // the name.
  rahmen::one_line_text(project, 16, rahmen::kInk, name_width, true);
  ImGui::SameLine();
  show_progress_animation();
  ImGui::EndGroup();
  if (progress) {
    ImGui::SameLine();
    progress();
  }
}

std::optional<float> preview_height(float height) {
  // NaN fails this test as well and gives no preview. From 376 on, the subtraction yields 90,
  // raised to 100; a height of 400 gives 114, and from 500 on it stays at 214.
  if (!(height >= 376)) return std::nullopt;
  return std::clamp(height - 286, 100.0f, 214.0f);
}

void show_preview_and_detail(float min_width, float min_height, const std::function<void(float)>& preview,
                             const std::function<void(bool)>& detail) {
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // The minimum counts before the preview is decided: with `min_height` at 376 or more the preview
  // appears even in a lower area.
  const float width = std::max(avail.x, min_width), height = std::max(avail.y, min_height);
  ImGui::BeginGroup();
  // An item of zero height that holds the group at the full width even if the callbacks draw
  // something narrower.
  ImGui::Dummy(ImVec2(width, 0));
  if (auto h = preview_height(height); h && preview) preview(*h);
  if (detail) detail(width > 522);
  ImGui::EndGroup();
  // After EndGroup the last item is the whole group, so this is the height that preview and detail
  // really took. The Dummy below fills up what is missing to the minimum.
  const float used = ImGui::GetItemRectSize().y;
  if (used < min_height) ImGui::Dummy(ImVec2(width, min_height - used));
}

netze::SectionLine reversed_section_line(const std::optional<netze::SectionLine>& drawn,
                                         const std::optional<netze::SectionLine>& current,
                                         const gebaeude::Items& working) {
  // The cut stays where it is; only the order of its ends changes, and with it the viewing
  // direction.
  const netze::SectionLine line = netze::current_section_line(drawn, current, working);
  return {line.second, line.first};
}

SectionStripRequest show_section_line_strip(bool& drawing, std::optional<netze::SectionLine>& pending,
                                            const std::optional<netze::SectionLine>& current,
                                            const gebaeude::Items& working, float width,
                                            const std::function<void()>& content,
                                            const std::function<void()>& storey_popup) {
  SectionStripRequest request;
  // The tight spacing holds for the strip, `storey_popup` included. It is popped before `content`
  // runs, so the owner's content gets its usual spacing back.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5, 5));
  stuecke::heading("A–A", 16, look::teal);
  if (storey_popup) storey_popup();
  ImGui::SameLine(0, 5 + 8);
  if (look::tool_button(135, 32, "line", "Linie zeichnen", drawing, false).clicked) {
    // The pending input is dropped on switching off as well as on, so a half-set line never
    // carries over into the next drawing.
    drawing = !drawing;
    pending.reset();
  }
  hover_text("Zwei Punkte im Grundriss setzen");
  ImGui::SameLine();
  // The presets are computed from the items alone and ignore both the pending and the current
  // line; the flag selects the vertical one.
  if (look::button("Quer", ImVec2(66, 32))) request.place = netze::default_section_line(working, false);
  hover_text("Waagerecht durch die Mitte");
  ImGui::SameLine();
  if (look::button("Längs", ImVec2(66, 32))) request.place = netze::default_section_line(working, true);
  hover_text("Senkrecht durch die Mitte");
  ImGui::SameLine();
  if (look::button("Blick umkehren", ImVec2(134, 32)))
    request.place = reversed_section_line(pending, current, working);
  // At 666 or less the export button is left out, and `save_sheet` then stays false.
  if (width > 666) {
    ImGui::SameLine();
    if (look::tool_button(118, 32, "export", "Schnittblatt", false, false).clicked) request.save_sheet = true;
    hover_text("SVG mit zugehörigen Details speichern");
  }
  // The running mark belongs to the owner's content (its work in progress); without content nothing runs.
  if (content) {
    ImGui::SameLine();
    show_progress_animation();
  }
  ImGui::PopStyleVar();
  if (content) content();
  return request;
}

void show_start_actions(StartAction& pending) {
  // The 8 points taken off are the gap between the buttons: 408 available give two of 200.
  const float w = (ImGui::GetContentRegionAvail().x - 8) / 2;
  // `pending` is written only on a click, so an action set earlier stands until the owner takes
  // it.
  if (look::tool_button(w, 35, "open", "Datei öffnen …", false, false).clicked)
    pending = StartAction::open_file;
  ImGui::SameLine(0, 8);
  if (look::tool_button(w, 35, "", "Befehl suchen    Strg+K", false, false).clicked)
    pending = StartAction::command_search;
}

bool show_insert_route_button(bool route_complete) {
  return enabled_button("Weg einfügen", route_complete, 144);
}

// Both labels are string literals, so the returned view stays valid without an owner.
std::string_view apply_remove_label(bool remove) {
  return remove ? "Entfernen" : "Übernehmen";
}

// `clicked` is overwritten in every call, so the owner has to read it in the same frame.
void show_apply_remove_button(bool enabled, bool remove, bool& clicked, float width) {
  // One id for both labels, so a press that started on "Übernehmen" ends on "Entfernen".
  clicked = fixed_width_button(width > 0 ? width : ImGui::GetContentRegionAvail().x,
                               std::string(apply_remove_label(remove)) + "###apply_remove",
                               enabled,
                               true);
}

// Both flags are set anew in every call and are false while nothing is pending.
void show_apply_discard_bar(bool pending, bool& apply, bool& discard) {
  apply = fixed_width_button(118, "Übernehmen", pending, true);
  ImGui::SameLine();
  discard = fixed_width_button(102, "Verwerfen", pending, false);
  ImGui::SameLine();
  // Measured after SameLine, so this is the rest of the button row. Without the text, NewLine ends
  // the row; otherwise the owner's next item would land beside "Verwerfen".
  if (ImGui::GetContentRegionAvail().x > 109)
    sized_text(pending ? "Vorschau" : "Modellstand",
               12,
               pending ? look::rgb_hex(look::air_orange) : secondary_colour);
  else
    ImGui::NewLine();
}

void show_status_caption(const std::string& caption, bool problem) {
  ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
  sized_text(caption, 13, problem ? look::rgb_hex(look::discard_brown) : selection_colour);
  ImGui::PopItemWidth();
}

void show_full_width_content(const std::function<void()>& content) {
  ImGui::BeginGroup();
  // The item width is a default for widgets in `content` that set none themselves. Push and pop
  // stay paired even when `content` is empty.
  ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
  if (content) content();
  ImGui::PopItemWidth();
  ImGui::EndGroup();
}

// `detail_open` matters only when narrow. For a list of 300 in 1000 available, the wide plan gives
// the detail 700; a list wider than the area leaves it 0, not a negative width.
ListDetailPlan plan_list_detail(bool narrow, bool detail_open, float list_width, float available) {
  if (narrow && detail_open) return {false, 0, true, available};
  if (narrow) return {true, list_width, false, 0};
  return {true, list_width, true, std::max(available - list_width, 0.0f)};
}

float scan_evidence_list_width(bool narrow, float total, float detail) {
  return narrow ? total : total - detail - 15;
}

float photo_list_width(bool narrow, float total, float detail) {
  return narrow ? total : total - detail - 14;
}

// Here the detail's share comes first: 1000 available give it 360 and the list 640. The lower
// bound of 345 holds below about 958 available, the upper one of 409 above about 1136.
float scan_review_list_width(bool narrow, float total, float available) {
  return narrow ? total : available - std::clamp(0.36f * available, 345.0f, 409.0f);
}

void show_list_detail(const ListDetailPlan& plan, float row_height, const std::function<void()>& list,
                      const std::function<void()>& detail) {
  // EndChild is called whatever BeginChild returns, as ImGui requires; only the callback depends
  // on the result. The floor of 1 matters because ImGui reads a size of 0 as the remaining space
  // and a negative one as a distance from the edge.
  if (plan.list) {
    if (ImGui::BeginChild("list_detail.list", ImVec2(std::max(plan.list_width, 1.0f), row_height), false) &&
        list)
      list();
    ImGui::EndChild();
    if (plan.detail) ImGui::SameLine();
  }
  if (plan.detail) {
    // Beside the list the item spacing is gone already: the detail ends at the area's edge.
    const float width = std::min(plan.detail_width, ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginChild("list_detail.detail", ImVec2(std::max(width, 1.0f), row_height), false) && detail)
      detail();
    ImGui::EndChild();
  }
}

void show_consequence_list_detail(bool narrow, bool detail_open, float list_width, float row_height,
                                  const ListDetailContent& list, const ListDetailContent& detail) {
  show_list_detail(plan_list_detail(narrow, detail_open, list_width, ImGui::GetContentRegionAvail().x),
                   row_height,
                   list,
                   detail);
}

void show_evidence_list_detail(bool narrow, bool detail_open, float list_width, float row_height,
                               const ListDetailContent& list, const ListDetailContent& detail) {
  show_consequence_list_detail(narrow, detail_open, list_width, row_height, list, detail);
}

void show_check_list_detail(bool narrow, bool detail_open, float list_width, float row_height,
                            const ListDetailContent& list, const ListDetailContent& detail) {
  show_consequence_list_detail(narrow, detail_open, list_width, row_height, list, detail);
}

// For a total and an available width of 1000 and a detail of 345, the list gets 640. The plan
// leaves 360 for the detail, and the cap brings it back to 345.
void show_scan_evidence_list_detail(bool narrow, bool detail_open, float total_width, float detail_width,
                                    float row_height, const ListDetailContent& list,
                                    const ListDetailContent& detail) {
  const float available = ImGui::GetContentRegionAvail().x;
  const ListDetailPlan plan = plan_list_detail(
      narrow, detail_open, scan_evidence_list_width(narrow, total_width, detail_width), available);
  show_list_detail(capped_detail(plan, detail_width), row_height, list, detail);
}

void show_photo_list_detail(bool narrow, bool detail_open, float total_width, float detail_width,
                            float row_height, const ListDetailContent& list,
                            const ListDetailContent& detail) {
  const float available = ImGui::GetContentRegionAvail().x;
  const ListDetailPlan plan =
      plan_list_detail(narrow, detail_open, photo_list_width(narrow, total_width, detail_width), available);
  show_list_detail(capped_detail(plan, detail_width), row_height, list, detail);
}

void show_scan_list_detail(bool narrow, bool detail_open, float total_width, float row_height,
                           const ListDetailContent& select_current, const ListDetailContent& list,
                           const ListDetailContent& detail) {
  // Runs before the width is measured and before either part is drawn, so list and detail show the
  // same record in this frame.
  if (select_current) select_current();
  const float available = ImGui::GetContentRegionAvail().x;
  show_list_detail(
      plan_list_detail(
          narrow, detail_open, scan_review_list_width(narrow, total_width, available), available),
      row_height,
      list,
      detail);
}

}  // namespace ortval::netz
