/*
 * Paints the journal panel: the list of history steps and, for the selected step, its categories,
 * a sketch of a shifted opening and the changed fields. A click on a history row stores the
 * selection in JournalPanelState, from which show_journal_changed_fields gets the step;
 * show_step_fields then caches that step's rows before anything reads them. Both lists use
 * ImGuiListClipper, so the row heights of 51 and 61 must agree between painting and clipping. Row
 * texts go through the draw list over an invisible button or a dummy, and those items alone settle
 * layout and hover.
 */
#include "ortval-plan/src/fenster/bausatz/verlauf/panel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/zustand/journal/dialog/texts.hpp"
#include "ortval-plan/src/zustand/schritte/sections.hpp"

namespace ortval::verlauf {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

constexpr ImU32 slate = look::col32(look::muted), teal = look::col32(look::teal),
                ink = look::col32(look::text_navy), selection = look::col32(look::pale_teal),
                rule = look::col32(look::journal_rule), sketch = look::col32(look::journal_sketch),
                guide = look::col32(look::journal_guide);

// Falls back to the current font when no semibold one is loaded, so the result can be used for
// measuring and drawing alike.
ImFont* semi() {
  return plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
}

// Text with its left edge at x, centred vertically on y.
void text_at(float x, float y, float size, ImU32 colour, std::string_view text, bool bold = true) {
  ImFont* font = bold ? semi() : ImGui::GetFont();
  // The huge maximum width and a wrap width of 0 measure the text uncut and unwrapped, as it is
  // then drawn.
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size());
  ImGui::GetWindowDrawList()->AddText(
      font, size, ImVec2(x, y - extent.y / 2), colour, text.data(), text.data() + text.size());
}

void hint(std::string_view text) {
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(slate));
  // The precision limits the output to the view's length, since a string_view need not end in a
  // zero byte.
  ImGui::TextWrapped("%.*s", int(text.size()), text.data());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

// Side 0 is the state before the step and side 1 the state after; other values would run past the
// pair. The row holds only indices: change picks the storey, before or after the item in that
// storey's list. Null means the item is absent on that side, as for one the step added or removed.
// The pointer leads into step and must not outlive it.
const journal::ItemEntry* entry(const journal::JournalStep& step, const journal::FieldRow& row, int side) {
  const auto& index = side == 0 ? row.before : row.after;
  if (!index) return nullptr;
  return &step.storey_changes[row.change].changes[side][*index];
}

}  // namespace

void paint_history_rows(journal::JournalPanelState& p, const journal::JournalHistory& h, std::size_t first,
                        std::size_t end) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (std::size_t i = first; i < end && i < journal::history_row_count(h); ++i) {
    const journal::HistoryRow r = journal::history_row(h, i);
    ImGui::PushID(int(i));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // ImGui does not accept an invisible button of zero width, so a very narrow panel still gets
    // 1.
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x - 6);
    // The button is submitted before anything is painted, because the background depends on its
    // hover state. Later draw calls lie on top, so the fill has to precede the bar and the texts.
    const bool clicked = ImGui::InvisibleButton("##schritt", ImVec2(width, 51));
    const bool selected = journal::history_row_selected(p, r);
    const ImVec2 bottom(top.x + width, top.y + 51);
    if (selected || ImGui::IsItemHovered()) draw->AddRectFilled(top, bottom, selection, 4);
    if (selected) draw->AddRectFilled(top, ImVec2(top.x + 3, bottom.y), teal, 3);
    text_at(top.x + 12,
            top.y + 13,
            12,
            selected ? teal : slate,
            std::to_string(r.step->states[1]) + "    ·    " + r.status);
    text_at(top.x + 12, top.y + 34, 14, ink, journal::step_summary(*r.step));
    if (clicked) {
      // The selection is kept as redo flag and position rather than as the row index i, and both
      // must be set together for the row to be found again.
      p.from_redo = r.redo;
      p.position = r.position;
      p.show_fields = true;
      p.message.clear();
    }
    ImGui::PopID();
  }
}

void show_journal_history(journal::JournalPanelState& p, const journal::JournalHistory& h) {
  const std::size_t count = journal::history_row_count(h);
  if (count == 0) return hint("Seit dem Öffnen wurde noch nichts geändert.");
  ImGuiListClipper clipper;
  // Each row advances by its button height plus the item spacing: with a spacing of 4 that is 55,
  // so row 10 starts at 550. A different height in paint_history_rows must be repeated here, or
  // the clipper picks the wrong rows.
  clipper.Begin(int(count), 51 + ImGui::GetStyle().ItemSpacing.y);
  while (clipper.Step())
    paint_history_rows(p, h, std::size_t(clipper.DisplayStart), std::size_t(clipper.DisplayEnd));
}

void show_journal_changed_fields(journal::JournalPanelState& p, const journal::JournalHistory& h,
                                 float height) {
  const journal::JournalStep* step = journal::selected_journal_step(p, h);
  if (!step) return hint("Nach der ersten Übernahme stehen hier die geänderten Felder.");
  show_step_fields(p, *step, height);
}

void show_step_fields(journal::JournalPanelState& p, const journal::JournalStep& step, float height) {
  // Has to come first: the sketch, the count and paint_field_rows all read p.rows or p.preview,
  // which would otherwise still belong to the step shown before.
  journal::cache_step_rows(p, step);
  const float start = ImGui::GetCursorPosY();
  if (height > 253 && journal::first_row_is_opening_shift(p, step)) {
    // Both entry() results are dereferenced untested below, so first_row_is_opening_shift may hold
    // only for a row that has an item on both sides.
    const journal::FieldRow& row = p.rows.front();
    const Item& before = entry(step, row, 0)->part;
    const std::string label = step.storey_changes[row.change].name[0] + "    ·    " +
                              (before.kind == Kind::door ? "Tür" : "Fenster") + " #" +
                              std::to_string(before.id) + "    ·    Lage auf der Wandachse";
    ImGui::TextUnformatted(label.c_str());
    draw_opening_shift(before, entry(step, row, 1)->part);
  }
  if (const auto categories = journal::step_categories(step); !categories.empty()) {
    std::string line;
    for (const std::string& c : categories) line += (line.empty() ? "" : "  ·  ") + c;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, 21));
    text_at(
        at.x, at.y + 10.5f, 12, teal, journal::fit_one_line(line, ImGui::GetContentRegionAvail().x), false);
  }
  // The vertical spacing of 6 is meant for the separator alone and is popped before the list
  // measures its rows.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
  const std::size_t count = p.rows.size() + p.preview.size();
  if (count == 0) return hint("Die Zeichnungsgeometrie ist unverändert.");
  const float used = ImGui::GetCursorPosY() - start;
  // With a height of 300 and 120 used, the list gets 178. With 150 and 120 it would get 28, so the
  // minimum of 60 applies and the content runs past the given height.
  const float area = std::max(60.0f, height - used - 2);
  // Both state numbers enter the id, so each step has its own child window and with it its own
  // scroll position. States 4 and 5 give 4 × 1000003 + 5 = 4000017.
  ImGui::PushID(int(step.states[0] * 1000003 + step.states[1]));
  if (ImGui::BeginChild("##felder", ImVec2(0, area))) {
    ImGuiListClipper clipper;
    clipper.Begin(int(count), 61 + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step())
      paint_field_rows(p, step, std::size_t(clipper.DisplayStart), std::size_t(clipper.DisplayEnd));
  }
  // EndChild is due whatever BeginChild returned, so it stands outside the condition.
  ImGui::EndChild();
  ImGui::PopID();
}

void paint_field_rows(const journal::JournalPanelState& p, const journal::JournalStep& step,
                      std::size_t first, std::size_t end) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // One index runs over two lists, the field rows first and the preview entries after them: with 3
  // rows and 2 entries, i = 4 means preview[1].
  for (std::size_t i = first; i < end && i < p.rows.size() + p.preview.size(); ++i) {
    ImGui::PushID(int(i));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x - 5);
    ImGui::Dummy(ImVec2(width, 61));
    const bool hovered = ImGui::IsItemHovered();
    if (i < p.rows.size()) {
      const journal::FieldRow& row = p.rows[i];
      const journal::ItemEntry* before = entry(step, row, 0);
      const journal::ItemEntry* after = entry(step, row, 1);
      // Prefers the later state and falls back to the earlier one for a removed item. At least one
      // side must exist, since the fallback is not tested.
      const journal::ItemEntry& shown = after ? *after : *before;
      const journal::StoreyChange& change = step.storey_changes[row.change];
      std::string head = (after ? change.name[1] : change.name[0]) + "   ·   " +
                         std::string(gebaeude::kind_word(shown.part.kind)) + " #" +
                         std::to_string(shown.part.id);
      if (shown.part.host != 0) head += "   ·   Wand #" + std::to_string(shown.part.host);
      text_at(top.x + 4, top.y + 15, 13, ink, head);
      const std::string text =
          journal::describe_item_change(before ? std::optional(before->part) : std::nullopt,
                                        after ? std::optional(after->part) : std::nullopt);
      // Estimates 8.2 pixels per character: a width of 425 allows 410 / 8.2 = 50, and narrow
      // panels still get 16. Counting code points keeps the cut from splitting an umlaut; the
      // hover text has the full wording.
      const auto limit = std::size_t(std::max(16.0f, (width - 15) / 8.2f));
      const std::string cut = grundlage::text::code_points(text) > limit
                                  ? std::string(grundlage::text::prefix_code_points(text, limit)) + "…"
                                  : text;
      text_at(top.x + 4, top.y + 38, 13, teal, cut);
      if (hovered) ImGui::SetTooltip("%s\nKennung   %s", text.c_str(), shown.token.c_str());
    } else {
      const journal::PreviewEntry& e = p.preview[i - p.rows.size()];
      text_at(top.x + 4, top.y + 15, 13, ink, journal::fit_one_line(e.label, width));
      text_at(top.x + 4, top.y + 38, 13, teal, journal::fit_one_line(e.text, width));
      if (hovered) ImGui::SetTooltip("%s\n%s", e.label.c_str(), e.text.c_str());
    }
    draw->AddLine(ImVec2(top.x, top.y + 61), ImVec2(top.x + width, top.y + 61), rule, 1);
    ImGui::PopID();
  }
}

// Shows the opening before and after as two bars on one scale along its old axis. An unchanged
// position returns before the Dummy and so takes up no room.
void draw_opening_shift(const Item& o, const Item& n) {
  if (o.a == n.a && o.b == n.b) return;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x - 4);
  ImGui::Dummy(ImVec2(width, 82));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(top, ImVec2(top.x + width, top.y + 82), sketch, 5);
  const double len = std::hypot(o.b.x - o.a.x, o.b.y - o.a.y);
  // An old opening shorter than 1e-8 has no usable direction, so the x axis stands in and the
  // division by len is avoided.
  const double ux = len > 1e-8 ? (o.b.x - o.a.x) / len : 1, uy = len > 1e-8 ? (o.b.y - o.a.y) / len : 0;
  auto along = [&](gebaeude::Pt p) { return (p.x - o.a.x) * ux + (p.y - o.a.y) * uy; };
  // Positions are measured from the old start, which is therefore 0. An opening moved from x = 2 …
  // 3 to 2.5 … 3.5 on a straight axis gives L = 1, w = 0.5 and v = 1.5, so lo = 0 and hi = 1.5.
  const double L = along(o.b), w = along(n.a), v = along(n.b);
  const double lo = std::min({0.0, L, w, v}), hi = std::max({0.0, L, w, v});
  // Keeps x() from dividing by a span of nearly zero.
  if (hi - lo < 1e-7) return;
  const float x0 = top.x + 86, x1 = top.x + width - 25;
  // Maps lo … hi linearly onto x0 … x1; with lo = 0 and hi = 1.5, the position 0.5 lands a third
  // of the way along.
  auto x = [&](double s) { return float(x0 + (s - lo) / (hi - lo) * (x1 - x0)); };
  auto span_row = [&](const char* name, float y, ImU32 colour, double from, double to) {
    text_at(top.x + 11, y, 12, colour, name);
    draw->AddLine(ImVec2(x0 - 10, y), ImVec2(x1 + 10, y), guide, 1);
    draw->AddLine(ImVec2(x(from), y), ImVec2(x(to), y), colour, 4);
    for (double s : {from, to}) draw->AddLine(ImVec2(x(s), y - 7), ImVec2(x(s), y + 7), colour, 2);
  };
  span_row("Vorher", top.y + 25, slate, 0, L);
  span_row("Danach", top.y + 58, teal, w, v);
  // These lines join old start to new start and old end to new end, so a plain shift shows as two
  // parallel slants and a changed width as unequal ones.
  draw->AddLine(ImVec2(x(0), top.y + 31), ImVec2(x(w), top.y + 52), teal, 1);
  draw->AddLine(ImVec2(x(L), top.y + 31), ImVec2(x(v), top.y + 52), teal, 1);
  // The straight distance between the start points, which includes movement across the axis that
  // the bars cannot show. If only the end moved, it is 0 and the label is left out.
  const double shift = std::hypot(n.a.x - o.a.x, n.a.y - o.a.y);
  if (shift > 1e-8) {
    const std::string text = "Versatz   " + journal::format_mm(shift) + " mm";
    const ImVec2 extent = semi()->CalcTextSizeA(12, 1e9f, 0, text.c_str());
    draw->AddText(
        semi(), 12, ImVec2((x0 + x1) / 2 - extent.x / 2, top.y + 41 - extent.y / 2), ink, text.c_str());
  }
}

}  // namespace ortval::verlauf
