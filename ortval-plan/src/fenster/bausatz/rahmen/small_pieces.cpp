/*
 * Draws small self-contained pieces of panels and windows: zoom buttons, hints, list rows,
 * optional values, framed texts and window heads. Most pair a function that builds a text or picks
 * a value with one that draws it. Input goes straight into references the caller passes or comes
 * back as a flag, and nothing is kept here between frames apart from the group widths that
 * `right_aligned_group` stores. Pieces that place content freely return the cursor to their start
 * and claim their area with an empty item.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/journal_identity.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

namespace ortval::rahmen {

namespace {

// A null `hover` means no tooltip. The hover test refers to the button because nothing is drawn in
// between.
bool hover_tool_button(float w, float h, std::string_view icon, const char* hover) {
  const bool clicked = look::tool_button(w, h, icon, {}, false, false).clicked;
  if (hover && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", hover);
  return clicked;
}

}  // namespace

float zoom_in(float zoom) {
  // Steps in and out undo each other except at the limits: 8 goes in to 9 instead of 10, and from
  // there out to 7.2.
  return std::min(zoom * 1.25f, 9.0f);
}
float zoom_out(float zoom) {
  return std::max(zoom / 1.25f, 0.7f);
}

std::string zoom_percent_text(float zoom) {
  char buf[32];
  // 1.25 reads "125 %"; the doubled sign prints one percent sign.
  std::snprintf(buf, sizeof buf, "%.0f %%", 100.0 * zoom);
  return buf;
}

void section_zoom_controls(float& zoom, std::array<float, 2>& pan) {
  if (hover_tool_button(30, 30, "fit", "Einpassen   Pos1")) {
    // Only fitting resets the pan; the plus and minus buttons leave it alone.
    zoom = 1.0f;
    pan = {0, 0};
  }
  ImGui::SameLine();
  if (hover_tool_button(30, 30, "plus", nullptr)) zoom = zoom_in(zoom);
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  // Drawn between the two buttons, so a click on plus shows in this figure at once and a click on
  // minus in the next frame.
  text(zoom_percent_text(zoom), 12, kSlate);
  ImGui::SameLine();
  if (hover_tool_button(30, 30, "minus", nullptr)) zoom = zoom_out(zoom);
}

void window_detail_hint() {
  text("Punkt am Fenster ziehen   ·   Nummer öffnet Detail", 12, kSlate);
}

void selection_count_label(std::size_t selected) {
  text(std::to_string(selected), 16, kTeal, true);
}

void workpiece_section_area_label(std::optional<double> cut_area_m2, bool section_shown) {
  // Without an area nothing is drawn and the label takes no space.
  if (!cut_area_m2) return;
  text("Schnitt  " + profilbau::format_square_metres(*cut_area_m2),
       13.5f,
       section_shown ? look::rgb_as<Ink>(look::active_brown) : kSlate,
       true);
}

std::string_view item_kind_name(std::uint8_t kind) {
  // The range is checked before the cast, so `kind_word` only gets kinds from 0 to 7; higher
  // numbers give an empty name.
  return kind < 8 ? gebaeude::kind_word(gebaeude::Kind(kind)) : std::string_view{};
}

void proposal_change_line(std::uint8_t kind, std::string_view status, Rgb8 colour,
                          std::string_view description) {
  // Brings the two lines within 2 points of each other and keeps the horizontal spacing. It has to
  // be popped after the second line, or it would go on into the caller's layout.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2));
  text(std::string(status) + " · " + std::string(item_kind_name(kind)),
       12,
       {colour.r, colour.g, colour.b},
       true);
  text(description, 12, kSlate);
  ImGui::PopStyleVar();
}

// Only rows in view are drawn, so `room_row` must not count on being called for every index or on
// any work done for earlier rows.
void room_list_rows_pane(std::size_t rows, float row_height,
                         const std::function<void(std::size_t row)>& room_row) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2));
  ImGuiListClipper clipper;
  // The clipper reckons positions from this pitch, so it must equal the step taken at the end of
  // each row: at a height of 24, row 100 starts 2600 points down.
  clipper.Begin(static_cast<int>(rows), row_height + 2);
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      ImGui::PushID(i);
      const float y = ImGui::GetCursorPosY();
      ImGui::BeginGroup();
      if (room_row) room_row(static_cast<std::size_t>(i));
      ImGui::EndGroup();
      // Sets the next row's start whatever the callback drew. A lower row leaves a gap and a
      // taller one runs into the next, but the pitch holds.
      ImGui::SetCursorPosY(y + row_height + 2);
      ImGui::PopID();
    }
  ImGui::PopStyleVar();
}

void axis_range_row_end(const Body& axis_fields) {
  // The group joins the line of the item before it, so an item of that row has to be drawn first.
  right_aligned_group("Achsfelder", axis_fields);
}
void profile_body_row_end(const Body& row_content) {
  right_aligned_group("Profilkörperzeile", row_content);
}

std::string project_open_progress_text(std::optional<std::uint64_t> revision, std::uint64_t objects) {
  // Until the revision is known the object count is not shown, whatever it is.
  if (!revision) return "Projektstand ermitteln …";
  return "Revision " + std::to_string(*revision) + "   ·   " + std::to_string(objects) +
         " Objekte werden geprüft";
}

void project_open_progress_row(std::optional<std::uint64_t> revision, std::uint64_t objects,
                               const Body& navigation_hint) {
  stuecke::spinner(7);
  ImGui::SameLine();
  text(project_open_progress_text(revision, objects), 13, kInk, true);
  right_aligned_group("Navigationshinweis", navigation_hint);
}

void project_check_placeholder(float width, float height) {
  static constexpr std::string_view t = "Geometrie und Projektstand werden geprüft …";
  const float w = text_width(t, 15);
  const ImVec2 start = ImGui::GetCursorPos();
  // Centres the text in the area, taking 15 as its height: a text of 300 in a width of 600 starts
  // 150 in. Where the area is smaller than the text, it starts at the corner.
  ImGui::SetCursorPos(
      ImVec2(start.x + std::max(0.0f, (width - w) / 2), start.y + std::max(0.0f, (height - 15) / 2)));
  text(t, 15, kSlate);
  // The empty item covers the whole area from its corner, so what follows keeps its place as if
  // the real content stood here.
  ImGui::SetCursorPos(start);
  ImGui::Dummy(ImVec2(std::max(1.0f, width), std::max(1.0f, height)));
}

std::string_view plan_language_hint(std::uint8_t language) {
  switch (language) {
    case 0:
      return "Zweisprachige Ansichtstitel. Freitexte bleiben erhalten. Bei 100 % am Balken nachmessen.";
    case 1:
      return "Titoli bilingui. Testi liberi invariati. Controllare la scala al 100 %.";
    case 2:
      return "Bilingual view titles. User text is preserved. Measure the bar at 100%.";
    // Every value from 3 on gets the French text, so a new language needs its own case before this
    // one.
    default:
      return "Titres bilingues. Textes libres conservés. Mesurer la barre à 100 %.";
  }
}

void plan_language_hint_block(std::uint8_t language, const Body& language_settings) {
  // The tighter spacing applies to the settings only; it is popped before the hint is drawn.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5, 4));
  ImGui::BeginGroup();
  if (language_settings) language_settings();
  ImGui::EndGroup();
  ImGui::PopStyleVar();
  text(plan_language_hint(language), 12, kSlate);
}

std::vector<std::string_view> site_checksum_order(const std::array<std::string, 5>& t) {
  // The text at index 1 is left out and the one at index 4 moves up to second place. The views
  // point into the caller's array, which must outlive the result.
  return {t[0], t[4], t[2], t[3]};
}

void site_checksum_lines(const std::array<std::string, 5>& texts) {
  for (std::string_view line : site_checksum_order(texts)) text(line, 12, kSlate);
}

DragStyle optional_value_drag(std::string_view name, double max) {
  // These three names are tested before the range and move in whole steps without decimals. For
  // the others the maximum decides: 360 gives a speed of 0.5, 90 gives 0.005, both with four
  // decimals.
  if (name == "Minute" || name == "Betrachtete Tage" || name == "Ortzeit inkl. Sommerzeit") return {1.0f, 0};
  return {max > 100 ? 0.5f : 0.005f, 4};
}

double optional_value_start(double min, double max) {
  // Starts at 0 where the range allows it, else at the nearer end: 5 to 10 gives 5, -10 to 10
  // gives 0. `std::clamp` needs ordered limits, so a maximum below `min` is raised to `min`.
  return std::clamp(0.0, min, std::max(min, max));
}

// Mind the order of the limits: `max` comes before `min`, and as both are doubles a swapped call
// compiles.
void optional_value_row(std::string_view name, std::optional<double>& value, double max, double min,
                        std::string_view unit) {
  ImGui::PushID(name.data(), name.data() + name.size());
  // The unit on one line: at the row's right end a wrapping text would break it after each character.
  constexpr float unit_width = 80, row_height = 22;
  // The name's box and the drag field are 22 points high: the frame padding takes what the text leaves.
  ImGui::PushStyleVar(
      ImGuiStyleVar_FramePadding,
      ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (row_height - ImGui::GetFontSize()) / 2)));
  const float x0 = ImGui::GetCursorPosX();
  ImGui::AlignTextToFramePadding();
  one_line_text(name, 12, kSlate, 149);
  // Set from the window's start: inside a group, SameLine's offset would count the group's indent twice.
  ImGui::SameLine();
  ImGui::SetCursorPosX(x0 + 149 + ImGui::GetStyle().ItemSpacing.x);
  if (value) {
    const DragStyle style = optional_value_drag(name, max);
    ImGui::SetNextItemWidth(64);
    // The field edits a copy, as the toolkit needs a plain double to point at; the result goes
    // back into the optional below.
    double v = *value;
    // A format without a conversion shows as it stands: the figure with its comma.
    const std::string format = grundlage::text::decimal_comma(v, style.decimals);
    look::drag_scalar("##wert",
                      ImGuiDataType_Double,
                      &v,
                      style.speed,
                      &min,
                      &max,
                      format.c_str(),
                      ImGuiSliderFlags_AlwaysClamp);
    // Runs in each frame, so a stored value outside the limits is brought inside by merely showing
    // the row.
    value = std::clamp(v, min, std::max(min, max));
    ImGui::SameLine();
    one_line_text(unit, 12, kSlate, unit_width);
    ImGui::SameLine();
    // Nothing reads the value after this in the same frame; the next one shows the button for
    // setting it instead.
    if (look::small_button("×")) value.reset();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Wert offen lassen");
  } else {
    // The drag field appears in the next frame, since this branch has already been taken.
    if (look::small_button("Wert setzen")) value = optional_value_start(min, max);
    ImGui::SameLine();
    one_line_text(unit, 12, kSlate, unit_width);
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
}

void optional_value_row_end(std::string_view name, std::optional<double>& value, double max, double min,
                            std::string_view unit) {
  right_aligned_group(
      "Wertzeile", [&] { optional_value_row(name, value, max, min, unit); }, true);
}

void type_proposal_changes(std::string_view order, std::string_view message,
                           const std::vector<std::string>& proposed_lines, bool corrections_shown,
                           const std::vector<std::string>& correction_lines) {
  if (!order.empty()) text(order, 13, kSlate);
  if (!message.empty()) text(message, 13, kSlate);
  for (const std::string& line : proposed_lines) text(line, 12, kInk, true);
  if (!corrections_shown) return;
  // The heading appears even when there are no correction lines; the flag alone decides.
  text("Korrekturen am Vorschlag", 12, kTeal, true);
  for (const std::string& line : correction_lines) text(line, 12, kSlate);
}

void command_search_close_row(bool& close) {
  // Assigned in every frame, not only on a click, so a true left by the caller from before does
  // not last.
  close = hover_tool_button(30, 29, "close", "Schließen   Esc");
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  text("Strg+K", 12, kSlate);
}

void show_framed_box(const std::function<void()>& content) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // At least 21, so that the inner width, 20 less for the padding on both sides, stays positive.
  const float width = std::max(21.0f, ImGui::GetContentRegionAvail().x);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  // The fill goes behind content drawn first, so its height can follow the content.
  dl->ChannelsSplit(2);
  // Content goes into channel 1 and the fill later into channel 0, which the merge puts first.
  // `content` must be set, as it is called without a check, and must not split this draw list
  // again.
  dl->ChannelsSetCurrent(1);
  ImGui::SetCursorScreenPos(ImVec2(start.x + 10, start.y + 10));
  ImGui::BeginGroup();
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 20);
  // Gives the group the full inner width even when the content is narrower.
  ImGui::Dummy(ImVec2(width - 20, 0));
  content();
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  // The group's bottom plus 10 points of padding; the width comes from the row, not from the
  // content.
  const ImVec2 end(start.x + width, ImGui::GetItemRectMax().y + 10);
  dl->ChannelsSetCurrent(0);
  dl->AddRectFilled(start, end, look::col32(look::pale_grey_blue), 5);
  dl->ChannelsMerge();
  // The box becomes one item of its full size, so the caller's next item starts below the fill and
  // not below the text.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(width, end.y - start.y));
}

void show_text_box(std::string_view t) {
  show_framed_box([&] { text(t, 12, kInk); });
}

bool show_window_title_row(std::string_view title) {
  const bool close = stuecke::titled_window_head(title);
  ImGui::Dummy(ImVec2(0, 5));
  // "Schließen" promises Escape: it closes the window that has the keyboard, unless a text field or a
  // pop-up of the window takes the key first.
  const bool escape = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
                      !ImGui::GetIO().WantTextInput && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) &&
                      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
  return close || escape;
}

std::string transmission_model_line(std::string_view model) {
  return "Modell " + std::string(model) + "   ·   Streaming   ·   store = false";
}

void show_transmission_payload(const TransmissionRequest& r) {
  text("Dieser Inhalt geht einmalig an OpenAI. Bitte prüfe auch eigene Texte und Maße.", 13, kInk);
  show_text_box(r.payload);
  // The instruction's box is drawn only while its header is open; the payload above always shows.
  if (look::collapsing_header("Mitgesendete Werkzeuganweisung")) show_text_box(r.tool_instruction);
  text(transmission_model_line(r.model), 12, kSlate);
}

std::string format_byte_size(std::uint64_t bytes) {
  // Anything below 1048576 bytes, 0 included, is given in KiB with one decimal: 1536 becomes "1,5
  // KiB". From exactly that number on it is MiB with two.
  if (bytes < 1048576) return grundlage::text::decimal_comma(static_cast<double>(bytes) / 1024, 1) + " KiB";
  return grundlage::text::decimal_comma(static_cast<double>(bytes) / 1048576, 2) + " MiB";
}

}  // namespace ortval::rahmen
