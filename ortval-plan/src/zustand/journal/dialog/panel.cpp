/*
 * Maps the undo and redo lists, whose newest step is at the back, onto rows and selections counted
 * from the newest, and derives the German texts for a step. Row numbers, the stored position and
 * the lookup of the selected step all use the same reversed index, so they must change together.
 * cache_step_rows pairs the before and after entries of a step into rows that hold indices, not
 * copies. The other functions that read those rows therefore need the very step the cache was
 * filled from.
 */
#include "ortval-plan/src/zustand/journal/dialog/panel.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/zustand/journal/dialog/texts.hpp"
#include "ortval-plan/src/zustand/schritte/sections.hpp"

namespace ortval::journal {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

bool is_opening(const Item& i) {
  return i.kind == Kind::door || i.kind == Kind::window;
}

// Null when the row has no entry on that side. The indices are used unchecked, so the row must
// come from this step, and the pointer lives no longer than the step.
const ItemEntry* entry(const JournalStep& step, const FieldRow& row, int side) {
  const auto& index = side == 0 ? row.before : row.after;
  if (!index) return nullptr;
  return &step.storey_changes[row.change].changes[side][*index];
}

}  // namespace

std::size_t history_row_count(const JournalHistory& h) {
  return h.undo.size() + h.redo.size();
}

// With 3 undo and 2 redo steps, row 0 is undo[2], row 2 is undo[0] and row 3 is redo[1]. Past the
// last row the step stays null, which history_row_selected treats as not selected.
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

// Section changes come first in the category list, so they take precedence when no item changed.
// Otherwise the number of storey changes gives the storey count.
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
  // A width of 200 allows (200 - 15) / 8.2, rounded down to 22 characters; narrow rows still get
  // 16. Code points are counted, so a cut never splits an umlaut, and the ellipsis comes on top of
  // the limit.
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
    // The token pairs entries within one storey change. Before entries make rows first; an after
    // entry with a known token completes that row, any other adds a row with an empty before side.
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
  // The cross product is zero when the new start point lies on the opening's old line. For an
  // opening from (1, 0) to (2, 0) whose start moves to (1.5, 0), it is 1 * 0 - 0 * 0.5 = 0, so
  // this is a shift. The length test above rules out an opening without a direction.
  const double cross = dx * (a->part.a.y - o.a.y) - dy * (a->part.a.x - o.a.x);
  return std::abs(cross) < 1e-8;
}

// Must count as history_row does: position 0 is the back of the chosen list. The bounds test also
// covers an empty list, where length - 1 would wrap.
const JournalStep* selected_journal_step(const JournalPanelState& p, const JournalHistory& h) {
  const std::size_t length = p.from_redo ? h.redo.size() : h.undo.size();
  if (p.position >= length) return nullptr;
  return p.from_redo ? &h.redo[length - 1 - p.position] : &h.undo[length - 1 - p.position];
}

}  // namespace ortval::journal
