#pragma once
// The program entry: plan snapshot, one self-test, or the main window, decided from the arguments.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace plattform::fenster {
struct CreationContext;
class App;
}  // namespace plattform::fenster

namespace ortval::studio {
struct Shell;
}

namespace ortval::main {

inline constexpr std::string_view window_title = "ORTVAL.plan  ·  CAD Vela  ·  0.9.9";

// The exit code; messages go to the error stream.
int run_program(const std::vector<std::string>& args);

// Creates the snapshot file as a new file, writes and flushes it; an existing file is never touched, and a
// failed write removes the file it created. The error text is the system's.
grundlage::Result<void> write_snapshot_file(const std::filesystem::path& path, std::string_view text);

// Called after each rendered frame of the main window with the editor state and the shell's record the
// window draws; the window test captures and closes through it.
using FrameHook = std::function<void(app::EditorState& state, studio::Shell& shell, int frame)>;
grundlage::Result<void> open_main_window(const FrameHook& hook = {});

// The record the 3D view's paint callback reads from the GUI context: kept only while the GUI runs on the
// GPU.
void register_3d_render_resources(const plattform::fenster::CreationContext& context);
// The application creator: the 3D view's GPU record, one editor state with the start the command line
// asks for, and the application object whose per-frame update drives the window.
grundlage::Result<std::unique_ptr<plattform::fenster::App>> create_app(
    const plattform::fenster::CreationContext& context, const FrameHook& hook = {});
// The application creator's work on a fresh state, after new_editor_state, beside the shell's record made
// for it; a failure keeps the window shut.
grundlage::Result<void> prepare_start(app::EditorState& state, studio::Shell& shell);

// The rotation pictures' project: the XXL office park "Büropark XXL" read from its JSON copy below `base`
// (the campus run saves it there, and the build writes it), shown in 3D with its roof and no storey spacing;
// its active storey must hold 13,488 elements. A missing or unreadable file fails with "XXL-Projekt", one
// that is no project or holds another count with "XXL-Inhalt"; the open project stays as it was.
inline constexpr std::size_t rotation_park_items = 13488;
std::filesystem::path rotation_park_file(const std::filesystem::path& base);
grundlage::Result<void> install_rotation_park(app::EditorState& state, const std::filesystem::path& base);

// Fills the work-state part of the state and of the shell from one folder; problems end in state, never as
// an error.
void restore_work_state(app::EditorState& state, studio::ShellState& shell,
                        const std::filesystem::path& folder);

// `ORTVAL/Lokal/Arbeitsstaende` in the user's data folder; without one below the program file's folder,
// else below the base folder.
std::filesystem::path work_state_folder();
std::filesystem::path base_folder();

}  // namespace ortval::main
