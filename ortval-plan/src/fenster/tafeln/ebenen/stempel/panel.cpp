/*
 * Draws the storey side panel and the storey removal dialog as immediate-mode ImGui code, so the
 * layout and its decisions are worked out again each frame from the editor state. In the storey
 * tab, widgets edit a working copy of the storey inputs; a copy that differs from the house is
 * kept as pending, previewed, and reaches the document only through the apply buttons. Element
 * editing replaces that list while an element is remembered and no inputs are pending. Calls that
 * may change the house are followed by an early return, because the drawing code holds a reference
 * into the document.
 */
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/panel.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/paint.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/reference.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/removal.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/slab_rows.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::ebenen::stempel {
namespace {

using gebaeude::House;

const ImVec4 accent = look::vec4(look::teal);
const ImVec4 text_colour = look::vec4(look::text_navy);
const ImVec4 secondary = look::vec4(look::muted);
const ImVec4 error_red = look::vec4(look::warning_red);
// The storey thumbnail beside the slab column.
const ImVec2 stamp_size(112, 85);

// Gives the slab figures and the stair opening line the same decimal comma format, so 12.5 with
// two places reads "12,50".
std::string comma(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

// The font has to be pushed before the scale is set, because the scale is the wanted size divided
// by the size of the font now current: 12 points in an 18-point font gives about 0.67. A null font
// keeps the current one. The scale belongs to the current ImGui window, so the matching pop_size
// must run in that same window.
void push_size(ImFont* font, float size) {
  if (font) ImGui::PushFont(font);
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
}
// Sets the scale back to 1 and not to an earlier value, so these pairs must not be nested: text
// after an inner pair would lose the outer size. Pass the same pointer as to push_size, since it
// decides whether a font is popped.
void pop_size(ImFont* font) {
  ImGui::SetWindowFontScale(1.0f);
  if (font) ImGui::PopFont();
}

// The text goes through "%s" so that a percent sign in it is printed and not read as a format.
void secondary_text(const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, secondary);
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

// A title at 14 points on the left and a note at 12 points in the secondary colour at the right edge.
void show_heading_with_note(const std::string& title, const std::string& note) {
  push_size(plattform::gui::fonts().semi, 14);
  ImGui::TextUnformatted(title.c_str());
  pop_size(plattform::gui::fonts().semi);
  ImGui::SameLine();
  push_size(plattform::gui::fonts().small, 12);
  // Measured after push_size, because CalcTextSize uses the current font and scale.
  const float w = ImGui::CalcTextSize(note.c_str()).x;
  // The larger value wins, so a long title pushes the note along instead of being overprinted.
  // With the right edge at 300 and a note 80 wide the note starts at 220, but a title ending at
  // 240 moves it to 240.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - w));
  ImGui::TextColored(secondary, "%s", note.c_str());
  pop_size(plattform::gui::fonts().small);
}

std::string storey_name(const House& house, std::size_t n) {
  return gebaeude::datum_storey_name(house.datum, n);
}

// One 36-point row per storey, top first; returns the clicked storey.
std::optional<std::size_t> show_storey_rows(const House& house) {
  std::optional<std::size_t> clicked;
  // Five storeys take 180 points and six take 216; seven would need 252, so the list stops at 218
  // and scrolls.
  const float height = std::min(218.0f, 36.0f * static_cast<float>(house.levels.size()));
  // ImGui keeps scroll positions by child id, so with the active storey in the id the list has a
  // separate position for each active storey.
  const std::string id = "geschosse-" + std::to_string(house.active);
  ImGui::BeginChild(id.c_str(), ImVec2(0, height));
  // The rows touch: six of them fill the list without scrolling.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  ImFont* semi = plattform::gui::fonts().semi;
  // The index is unsigned, so it is tested before it is lowered: the body sees size - 1 down to 0,
  // and an empty list is skipped without wrapping round.
  for (std::size_t n = house.levels.size(); n-- > 0;) {
    const bool active = n == house.active;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::PushID(static_cast<int>(n));
    // The button only reserves the space and takes the click; the row is painted over the same
    // rectangle through the draw list. ImGui does not accept a zero width here, hence the lower
    // bound of 1.
    if (ImGui::InvisibleButton("zeile", ImVec2(std::max(width, 1.0f), 36))) clicked = n;
    // Refers to the last item submitted, so it has to be read before another item follows the
    // button.
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    const ImU32 bg = active    ? look::col32(look::pale_teal)
                     : hovered ? look::col32(look::border_grey)
                               : look::col32(look::pale_grey_blue);
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + 36), bg);
    const ImU32 ink = ImGui::GetColorU32(active ? accent : text_colour);
    for (int k = 0; k < 3; ++k) {
      const float y = at.y + 12 + 6.0f * static_cast<float>(k);
      draw->AddLine(ImVec2(at.x + 12, y), ImVec2(at.x + 26, y), ink, k == 2 ? 2.0f : 1.0f);
    }
    const ImU32 label = ImGui::GetColorU32(active ? accent : text_colour);
    // The level text is measured by a call on the font itself, so a missing semibold font is
    // replaced by the current one first.
    ImFont* font = semi ? semi : ImGui::GetFont();
    const std::string name = storey_name(house, n);
    draw->AddText(font, 14, ImVec2(at.x + 39, at.y + 10), label, name.c_str());
    const std::string level = ortval::bezug::format_level_m(ortval::bezug::storey_elevation(house, n));
    // Measured with the font and size used for drawing, so the text ends 11 points before the
    // right edge whatever its length.
    const float lw = font->CalcTextSizeA(13, FLT_MAX, 0, level.c_str()).x;
    draw->AddText(font, 13, ImVec2(at.x + width - 11 - lw, at.y + 11), label, level.c_str());
  }
  ImGui::PopStyleVar();
  ImGui::EndChild();
  return clicked;
}

}  // namespace

// The height is the difference between two storey elevations, so the top storey has none and
// yields an empty string; the same test covers an active index outside the list. The slab shown is
// the plate of the storey above, with slab and finish added in metres: 0.20 + 0.05 becomes "250
// mm".
std::string storey_height_line(const House& house) {
  const std::size_t n = house.active;
  if (n + 1 >= house.levels.size()) return {};
  const double height =
      ortval::bezug::storey_elevation(house, n + 1) - ortval::bezug::storey_elevation(house, n);
  const gebaeude::Plate& above = house.levels[n + 1].plate;
  char mm[32];
  std::snprintf(mm, sizeof mm, "%.0f", (above.slab + above.finish) * 1000.0);
  return "Geschosshöhe   " + format_clear_height(height) + "   ·   Decke mit Aufbau   " + mm + " mm";
}

// Outline and slab thickness come from the working inputs, stair opening and finish from the
// house. The absolute value makes the area independent of the direction in which the outline runs.
// An outline of 100 m² with a 4 m² opening and a 0.2 m slab gives "96,00 m²" and "19,20 m³ Beton".
// An active index outside the list counts as a finish of 0.
SlabColumn slab_column(const House& house, const StoreyInputs& working) {
  const double area = std::abs(platte::polygon_signed_area(working.outline));
  const double opening = stair_opening_area(house, house.active);
  const double finish = house.active < house.levels.size() ? house.levels[house.active].plate.finish : 0.0;
  char mm[32];
  std::snprintf(mm, sizeof mm, "%.0f", finish * 1000.0);
  return {comma(area - opening, 2) + " m²",
          comma(area * working.slab - opening * working.slab, 2) + " m³ Beton",
          std::string("Aufbau   ") + mm + " mm"};
}

void slab_contour_figures(const House& house, const StoreyInputs& working) {
  const SlabColumn column = slab_column(house, working);
  look::show_rich_text(look::semibold_ink_text(column.area, 16));
  for (const std::string* line : {&column.concrete, &column.finish})
    look::show_rich_text(look::RichText{*line, "", 12, look::muted});
}

std::string stair_opening_line(const House& house) {
  const double opening = stair_opening_area(house, house.active);
  // Written as a negation so that a NaN area also yields the empty line, as zero and negative
  // values do.
  if (!(opening > 0)) return {};
  return "Treppenöffnung   −" + comma(opening, 2) + " m² bereits abgezogen";
}

std::string junction_note(std::size_t storey) {
  return storey == 0 ? "D04   ·   Sockel" : "D05   ·   Deckenrand";
}

std::string building_model_level_text(const House& house, float row_width) {
  if (!(row_width > 212) || house.active >= house.levels.size()) return {};
  return "   /   OK FFB   " +
         ortval::bezug::format_level_m(ortval::bezug::storey_elevation(house, house.active));
}

void show_building_model_header(const House& house) {
  // Taken before anything is drawn: after SameLine only the rest of the row would be measured, and
  // the threshold in building_model_level_text is meant for the whole row.
  const float width = ImGui::GetContentRegionAvail().x;
  push_size(plattform::gui::fonts().semi, 17);
  ImGui::TextUnformatted("Gebäudemodell");
  pop_size(plattform::gui::fonts().semi);
  ImGui::SameLine();
  push_size(nullptr, 13);
  ImGui::TextColored(accent, "%s", storey_name(house, house.active).c_str());
  if (const std::string level = building_model_level_text(house, width); !level.empty()) {
    // No spacing is added because the level text brings its own leading blanks.
    ImGui::SameLine(0, 0);
    ImGui::TextColored(secondary, "%s", level.c_str());
  }
  pop_size(nullptr);
}

std::string building_summary_text(const projekt::Book& model, float width) {
  if (!model.house || !(width > 176)) return {};
  return ortval::bezug::storey_plate_count_label(*model.house, model.solids, model.cuts);
}

void show_building_summary(const projekt::Book& model) {
  const std::string text = building_summary_text(model, ImGui::GetContentRegionAvail().x);
  if (text.empty()) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  // One 12-point line plus the window padding above and below, so the frame fits the text closely.
  const ImVec2 size(ImGui::GetContentRegionAvail().x, 12 + 2 * style.WindowPadding.y);
  if (ImGui::BeginChild("##gebaeudezahlen", size, true, ImGuiWindowFlags_NoScrollbar)) {
    push_size(plattform::gui::fonts().small, 12);
    ImGui::TextColored(secondary, "%s", text.c_str());
    pop_size(plattform::gui::fonts().small);
  }
  // EndChild is due even when BeginChild returns false, unlike the tab and popup calls further
  // down, which are closed only after a true result.
  ImGui::EndChild();
}

// The comparison is by value against the remembered copy, so an element edited back to its old
// values counts as unchanged again and the way back opens up.
bool element_edit_changed(const gebaeude::Items& working, const gebaeude::Item& remembered) {
  auto it = std::find_if(
      working.begin(), working.end(), [&](const gebaeude::Item& i) { return i.id == remembered.id; });
  return it == working.end() || !(*it == remembered);
}

bool show_element_edit_header(app::EditorState& state, bool changed) {
  ImGui::BeginDisabled(changed);
  const bool back = look::button("‹ Geschosse");
  ImGui::EndDisabled();
  // A disabled item normally reports no hover, and the hint is needed just when the button is
  // disabled, so the flag asks for hover all the same.
  if (changed && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Änderung zuerst anwenden oder zurücksetzen.");
  ImGui::SameLine();
  const std::size_t active = projekt::active_storey(state.document.model);
  ImGui::TextColored(secondary, "%s", gebaeude::storey_label(state.document.model, active).c_str());
  if (back && !changed) studio::reset_plan_interaction(state.project_view);
  return back && !changed;
}

// The changed state is determined once, before the palette runs, so the back button and the plan
// button follow the same answer within a frame. After a step back nothing more is drawn, because
// the plan's tool state has just been reset.
ElementEditRequests show_element_edit_form(app::EditorState& state, const gebaeude::Item& remembered,
                                           const std::function<void()>& palette) {
  ElementEditRequests out;
  const bool changed = element_edit_changed(state.document.items, remembered);
  out.back = show_element_edit_header(state, changed);
  if (out.back) return out;
  ImGui::Dummy(ImVec2(0, 8));
  // An empty std::function throws when called, and show_storey_panel passes one by default.
  if (palette) palette();
  ImGui::Separator();
  secondary_text("Die Maße gelten für Grundriss, Schnitt und 3D.");
  ImGui::BeginDisabled(changed);
  out.edit_in_plan = look::button("Im Grundriss bearbeiten") && !changed;
  ImGui::EndDisabled();
  return out;
}

// Reacts to a change of the selection and not to the selection itself. While the same element
// stays selected, leaving the form therefore does not reopen it on the next frame.
void follow_element_pick(app::EditorState& state) {
  app::ElementEdit& edit = state.project_view.element_edit;
  const std::optional<std::uint32_t> pick = state.project_view.selection.item;
  if (pick == edit.pick) return;
  // Recorded even when it is empty: after the sequence 7, none, 7 the second 7 counts as a new
  // pick and element 7 is remembered afresh. Clearing the selection alone leaves a running edit as
  // it is.
  edit.pick = pick;
  if (!pick) return;
  auto it = std::find_if(state.document.items.begin(),
                         state.document.items.end(),
                         [&](const gebaeude::Item& i) { return i.id == *pick; });
  if (it == state.document.items.end()) return;
  edit.on = true;
  edit.remembered = *it;
}

// Handles one user action at a time: a click that may switch, change or remove something ends the
// function at once, and the next frame draws from the new state. The returned request is filled
// only by the element-editing form; storey actions are carried out directly on the state.
StoreyPanelRequests show_storey_panel(app::EditorState& state, const app::WindowCalls& calls,
                                      const std::function<void()>& palette) {
  StoreyPanelRequests out;
  if (!state.document.model.house) return out;
  follow_element_pick(state);
  // Pending storey inputs take precedence, so an element picked meanwhile is remembered but its
  // form waits until the inputs are applied or reset.
  if (state.project_view.element_edit.on && state.project_view.element_edit.remembered &&
      !state.project_view.pending_storey_inputs) {
    // A copy: the palette may change the state the remembered element lives in.
    const gebaeude::Item remembered = *state.project_view.element_edit.remembered;
    const ElementEditRequests asked = show_element_edit_form(state, remembered, palette);
    if (asked.back) {
      state.project_view.element_edit.on = false;
      state.project_view.element_edit.remembered.reset();
    }
    if (asked.edit_in_plan) out.search_element = remembered.id;
    return out;
  }
  const House& house = *state.document.model.house;
  const std::size_t active = house.active;

  show_heading_with_note("Geschosse", "OK Fertigfußboden");
  show_storey_picker(state, calls);
  // The picker may have switched the storey. `house` is a reference into the document and `active`
  // a copy from before the call, so drawing on could mix the two storeys.
  if (!state.document.model.house || state.document.model.house->active != active) return out;
  if (look::button("Geschosse anordnen …")) {
    state.project_view.dialogs.storey_arrangement_open = true;
    return out;
  }

  push_size(plattform::gui::fonts().semi, 12);
  {
    // A row 25 points high placed by hand: the text is set in by 12 and 5 points, then the cursor
    // returns to the left edge below the row. The level keeps the 11-point right margin of the
    // storey rows.
    const ImVec2 at = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(at.x + 12, at.y + 5));
    ImGui::TextColored(secondary, "Dachplatte");
    const std::string top = ortval::bezug::format_level_m(ortval::bezug::roof_top_level(house));
    ImGui::SameLine();
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - 11 - ImGui::CalcTextSize(top.c_str()).x);
    ImGui::TextColored(secondary, "%s", top.c_str());
    ImGui::SetCursorPos(ImVec2(at.x, at.y + 25));
  }
  pop_size(plattform::gui::fonts().semi);

  // A click on the storey that is already active is ignored, so the rest of the panel is still
  // drawn.
  if (auto clicked = show_storey_rows(house); clicked && *clicked != active) {
    app::set_active_storey(state, calls, *clicked);
    return out;
  }
  // Offered only with at least two storeys, so the last one cannot be removed from here.
  if (house.levels.size() > 1 && look::small_button("Oberstes Geschoss löschen …")) {
    open_storey_removal(state, calls);
    return out;
  }
  if (auto removed = last_removed_storey_label(state)) {
    // Joins the row of the delete button only if that button was drawn; otherwise it would land
    // beside the item before it.
    if (house.levels.size() > 1) ImGui::SameLine();
    if (look::small_button((*removed + " wiederherstellen").c_str())) {
      restore_removed_storey(state, calls);
      return out;
    }
  }
  ImGui::Dummy(ImVec2(0, 4));
  ImGui::Separator();

  // The sections below write into `working`, a copy of the pending inputs or, without any, of the
  // house's own values. Nothing reaches the document until apply_storey_change.
  const StoreyInputs baseline = inputs_from_house(house);
  StoreyInputs working = state.project_view.pending_storey_inputs.value_or(baseline);
  const std::string name = storey_name(house, active);
  show_height_reference_section(working, house);

  show_heading_with_note(name + "   /   Höhen", "Wände bis UK Decke");
  show_slab_height_rows(working, active);
  show_clear_height_steps(working, active, house.levels.size());

  // Pending is decided by comparison and not by the sections' return values. Whoever types the old
  // values back in therefore drops the pending inputs, and the apply buttons disappear with them.
  if (working == baseline) {
    state.project_view.pending_storey_inputs.reset();
    if (std::string line = storey_height_line(house); !line.empty()) secondary_text(line);
  } else {
    state.project_view.pending_storey_inputs = working;
    // Worked out again in each frame with pending inputs, so the listed consequences or the error
    // always belong to the values on screen. Without a valid change there are no apply buttons,
    // only the reset.
    auto change = apply_storey_inputs(state.document.items, state.document.model, working);
    if (!change) {
      push_size(nullptr, 13);
      ImGui::PushStyleColor(ImGuiCol_Text, error_red);
      ImGui::TextWrapped("%s", change.error().text.c_str());
      ImGui::PopStyleColor();
      pop_size(nullptr);
    } else {
      push_size(nullptr, 13);
      ImGui::TextColored(accent, "Folgeänderungen");
      pop_size(nullptr);
      for (const std::string& line : change->lines) secondary_text(line);
      const SlabRowRequests asked = show_apply_buttons();
      if (asked.apply_requested || asked.apply_with_variant_requested) {
        // The change is moved from here and the document may be different afterwards, so neither
        // `change` nor `house` may be used past this point.
        apply_storey_change(state, std::move(*change), asked.apply_with_variant_requested);
        return out;
      }
    }
    if (look::button("Eingaben zurücksetzen")) {
      state.project_view.pending_storey_inputs.reset();
      return out;
    }
  }

  ImGui::Dummy(ImVec2(0, 3));
  ImGui::Separator();
  show_heading_with_note(slab_heading(active), corner_count_text(working.outline.size()));
  {
    // The stamp takes the available width, so a child of fixed size limits it to 112 points. The
    // two groups each count as one item, which lets SameLine put all three figures beside the
    // stamp.
    ImGui::BeginGroup();
    ImGui::BeginChild("stempel", stamp_size, false, ImGuiWindowFlags_NoScrollbar);
    ebenen::stempel::outline_stamp_preview(working.outline, state.document.items, house);
    ImGui::EndChild();
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::BeginGroup();
    slab_contour_figures(house, working);
    ImGui::EndGroup();
  }
  if (std::string line = stair_opening_line(house); !line.empty()) secondary_text(line);

  // The section keys itself by "Kontur" and the storey and opens by default.
  SlabRowRequests outline = show_outline_body(working, active, house.levels.size());
  if (outline.outline_from_walls_requested) {
    // Success is treated as an outline edit and stored as pending below; a failure only raises the
    // notice.
    if (auto built = outline_from_walls(working, state.document.items); !built)
      app::show_status_notice(state, built.error().text, 1);
    else
      outline.outline_changed = true;
  }
  // Pending from now on, so the next frame, asked for here, previews the consequences of the new outline.
  if (outline.outline_changed) {
    state.project_view.pending_storey_inputs = working;
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  }

  ImGui::Separator();
  show_heading_with_note("Anschluss", junction_note(active));
  const bool has_wall = std::any_of(state.document.items.begin(),
                                    state.document.items.end(),
                                    [](const gebaeude::Item& it) { return it.kind == gebaeude::Kind::wall; });
  if (!has_wall) {
    secondary_text("Zeichne eine Außenwand für die Detailansicht.");
  } else {
    secondary_text("Eine Änderung am Bodenaufbau gilt für die ganze Platte.");
    if (look::semi_choice_button(0, "Aufbau von Hand bearbeiten", false).clicked)
      edit_slab_edge_by_hand(state, calls);
  }
  return out;
}

// The timing starts before the header, so the booked time covers the whole tab and not just the 3D
// view.
void show_view_tab(app::EditorState& state, const std::function<void(const app::Rect&)>& side_view) {
  if (!state.document.model.house) return;
  const auto started = std::chrono::steady_clock::now();
  show_building_model_header(*state.document.model.house);
  show_building_summary(state.document.model);
  const ImVec2 at = ImGui::GetCursorScreenPos(), room = ImGui::GetContentRegionAvail();
  app::Rect region;
  region.min_x = at.x;
  region.min_y = at.y;
  // A negative remainder is taken as zero, so the maximum never falls below the minimum and a tab
  // without room gives an empty region.
  region.max_x = at.x + std::max(room.x, 0.0f);
  region.max_y = at.y + std::max(room.y, 0.0f);
  state.view.view_tab_region = region;
  if (side_view) {
    // The side view shows the active storey alone; the plan field's own choice stays as it was.
    const bool single = state.view.view3d.single_storey;
    state.view.view3d.single_storey = true;
    side_view(region);
    state.view.view3d.single_storey = single;
  }
  state.view.frame_timing.insert_or_assign(
      "Ansicht",
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

// ImGui returns true only for the chosen tab, so just that tab's body runs. While "Ansicht" is
// open, show_storey_panel is not called and a new element pick is taken up when the storey tab is
// drawn again.
StoreyPanelRequests show_storey_side_panel(app::EditorState& state, const app::WindowCalls& calls,
                                           const std::function<void()>& palette,
                                           const std::function<void(const app::Rect&)>& side_view) {
  StoreyPanelRequests out;
  if (!state.document.model.house) return out;
  if (ImGui::BeginTabBar("##seitenreiter")) {
    if (ImGui::BeginTabItem("Geschosse")) {
      const std::string scroll_id = "##geschoss-" + std::to_string(state.document.model.house->active);
      if (ImGui::BeginChild(scroll_id.c_str())) out = show_storey_panel(state, calls, palette);
      ImGui::EndChild();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Ansicht")) {
      show_view_tab(state, side_view);
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  return out;
}

void show_storey_picker(app::EditorState& state, const app::WindowCalls& calls) {
  if (!state.document.model.house) {
    if (look::button("Gebäude anlegen")) storey_picker_create_building(state, calls);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Platten aus geschlossenen Außenwandachsen ableiten");
    return;
  }
  // The choice is applied after the combo is closed, so the house does not change while its pick
  // list is being drawn.
  std::optional<std::size_t> chosen;
  ImGui::SetNextItemWidth(82);
  if (look::begin_combo("##geschosswahl", storey_picker_caption(state.document).c_str())) {
    for (const auto& entry : gebaeude::storey_pick_list(*state.document.model.house)) {
      // Text after "##" counts towards the ImGui id but is not shown, so two storeys of the same
      // name remain separate entries: "OG##2" reads "OG".
      const std::string label = entry.text + "##" + std::to_string(entry.value);
      if (look::selectable(label.c_str(), entry.value == state.document.model.house->active))
        chosen = entry.value;
    }
    ImGui::EndCombo();
  }
  if (chosen) storey_picker_choose(state, calls, *chosen);
}

// The dialog is open exactly while its slot in the state holds a value. The slot is tested after
// the refresh, so one emptied there draws nothing. The button only reports what was clicked; the
// state changes at the end.
void show_storey_removal_window(app::EditorState& state, const app::WindowCalls& calls) {
  refresh_storey_removal(state, calls);
  auto& slot = state.project_view.dialogs.storey_removal;
  if (!slot) return;
  // With "###" only the part behind it forms the id, so the visible wording can change without
  // ImGui taking it for another window.
  const char* title = "Geschoss löschen###oberstes_geschoss_entfernen";
  rahmen::open_modal_in_turn(title);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Centred only when it appears, through the pivot of one half, so a later position is not
  // overridden.
  ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(
      ImVec2(slot->width > 0 ? slot->width + 32 : removal_dialog_width(display.x) + 32, 0));
  RemovalButton clicked = RemovalButton::none;
  if (ImGui::BeginPopupModal(
          title, nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar)) {
    ImGui::PushID(static_cast<int>(slot->storey));
    clicked = show_storey_removal_dialog(
        state.document.model, state.document.items, slot->storey, slot->plan, slot->message, slot->width);
    ImGui::PopID();
    // Checked after the dialog has been drawn, so Escape wins over a button clicked in the same
    // frame and nothing is removed.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) clicked = RemovalButton::cancel;
    if (clicked != RemovalButton::none) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  // Both outcomes wait until the popup is finished, because resetting the slot destroys the values
  // the dialog was drawn from.
  if (clicked == RemovalButton::cancel) slot.reset();
  if (clicked == RemovalButton::remove) (void)confirm_storey_removal(state, calls);
}

}  // namespace ortval::ebenen::stempel
