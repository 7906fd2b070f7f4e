/*
 * Paints the pages' shared pieces into ImGui draw lists at screen positions the caller gives:
 * fitted text, cards, key figures, tabs and table rows. Clickable pieces lay an invisible button
 * over their rect and report it to one static store, which collects an entry per region for screen
 * readers and turns a reader's queued click into an ordinary one. Within a frame, regions are
 * drawn first and take_region_entries then empties the store; clicks queued by click_region_entry
 * must arrive before the region is drawn.
 */
#include "ortval-study/src/ui/style/views.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/zugang/click.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

// The title font can be null, in which case the current font stands in.
ImFont* title_or_body() {
  return title_font() ? title_font() : ImGui::GetFont();
}

// A single line, left-aligned and vertically centred in its band.
void band_text(ImDrawList* painter, ImFont* font, float size, ImVec2 at, float width, float height,
               ImU32 colour, std::string_view text) {
  // The font size serves as the text's height: size 12 in a band of 17 starts 2.5 below the top.
  const std::string t = fit_text(font, size, text, width);
  painter->AddText(font, size, ImVec2(at.x, at.y + (height - size) / 2), colour, t.c_str());
}

}  // namespace

// Cuts whole characters off the end and measures again with the ellipsis each time, until the text
// fits. Where not even the ellipsis fits, the result is empty, so callers can draw it unchecked.
std::string fit_text(ImFont* font, float size, std::string_view text, float width) {
  auto w = [&](std::string_view t) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, t.data(), t.data() + t.size()).x;
  };
  if (w(text) <= width) return std::string(text);
  std::string t(text);
  while (!t.empty()) {
    // One whole character off the end: its continuation bytes, then its lead byte.
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    // In UTF-8 a continuation byte has 10 as its top bits. For "é", bytes C3 A9, the inner loop
    // removes A9 and this line C3; stopping between them would leave a broken character before the
    // ellipsis.
    if (!t.empty()) t.pop_back();
    if (w(t + "…") <= width) return t + "…";
  }
  return w("…") <= width ? "…" : "";
}

void hover_card(std::string_view text) {
  ImGui::BeginTooltip();
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::EndTooltip();
}

// The id depends on the name and the ImGui id stack at the call, so a child keeps its scroll
// position as long as both stay the same. The size is held to at least 1 because ImGui reads zero
// as "take the remaining space" and a negative size as a distance from the far edge. EndChild has
// to follow whatever this returns.
bool child_ui_named(ImVec2 min, ImVec2 max, std::string_view name, ImGuiWindowFlags flags) {
  ImGui::SetCursorScreenPos(min);
  const ImGuiID id = ImGui::GetID(name.data(), name.data() + name.size());
  return ImGui::BeginChild(
      id, ImVec2(std::max(max.x - min.x, 1.f), std::max(max.y - min.y, 1.f)), false, flags);
}

bool child_ui_keyed(ImVec2 min, ImVec2 max, std::string_view name, std::uint64_t number,
                    ImGuiWindowFlags flags) {
  ImGui::SetCursorScreenPos(min);
  // The name is a scope around the number, so number 7 under two names gives two children. The
  // scope can be closed before BeginChild because the finished id is passed in.
  ImGui::PushID(name.data(), name.data() + name.size());
  const ImGuiID id = ImGui::GetID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(number)));
  ImGui::PopID();
  return ImGui::BeginChild(
      id, ImVec2(std::max(max.x - min.x, 1.f), std::max(max.y - min.y, 1.f)), false, flags);
}

void paint_text_line(ImDrawList* painter, ImVec2 min, ImVec2 max, std::string_view text, ImFont* font,
                     float size, ImU32 colour) {
  if (max.x - min.x < 4) return;
  if (!font) font = ImGui::GetFont();
  const std::string shown = fit_text(font, size, text, max.x - min.x);
  const float height = font->CalcTextSizeA(size, FLT_MAX, 0, shown.c_str()).y;
  painter->AddText(font, size, ImVec2(min.x, (min.y + max.y) / 2 - height / 2), colour, shown.c_str());
}

float paint_wrapped_text(ImDrawList* painter, ImVec2 min, ImVec2 max, std::string_view text, ImFont* font,
                         float size, ImU32 colour) {
  if (!font) font = ImGui::GetFont();
  // Very narrow rects still wrap at 20, which avoids a column of single letters; the clip
  // rectangle cuts what sticks out.
  const float wrap = std::max(max.x - min.x, 20.f);
  const ImVec2 block = font->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
  painter->PushClipRect(min, max, true);
  painter->AddText(font, size, min, colour, text.data(), text.data() + text.size(), wrap);
  painter->PopClipRect();
  // The height of the whole block, including lines the clip rectangle cut off.
  return block.y;
}

void begin_view_card(ImDrawList* painter, ImVec2 min, ImVec2 max) {
  // This clip stays in force until end_view_card pops it, so the two calls must come in pairs on
  // the same draw list.
  painter->PushClipRect(min, max, true);
  painter->AddRectFilled(min, max, IM_COL32_WHITE, 14);
  outline_rect(painter, min, max, 14, rule);
}

void end_view_card(ImDrawList* painter) {
  painter->PopClipRect();
}

std::string format_value_unit(std::optional<double> value, int decimals, std::string_view unit) {
  // A missing value is passed on as NaN, which leaves its wording to format_quantity.
  return value ? format_quantity(*value, decimals, unit) : format_quantity(NAN, decimals, unit);
}

void paint_key_figure(ImDrawList* painter, ImVec2 min, ImVec2 max, std::string_view label,
                      std::string_view value, bool highlighted) {
  // A margin of 13 on either side; a card narrower than 26 gives width 0, not a negative one.
  const float w = std::max(max.x - min.x - 26, 0.f);
  band_text(painter, ImGui::GetFont(), 12, ImVec2(min.x + 13, min.y + 8), w, 17, muted, label);
  band_text(
      painter, title_or_body(), 18, ImVec2(min.x + 13, min.y + 26), w, 30, highlighted ? accent : ink, value);
}

// Returns the y at which the content below may start. In an area from 100 to 500 the strip takes
// 64 and a gap of 14 follows, giving 178. An area lower than 324 gets no strip, and its content
// starts at the top.
float show_key_figure_strip(ImVec2 min, ImVec2 max, const std::vector<KeyFigure>& figures) {
  if (max.y - min.y < 324) return min.y;
  ImDrawList* painter = ImGui::GetWindowDrawList();
  const float top = min.y;
  painter->AddRectFilled(min, ImVec2(max.x, top + 64), IM_COL32_WHITE, 9);
  painter->AddLine(ImVec2(min.x, top + 63.5f), ImVec2(max.x, top + 63.5f), rule);
  painter->AddRectFilled(ImVec2(min.x, top + 8), ImVec2(min.x + 3, top + 56), accent, 2);
  if (!figures.empty()) {
    // Figures share the width equally; the emptiness check above keeps this from dividing by zero.
    // The first figure is the highlighted one, and the others get a dividing line on their left.
    const float w = (max.x - min.x) / float(figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const float x = min.x + float(i) * w;
      if (i) painter->AddLine(ImVec2(x + 0.5f, top + 10), ImVec2(x + 0.5f, top + 54), rule);
      paint_key_figure(
          painter, ImVec2(x, top), ImVec2(x + w, top + 64), figures[i].label, figures[i].value, i == 0);
    }
  }
  return top + 78;
}

void show_empty_state(ImVec2 min, ImVec2 max, std::string_view icon, std::string_view title,
                      std::string_view text) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  begin_view_card(painter, min, max);
  // The icon's centre lies 39 above the middle to make room for the title centred 51 below it and
  // the text starting 73 below it.
  const ImVec2 c((min.x + max.x) / 2, (min.y + max.y) / 2 - 39);
  painter->AddCircleFilled(c, 25, selection_tint, 40);
  paint_icon(painter, c, icon, 24, accent);
  ImFont* tf = title_or_body();
  const ImVec2 ts = tf->CalcTextSizeA(18, FLT_MAX, 0, title.data(), title.data() + title.size());
  painter->AddText(
      tf, 18, ImVec2(c.x - ts.x / 2, c.y + 51 - ts.y / 2), ink, title.data(), title.data() + title.size());
  const float wrap = std::min(max.x - min.x - 46, 410.f);
  ImFont* body = ImGui::GetFont();
  // Measured with the same wrap width as it is drawn with, so the block is centred as a whole
  // while its lines stay left-aligned.
  const ImVec2 bs = body->CalcTextSizeA(13, FLT_MAX, wrap, text.data(), text.data() + text.size());
  painter->AddText(
      body, 13, ImVec2(c.x - bs.x / 2, c.y + 73), muted, text.data(), text.data() + text.size(), wrap);
  end_view_card(painter);
}

namespace {

// The regions of the frame being drawn (older frames' are dropped unread), the ids focused when last taken
// and the readers' clicks still to be answered.
struct RegionEntries {
  // No frame has this number, so the first region drawn starts a new list.
  int frame = -1;
  std::vector<plattform::zugang::Entry> drawn;
  std::vector<std::string> focused, asked;
};

RegionEntries& region_entries() {
  static RegionEntries entries;
  return entries;
}

// The reader's side of the item just drawn: its entry on the bus, and a click a reader asked for in its
// place.
bool note_reader_entry(std::string key, std::string_view label, bool clicked, bool button, bool selected) {
  RegionEntries& r = region_entries();
  // The first region of a new frame throws away entries that nobody took.
  if (r.frame != ImGui::GetFrameCount()) r.drawn.clear(), r.frame = ImGui::GetFrameCount();
  if (const auto asked = std::ranges::find(r.asked, key); asked != r.asked.end()) {
    // One queued click is used up by one drawing, so it cannot fire again in the next frame.
    r.asked.erase(asked);
    clicked = true;
  }
  // ImGui answers this for the last item submitted, so the caller must come here straight after
  // its button.
  const bool focused = ImGui::IsItemFocused();
  auto event = plattform::zugang::Event::none;
  // A click outranks a change of focus. Focus is announced only when the id was not focused at the
  // last take, so an item that keeps the focus is reported once and not in every frame.
  if (clicked)
    event = plattform::zugang::click_event();
  else if (focused && std::ranges::find(r.focused, key) == r.focused.end())
    event = plattform::zugang::Event::focus_gained;
  r.drawn.push_back({std::move(key), std::string(label), selected, focused, event, button});
  return clicked;
}

}  // namespace

// Meant to be called once a frame, after its regions: a second call would find no entries, forget
// which ids had the focus and make the next frame announce the focus again.
std::vector<plattform::zugang::Entry> take_region_entries() {
  RegionEntries& r = region_entries();
  // When this frame drew no region, the list still holds an older frame's entries.
  if (r.frame != ImGui::GetFrameCount()) r.drawn.clear();
  // A reader's click on a region this frame did not draw is not kept for a later one.
  r.asked.clear();
  r.focused.clear();
  for (const auto& e : r.drawn)
    if (e.focused) r.focused.push_back(e.id);
  return std::exchange(r.drawn, {});
}

void click_region_entry(std::string_view id) {
  // Stays queued until a region with this id is drawn or the next take clears the queue.
  region_entries().asked.emplace_back(id);
}

bool interact_region(ImVec2 min, ImVec2 max, std::string_view id, std::string_view label) {
  ImGui::SetCursorScreenPos(min);
  ImGui::PushID(id.data(), id.data() + id.size());
  const bool pressed =
      ImGui::InvisibleButton("region", ImVec2(std::max(max.x - min.x, 1.f), std::max(max.y - min.y, 1.f)));
  ImGui::PopID();
  // Must directly follow the button, since the focus and hover queries mean the last item; PopID
  // does not change which one that is. Callers such as paint_table_row rely on it too when they
  // ask about hovering afterwards.
  const bool clicked = note_reader_entry(std::string(id), label, pressed, true, false);
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  // ImGui hides its navigation highlight while the mouse is in use, so the ring shows for keyboard
  // focus only.
  if (ImGui::IsItemFocused() && !ImGui::GetCurrentContext()->NavDisableHighlight)
    ImGui::GetWindowDrawList()->AddRect(
        ImVec2(min.x - 1, min.y - 1), ImVec2(max.x + 1, max.y + 1), IM_COL32(0, 127, 150, 255), 9, 0, 2);
  return clicked;
}

bool interact_region_keyed(ImVec2 min, ImVec2 max, std::string_view key, std::size_t index,
                           std::string_view label) {
  // The result, such as "compare:3", is both the ImGui id and the id screen readers click by, so
  // keys must differ between the lists of one frame.
  return interact_region(min, max, std::string(key) + ":" + std::to_string(index), label);
}

float segment_text_size(float segment_width, std::string_view text) {
  const auto chars = float(std::max<std::size_t>(grundlage::text::code_points(text), 1));
  // Estimates a character at 0.57 of the font size, plus 0.6 for margins. Ten characters in 70
  // give 70 / 6.3, about 11.1; in 60 they would give 9.5 and are held at 10, where fit_text cuts
  // what is still too long. Counting at least one character covers an empty label.
  return std::clamp(segment_width / (chars * 0.57f + 0.6f), 10.f, 12.5f);
}

bool segmented_control(ImVec2 min, ImVec2 max, std::string_view id, const std::vector<std::string>& options,
                       std::size_t& selected) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  // GetColorU32 multiplies in the style's current alpha, so the control fades along with its
  // surroundings.
  const ImU32 fade_track = ImGui::GetColorU32(track), fade_rule = ImGui::GetColorU32(rule);
  painter->AddRectFilled(min, max, fade_track, 9);
  outline_rect(painter, min, max, 9, fade_rule);
  if (options.empty()) return false;
  // The whole pass draws by the old selection, so a click halfway through the loop cannot show two
  // segments as chosen; the new one appears in the next frame.
  const std::size_t before = selected;
  // The track keeps 3 free on either side: 306 wide with three options gives segments of 100.
  const float w = max.x - min.x, h = max.y - min.y, seg = (w - 6) / float(options.size());
  ImFont* font = ImGui::GetFont();
  ImGui::PushID(id.data(), id.data() + id.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    const ImVec2 a(min.x + 3 + seg * float(i), min.y + 3), b(a.x + seg, max.y - 3);
    ImGui::SetCursorScreenPos(a);
    ImGui::PushID(int(i));
    const bool pressed = ImGui::InvisibleButton("segment", ImVec2(std::max(seg, 1.f), std::max(h - 6, 1.f)));
    ImGui::PopID();
    // Each segment is a selectable entry for screen readers, named by its option.
    if (note_reader_entry(std::string(id) + ":" + std::to_string(i), options[i], pressed, false, i == before))
      selected = i;
    note_item_place(std::string(id) + ":" + options[i]);
    const bool on = i == before;
    if (on) {
      painter->AddRectFilled(
          ImVec2(a.x, a.y + 1), ImVec2(b.x, b.y + 1), ImGui::GetColorU32(IM_COL32(0, 0, 0, 20)), 6);
      painter->AddRectFilled(a, b, ImGui::GetColorU32(IM_COL32_WHITE), 6);
    } else if (ImGui::IsItemHovered()) {
      painter->AddRectFilled(a, b, ImGui::GetColorU32(track_hover), 6);
    }
    const std::string& t = options[i];
    ImFont* face = on && semi_font() ? semi_font() : font;
    const float size = segment_text_size(seg, t);
    const std::string shown = fit_text(face, size, t, seg - 8);
    const float tw = face->CalcTextSizeA(size, FLT_MAX, 0, shown.c_str()).x;
    painter->AddText(face,
                     size,
                     ImVec2(a.x + (seg - tw) / 2, a.y + (h - 6 - size) / 2 - 1),
                     ImGui::GetColorU32(on ? ink : muted),
                     shown.c_str());
  }
  ImGui::PopID();
  return selected != before;
}

bool paint_table_row(std::string_view table, std::size_t row, const std::vector<std::string>& cells,
                     const std::vector<float>& shares, float left, float width, bool selected) {
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float w = std::max(ImGui::GetContentRegionAvail().x - 1, 1.f);
  // Rows repeat every 39 points, item spacing included. With a spacing of 8 the dummy is 31 high,
  // and the band reaches from 4 above it to 4 below, so neighbouring bands touch and leave no gap
  // the mouse could fall into.
  ImGui::Dummy(ImVec2(w, std::max(39 - spacing, 1.f)));
  const ImVec2 min(at.x, at.y - spacing / 2), max(at.x + w, at.y + 39 - spacing / 2);
  std::string label;
  for (std::size_t c = 0; c < cells.size(); ++c) label += (c ? "  " : "") + cells[c];
  // The band is a region like any other: the hand, the focus ring and its entry for screen readers.
  const bool clicked = interact_region_keyed(min, max, table, row, label);
  // Read now, because the dummy below becomes the last item and would answer instead.
  const bool hovered = ImGui::IsItemHovered();
  note_item_place(std::string(table) + ":" + std::to_string(row));
  // The region's button moved the layout cursor. Going back to 39 less the spacing and adding an
  // empty item, after which ImGui adds the spacing again, puts the next row exactly 39 below this
  // one.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 39 - spacing));
  ImGui::Dummy(ImVec2(0, 0));
  ImDrawList* painter = ImGui::GetWindowDrawList();
  if (selected) {
    painter->AddRectFilled(min, max, selection_tint, 6);
    painter->AddRectFilled(
        ImVec2(min.x, min.y + 4), ImVec2(min.x + 3, min.y + 4 + std::max(max.y - min.y - 8, 0.f)), accent, 3);
  } else if (hovered) {
    painter->AddRectFilled(min, max, hover_tint, 6);
  }
  ImFont* body = ImGui::GetFont();
  ImFont* semi = semi_font() ? semi_font() : body;
  float x = left;
  // Stops at the shorter list, so a cell without a share is not painted, though it still appears
  // in the label and the tooltip.
  for (std::size_t c = 0; c < cells.size() && c < shares.size(); ++c) {
    const float cw = std::max(shares[c] * width - 8, 0.f);
    ImFont* font = c == 0 || selected ? semi : body;
    const ImU32 colour = c == 0 && selected ? accent : ink;
    const std::string t = fit_text(font, 14, cells[c], cw);
    const float tw = font->CalcTextSizeA(14, FLT_MAX, 0, t.c_str()).x;
    // In the "compare" table the columns from the third on are right-aligned; all other cells
    // start 5 from the column's left edge.
    const float tx = table == "compare" && c >= 2 ? x + 5 + cw - tw : x + 5;
    if (cw > 0) painter->AddText(font, 14, ImVec2(tx, min.y + 2 + (35 - 14) / 2.f), colour, t.c_str());
    x += shares[c] * width;
  }
  if (hovered) {
    std::string tip;
    for (std::size_t c = 0; c < cells.size(); ++c) tip += (c ? "   ·   " : "") + cells[c];
    // The text goes through "%s" because a percent sign in a cell would otherwise be read as a
    // format. It shows the cells in full, including those cut to fit.
    ImGui::SetTooltip("%s", tip.c_str());
  }
  painter->AddLine(ImVec2(min.x + 8, max.y - 0.5f), ImVec2(max.x - 8, max.y - 0.5f), rule);
  return clicked;
}

bool show_segment_tabs(ImVec2 min, ImVec2 max, std::string_view id, const std::vector<std::string>& labels,
                       std::size_t& current) {
  return segmented_control(min, max, id, labels, current);
}

}  // namespace studie::ui
