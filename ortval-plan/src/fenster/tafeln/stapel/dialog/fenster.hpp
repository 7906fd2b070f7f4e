#pragma once
// The window "Geschosse anordnen" and its parts: the order editor, the order preview, the comparison rows.
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/dialog.hpp"

struct ImDrawList;

namespace ortval::stapel {

// Once per frame while the dialog is open: closes it when the house is gone, polls the check (a repaint in
// 60 ms while it runs), draws the window and carries out its buttons. The sizes are the editor's available
// area in pixels.
void show_storey_stack_window(app::EditorState& s, StoreyStackDialog& d, float available_width,
                              float available_height, const app::WindowCalls& calls);

void show_storey_order_editor(StoreyOrder& order, const House& house, wahl::StoreyChoiceSlots& slots);
void show_storey_order_preview(const StoreyOrder& order, const House& house, float list_height);
// The input area before a proposal: the order editor beside the preview, both the working height high.
void storey_arrangement_input(StoreyStackDialog& d, const House& house, float working_height);
void paint_order_row(ImDrawList* list, float x, float y, float width, float height,
                     const OrderPreviewRow& row);
void paint_comparison_row(const StackRow& row, float width);
// The cell starts 6 pixels right of its fraction of the row and is clipped 8 pixels before a third further.
void paint_table_cell(ImDrawList* list, float x, float y, float width, float fraction,
                      const std::string& text, unsigned colour);

}  // namespace ortval::stapel
