#pragma once
// What the result views share: the view card they draw on, the strip of key figures above a result page,
// the empty-state panel, the clickable regions of the views and the segment tabs. They keep no state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Plattform/zugang/zugang.hpp"
#include "imgui.h"

namespace studie::ui {

struct KeyFigure {
  std::string label;
  std::string value;  // formatted with its unit
};

// Clips to the rect, fills it white with corner radius 14 and strokes its edge; end_view_card pops the clip.
void begin_view_card(ImDrawList* painter, ImVec2 min, ImVec2 max);
void end_view_card(ImDrawList* painter);
// The view card for a scope: its clip holds on every way out of a view that returns early.
class ViewCard {
 public:
  ViewCard(ImDrawList* painter, ImVec2 min, ImVec2 max) : painter_(painter) {
    begin_view_card(painter, min, max);
  }
  ~ViewCard() { end_view_card(painter_); }
  ViewCard(const ViewCard&) = delete;
  ViewCard& operator=(const ViewCard&) = delete;

 private:
  ImDrawList* painter_;
};

// A number with its decimals, a blank and the unit; "–" for an absent or non-finite value, the unit after it
// all the same.
std::string format_value_unit(std::optional<double> value, int decimals, std::string_view unit);

// One key figure: the muted label over the value (accent when highlighted), each cut with "…".
void paint_key_figure(ImDrawList* painter, ImVec2 min, ImVec2 max, std::string_view label,
                      std::string_view value, bool highlighted);
// The strip at the top of the page area, which moves down by 78 points; an area lower than 324 points
// gets none. Returns the new top.
float show_key_figure_strip(ImVec2 min, ImVec2 max, const std::vector<KeyFigure>& figures);

// The panel instead of a view: icon on a tinted disc, title and wrapped explanation, centred.
void show_empty_state(ImVec2 min, ImVec2 max, std::string_view icon, std::string_view title,
                      std::string_view text);

// A clickable, focusable rect with the pointing hand and a focus ring, reported to assistive technology as a
// button named `label`; true when clicked, activated from the keyboard or clicked by a screen reader.
bool interact_region(ImVec2 min, ImVec2 max, std::string_view id, std::string_view label);
// The same with the widget id made of a key text and a row index, for regions drawn once per row.
bool interact_region_keyed(ImVec2 min, ImVec2 max, std::string_view key, std::size_t index,
                           std::string_view label);
// The regions drawn in the current frame, as entries for the accessibility bus; taken once per frame.
std::vector<plattform::zugang::Entry> take_region_entries();
// A screen reader's click on a region's entry: the region answers it as a click the next time it is drawn.
void click_region_entry(std::string_view id);

// The text size of a segment: its width over 0.57 per character plus 0.6, from 10 to 12.5 points.
float segment_text_size(float segment_width, std::string_view text);
// Equal segments on a track in the rect; a click stores its index. True when another segment was chosen.
bool segmented_control(ImVec2 min, ImVec2 max, std::string_view id, const std::vector<std::string>& options,
                       std::size_t& selected);
// The same as the tab strip of a result page.
bool show_segment_tabs(ImVec2 min, ImVec2 max, std::string_view id, const std::vector<std::string>& labels,
                       std::size_t& current);

// One row band of a data table at the cursor, 39 points a row: tinted when selected (with an accent bar) or
// hovered, the cells from the columns' shares of `width` starting at `left`, one line each and cut with "…";
// in the table "compare" the cells from the third on are right-aligned. True when clicked (or activated).
bool paint_table_row(std::string_view table, std::size_t row, const std::vector<std::string>& cells,
                     const std::vector<float>& shares, float left, float width, bool selected);

// `text` cut with "…" to fit `width` at the font and size.
std::string fit_text(ImFont* font, float size, std::string_view text, float width);

// A child region placed exactly over the rect, its id hashed from the name (and a small number), clipped to
// the parent's clip rect as every child is; close it with ImGui::EndChild. True while it is visible.
bool child_ui_named(ImVec2 min, ImVec2 max, std::string_view name, ImGuiWindowFlags flags = 0);
bool child_ui_keyed(ImVec2 min, ImVec2 max, std::string_view name, std::uint64_t number,
                    ImGuiWindowFlags flags = 0);

// The small card next to the pointer that names what it rests on, for the frame in which it is hovered.
void hover_card(std::string_view text);

// One line in the rect, cut with "…", left-aligned and centred vertically; nothing in a rect narrower than 4.
void paint_text_line(ImDrawList* painter, ImVec2 min, ImVec2 max, std::string_view text, ImFont* font,
                     float size, ImU32 colour);
// The text wrapped at the rect's width (at least 20), from its top-left corner and clipped to it; the height
// of the laid-out block.
float paint_wrapped_text(ImDrawList* painter, ImVec2 min, ImVec2 max, std::string_view text, ImFont* font,
                         float size, ImU32 colour);

}  // namespace studie::ui
