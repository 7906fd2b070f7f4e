#pragma once
// The journal window's two views: the history list of the undo and redo steps, newest first, and the
// changed fields of one step. Both only read the journal; rows are painted for the visible range only.
#include <cstddef>

#include "ortval-plan/src/zustand/journal/dialog/panel.hpp"

namespace ortval::journal {

// The views in the current window.
void paint_history_rows(JournalPanelState& panel, const JournalHistory& history, std::size_t first,
                        std::size_t end);
void show_journal_history(JournalPanelState& panel, const JournalHistory& history);
void show_journal_changed_fields(JournalPanelState& panel, const JournalHistory& history, float height);
void show_step_fields(JournalPanelState& panel, const JournalStep& step, float height);
void paint_field_rows(const JournalPanelState& panel, const JournalStep& step, std::size_t first,
                      std::size_t end);
void draw_opening_shift(const gebaeude::Item& before, const gebaeude::Item& after);

}  // namespace ortval::journal
