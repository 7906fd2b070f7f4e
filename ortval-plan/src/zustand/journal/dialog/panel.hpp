#pragma once
// What the journal window's two views show: the history list of the undo and redo steps, newest first, and
// the changed fields of one step (its storeys' items, a sketch of an opening slid along its wall, the other
// project data it changed). Both only read the journal; the views are drawn in the window layer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/zustand/journal/dialog/preview.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::journal {

// One item row of the changed-fields view: the entries of one storey change on either side.
struct FieldRow {
  std::optional<std::size_t> before, after;
  std::size_t change{};
  friend bool operator==(const FieldRow&, const FieldRow&) = default;
};

struct JournalPanelState {
  std::optional<Sides<std::uint64_t>> cached;  // the states of the step whose rows are held
  std::vector<FieldRow> rows;
  std::vector<PreviewEntry> preview;
  std::string message;
  std::size_t position{};  // the selected step, counted from the newest of its list
  bool from_redo = false;
  bool show_fields = false;
};

// A history row: row i below the undo length is the i-th newest applied step, the others the undone
// steps, the most recently undone first.
struct HistoryRow {
  const JournalStep* step{};
  bool redo = false;
  std::size_t position{};
  std::string status;  // "Zuletzt geändert", "Angewandt" or "Zurückgenommen"
};
std::size_t history_row_count(const JournalHistory& history);
HistoryRow history_row(const JournalHistory& history, std::size_t row);
bool history_row_selected(const JournalPanelState& panel, const HistoryRow& row);

// "Ein Bauteil", "5 Bauteile    ·    2 Geschosse", or the first changed category.
std::string step_summary(const JournalStep& step);
// The names of the step's changes other than drawing items, in a fixed order.
std::vector<std::string> step_categories(const JournalStep& step);
// The text for one line of a row that wide: line breaks as spaces, cut by an average character width.
std::string fit_one_line(std::string_view text, float width);

// Rebuilds rows and preview when the step is not the cached one.
void cache_step_rows(JournalPanelState& panel, const JournalStep& step);
// The first row when it is a door or window slid along its own axis on the same wall.
bool first_row_is_opening_shift(const JournalPanelState& panel, const JournalStep& step);

// The step the changed-fields view shows; none before the first step or past the end of its list.
const JournalStep* selected_journal_step(const JournalPanelState& panel, const JournalHistory& history);

}  // namespace ortval::journal
