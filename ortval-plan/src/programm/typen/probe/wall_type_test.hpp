#pragma once
// The model-free wall-type check on the sample house: the north-wall type, the exceptions at a wall and a
// window, the five core constructions evaluated side by side, undo and redo of a committed type change and
// the documents of the result, all in one numbered run folder.
#include <filesystem>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::typen::probe {

// The first of "0.9.9", "0.9.9-01" … "0.9.9-999" in `folder` that does not exist yet, created; `folder`
// is created when missing.
grundlage::Result<std::filesystem::path> make_run_folder(const std::filesystem::path& folder);

// Writes the text as the named file of the folder, replacing an older one; the message names the file.
grundlage::Result<void> write_run_file(const std::filesystem::path& folder, const std::string& name,
                                       const std::string& text);
// The same with the system's text alone as the message.
grundlage::Result<void> write_step_report(const std::filesystem::path& folder, const std::string& name,
                                          const std::string& text);
// write_run_file for "Vergleich.json".
grundlage::Result<void> write_comparison_file(const std::filesystem::path& folder, const std::string& text);

// The detail drawings of walls 121, 122 and windows 124, 125 ("Detail-121.svg" …; "Bauteil fehlt." when one
// cannot be drawn), the section "Schnitt.svg" across x = 13.45 m and the layer lists "Schichten-DE.csv",
// "-IT", "-EN" and "-FR".
grundlage::Result<void> write_wall_type_documents(const std::filesystem::path& run,
                                                  const gebaeude::Items& items, const projekt::Book& model);

// The run in a new run folder of `folder` (Test/KER-05), which must exist.
grundlage::Result<void> run_wall_type_test(const std::filesystem::path& folder);

// The program entry's run: 0, or 1 with the message in "Fehler.txt" of `folder` and on the error stream.
int run_wall_type_entry(const std::filesystem::path& folder);

}  // namespace ortval::typen::probe
