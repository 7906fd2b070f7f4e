#pragma once
// The inspector's widget family: number fields with label and unit, value rows, pill and link buttons,
// the segmented choice, note cards, labels and headings, icon buttons, text fields, collapsible sections,
// the drop-down choice and the sheet frame. They keep no data: each edits the value passed in for the frame
// and returns whether the user changed it. Lengths in points.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/model/building.hpp"

namespace studie::ui {

// The rest of the inspector palette (ink, muted, accent, rule and selection_tint are in style.hpp).
inline constexpr ImU32 ink_hover = IM_COL32(34, 56, 80, 255);
inline constexpr ImU32 focus_ring = IM_COL32(0, 127, 150, 255);
inline constexpr ImU32 track = IM_COL32(235, 241, 245, 255);
inline constexpr ImU32 track_hover = IM_COL32(218, 231, 236, 255);
inline constexpr ImU32 warning_fill = IM_COL32(255, 244, 228, 255);

// The half of a bilingual name for the language; the report splits its names with the same function.
using model::pick_language;

// The width of a number field's value box for its unit and value.
float number_box_width(std::string_view unit, double value);

// The smallest count of decimals a drag step shows (0.01 → 2, 1 → 0).
int step_decimals(double step);

// A label, a value box that drags by `step` per point or takes typed text (comma or point) as it is typed,
// and the unit after the value. Values the user makes are kept in [lo, hi]; a stored value outside stays
// as it is until edited.
bool number_field(std::string_view label, double& value, double lo, double hi, double step,
                  std::string_view unit);
// The same for whole numbers.
bool show_integer_field(std::string_view label, std::uint64_t& value, std::uint64_t lo, std::uint64_t hi);
// The same row with a blank and the unit after the number.
bool count_field(std::string_view label, std::uint64_t& value, std::uint64_t lo, std::uint64_t hi,
                 std::string_view unit);

// A read-only row: muted label on the left, semi-bold value on the right, a divider below.
void value_row(std::string_view label, std::string_view value);

bool pill_button(ImVec2 min, ImVec2 size, std::string_view id, std::string_view label, std::string_view icon,
                 bool selected);
// A pill over the full width, 37 points high.
bool pill_row(std::string_view id, std::string_view label, std::string_view icon, bool selected);
// A full-width row with an icon, the label and an arrow, 31 points high.
bool link_row(std::string_view id, std::string_view icon, std::string_view label);
// Equal segments on a track over the full width; true when a segment other than the selected one was
// chosen.
bool segmented_choice(const std::vector<std::string>& options, std::size_t& selected, std::string_view id);

// The dialogs' notice is the same card with an inner margin of 8 and a corner radius of 12.
void note_card(std::string_view text, bool warning, float margin = 12, float radius = 8);
// The next item starts `points` below the last one, whatever the item spacing: a dummy of negative height
// would not take the spacing back.
void item_gap(float points);
void caption_label(std::string_view text);
void secondary_label(std::string_view text);
void section_heading(std::string_view text);
// A label in the title family at `size` points in ink, wrapping, then 6 points of space.
void section_title(std::string_view text, float size = 21);
// A plain label in the body font, wrapping.
void plain_label(std::string_view text);

bool icon_button(ImVec2 min, ImVec2 size, std::string_view tooltip, std::string_view icon);

// A full-width single-line text field (used after a label of the caller's).
bool text_field(std::string_view id, std::string& text);
bool labelled_text_field(std::string_view label, std::string& text);
bool check_box(std::string_view label, bool& value);

// A header closed by default; the body is drawn below it without indentation while it is open.
void collapsible_section(std::string_view title, const std::function<void()>& body);

// A drop-down over the available width; the index is clamped to the options first. True when the index
// now differs from the one passed in.
bool choice_field(std::string_view id, std::string_view caption, const std::vector<std::string>& options,
                  std::size_t& selected);
// The same with the drop-down's entries drawn by the caller's picker.
bool choice_field(std::string_view id, std::string_view caption, const std::vector<std::string>& options,
                  std::size_t& selected, const std::function<void(std::size_t&)>& draw_entries);

// The frame of a dialog: a title row 34 points high (title family, cut with an ellipsis 45 points before the
// right edge) with a close button at its right end, 10 points of space, then a vertical scroll area of the
// width, at most `max_height` high, that draws the body. True when the close button was clicked. The first
// frame of a kind draws the body in place to measure it (`measuring`): the widgets it asks to focus are
// asked again in the next frame.
bool sheet_frame(float width, float max_height, std::string_view title, bool italian, int kind,
                 const std::function<void()>& body, bool* measuring = nullptr);

// The text of an optional result value: the quantity, or "–" alone when there is none.
std::string optional_quantity(bool italian, std::optional<double> value, int decimals, std::string_view unit);

// A number with a decimal comma and its unit after a blank; "–" for a value that is not finite.
std::string format_quantity(double value, int decimals, std::string_view unit);

// Where the widgets drawn since the last call stood, by label (number fields: their value box) or
// identity; for pointer input in tests.
struct ItemPlace {
  std::string id;
  ImVec2 min, max;
};
std::vector<ItemPlace> take_item_places();
// Notes the last item's rect under the id.
void note_item_place(std::string_view id);

// The brand in a row `height` high from `at`: the sign (when its texture is given, 0 for none), then the
// word "ORTVAL" in the brand family; the x where the word ends.
float paint_brand_word(ImDrawList* painter, ImVec2 at, float height, std::uintptr_t sign_texture);

// Paints the named icon of the set centred at `centre`; an unknown name paints nothing.
void paint_icon(ImDrawList* painter, ImVec2 centre, std::string_view name, float size, ImU32 colour);
// The polylines of an icon in its 24-unit square, or none.
const std::vector<std::vector<ImVec2>>* icon_strokes(std::string_view name);

}  // namespace studie::ui
