#pragma once
// The commands of the IFC comparison view: write the model as IFC4, open a local IFC file as the reference
// model and remove it again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/file_commands.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/ifc_comparison.hpp"

namespace ortval::ausgabe::ui {

// The host's modal open dialog: one filter (its name and extension); none when cancelled.
using OpenFileDialog =
    std::function<std::optional<std::string>(std::string_view filter, std::string_view extension)>;

inline constexpr std::uint64_t max_reference_bytes = 67108864;  // 64 MiB

// Reads and checks the chosen file and makes it the reference, its 3D load started. A cancelled dialog is
// no message; on a message the previous reference stays.
grundlage::Result<void> open_reference_model(IfcReference& reference, const OpenFileDialog& open_dialog);

// Back to the view without reference: the running load cancelled, the 3D view at its first values.
void remove_reference_model(IfcReference& reference);

// "IFC4 speichern" after the checks of every output file: the export starts on its worker, an older one
// is given up. The button stays disabled while it runs.
void start_ifc_save(app::EditorState& state, const OutputOrder& order, IfcReference& reference);
// Every frame: a finished export is read back and checked, then its file asked for with the proposed name
// "{plan}-Modell.ifc" (a chooser that answers later leaves the text waiting in `exported`); a failure goes
// to the status line.
void poll_ifc_save(app::EditorState& state, IfcReference& reference, const SaveFileDialog& save_dialog);
// The waiting export into the chosen file: "Gespeichert   {path}", or the write's message.
void write_exported_ifc(app::EditorState& state, IfcReference& reference, const std::string& path);

// "IFC4 speichern" (its export started; the host polls it), "Referenz öffnen …" and, while a reference is
// loaded, "Entfernen".
void ifc_commands(app::EditorState& state, const OutputOrder& order, IfcReference& reference,
                  const SaveFileDialog& save_dialog, const OpenFileDialog& open_dialog);

}  // namespace ortval::ausgabe::ui