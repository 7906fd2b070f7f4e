#pragma once
// The profile dialog: the modal window that shows one profile editor with its header, tool bar, canvas,
// side panel, status line and bottom row; the editor's per-frame step (model change and order answer),
// its keys, and leaving the draft with the question "Entwurf verwerfen?". The layout and the choice of
// texts and buttons are plain functions so that the rules run headless.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"

namespace ortval::profil::dialog {

using bearbeitung::LeaveTarget;
using bearbeitung::ProfileEditor;

struct DialogLayout {
  float w{};       // usable width
  float height{};  // usable height
  bool narrow{};
  float spacing{};     // between tool bar items
  float side_width{};  // wide layout only
  float canvas_width{};
};
DialogLayout profile_dialog_layout(float content_width, float content_height, bool measure_row_open);

// The measure row is closed, no change is prepared and the model is unchanged.
bool editing_allowed(const ProfileEditor& editor);
// The measure row is open, a change is prepared, an order or a dictation runs.
bool header_locked(const ProfileEditor& editor);
// True when leaving would lose work.
bool draft_has_changes(const ProfileEditor& editor);

// Once per frame before drawing: the model check and the answer of a running order. True while an order
// still runs (the caller asks for another frame in 150 ms).
bool poll_profile_editor(ProfileEditor& editor, app::EditorState& state);

// Leaves at once when nothing would be lost, else opens the question; refused while an order runs.
void request_leave(ProfileEditor& editor, const app::EditorState& state, const LeaveTarget& target);
// Replaces the editor by the target, or marks it for closing; a failed opening keeps the current one.
void leave_draft(ProfileEditor& editor, const app::EditorState& state, const LeaveTarget& target);

// The curve export command: none when the file choice was cancelled, else its notice or its failure.
using CurveExport = std::function<std::optional<grundlage::Result<std::string>>(const Drawing&)>;
void export_draft_curves(ProfileEditor& editor, const CurveExport& export_curves);

// The order section's example row: "Beispieltext", "Anbau" and "Diktieren" (which starts the editor's
// dictation when none runs).
void show_order_examples(ProfileEditor& editor, app::EditorState& state, const app::WindowCalls& calls,
                         bool enabled);
// A running model order: spinner, "Lokale KI · n s" and "Auftrag stoppen".
void show_running_order(ProfileEditor& editor, std::chrono::steady_clock::time_point now);

enum class Tone : std::uint8_t { Red, Teal, Grey };
struct StatusLine {
  std::string text;
  Tone tone{};
};
StatusLine profile_status_line(const ProfileEditor& editor);

// The tool bar's title (empty while the tools show) and its buttons from left to right.
struct ToolBar {
  std::string title, hint;
  std::vector<std::string> buttons;
};
ToolBar profile_tool_bar(const ProfileEditor& editor, float w);
// The bottom row's buttons from left to right.
std::vector<std::string> profile_bottom_row(const ProfileEditor& editor, bool has_export);
// The offer's "Als Entwurf" and "Verwerfen", drawn while an order's offer waits.
void show_offer_bar(ProfileEditor& editor);
// The row's action: "Zur Zeichnung" in the order entry, "Im Entwurf anwenden" while shaping, else
// "Änderung prüfen" (true when clicked); then, narrow with a drawing tool, "Schließen".
bool show_profile_action_row(ProfileEditor& editor);

// The combo box "Profilraster"'s neighbour: "Neues Profil" and the storey's drawings, in key order.
struct StoredChoice {
  std::optional<std::string> key;  // none: "Neues Profil"
  std::string label;
};
std::vector<StoredChoice> stored_profile_choices(const ProfileEditor& editor, const app::Document& state);

struct DialogHooks {
  CurveExport export_curves;                  // none: no "SVG / DXF …" button
  profilbau::InstallBodyPage open_body_page;  // none: no "Körper hieraus erstellen"
  // The editor's dialogs this window asked for (the file chooser of "SVG / DXF …"), drawn inside the modal:
  // drawn beside it, either would close the other. `covered` while one of them is open over the window.
  std::function<void()> draw_over;
  bool covered{};
};

// The dialog's content inside a window the caller opened, `close_asked` when the window's close control
// or Esc asked to close in this frame.
void show_profile_dialog_content(ProfileEditor& editor, app::EditorState& state,
                                 const app::WindowCalls& calls, const DialogHooks& hooks, float content_width,
                                 float content_height, bool close_asked);
// The modal window "Profile zeichnen" with its content, its keys and its close layer by layer.
void show_profile_sketch_window(ProfileEditor& editor, app::EditorState& state, const app::WindowCalls& calls,
                                const DialogHooks& hooks);

// The application's frame step for the optional editor: poll, show, then keep or drop it.
void run_profile_dialog_frame(std::optional<ProfileEditor>& editor, bool& dialog_open,
                              app::EditorState& state, const app::WindowCalls& calls,
                              const DialogHooks& hooks);

}  // namespace ortval::profil::dialog
