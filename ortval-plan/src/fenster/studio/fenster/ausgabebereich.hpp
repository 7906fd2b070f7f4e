#pragma once
// The output workspace: the tab row with the package command over the central checks panel, and the
// output panel in the side column; the object identifier window and the package confirmation beside them.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_comparison.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_checks.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"
#include "ortval-plan/src/modell/ausgabe/ki/ausgabe_ki.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct AccountOutputOrder;
}

namespace ortval::studio {

struct Shell;

// The order field starts with the example order.
inline stuecke::OutputOrder example_output_order() {
  stuecke::OutputOrder order;
  order.text = std::string(stuecke::kOutputOrderExample);
  return order;
}

struct OutputWorkspace {
  ausgabe::ui::OutputOrder order;
  ausgabe::ui::OutputChecksState checks;
  ausgabe::ui::IfcReference reference;
  int view = 0;  // 0 "Planblatt" … 6 "Schichten"
  bool identifier_window_open = false;
  bool output_package_dialog_open = false;
  std::string asked_output_file;  // the proposed name a single-file command asked the chooser with
  // The assistant's plan-output order: its panel and the run on the local model.
  stuecke::OutputOrder assistant = example_output_order();
  ausgabe_ki::OutputOrderRun output_run;
  // The account's output settings last shown: new ones open the first page at full size.
  std::weak_ptr<const studio::AccountOutputOrder> account_order;
};

inline constexpr const char* local_model_busy_text = "Der lokale Agent ist beschäftigt.";
inline constexpr std::string_view stale_output_text =
    "Stand inzwischen geändert. Deine Bearbeitung bleibt erhalten.";
// "Ausgabe vorbereiten": the order (trimmed, at most 640 characters) on the output data on show, started on
// the local model; the refusal while the model is busy, a proposal waits, the data is invalid or the text
// is empty.
std::optional<std::string> start_plan_output_order(app::EditorState& state, OutputWorkspace& w,
                                                   const std::string& text);
// Every frame while an order runs: its answer becomes the draft under review, or the panel's message.
void take_plan_output_order(app::EditorState& state, OutputWorkspace& w);
// "Abbrechen" while an order is prepared: the order is dropped, its answer never read.
void cancel_plan_output_order(app::EditorState& state, OutputWorkspace& w);

// The folder of the project file; none while the project has no file.
std::optional<std::filesystem::path> project_folder(const app::Document& state);

// The side column's width: 303 points below a window width of 1200, else 333.
float output_side_width(float window_width);

// The package command at the right end of the page tabs.
void show_output_tabs_end(OutputWorkspace& w, const app::ProjectView& state, const ausgabe::Meta& shown);

// "SVG · Detailserie": the junction series of the component in the detail editor (else the selection) into
// the chosen file; "Aufbau und Geometrie vor der Ausgabe abgleichen." when it cannot be derived.
void save_detail_series_svg(app::EditorState& state, const ausgabeknoepfe::SaveFileDialog& save_dialog);
// Its save dialog: the editor's chooser, which answers in a later frame; take_detail_series_file (every
// frame) then writes the series into the chosen file.
ausgabeknoepfe::SaveFileDialog choose_detail_series_file(app::EditorState& state);
void take_detail_series_file(app::EditorState& state);
// The plan book's PDF asks the editor's chooser as well, starting beside the project file (in the working
// folder while the project has none); once plan_book_pdf_file_chosen, the PDF command runs again with it.
ausgabeknoepfe::SaveFileDialog choose_plan_book_pdf_file(app::EditorState& state);
bool plan_book_pdf_file_chosen(const app::Session& state);
// The section sheet's save dialog: the editor's chooser as well; take_section_sheet_file (every frame) then
// writes the sheet into the chosen file.
ausgabeknoepfe::SaveFileDialog choose_section_sheet_file(app::EditorState& state);
void take_section_sheet_file(app::EditorState& state);

// The workspace right of `left`, from `top` to `bottom`, one frame.
void show_output_workspace(app::EditorState& state, Shell& shell, OutputWorkspace& w, float left, float top,
                           float bottom);

}  // namespace ortval::studio
