#pragma once
// The editor's project files: replacing the open project by a blank sheet, a sample, a project file, a JSON
// project or a work state, and saving the open project as an `.oplan` file or a JSON copy. The editor stays
// bound to the file its project came from; every failure leaves the open project and the binding as they
// were.
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/detail/auftraege.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/zustand/editor/open_source.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::dateien {

// The largest JSON project file read or written.
inline constexpr std::uint64_t json_project_limit = 268435456;

// The whole project as the JSON project document that `load_project_model` reads.
grundlage::Result<std::string> encode_project_file(const app::Items& items, const projekt::Book& model);

// The file name without its last extension, invalid UTF-8 replaced.
std::string project_title_from_path(const std::string& path);
app::ImportSource make_import_source(const std::string& path, std::string bytes);

// Detail orders are queued, waiting for review or running.
bool detail_orders_open(const app::ProjectView& state);

// The editor has unsaved work: a restored work state, a drawing other than the saved one, or detail orders
// under way.
bool has_unsaved_work(const app::EditorState& state);

// Writes this instance's work state, or removes it when there is nothing to keep ("Kein lokaler
// Sicherungsordner." without a lease). The open detail work comes from the windows that hold it, through
// `calls`; without windows the backup keeps the project alone.
grundlage::Result<void> write_work_state_backup(app::EditorState& state, const app::WindowCalls& calls);
// Removes this instance's own work-state file and the one the project was restored from; errors ignored.
void discard_work_state_backup(app::EditorState& state);

// Replaces the open project; `keep` keeps the left project's work state on disk for a later restore.
// `preloaded`: an `.oplan` file already loaded by the background open, installed instead of read again.
grundlage::Result<void> open_project_file(
    app::EditorState& state, const app::WindowCalls& calls, const app::OpenSource& request, bool keep,
    std::optional<modellkern::speicher::LoadedProject> preloaded = std::nullopt);

// The read-back checks of a written project copy: the editor's JSON copy against its drawing and model, and
// any written file, of which only ".json" files are compared.
grundlage::Result<void> verify_json_copy(const app::Document& state, std::string_view bytes);
grundlage::Result<void> verify_written_file(std::string_view extension, const projekt::Book& model,
                                            const app::Items& items, std::string_view bytes);

// The whole-file writer with the check that the copy reads back as the editor's drawing and model.
grundlage::Result<void> write_verified_project_copy(const std::string& path, std::string_view bytes,
                                                    const app::EditorState& state);

// Writes the project in the format word's form ("oplan" or "json") to `target`. The result is a note to
// show beside the success ("Pfad nicht vorgemerkt. …"), empty when there is none.
grundlage::Result<std::string> save_project_copy(app::EditorState& state, const app::WindowCalls& calls,
                                                 const std::string& target, std::string_view format);

// Saves an `.oplan` copy to `path` and opens it again: whether it holds revision `revision` with the
// editor's drawing and model. A failed save or open is the error.
grundlage::Result<bool> copy_reopens_as_saved(app::EditorState& state, const app::WindowCalls& calls,
                                              const std::string& path, std::uint64_t revision);

}  // namespace ortval::dateien
