#include "ortval-plan/src/zustand/journal/dialog/panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/zustand/journal/dialog/texts.hpp"
#include "ortval-plan/src/zustand/schritte/sections.hpp"

namespace ortval::journal {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

constexpr ImU32 slate = IM_COL32(0x50, 0x65, 0x7B, 255), teal = IM_COL32(0x00, 0x78, 0x8C, 255),
                ink = IM_COL32(0x11, 0x20, 0x33, 255), selection = IM_COL32(0xDE, 0xF6, 0xF8, 255),
                rule = IM_COL32(0xE6, 0xE6, 0xE6, 255), sketch = IM_COL32(0xF3, 0xF7, 0xFA, 255),
                guide = IM_COL32(0xBB, 0xCB, 0xD4, 255);

ImFont* semi() {
  return plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
}

// Text with its left edge at x, centred vertically on y.
void text_at(float x, float y, float size, ImU32 colour, std::string_view text, bool bold = true) {
  ImFont* font = bold ? semi() : ImGui::GetFont();
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size());
  ImGui::GetWindowDrawList()->AddText(
      font, size, ImVec2(x, y - extent.y / 2), colour, text.data(), text.data() + text.size());
}

void hint(std::string_view text) {
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(slate));
  ImGui::TextWrapped("%.*s", int(text.size()), text.data());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

bool is_opening(const Item& i) {
  return i.kind == Kind::door || i.kind == Kind::window;
}

const ItemEntry* entry(const JournalStep& step, const FieldRow& row, int side) {
  const auto& index = side == 0 ? row.before : row.after;
  if (!index) return nullptr;
  return &step.storey_changes[row.change].changes[side][*index];
}

}  // namespace

std::size_t history_row_count(const JournalHistory& h) {
  return h.undo.size() + h.redo.size();
}

HistoryRow history_row(const JournalHistory& h, std::size_t i) {
  HistoryRow r;
  if (i < h.undo.size()) {
    r.step = &h.undo[h.undo.size() - 1 - i];
    r.position = i;
    r.status = i == 0 ? "Zuletzt geändert" : "Angewandt";
  } else if (i - h.undo.size() < h.redo.size()) {
    r.redo = true;
    r.position = i - h.undo.size();
    r.step = &h.redo[h.redo.size() - 1 - r.position];
    r.status = "Zurückgenommen";
  }
  return r;
}

bool history_row_selected(const JournalPanelState& p, const HistoryRow& r) {
  return r.step && p.from_redo == r.redo && p.position == r.position;
}

std::vector<std::string> step_categories(const JournalStep& s) {
  std::vector<std::string> out;
  for (const SectionChange& c : s.section_changes) out.emplace_back(section_display_name(c.kind));
  if (s.house) out.emplace_back("Geschosse und Platten");
  if (!s.walls.empty()) out.emplace_back("Wandaufbauten");
  if (!s.windows.empty()) out.emplace_back("Fensteranschlüsse");
  if (!s.identities.empty()) out.emplace_back("Kennungen");
  if (!s.sketches.empty()) out.emplace_back("Freie Profile");
  if (!s.solids.empty()) out.emplace_back("Profilkörper");
  if (!s.cuts.empty()) out.emplace_back("Verschneidungen");
  if (!s.history.empty()) out.emplace_back("Detailverlauf");
  if (!s.profiles.empty()) out.emplace_back("Serien");
  if (!s.releases.empty()) out.emplace_back("Planstände");
  return out;
}

std::string step_summary(const JournalStep& s) {
  const std::uint64_t n = changed_item_count(s);
  if (n == 0) {
    auto categories = step_categories(s);
    return categories.empty() ? "Projektdaten" : categories.front();
  }
  if (n == 1) return "Ein Bauteil";
  const std::size_t g = s.storey_changes.size();
  return std::to_string(n) + " Bauteile    ·    " + std::to_string(g) + (g == 1 ? " Geschoss" : " Geschosse");
}

std::string fit_one_line(std::string_view text, float width) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  const auto limit = std::size_t(std::max(16.0f, (width - 15) / 8.2f));
  if (grundlage::text::code_points(line) <= limit) return line;
  return std::string(grundlage::text::prefix_code_points(line, limit)) + "…";
}

void cache_step_rows(JournalPanelState& p, const JournalStep& step) {
  if (p.cached && *p.cached == step.states) return;
  p.cached = step.states;
  p.preview = build_change_preview(step);
  p.rows.clear();
  for (std::size_t c = 0; c < step.storey_changes.size(); ++c) {
    const StoreyChange& change = step.storey_changes[c];
    std::map<std::string, std::size_t> by_token;
    for (std::size_t k = 0; k < change.changes[0].size(); ++k) {
      by_token[change.changes[0][k].token] = p.rows.size();
      p.rows.push_back({k, std::nullopt, c});
    }
    for (std::size_t k = 0; k < change.changes[1].size(); ++k) {
      if (auto it = by_token.find(change.changes[1][k].token); it != by_token.end())
        p.rows[it->second].after = k;
      else
        p.rows.push_back({std::nullopt, k, c});
    }
  }
}

bool first_row_is_opening_shift(const JournalPanelState& p, const JournalStep& step) {
  if (p.rows.empty()) return false;
  const ItemEntry* b = entry(step, p.rows.front(), 0);
  const ItemEntry* a = entry(step, p.rows.front(), 1);
  if (!b || !a || !is_opening(b->part) || b->part.host != a->part.host) return false;
  const Item& o = b->part;
  const double dx = o.b.x - o.a.x, dy = o.b.y - o.a.y;
  if (std::hypot(dx, dy) <= 1e-7) return false;
  const double cross = dx * (a->part.a.y - o.a.y) - dy * (a->part.a.x - o.a.x);
  return std::abs(cross) < 1e-8;
}

void paint_history_rows(JournalPanelState& p, const JournalHistory& h, std::size_t first, std::size_t end) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (std::size_t i = first; i < end && i < history_row_count(h); ++i) {
    const HistoryRow r = history_row(h, i);
    ImGui::PushID(int(i));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x - 6);
    const bool clicked = ImGui::InvisibleButton("##schritt", ImVec2(width, 51));
    const bool selected = history_row_selected(p, r);
    const ImVec2 bottom(top.x + width, top.y + 51);
    if (selected || ImGui::IsItemHovered()) draw->AddRectFilled(top, bottom, selection, 4);
    if (selected) draw->AddRectFilled(top, ImVec2(top.x + 3, bottom.y), teal, 3);
    text_at(top.x + 12,
            top.y + 13,
            12,
            selected ? teal : slate,
            std::to_string(r.step->states[1]) + "    ·    " + r.status);
    text_at(top.x + 12, top.y + 34, 14, ink, step_summary(*r.step));
    if (clicked) {
      p.from_redo = r.redo;
      p.position = r.position;
      p.show_fields = true;
      p.message.clear();
    }
    ImGui::PopID();
  }
}

void show_journal_history(JournalPanelState& p, const JournalHistory& h) {
  const std::size_t count = history_row_count(h);
  if (count == 0) return hint("Seit dem Öffnen wurde noch nichts geändert.");
  ImGuiListClipper clipper;
  clipper.Begin(int(count), 51 + ImGui::GetStyle().ItemSpacing.y);
  while (clipper.Step())
    paint_history_rows(p, h, std::size_t(clipper.DisplayStart), std::size_t(clipper.DisplayEnd));
}

const JournalStep* selected_journal_step(const JournalPanelState& p, const JournalHistory& h) {
  const std::size_t length = p.from_redo ? h.redo.size() : h.undo.size();
  if (p.position >= length) return nullptr;
  return p.from_redo ? &h.redo[length - 1 - p.position] : &h.undo[length - 1 - p.position];
}

void show_journal_changed_fields(JournalPanelState& p, const JournalHistory& h, float height) {
  const JournalStep* step = selected_journal_step(p, h);
  if (!step) return hint("Nach der ersten Übernahme stehen hier die geänderten Felder.");
  show_step_fields(p, *step, height);
}

void show_step_fields(JournalPanelState& p, const JournalStep& step, float height) {
  cache_step_rows(p, step);
  const float start = ImGui::GetCursorPosY();
  if (height > 253 && first_row_is_opening_shift(p, step)) {
    const FieldRow& row = p.rows.front();
    const Item& before = entry(step, row, 0)->part;
    const std::string label = step.storey_changes[row.change].name[0] + "    ·    " +
                              (before.kind == Kind::door ? "Tür" : "Fenster") + " #" +
                              std::to_string(before.id) + "    ·    Lage auf der Wandachse";
    ImGui::TextUnformatted(label.c_str());
    draw_opening_shift(before, entry(step, row, 1)->part);
  }
  if (const auto categories = step_categories(step); !categories.empty()) {
    std::string line;
    for (const std::string& c : categories) line += (line.empty() ? "" : "  ·  ") + c;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, 21));
    text_at(at.x, at.y + 10.5f, 12, teal, fit_one_line(line, ImGui::GetContentRegionAvail().x), false);
  }
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
  const std::size_t count = p.rows.size() + p.preview.size();
  if (count == 0) return hint("Die Zeichnungsgeometrie ist unverändert.");
  const float used = ImGui::GetCursorPosY() - start;
  const float area = std::max(60.0f, height - used - 2);
  ImGui::PushID(int(step.states[0] * 1000003 + step.states[1]));
  if (ImGui::BeginChild("##felder", ImVec2(0, area))) {
    ImGuiListClipper clipper;
    clipper.Begin(int(count), 61 + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step())
      paint_field_rows(p, step, std::size_t(clipper.DisplayStart), std::size_t(clipper.DisplayEnd));
  }
  ImGui::EndChild();
  ImGui::PopID();
}

void paint_field_rows(const JournalPanelState& p, const JournalStep& step, std::size_t first,
                      std::size_t end) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (std::size_t i = first; i < end && i < p.rows.size() + p.preview.size(); ++i) {
    ImGui::PushID(int(i));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x - 5);
    ImGui::Dummy(ImVec2(width, 61));
    const bool hovered = ImGui::IsItemHovered();
    if (i < p.rows.size()) {
      const FieldRow& row = p.rows[i];
      const ItemEntry* before = entry(step, row, 0);
      const ItemEntry* after = entry(step, row, 1);
      const ItemEntry& shown = after ? *after : *before;
      const StoreyChange& change = step.storey_changes[row.change];
      std::string head = (after ? change.name[1] : change.name[0]) + "   ·   " +
                         std::string(gebaeude::kind_word(shown.part.kind)) + " #" +
                         std::to_string(shown.part.id);
      if (shown.part.host != 0) head += "   ·   Wand #" + std::to_string(shown.part.host);
      text_at(top.x + 4, top.y + 15, 13, ink, head);
      const std::string text = describe_item_change(before ? std::optional(before->part) : std::nullopt,
                                                    after ? std::optional(after->part) : std::nullopt);
      const auto limit = std::size_t(std::max(16.0f, (width - 15) / 8.2f));
      const std::string cut = grundlage::text::code_points(text) > limit
                                  ? std::string(grundlage::text::prefix_code_points(text, limit)) + "…"
                                  : text;
      text_at(top.x + 4, top.y + 38, 13, teal, cut);
      if (hovered) ImGui::SetTooltip("%s\nKennung   %s", text.c_str(), shown.token.c_str());
    } else {
      const PreviewEntry& e = p.preview[i - p.rows.size()];
      text_at(top.x + 4, top.y + 15, 13, ink, fit_one_line(e.label, width));
      text_at(top.x + 4, top.y + 38, 13, teal, fit_one_line(e.text, width));
      if (hovered) ImGui::SetTooltip("%s\n%s", e.label.c_str(), e.text.c_str());
    }
    draw->AddLine(ImVec2(top.x, top.y + 61), ImVec2(top.x + width, top.y + 61), rule, 1);
    ImGui::PopID();
  }
}

void draw_opening_shift(const Item& o, const Item& n) {
  if (o.a == n.a && o.b == n.b) return;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x - 4);
  ImGui::Dummy(ImVec2(width, 82));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(top, ImVec2(top.x + width, top.y + 82), sketch, 5);
  const double len = std::hypot(o.b.x - o.a.x, o.b.y - o.a.y);
  const double ux = len > 1e-8 ? (o.b.x - o.a.x) / len : 1, uy = len > 1e-8 ? (o.b.y - o.a.y) / len : 0;
  auto along = [&](gebaeude::Pt p) { return (p.x - o.a.x) * ux + (p.y - o.a.y) * uy; };
  const double L = along(o.b), w = along(n.a), v = along(n.b);
  const double lo = std::min({0.0, L, w, v}), hi = std::max({0.0, L, w, v});
  if (hi - lo < 1e-7) return;
  const float x0 = top.x + 86, x1 = top.x + width - 25;
  auto x = [&](double s) { return float(x0 + (s - lo) / (hi - lo) * (x1 - x0)); };
  auto span_row = [&](const char* name, float y, ImU32 colour, double from, double to) {
    text_at(top.x + 11, y, 12, colour, name);
    draw->AddLine(ImVec2(x0 - 10, y), ImVec2(x1 + 10, y), guide, 1);
    draw->AddLine(ImVec2(x(from), y), ImVec2(x(to), y), colour, 4);
    for (double s : {from, to}) draw->AddLine(ImVec2(x(s), y - 7), ImVec2(x(s), y + 7), colour, 2);
  };
  span_row("Vorher", top.y + 25, slate, 0, L);
  span_row("Danach", top.y + 58, teal, w, v);
  draw->AddLine(ImVec2(x(0), top.y + 31), ImVec2(x(w), top.y + 52), teal, 1);
  draw->AddLine(ImVec2(x(L), top.y + 31), ImVec2(x(v), top.y + 52), teal, 1);
  const double shift = std::hypot(n.a.x - o.a.x, n.a.y - o.a.y);
  if (shift > 1e-8) {
    const std::string text = "Versatz   " + format_mm(shift) + " mm";
    const ImVec2 extent = semi()->CalcTextSizeA(12, 1e9f, 0, text.c_str());
    draw->AddText(
        semi(), 12, ImVec2((x0 + x1) / 2 - extent.x / 2, top.y + 41 - extent.y / 2), ink, text.c_str());
  }
}

}  // namespace ortval::journal
