/*
 * Draws two tool windows anew each frame and leaves their headers, rows and footers to callbacks.
 * The renovation window filters the position list once by storey and phase for its right column,
 * then goes back to the whole list for the course of the chosen object. The storey window shows
 * one of three contents: the running line while computing, the input area in mode 2, or else the
 * proposal with its rows and affected plans. State arrives by const reference, and clicks leave
 * through bool references or the callbacks.
 */
#include "ortval-plan/src/fenster/tafeln/stapel/umbau/tafel/umbau.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

namespace ortval::stapel {
namespace {

namespace pieces = stuecke;

// Shown while the storey arrangement is computed.
void storey_arrangement_running_line() {
  pieces::spinner(7);
  ImGui::SameLine();
  pieces::secondary_label("Höhen, Anschlüsse und betroffene Pläne prüfen …");
}

// Calling an empty std::function throws std::bad_function_call, so optional parts go through this
// test.
void draw(const Body& body) {
  if (body) body();
}

std::string two_decimals(double v) {
  return grundlage::text::decimal_comma(v, 2);
}

std::string_view phase_word(std::uint8_t phase) {
  switch (phase) {
    case 0:
      return "Bestand";
    case 1:
      return "Rückbau";
    case 2:
      return "Neubau";
    default:
      return "";
  }
}

std::string kind_word(std::uint8_t kind) {
  return kind < 8 ? std::string(gebaeude::kind_word(static_cast<gebaeude::Kind>(kind))) : std::string();
}

// A text in the given look whose full form the hover shows.
void text_with_hover(const look::RichText& text, const std::string& hover) {
  look::show_rich_text(text);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", hover.c_str());
}

}  // namespace

std::uint8_t shown_phase(std::uint8_t phase) {
  return phase == no_phase ? 0 : phase;
}

// The result points into `positions`, so that vector has to outlive it and must not grow or shrink
// meanwhile. Skipped positions are listed and counted in the volume here; renovation_course is
// where the flag takes effect.
CollectedPositions collect_renovation_positions(const std::vector<RenovationPosition>& positions,
                                                std::size_t storey, std::uint8_t phase) {
  CollectedPositions out;
  const std::uint8_t shown = shown_phase(phase);
  for (const RenovationPosition& p : positions) {
    if (p.storey != storey || p.phase != shown) continue;
    out.positions.push_back(&p);
    out.volume += p.volume;
  }
  return out;
}

// Stations keep the order of the list, with no sorting by phase, so a caller that wants existing
// before new has to supply them that way. An unknown key, or one whose positions are all skipped,
// gives an empty text.
std::string renovation_course(const std::vector<RenovationPosition>& positions, const std::string& key) {
  std::string out;
  for (const RenovationPosition& p : positions) {
    if (p.key != key || p.skipped) continue;
    if (!out.empty()) out += "    →    ";
    out += std::string(phase_word(p.phase)) + "   " + kind_word(p.kind) + " " + std::to_string(p.id) +
           "   (" + two_decimals(p.x) + " / " + two_decimals(p.y) + ")";
  }
  return out;
}

std::string_view renovation_hint(bool no_captured_state) {
  return no_captured_state
             ? "Halte den Bestand fest. Zeichne dann den Umbau im Grundriss und öffne diese Ansicht "
               "erneut."
             : "Wände, Türen, Fenster und Technikpunkte. Geänderte Wände gelten als Ersatz. Wähle "
               "eine Position für ihren Verlauf.";
}

void conversion_header_actions(bool& close) {
  close = look::semi_choice_button(104, "Schließen", false).clicked;
}

std::string renovation_wall_heading(double volume, std::size_t count) {
  return grundlage::text::measure_text(volume, grundlage::text::Unit::m3) + " Wand   ·   " +
         std::to_string(count) + " Positionen";
}

void show_renovation_wall_column(const CollectedPositions& collected, float column_height, std::uint8_t phase,
                                 std::size_t storey_filter,
                                 const std::function<void(const CollectedPositions&)>& position_list) {
  look::show_rich_text(
      look::semibold_ink_text(renovation_wall_heading(collected.volume, collected.positions.size()), 16));
  pieces::secondary_label("Wandachse abzüglich Öffnungen");
  stuecke::spaced_separator(6);
  // Phase 255 and phase 0 share one id, for example "umbau-positionen-0-2" on storey 2, so the
  // scroll position stays when the choice goes from none to existing.
  const std::string id =
      "umbau-positionen-" + std::to_string(shown_phase(phase)) + "-" + std::to_string(storey_filter);
  // ImGui reads a child height of 0 as the rest of the window and a negative one as a distance
  // from the bottom, so the floor of 1 matters: a column of 50 gives 50 − 66 = −16.
  if (ImGui::BeginChild(id.c_str(), ImVec2(0, std::max(column_height - 66, 1.0f))) && position_list)
    position_list(collected);
  ImGui::EndChild();
}

void show_quantity_view_columns(float width, float height, const Body& sketch, const Body& list) {
  // The 384 is the right column's 370 plus the gap of 14: a width of 1000 gives 616 + 14 + 370.
  // Below 385 the left column stays at 1 pixel and the row grows wider than `width`.
  if (ImGui::BeginChild("umbau-links", ImVec2(std::max(width - 384, 1.0f), height))) draw(sketch);
  ImGui::EndChild();
  ImGui::SameLine(0, 14);
  if (ImGui::BeginChild("umbau-rechts", ImVec2(370, height))) draw(list);
  ImGui::EndChild();
}

void renovation_columns(float width, float column_height, const RenovationState& state,
                        const CollectedPositions& collected, const RenovationBodies& bodies) {
  show_quantity_view_columns(width, column_height, bodies.left_column, [&] {
    show_renovation_wall_column(
        collected, column_height, state.phase, state.storey_filter, bodies.position_list);
  });
}

void show_renovation_window(float width, float column_height, const RenovationState& state,
                            const std::vector<RenovationPosition>& positions, bool no_captured_state,
                            const RenovationBodies& bodies) {
  ImGui::Dummy(ImVec2(width, 0));
  draw(bodies.header);
  stuecke::spaced_separator(6);
  // Collecting after the header lets a storey or phase changed by its callback take effect in the
  // same frame, provided the callback writes to the object behind `state`.
  const CollectedPositions collected =
      collect_renovation_positions(positions, state.storey_filter, state.phase);
  renovation_columns(width, column_height, state, collected, bodies);
  if (!state.selected) {
    pieces::add_hint_text(renovation_hint(no_captured_state));
  } else {
    look::RichText course = look::semibold_ink_text(renovation_course(positions, *state.selected), 13);
    course.colour = look::teal;
    ImGui::PushTextWrapPos(0);
    text_with_hover(course, *state.selected);
    ImGui::PopTextWrapPos();
  }
  stuecke::spaced_separator(6);
  ImGui::BeginGroup();
  draw(state.confirm_replace ? bodies.confirm_row : bodies.command_row);
  ImGui::EndGroup();
  if (!state.status.empty()) {
    pieces::secondary_label(state.status);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", state.status.c_str());
  }
}

// A working height of 400 gives 192 for the rows and 208 − 48 = 160 for the affected plans. At 200
// the second is 104 − 48 = 56 and rises to 70; the floor takes over below about 227.
std::pair<float, float> storey_arrangement_list_heights(float working_height) {
  return {0.48f * working_height, std::max(0.52f * working_height - 48, 70.0f)};
}

void show_storey_rows(std::size_t count, float max_height, const std::function<void(std::size_t)>& row) {
  const float row_height = ImGui::GetStyle().ItemSpacing.y + 30;
  // With a spacing of 4 a row takes 34: three rows get their 102 under a limit of 192, while ten
  // would need 340 and scroll within 192. Without rows this is 0, which is lifted to 1 below
  // because 0 would fill the rest of the window.
  const float height = std::min(max_height, row_height * static_cast<float>(count));
  if (ImGui::BeginChild("geschosszeilen", ImVec2(0, std::max(height, 1.0f)))) {
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(count), row_height);
    while (clipper.Step())
      for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
        ImGui::PushID(k);
        const float top = ImGui::GetCursorPosY();
        if (row) row(static_cast<std::size_t>(k));
        // Every row takes its full height, so the clipper's arithmetic holds whatever the row draws.
        ImGui::SetCursorPosY(top + row_height);
        ImGui::PopID();
      }
  }
  ImGui::EndChild();
}

void show_storey_arrangement_window(float screen_width, float screen_height,
                                    const StoreyArrangementState& state, bool computing, bool& cancel,
                                    const StoreyArrangementBodies& bodies) {
  const auto [width, working_height] = pieces::storey_arrangement_size(screen_width, screen_height);
  ImGui::Dummy(ImVec2(width, 0));
  draw(bodies.header);
  stuecke::spaced_separator(6);
  // Tested before the mode, so while computing neither the input nor an older proposal is drawn.
  if (computing) {
    ImGui::Dummy(ImVec2(0, 12));
    storey_arrangement_running_line();
    ImGui::Dummy(ImVec2(0, 12));
    pieces::raise(cancel, pieces::plain_choice_button("Abbrechen", 147));
    return;
  }
  if (state.mode == 2) {
    // Without an input callback the error and the commands are left out as well, not just the
    // input area.
    if (!bodies.input) return;
    bodies.input();
    if (!state.error.empty()) pieces::heading(state.error, 13, pieces::kWarning);
    stuecke::spaced_separator(6);
    draw(bodies.commands);
    return;
  }
  pieces::heading(state.status, 17, state.status_is_error ? pieces::kWarning : pieces::kAccent);
  draw(bodies.comparison);
  const auto [rows_height, affected_height] = storey_arrangement_list_heights(working_height);
  show_storey_rows(state.rows, rows_height, bodies.row);
  stuecke::spaced_separator(6);
  if (ImGui::BeginChild("geschosse-betroffen", ImVec2(0, affected_height)))
    for (const std::string& line : state.affected) pieces::secondary_label(line);
  ImGui::EndChild();
  stuecke::spaced_separator(6);
  draw(bodies.footer);
}

}  // namespace ortval::stapel
