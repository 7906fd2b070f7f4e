#pragma once
// One frame of the study window: shortcuts, the running calculation's messages, the workspace (top bar,
// navigation, page, properties column, status bar, notice) and the modal dialog with its action.
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "imgui.h"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

void show_study_frame(study::StudyState& s, ImGuiContext* context);

// Asked when the window manager closes the window: false while work would be lost, and the close guard
// opens instead.
bool allow_window_close(study::StudyState& s);

// Saves the study as its project file; on success the path becomes the study's file and the changes count
// as saved.
grundlage::Result<void> save_study_to_path(study::StudyState& s, const std::string& path);

// The opening edit dialog: its body (the failure that keeps it from showing the opening), and taking the
// typed dimensions into the draft variant, which selects the opening and closes the dialog.
grundlage::Result<void> show_opening_edit_body(study::StudyState& s, float width);
grundlage::Result<void> apply_opening_edit(study::StudyState& s);

// The action of a path dialog on its path field.
grundlage::Result<void> run_dialog_action(study::StudyState& s, study::DialogKind kind);

// The project files of the home folder's "Projekte", newest first, at most 30.
std::vector<std::string> list_local_projects();

// The path field's text as an absolute local path.
grundlage::Result<std::string> parse_local_path(std::string_view text);

// A file dropped on the window or named to open: an open weather, acoustics or result dialog takes it as its
// kind; otherwise a file ending exactly in ".csv" is acoustic test data on the sound page and a weather
// series elsewhere, a file whose name has "result" in it (in any case) an external result, anything else a
// study. Its dialog opens with the path and loads at once, a failure staying as the dialog's message. Ignored
// while another kind of dialog is open.
void open_dropped_file(study::StudyState& s, const std::string& path);

// Starts the page's method for the active variant and leaves an opened solver result; on a page without a
// method it does nothing.
void start_node_calculation(study::StudyState& s);
// The runs of the comparison (A and the draft, methods 0 to 4) or, on the test bench, of the active variant.
void start_variant_runs(study::StudyState& s);

// The accessible form of a navigation entry in this frame: a click by its count (a keyboard activation is a
// click), else the focus it gained since the last frame.
study::AccessibleEntry nav_entry_info(const study::StudyState& s, std::string id, std::string_view name,
                                      bool selected, bool clicked, bool focused);

// A click on the navigation entry with this id that assistive technology asked for: the same as the
// user's click on the entry. Unknown ids change nothing.
void click_navigation_entry(study::StudyState& s, std::string_view id);

// The workspace of one frame, over the whole window.
void layout_workspace(study::StudyState& s, ImVec2 size);

// The status line's text: the running calculation, a blocked plan with its message (`blocked` set), the
// linked plan's revision, or the state of the work.
std::string status_line_text(const study::StudyState& s, bool& blocked);

}  // namespace studie::ui
