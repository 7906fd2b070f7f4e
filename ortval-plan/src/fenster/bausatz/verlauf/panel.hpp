#pragma once
// The journal window's two views: the history list of the undo and redo steps, newest first, and the
// changed fields of one step. Both only read the journal; rows are painted for the visible range only.
#include <cstddef>

#include "ortval-plan/src/zustand/journal/dialog/panel.hpp"

namespace ortval::verlauf {

// The views in the current window.
void paint_history_rows(journal::JournalPanelState& panel, const journal::JournalHistory& history,
                        std::size_t first, std::size_t end);
void show_journal_history(journal::JournalPanelState& panel, const journal::JournalHistory& history);
void show_journal_changed_fields(journal::JournalPanelState& panel, const journal::JournalHistory& history,
                                 float height);
void show_step_fields(journal::JournalPanelState& panel, const journal::JournalStep& step, float height);
void paint_field_rows(const journal::JournalPanelState& panel, const journal::JournalStep& step,
                      std::size_t first, std::size_t end);
void draw_opening_shift(const gebaeude::Item& before, const gebaeude::Item& after);

}  // namespace ortval::verlauf