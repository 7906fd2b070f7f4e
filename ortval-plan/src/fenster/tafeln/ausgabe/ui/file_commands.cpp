/*
 * Turns the output buttons into files: a button is drawn enabled or greyed from the order's and
 * the project's state, and a click runs check, content, dialog and write in that order. Each step
 * can end the command early. Refusals and errors go to the status line, while a dialog that yields
 * no path ends it silently. The row and command functions at the bottom differ only in width,
 * label and the kind number they pass down. Nothing is kept between frames except the caller's row
 * filter.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/file_commands.hpp"

#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ausgabe::ui {

bool output_file_ready(const OutputOrder& order, const ausgabe::Meta& meta) {
  return !order.draft && !order.running_order && buero::validate_project_meta(meta).has_value();
}

// Tests the same conditions as output_file_ready, but names the one that failed. Draft and running
// order come first, so their message wins when the output data is invalid as well.
bool check_output_file_command(app::EditorState& state, const OutputOrder& order) {
  if (order.draft || order.running_order) {
    app::show_status_notice(state, "Bitte zuerst den Entwurf übernehmen oder verwerfen.", 1);
    return false;
  }
  if (auto ok = buero::validate_project_meta(state.document.model.meta); !ok) {
    app::show_status_notice(state, ok.error().text, 1);
    return false;
  }
  return true;
}

void run_output_file_command(app::EditorState& state, const OutputOrder& order, int kind,
                             const SaveFileDialog& save_dialog) {
  constexpr std::uint8_t information = 0, error = 1;
  if (!check_output_file_command(state, order)) return;
  // The content is built before the dialog opens, so a failure is reported without asking for a
  // path first.
  auto file = ausgabe_export::output_file_content(kind, state.document.items, state.document.model);
  if (!file) {
    app::show_status_notice(state, file.error().text, error);
    return;
  }
  // "Liste.csv" gives the extension "csv" and the filter "CSV". A name without a dot gives npos,
  // which wraps to 0 after the + 1, so the whole name is taken.
  const std::string extension = file->name.substr(file->name.rfind('.') + 1);
  std::string filter = extension;
  // std::toupper is undefined for negative values, hence the unsigned char parameter.
  std::transform(
      filter.begin(), filter.end(), filter.begin(), [](unsigned char c) { return std::toupper(c); });
  // An empty save_dialog counts as no path chosen; calling it would throw.
  const auto path = save_dialog ? save_dialog(filter, extension, file->name) : std::nullopt;
  if (!path) return;
  if (auto written = dateien::write_file_atomically(*path, file->bytes); !written) {
    app::show_status_notice(state, written.error().text, error);
    return;
  }
  app::show_status_notice(state, "Gespeichert   " + *path, information);
}

void output_file_command(app::EditorState& state, const OutputOrder& order, float width,
                         std::string_view label, int kind, const SaveFileDialog& save_dialog) {
  const bool ready = output_file_ready(order, state.document.model.meta);
  const bool clicked = look::output_command_button(ready, width, label);
  // ImGui reports no hover on a disabled item without this flag, and the hint matters just then.
  if (!ready && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Zuerst den Planstand prüfen und übernehmen.");
  if (clicked) run_output_file_command(state, order, kind, save_dialog);
}

void list_export_row(app::EditorState& state, const OutputOrder& order, int view, std::string& row_filter,
                     const SaveFileDialog& save_dialog) {
  // View 6 needs kind 7, because kind 6 is the PDF of all storeys; views 1 to 3 are their own
  // kinds.
  output_file_command(state, order, 136, "CSV vollständig", view == 6 ? 7 : view, save_dialog);
  ImGui::SameLine();
  char buffer[256];
  // At most 255 bytes go into the field, leaving one for the terminator. row_filter itself is
  // replaced only when the field reports an edit.
  const std::size_t n = std::min(row_filter.size(), sizeof buffer - 1);
  std::copy_n(row_filter.data(), n, buffer);
  buffer[n] = '\0';
  // 165 × 29 points: the text line plus its margins fills the height.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, (29 - ImGui::GetFontSize()) / 2));
  ImGui::SetNextItemWidth(165);
  if (look::input_text_with_hint("##zeilen", "Zeilen filtern …", buffer, sizeof buffer)) row_filter = buffer;
  ImGui::PopStyleVar();
}

void check_list_commands(app::EditorState& state, const OutputOrder& order,
                         const SaveFileDialog& save_dialog) {
  output_file_command(state, order, 156, "Protokoll speichern", 4, save_dialog);
}

void sheet_pdf_commands(app::EditorState& state, const OutputOrder& order,
                        const SaveFileDialog& save_dialog) {
  output_file_command(state, order, 139, "PDF alle Geschosse", 6, save_dialog);
  ImGui::SameLine();
  output_file_command(state, order, 111, "PDF Einzelblatt", 0, save_dialog);
}

}  // namespace ortval::ausgabe::ui
