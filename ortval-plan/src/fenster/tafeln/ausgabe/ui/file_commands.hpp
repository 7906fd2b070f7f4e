#pragma once
// The output workspace's single-file commands: one routine per button that writes one file of the adopted
// output data through the host's save dialog; messages go to the status line.
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::ausgabe::ui {

using ausgabeknoepfe::SaveFileDialog;

// No draft, no running assistant order, and the adopted output data valid.
bool output_file_ready(const OutputOrder& order, const ausgabe::Meta& meta);

// The click's check: a draft or a running order, or invalid output data, is posted as an error; false then.
bool check_output_file_command(app::EditorState& state, const OutputOrder& order);

// Kinds as the output files: 0 active sheet, 1–3 lists, 4 check report, 5 IFC4, 6 all storeys, 7 layers.
void run_output_file_command(app::EditorState& state, const OutputOrder& order, int kind,
                             const SaveFileDialog& save_dialog);

// The button (disabled with its hover text while not ready) and, on a click, the command.
void output_file_command(app::EditorState& state, const OutputOrder& order, float width,
                         std::string_view label, int kind, const SaveFileDialog& save_dialog);

// "CSV vollständig" for list view 1–3 or 6, then the row filter field.
void list_export_row(app::EditorState& state, const OutputOrder& order, int view, std::string& row_filter,
                     const SaveFileDialog& save_dialog);
void check_list_commands(app::EditorState& state, const OutputOrder& order,
                         const SaveFileDialog& save_dialog);
void sheet_pdf_commands(app::EditorState& state, const OutputOrder& order, const SaveFileDialog& save_dialog);

}  // namespace ortval::ausgabe::ui