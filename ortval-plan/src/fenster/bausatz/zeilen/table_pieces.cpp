/*
 * Paints table rows, header strips and list frames by hand through the ImGui draw list instead of
 * using ImGui's table widgets. The pattern is to reserve the space with a Dummy, paint over it at
 * computed positions and leave the cursor where the layout expects it. Column widths are computed
 * first by plain functions and then handed to the host's row routines, so that headers and rows
 * line up. Text in a strip is clipped to its column.
 */
#include "ortval-plan/src/fenster/bausatz/zeilen/table_pieces.hpp"

#include <imgui.h>

#include <algorithm>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::zeilen {

namespace {

namespace pieces = stuecke;
// Local names for the shared palette; table_row_fill and the ink choice in draw_table_row use
// them, so header, stripes and hover stay consistent.
constexpr look::Rgb kHeader = look::dark_ink, kHover = look::pale_teal, kEven = look::pale_grey_blue,
                    kWhite = look::white, kTeal = look::teal, kNavy = look::text_navy, kSlate = look::muted;

ImU32 colour(const look::Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

// A text anchored at its left or right end and centred vertically, clipped to [clip_left, clip_right].
void anchored_text(ImDrawList* dl, std::string_view text, bool semi, float size, const look::Rgb& ink,
                   float x, float middle, bool right, float clip_left, float clip_right, float top,
                   float bottom) {
  // Falls back to the current font when no semibold font is loaded. text_width makes the same
  // choice, and the two must stay alike or the overflow test in draw_table_row would measure a
  // different text from the one drawn.
  ImFont* font = semi && plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
  const ImVec2 at(right ? x - extent.x : x, middle - extent.y / 2);
  const ImVec4 clip(clip_left, top, clip_right, bottom);
  // The position can lie outside the column when the text is too long; the clip rectangle cuts it
  // there rather than letting it run into the neighbour.
  dl->AddText(font, size, at, colour(ink), text.data(), text.data() + text.size(), 0, &clip);
}

float text_width(std::string_view text, bool semi, float size) {
  ImFont* font = semi && plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

}  // namespace

// The header colour comes before the hover test, so row 0 never lights up. Data rows then
// alternate: row 1 is white, row 2 grey-blue, row 3 white again.
look::Rgb table_row_fill(std::uint64_t row, bool hovered) {
  if (row == 0) return kHeader;
  if (hovered) return kHover;
  return row % 2 == 1 ? kWhite : kEven;
}

// Only the first character counts: in column 2 "-3,5" and "12 m" go right, while "A4" stays left.
// The empty check must come before front(), which is undefined on an empty string.
bool cell_right_aligned(std::uint64_t row, std::size_t column, std::string_view text) {
  if (row == 0 || column < 2 || text.empty()) return false;
  return text.front() == '-' || (text.front() >= '0' && text.front() <= '9');
}

void draw_table_row(float width, const std::vector<float>& columns, std::size_t cells,
                    const std::vector<std::string>& texts, std::uint64_t row) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The Dummy claims the full 32-point row before the visibility test, so a row scrolled out of
  // view still takes its height and the scroll range stays right.
  ImGui::Dummy(ImVec2(width, 32));
  if (!ImGui::IsItemVisible()) return;
  // Has to be read directly after the Dummy, since IsItemHovered refers to the last item submitted
  // and the cells below may add more.
  const bool hovered = row > 0 && ImGui::IsItemHovered();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(at, ImVec2(at.x + width, at.y + 32), colour(table_row_fill(row, hovered)), 0);
  // Remembers the position below the row, because the invisible buttons of overlong cells move the
  // cursor.
  const ImVec2 after = ImGui::GetCursorScreenPos();
  float x = at.x;
  const float middle = at.y + 16;
  // The shortest of the three counts limits the loop, so neither vector is read past its end.
  const std::size_t n = std::min({cells, columns.size(), texts.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const float w = columns[i];
    const std::string& text = texts[i];
    const bool semi = row == 0 || i == 1;
    const float size = semi ? 12 : 13;
    const look::Rgb ink = row == 0 ? kWhite : (i == 1 ? kTeal : kNavy);
    const bool right = cell_right_aligned(row, i, text);
    anchored_text(dl,
                  text,
                  semi,
                  size,
                  ink,
                  right ? x + w - 10 : x + 10,
                  middle,
                  right,
                  x + 4,
                  x + w - 4,
                  at.y,
                  at.y + 32);
    // The text starts 10 points inside one edge and is clipped 4 points before the other, which
    // leaves w - 14 visible. A column of 100 thus shows 86 points, and a wider text gets a hover
    // area with the full wording.
    if (text_width(text, semi, size) > w - 14) {
      ImGui::SetCursorScreenPos(ImVec2(x, at.y));
      // Row and column together make the id unique, as each such cell uses the same button name.
      ImGui::PushID(static_cast<int>(row));
      ImGui::PushID(static_cast<int>(i));
      // ImGui asserts on an invisible button of zero width, hence the minimum of 1.
      ImGui::InvisibleButton("##zelle", ImVec2(std::max(w, 1.0f), 32));
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
      ImGui::PopID();
      ImGui::PopID();
    }
    x += w;
  }
  ImGui::SetCursorScreenPos(after);
}

// The shares of each layout add up to 1, so the columns fill b exactly. With 412 available b is
// 400: wide gives 96, 76, 94 and 134, narrow gives 124, 100, 0 and 176. Below 342 available the
// base stays at 330.
std::vector<float> values_columns(float available, bool wide) {
  const float b = std::max(available - 12, 330.0f);
  if (wide) return {0.24f * b, 0.19f * b, 0.235f * b, 0.335f * b};
  return {0.31f * b, 0.25f * b, 0, 0.44f * b};
}

void show_values_header(bool enabled, bool wide, float height, std::uint64_t object,
                        const std::function<void(const std::vector<float>&)>& rows) {
  ImGui::BeginDisabled(!enabled);
  const float available = ImGui::GetContentRegionAvail().x;
  const std::vector<float> columns = values_columns(available, wide);
  const float b = std::max(available - 12, 330.0f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(b, 18));
  static const char* const titles[] = {"Eigenschaft", "Plan", "Angabe", "Herkunft"};
  float x = at.x;
  for (std::size_t i = 0; i < 4; ++i) {
    // A hidden column gets no title, and its zero width leaves x unchanged for the next one.
    if (columns[i] > 0)
      anchored_text(ImGui::GetWindowDrawList(),
                    titles[i],
                    true,
                    12,
                    kSlate,
                    x + 6,
                    at.y + 9,
                    false,
                    x,
                    x + columns[i],
                    at.y,
                    at.y + 18);
    x += columns[i];
  }
  // Removes the vertical gap so that consecutive rows touch; the horizontal spacing is kept.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  // The object's number becomes part of the child's id, so each object keeps its own scroll
  // position.
  ImGui::PushID(static_cast<int>(object));
  ImGui::BeginChild("##werte", ImVec2(0, std::max(height - 24, 1.0f)));
  if (rows) rows(columns);
  ImGui::EndChild();
  ImGui::PopID();
  ImGui::PopStyleVar();
  ImGui::EndDisabled();
}

// Values outside the range are pulled to the nearest end before the cast, so -1 reads as class 0
// and 9 as class 7.
std::string_view item_class_name(int item_class) {
  return gebaeude::kind_word(gebaeude::Kind(std::clamp(item_class, 0, 7)));
}

// The value columns share what remains beside 156 points for the first column, capped at 180 each;
// the first column takes the rest. With 514 available and three headers the width is 500, each
// value column about 114.7 and the first 156. With 814 the cap applies: 180 each and 260 for the
// first.
AssignmentTable assignment_table(float available, int item_class) {
  AssignmentTable t;
  if (item_class == 0)
    t.headers = {"Dicke", "Höhe"};
  else if (item_class == 3)
    t.headers = {"Breite", "Höhe", "Schwelle"};
  else
    t.headers = {"Breite", "Höhe", "Brüstung"};
  const float g = static_cast<float>(t.headers.size());
  t.width = std::max(available - 14, 385.0f);
  t.column = std::min((t.width - 156) / g, 180.0f);
  t.first = t.width - t.column * g;
  return t;
}

void show_type_assignment_list(int item_class, std::size_t count, std::size_t shown,
                               std::uint64_t type_number, const std::function<void()>& quick_row,
                               const std::function<void(std::size_t, const AssignmentTable&)>& member_row) {
  if (quick_row) quick_row();
  pieces::coloured_text(
      "Markieren ordnet dem Typ zu. Abwählen löst die Zuordnung und behält die Maße.", 12, kSlate);
  ImGui::Dummy(ImVec2(0, 3));
  // Tests the project's count, not the rows listed: with items in the project but none shown, the
  // header strip still appears above an empty list.
  if (count == 0) {
    pieces::coloured_text(
        "Noch keine Bauteile dieser Klasse im Projekt. Der Typ kann vorab gespeichert werden.", 12, kSlate);
    return;
  }
  const AssignmentTable t = assignment_table(ImGui::GetContentRegionAvail().x, item_class);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(t.width, 22));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  anchored_text(dl,
                "Bauteil · bisheriger Typ",
                true,
                11.5f,
                kSlate,
                at.x + 4,
                at.y + 11,
                false,
                at.x,
                at.x + t.first,
                at.y,
                at.y + 22);
  for (std::size_t j = 0; j < t.headers.size(); ++j) {
    const float x = at.x + t.first + static_cast<float>(j) * t.column;
    anchored_text(
        dl, t.headers[j], true, 11.5f, kSlate, x + 4, at.y + 11, false, x, x + t.column, at.y, at.y + 22);
  }
  // Type number and class in the id give each combination its own child window and scroll
  // position.
  const std::string id =
      "##zuordnung" + std::to_string(type_number) + std::string(item_class_name(item_class));
  ImGui::BeginChild(id.c_str(), ImVec2(0, 0));
  ImGuiListClipper clipper;
  // The clipper computes which rows are visible from this fixed height, so it must equal the Dummy
  // below plus the item spacing; otherwise rows would jump while scrolling.
  clipper.Begin(static_cast<int>(shown), 52 + ImGui::GetStyle().ItemSpacing.y);
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      ImGui::PushID(i);
      const ImVec2 row = ImGui::GetCursorScreenPos();
      if (member_row) member_row(static_cast<std::size_t>(i), t);
      // Going back to the row's start and reserving exactly 52 points makes the row height
      // independent of what the host's routine drew.
      ImGui::SetCursorScreenPos(row);
      ImGui::Dummy(ImVec2(t.width, 52));
      ImGui::PopID();
    }
  ImGui::EndChild();
}

}  // namespace ortval::zeilen
