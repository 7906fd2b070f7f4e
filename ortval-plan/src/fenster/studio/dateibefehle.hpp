#pragma once
// The editor's file commands: choosing a project to open, accepting or parking an open request while the
// project holds unsaved work, saving as `.oplan` (to the bound file or a chosen one) and the JSON copy.
// Results reach the user as the status notice.
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/zustand/editor/open_source.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// The path's ending is "oplan", byte for byte.
bool is_plan_file_path(const std::string& path);

// Shows the file chooser for opening; a chosen file becomes a project-file request.
void choose_project_to_open(app::EditorState& state);

// Opens at once when the project is clean, else parks the request and raises the question about unsaved
// work. Dropped silently while another request is parked.
void request_project_open(app::EditorState& state, ShellParts shell, app::OpenSource request);
grundlage::Result<void> carry_out_open_request(app::EditorState& state, ShellParts shell,
                                               const app::OpenSource& request, bool keep);

// Asks to open the newest restorable work state; without one nothing happens.
void restore_latest_work_state(app::EditorState& state, ShellParts shell);

// The window's close request: through the same question as replacing the project. True when the window
// may close now; otherwise it stays open, and closes later once the question is answered so.
bool request_window_close(app::EditorState& state, ShellParts shell);

// "oplan" saves to the bound file, or asks for one; other words always ask. True when saved now.
bool save_project_in_format(app::EditorState& state, ShellParts shell, std::string_view format);
// Shows the file chooser for saving; the save happens once a path is chosen, so this returns false.
bool save_project_as_dialog(app::EditorState& state, std::string_view format);
bool save_project_to_path(app::EditorState& state, ShellParts shell, const std::string& path,
                          std::string_view format);

// The answers to the question about unsaved work before a parked request is carried out.
enum class OpenAnswer { keep_working, save_first, discard, keep_work_state };
void answer_open_request(app::EditorState& state, ShellParts shell, OpenAnswer answer);

// What the frame does with a path the chooser handed back.
void take_chosen_file(app::EditorState& state, ShellParts shell, const std::string& path);

// Strg+N, Strg+O, Strg+S and Strg+Umschalt+S of the frame's keyboard.
void handle_file_keys(app::EditorState& state, ShellParts shell);

// Previews that replacing the project drops unseen: an open floor-plan proposal, the stair step's working
// copy, pending storey inputs and the services preview.
bool open_previews_exist(const app::ProjectView& state);

// The chooser and the question about unsaved work, while either is open.
void draw_file_dialogs(app::EditorState& state, ShellParts shell);
// A modal window's file chooser, drawn inside the modal while it is open: opened at frame level it would
// close the modal, whose reopening would close the chooser. The frame level then leaves it to the modal.
void draw_file_chooser_in_modal(app::EditorState& state, ShellParts shell);

}  // namespace ortval::studio
