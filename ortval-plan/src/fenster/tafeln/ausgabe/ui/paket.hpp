#pragma once
// Saving the output package: the modal confirmation "Ausgabepaket speichern", the "Paket speichern …"
// command of the output workspace bar, and the command that publishes the package as a new folder.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::ausgabe::ui {

// The dialog's lines: project, plan number and index; language, sheet, scale, date and author; the
// deviation count with the draft note.
std::string package_identity_line(const ausgabe::Meta& meta);
std::string package_settings_line(const ausgabe::Meta& meta);
std::string package_deviation_line(std::size_t deviations);

// "Abbrechen" clears `open`; "Speicherort wählen …" sets `choose_location_requested`.
void output_package_dialog_buttons(bool& open, bool& choose_location_requested);

// The dialog body; the frame shows it while `open` holds and acts on the two flags after it.
void show_output_package_dialog(bool& open, const ausgabe::Meta& meta, std::size_t deviations,
                                bool& choose_location_requested);

// Enabled when no proposal and no output-settings proposal is open and the project data is valid.
bool output_package_command_enabled(bool proposal_open, const std::optional<ausgabe::Meta>& meta_proposal,
                                    const ausgabe::Meta& project);

// "{code}   /   {revision}   ·   {language}" of the data on show.
std::string package_reminder(const ausgabe::Meta& shown);

// The right end of the workspace bar, `width` wide: the button and, with room, the reminder. A click sets
// `dialog_open`.
void show_output_package_button(float width, bool proposal_open,
                                const std::optional<ausgabe::Meta>& meta_proposal,
                                const ausgabe::Meta& project, bool& dialog_open);

// The package of the project's adopted data as a new folder below `parent`, named by the file-name stem:
// the folder written and the number of files in it.
struct SavedPackage {
  std::string folder;
  std::size_t files{};
};
grundlage::Result<SavedPackage> save_output_package(const std::string& parent, const gebaeude::Items& working,
                                                    const projekt::Book& model);

// The frame's steps after the dialog body: the dialog closes when the modal closes or a location is to be
// chosen; the folder is then asked under "Zielordner für das neue Ausgabepaket" and, unless a draft is open,
// an assistant output order runs or the adopted data `adopted` fail their check, the writing of the package
// into that folder is handed to `run_gated` (the release of evidence, which reports its own outcome). The
// refusal for the status line; none when nothing was asked, the chooser was cancelled or the gate took it.
struct PackageNotice {
  std::string text;
  bool error{};
};
using ChooseFolder = std::function<std::optional<std::string>(std::string_view title)>;
using RunGatedPackage = std::function<void(const std::string& folder)>;
std::optional<PackageNotice> finish_output_package_dialog(
    bool& open, bool modal_closing, bool choose_location_requested, bool draft_open, bool order_running,
    const ChooseFolder& choose_folder, const ausgabe::Meta& adopted, const RunGatedPackage& run_gated);

}  // namespace ortval::ausgabe::ui