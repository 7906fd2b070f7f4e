/*
 * Draws form rows, buttons, labels, text and drop-down fields and a dialog frame in ImGui's
 * immediate mode. A typical row reads the cursor and the available width, submits an item that
 * claims the space and takes the pointer, then paints text and icons over it through the window's
 * draw list. Edits go straight into the caller's variable, and the return value reports the change
 * or click. The one variable kept here is the list of item rectangles that take_item_places
 * empties; dialog heights and open sections live in ImGui's own state. Hover, focus and place
 * refer to the last submitted item, so they must be read before the next one.
 */
#include "ortval-study/src/ui/style/widgets.hpp"
#include "ortval-study/src/ui/style/pickers.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <utility>

#include "Grundlage/json/value.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

namespace {

// Colours fade with the region while it is drawn disabled.
ImU32 faded(ImU32 c) {
  // GetColorU32 multiplies the alpha by the style's alpha, which BeginDisabled lowers. Draw list
  // calls take colours as they are, so a colour passed without this step would stay at full
  // strength.
  return ImGui::GetColorU32(c);
}

// The font current at the call, so a PushFont around a widget changes it. It also stands in where
// semi_font or title_font gives null.
ImFont* body_font() {
  return ImGui::GetFont();
}

// A wrap of 0 measures without line breaks. The end pointer is passed because a string_view need
// not end in a zero byte.
ImVec2 text_size(ImFont* font, float size, std::string_view text, float wrap = 0) {
  return font->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
}

// A label at the cursor that takes its height, wrapping at the available width.
void label(std::string_view text, ImFont* font, float size, ImU32 colour) {
  const float w = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 box = text_size(font, size, text, w);
  ImGui::GetWindowDrawList()->AddText(
      font, size, at, faded(colour), text.data(), text.data() + text.size(), w);
  // Text painted through the draw list takes no room in the layout, so the dummy claims it. The
  // height is at least one line.
  ImGui::Dummy(ImVec2(std::max(box.x, 1.f), std::max(box.y, size)));
}

// Asks about the last submitted item, so it must follow its widget before another item comes.
// NavDisableHighlight keeps the ring away while ImGui hides its own navigation highlight, as after
// mouse use.
void focus_frame(ImVec2 min, ImVec2 max, float rounding) {
  if (!ImGui::IsItemFocused() || ImGui::GetCurrentContext()->NavDisableHighlight) return;
  ImGui::GetWindowDrawList()->AddRect(
      ImVec2(min.x - 1, min.y - 1), ImVec2(max.x + 1, max.y + 1), faded(focus_ring), rounding, 0, 2);
}

// Lets InputText edit a std::string of growing length. Resizing may move the characters, so Buf
// has to be pointed at the new storage before InputText goes on writing.
int resize_text(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(std::size_t(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

// Rectangles in drawing order, in screen coordinates; an id drawn twice stands in it twice.
std::vector<ItemPlace> placed;

void note_place(std::string_view id) {
  note_item_place(id);
}

}  // namespace

// Once 4096 entries have gathered, further notes made here are dropped until take_item_places
// empties the list.
void note_item_place(std::string_view id) {
  if (placed.size() < 4096)
    placed.push_back({std::string(id), ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
}

// The exchange leaves an empty list behind, so a second call without drawing in between returns
// nothing.
std::vector<ItemPlace> take_item_places() {
  return std::exchange(placed, {});
}

// Counts characters, not bytes: "m²" is two, though it takes three bytes in UTF-8. So "m²" gives
// 110 at 1000 and 128 at 1200, and a unit of five characters gives 150 for any value. A box can
// therefore change width while its value is dragged past 1000.
float number_box_width(std::string_view unit, double value) {
  const std::size_t chars = grundlage::text::code_points(unit);
  if (chars > 4) return 150;
  if (chars > 2 || std::abs(value) > 1000) return 128;
  return 110;
}

// The negated comparison also catches NaN. For 0.05, -log10 is about 1.3 and rounds up to 2; for
// 10 it is -1 and is clamped to 0. The 1e-9 keeps a rounding error just above a whole number, as
// could arise for 0.001, from adding a decimal.
int step_decimals(double step) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  return std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 5);
}

namespace {

// The label takes what the row leaves beside the value box (`reserve` points) and a gap of
// `reserve - box` in front of the box, so the row ends at the available width.
bool labelled_box(std::string_view text, float box, float reserve, const std::function<bool()>& field) {
  // With 300 points available, a box of 110 and a reserve of 121, the label gets 179, the gap 11
  // and the box 110. The label keeps at least 40 points, so a column narrower than reserve + 40 is
  // overrun on the right.
  const float avail = ImGui::GetContentRegionAvail().x;
  const float lw = std::max(avail - reserve, 40.f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The items inside carry fixed names such as "label" and "value"; the row's text tells them
  // apart. Two rows with the same text in one ID scope would collide.
  ImGui::PushID(text.data(), text.data() + text.size());
  // A button only so that the label can be hovered for its full text; its click is ignored.
  ImGui::InvisibleButton("label", ImVec2(lw, 29));
  // The explicit length serves a text without a closing zero, and the fixed format keeps a percent
  // sign in the text from being read as a placeholder.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%.*s", int(text.size()), text.data());
  ImDrawList* painter = ImGui::GetWindowDrawList();
  const float size = 13;
  painter->PushClipRect(at, ImVec2(at.x + lw, at.y + 29), true);
  painter->AddText(body_font(),
                   size,
                   ImVec2(at.x, at.y + (29 - size) / 2 - 1),
                   faded(muted),
                   text.data(),
                   text.data() + text.size());
  painter->PopClipRect();
  // The given gap replaces the style's item spacing, which would otherwise shift the box off the
  // right edge worked out above.
  ImGui::SameLine(0, reserve - box);
  const bool changed = field();
  ImGui::PopID();
  return changed;
}

}  // namespace

bool number_field(std::string_view text, double& value, double lo, double hi, double step,
                  std::string_view unit) {
  const float box = number_box_width(unit, value);
  return labelled_box(text, box, box + 11, [&] {
    // Only the displayed text is formatted here; the value itself is not rounded to these
    // decimals.
    const std::string shown = format_field_number(value, step_decimals(step), 5) + " " + std::string(unit);
    const bool changed = plattform::gui::decimal_drag_field(
        "value", value, lo, hi, step, shown, box, 29, true, 5, parse_field_number);
    // Noted inside the callback, right after the field, so that the rectangle is that of the value
    // box and not of the label.
    note_place(text);
    return changed;
  });
}

bool show_integer_field(std::string_view text, std::uint64_t& value, std::uint64_t lo, std::uint64_t hi) {
  return count_field(text, value, lo, hi, "");
}

bool count_field(std::string_view text, std::uint64_t& value, std::uint64_t lo, std::uint64_t hi,
                 std::string_view unit) {
  // The drag field works on doubles, so the count is edited in a copy made afresh each frame.
  // Whole numbers above 2^53 are not all exact in it.
  double v = double(value);
  // A whole number moves 0.15 a point of drag in a box of fixed width, whatever its size.
  const float box = 110;
  return labelled_box(text, box, 120, [&] {
    if (!plattform::gui::decimal_drag_field(
            "value",
            v,
            double(lo),
            double(hi),
            0.15,
            unit.empty() ? std::to_string(value) : std::to_string(value) + " " + std::string(unit),
            box,
            29,
            true,
            3,
            parse_field_number)) {
      note_place(text);
      return false;
    }
    note_place(text);
    // With 12 stored, 12.4 rounds back to 12 and reports no change, while 12.6 stores 13. The
    // clamp requires lo not to exceed hi.
    const auto next = std::uint64_t(std::clamp(std::round(v), double(lo), double(hi)));
    if (next == value) return false;
    value = next;
    return true;
  });
}

void value_row(std::string_view text, std::string_view value) {
  const float w = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Claims the row before painting, so that note_place finds its rectangle as the last item.
  ImGui::Dummy(ImVec2(w, 27));
  note_place(text);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  ImFont* semi = semi_font() ? semi_font() : body_font();
  const float vw = text_size(semi, 13, value).x;
  // The value is measured first and the label gets the rest, but at least 34 % of the row. At a
  // width of 300, a value of 60 leaves the label 228. A value of 250 would leave 38, so the label
  // takes 102 and the right-aligned value loses its first 52 points to the clip.
  const float lw = std::max(w - vw - 12, 0.34f * w);
  painter->PushClipRect(at, ImVec2(at.x + lw, at.y + 27), true);
  painter->AddText(
      body_font(), 13, ImVec2(at.x, at.y + 7), faded(muted), text.data(), text.data() + text.size());
  painter->PopClipRect();
  painter->PushClipRect(ImVec2(at.x + lw, at.y), ImVec2(at.x + w, at.y + 27), true);
  painter->AddText(
      semi, 13, ImVec2(at.x + w - vw, at.y + 7), faded(ink), value.data(), value.data() + value.size());
  painter->PopClipRect();
  // Lies 3.5 points below the 27 the row claims, so it needs the item spacing to stay clear of the
  // next row.
  painter->AddLine(ImVec2(at.x, at.y + 30.5f), ImVec2(at.x + w, at.y + 30.5f), faded(rule));
}

// Placed at an absolute position, whatever the cursor was. The id, not the visible text,
// identifies the button, so the text may change without ImGui taking it for another one.
bool pill_button(ImVec2 min, ImVec2 size, std::string_view id, std::string_view text, std::string_view icon,
                 bool selected) {
  ImGui::SetCursorScreenPos(min);
  ImGui::PushID(id.data(), id.data() + id.size());
  const bool clicked = ImGui::InvisibleButton("pill", size);
  ImGui::PopID();
  note_place(id);
  const bool hovered = ImGui::IsItemHovered();
  const ImVec2 max(min.x + size.x, min.y + size.y);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(
      min,
      max,
      faded(selected ? (hovered ? ink_hover : ink) : (hovered ? selection_tint : IM_COL32_WHITE)),
      9);
  if (!selected) outline_rect(painter, min, max, 9, faded(rule));
  const ImU32 colour = faded(selected ? IM_COL32_WHITE : hovered ? accent : ink);
  ImFont* semi = semi_font() ? semi_font() : body_font();
  const float tw = text_size(semi, 13, text).x;
  const float ty = min.y + (size.y - 13) / 2 - 1;
  if (icon.empty()) {
    painter->AddText(
        semi, 13, ImVec2(min.x + (size.x - tw) / 2, ty), colour, text.data(), text.data() + text.size());
  } else {
    // The icon's centre sits 8 points into the group and the text starts at 24. In a pill 200
    // wide, a text of 60 makes a group of 86 from 57, with the text from 81 to 141. A text of 200
    // is held to a group of 186 from 7, and the clip cuts it at 196.
    const float group = std::min(tw + 26, size.x - 14);
    const float left = min.x + (size.x - group) / 2;
    paint_icon(painter, ImVec2(left + 8, min.y + size.y / 2), icon, 17, colour);
    painter->PushClipRect(ImVec2(left + 24, min.y), ImVec2(max.x - 4, max.y), true);
    painter->AddText(semi, 13, ImVec2(left + 24, ty), colour, text.data(), text.data() + text.size());
    painter->PopClipRect();
  }
  // Still refers to the button, since painting through the draw list submits no item.
  focus_frame(min, max, 9);
  return clicked;
}

bool pill_row(std::string_view id, std::string_view text, std::string_view icon, bool selected) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  return pill_button(
      at, ImVec2(std::max(ImGui::GetContentRegionAvail().x, 1.f), 37), id, text, icon, selected);
}

bool link_row(std::string_view id, std::string_view icon, std::string_view text) {
  const float w = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  const ImVec2 min = ImGui::GetCursorScreenPos(), max(min.x + w, min.y + 31);
  ImGui::PushID(id.data(), id.data() + id.size());
  const bool clicked = ImGui::InvisibleButton("link", ImVec2(w, 31));
  ImGui::PopID();
  note_place(id);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  if (ImGui::IsItemHovered()) painter->AddRectFilled(min, max, faded(selection_tint), 7);
  paint_icon(painter, ImVec2(min.x + 11, min.y + 15.5f), icon, 17, faded(accent));
  paint_icon(painter, ImVec2(max.x - 10, min.y + 15.5f), "ArrowRight", 15, faded(muted));
  // Leaves 32 points free at each end, so a long text is cut before it reaches the arrow.
  painter->PushClipRect(ImVec2(min.x + 32, min.y), ImVec2(max.x - 32, max.y), true);
  painter->AddText(
      body_font(), 14, ImVec2(min.x + 32, min.y + 8), faded(ink), text.data(), text.data() + text.size());
  painter->PopClipRect();
  focus_frame(min, max, 7);
  return clicked;
}

bool segmented_choice(const std::vector<std::string>& options, std::size_t& selected, std::string_view id) {
  const float w = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const bool changed = segmented_control(min, ImVec2(min.x + w, min.y + 36), id, options, selected);
  // The control is placed by its rectangle, so the cursor is set back and a dummy claims the 36
  // points. The layout below then does not depend on where the segments left the cursor.
  ImGui::SetCursorScreenPos(min);
  ImGui::Dummy(ImVec2(w, 36));
  return changed;
}

void note_card(std::string_view text, bool warning, float margin, float radius) {
  // Keeps the wrap width at 1 or more, since 0 would mean no wrapping at all.
  const float w = std::max(ImGui::GetContentRegionAvail().x, 2 * margin + 1);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Must use the same font, size and wrap width as the painting below, or the text would not fit
  // the card drawn from this height.
  const ImVec2 box = text_size(body_font(), 12.5f, text, w - 2 * margin);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(at,
                         ImVec2(at.x + w, at.y + box.y + 2 * margin),
                         faded(warning ? warning_fill : selection_tint),
                         radius);
  painter->AddText(body_font(),
                   12.5f,
                   ImVec2(at.x + margin, at.y + margin),
                   faded(warning ? warning_text : ink),
                   text.data(),
                   text.data() + text.size(),
                   w - 2 * margin);
  ImGui::Dummy(ImVec2(w, box.y + 2 * margin));
}

void caption_label(std::string_view text) {
  label(text, semi_font() ? semi_font() : body_font(), 11, accent);
}

void secondary_label(std::string_view text) {
  label(text, body_font(), 13, muted);
}

// ImGui has already moved the cursor on by the item spacing; this takes it back and adds the
// points. With a spacing of 8, item_gap(2) moves the cursor up by 6. It counts on an item just
// before it: two calls in a row take the spacing back twice.
void item_gap(float points) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + points);
}

void section_heading(std::string_view text) {
  item_gap(4);
  label(text, semi_font() ? semi_font() : body_font(), 14, ink);
  item_gap(2);
}

void section_title(std::string_view text, float size) {
  label(text, title_font() ? title_font() : body_font(), size, ink);
  item_gap(6);
}

void plain_label(std::string_view text) {
  label(text, body_font(), 13, ink);
}

bool icon_button(ImVec2 min, ImVec2 size, std::string_view tooltip, std::string_view icon) {
  ImGui::SetCursorScreenPos(min);
  // Both texts go into the id, so buttons with the same tooltip but different icons stay apart.
  ImGui::PushID(tooltip.data(), tooltip.data() + tooltip.size());
  ImGui::PushID(icon.data(), icon.data() + icon.size());
  const bool clicked = ImGui::InvisibleButton("icon", size);
  ImGui::PopID();
  ImGui::PopID();
  note_place(tooltip);
  const bool hovered = ImGui::IsItemHovered();
  const ImVec2 max(min.x + size.x, min.y + size.y);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  if (hovered) {
    ImGui::SetTooltip("%.*s", int(tooltip.size()), tooltip.data());
    painter->AddRectFilled(min, max, faded(selection_tint), 8);
  }
  paint_icon(
      painter, ImVec2(min.x + size.x / 2, min.y + size.y / 2), icon, 18, faded(hovered ? accent : ink));
  focus_frame(min, max, 8);
  return clicked;
}

bool text_field(std::string_view id, std::string& text) {
  push_frame_padding(ImVec2(9, 6));
  ImGui::SetNextItemWidth(-FLT_MIN);
  // ImGui shows nothing from "##" on but still uses it for the widget's id.
  const std::string label = "##" + std::string(id);
  if (text.capacity() < 16) text.reserve(16);
  // InputText writes into the string's own buffer, whose size is the capacity plus one byte for
  // the closing zero. The callback carries the new length over into the string; without it, size()
  // would not follow the typing.
  const bool changed = ImGui::InputText(label.c_str(),
                                        text.data(),
                                        text.capacity() + 1,
                                        ImGuiInputTextFlags_CallbackResize,
                                        resize_text,
                                        &text);
  ImGui::PopStyleVar();
  note_place(id);
  return changed;
}

bool labelled_text_field(std::string_view text, std::string& value) {
  secondary_label(text);
  return text_field(text, value);
}

bool check_box(std::string_view text, bool& value) {
  const bool changed = ImGui::Checkbox(std::string(text).c_str(), &value);
  note_place(text);
  return changed;
}

void collapsible_section(std::string_view title, const std::function<void()>& body) {
  ImGui::PushFont(semi_font() ? semi_font() : body_font());
  push_frame_padding(ImGui::GetStyle().FramePadding);
  // ImGui keeps the open state under an id made from the title, so a section whose title changes
  // starts closed again.
  const bool open = ImGui::CollapsingHeader(std::string(title).c_str());
  ImGui::PopStyleVar();
  ImGui::PopFont();
  // Has to come before the body, whose widgets would become the last item.
  note_place(title);
  if (!open) return;
  // Lets sections with different titles hold widgets of the same name.
  ImGui::PushID(title.data(), title.data() + title.size());
  body();
  ImGui::PopID();
}

bool choice_field(std::string_view id, std::string_view caption, const std::vector<std::string>& options,
                  std::size_t& selected) {
  return choice_field(
      id, caption, options, selected, [&](std::size_t& picked) { text_picker_entries(picked, options); });
}

bool choice_field(std::string_view id, std::string_view caption, const std::vector<std::string>& options,
                  std::size_t& selected, const std::function<void(std::size_t&)>& draw_entries) {
  // Draws nothing, not even the caption, and keeps size() - 1 below from wrapping round to a huge
  // index.
  if (options.empty()) return false;
  if (!caption.empty()) secondary_label(caption);
  // Taken before the clamp, so a corrected index counts as a change too: 5 among three options
  // becomes 2 and returns true without a click.
  const std::size_t before = selected;
  selected = std::min(selected, options.size() - 1);
  const float width = std::max(ImGui::GetContentRegionAvail().x - 2, 1.f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The closed box's rectangle is worked out beforehand, because with the list open the last item
  // need not be the box.
  placed.push_back({std::string(id), at, ImVec2(at.x + width, at.y + ImGui::GetFrameHeight())});
  ImGui::SetNextItemWidth(width);
  const std::string label = "##" + std::string(id);
  // The entries are drawn only while the list is open, and EndCombo may be called only when
  // BeginCombo returned true.
  if (ImGui::BeginCombo(label.c_str(), options[selected].c_str())) {
    draw_entries(selected);
    ImGui::EndCombo();
  }
  return selected != before;
}

// Paints only and claims no layout space. The sign is a square of side `height`: at 20 points the
// word starts 23.6 to the right of `at` and is lettered at 16.4.
float paint_brand_word(ImDrawList* painter, ImVec2 at, float height, std::uintptr_t sign_texture) {
  float x = at.x;
  if (sign_texture) {
    painter->AddImage(reinterpret_cast<ImTextureID>(sign_texture), at, ImVec2(at.x + height, at.y + height));
    x += height * 1.18f;
  }
  // Lettered with the window's own brand font, as the planner's top bar does: the embedded wordmark
  // picture carries no letters of its own.
  ImFont* font = title_font() ? title_font() : ImGui::GetFont();
  const float size = height * 0.82f;
  const ImVec2 word = font->CalcTextSizeA(size, FLT_MAX, 0, "ORTVAL");
  painter->AddText(font, size, ImVec2(x, at.y + (height - word.y) / 2), ink, "ORTVAL");
  return x + word.x;
}

std::string format_quantity(double value, int decimals, std::string_view unit) {
  std::string t = model::format_decimal(value, decimals);
  if (!unit.empty()) t += " " + std::string(unit);
  return t;
}

bool sheet_frame(float width, float max_height, std::string_view title, bool italian, int kind,
                 const std::function<void()>& body, bool* measuring) {
  if (measuring) *measuring = false;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, 34));
  ImGui::PushFont(title_font() ? title_font() : body_font());
  const float text_h = ImGui::GetFontSize();
  const float cut = at.x + std::max(width - 45, 0.f);
  // RenderTextEllipsis takes no font or colour argument but uses the current ones, hence the
  // pushes around it.
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ink));
  ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(),
                            ImVec2(at.x, at.y + (34 - text_h) / 2),
                            ImVec2(cut, at.y + 34),
                            cut,
                            cut,
                            title.data(),
                            title.data() + title.size(),
                            nullptr);
  ImGui::PopStyleColor();
  ImGui::PopFont();
  const bool closed =
      icon_button(ImVec2(at.x + width - 35, at.y), ImVec2(35, 34), italian ? "Chiudi" : "Schließen", "X");
  // The close button moved the cursor to the right end of the title row; the body has to start at
  // the left edge again.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 34 + 10));
  // The scroll area is as high as its content was in the last frame, within 64 and the most it may take.
  const std::string id = "sheet" + std::to_string(kind);
  // The storage belongs to the window around the dialog's content and outlasts the frame. The key
  // contains the kind, so each kind remembers its own height.
  ImGuiStorage* memory = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID((id + "-height").c_str());
  const float most = std::max(max_height, 64.f);
  // -1 stands for a height not yet measured, which a stored height of 0 would not be confused
  // with.
  const float known = memory->GetFloat(key, -1);
  if (known < 0) {
    // The first frame measures the body in place (the toolkit does not show a window in the frame it
    // appears), so that the window has its size from the next frame on.
    const float top = ImGui::GetCursorPosY();
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
    // The cursor already includes the spacing after the last item, which is not part of the
    // content.
    memory->SetFloat(key, ImGui::GetCursorPosY() - top - ImGui::GetStyle().ItemSpacing.y);
    if (measuring) *measuring = true;
    return closed;
  }
  // With a maximum of 600, content of 900 gets an area of 600 and scrolls, while content of 40
  // gets 64.
  ImGui::BeginChild(id.c_str(), ImVec2(std::max(width, 64.f), std::clamp(known, 64.f, most)), false);
  body();
  // Must be read before EndChild, while the cursor is still the child's. The position counts from
  // the top of the content, so scrolling does not alter the height.
  const float content = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
  ImGui::EndChild();
  // Stored unclamped, so a body that grows or shrinks sets the area's height from the next frame
  // on.
  memory->SetFloat(key, content);
  return closed;
}

std::string optional_quantity(bool, std::optional<double> value, int decimals, std::string_view unit) {
  if (!value) return "–";
  return format_quantity(*value, decimals, unit);
}

}  // namespace studie::ui
