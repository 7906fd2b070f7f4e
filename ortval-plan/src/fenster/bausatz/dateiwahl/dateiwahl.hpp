#pragma once
// The editor's own file chooser for opening and saving projects and for other dialogs' files and folders:
// a modal over one folder with its sub-folders and the files the chosen filter takes, and a path field.
// Only local paths are handed back.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/file_chooser.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::dateiwahl {

// None for an absolute path off network mounts and without a leading "//", else the refusal text.
std::optional<std::string> check_local_path(const std::string& path);
// A local path that names a regular file itself, not a link, folder, pipe or device (a pipe would hold the
// reading window until something writes into it); else the refusal text.
std::optional<std::string> check_local_regular_file(const std::string& path);

// Opens the chooser on `folder` (the working folder when that is empty) with the path field set to `name`.
void open_file_chooser(app::FileChooser& chooser, app::FileChooser::Purpose purpose, std::string title,
                       std::vector<app::ChooserFilter> filters, std::string format, std::string folder,
                       std::string name);

// Any dialog's request for one existing file: the chooser opens under `tag`, and the dialog takes the
// answer with take_picked_file once the user chose (nothing after a cancel).
void ask_for_file(app::FileChooser& chooser, std::string tag, std::string title,
                  std::vector<app::ChooserFilter> filters, std::string folder = {});
// A dialog's request for several existing files: a click in the list marks or clears a file, and the path
// field holds the marked names as "a.jpg" "b.jpg" (a name typed without quotes counts as one). The dialog
// takes the answer with take_picked_files.
void ask_for_files(app::FileChooser& chooser, std::string tag, std::string title,
                   std::vector<app::ChooserFilter> filters, std::string folder = {});
// The names the path field of a request for several files holds, in their order, each once.
std::vector<std::string> marked_names(const app::FileChooser& chooser);
// A click on a file of a request for several files: marks it, or clears it when it was marked.
void toggle_marked_name(app::FileChooser& chooser, const std::string& name);
// A dialog's request for a file to write, the name field set to `name`: an existing file is handed back
// only after the question whether to replace it was answered "Ersetzen".
void ask_for_save_file(app::FileChooser& chooser, std::string tag, std::string title,
                       std::vector<app::ChooserFilter> filters, std::string folder, std::string name);
// The same for a writer that only creates new files: an existing name is refused in the chooser, with no
// replace question.
void ask_for_new_file(app::FileChooser& chooser, std::string tag, std::string title,
                      std::vector<app::ChooserFilter> filters, std::string folder, std::string name);
// A dialog's request for one existing folder: the chooser lists sub-folders only and hands back the folder
// on show, or the sub-folder the path field names.
void ask_for_folder(app::FileChooser& chooser, std::string tag, std::string title, std::string folder = {});
// What a request asks for: open_file also for opening a project, save_file also for saving one.
enum class ChooserMode : std::uint8_t { open_file, save_file, folder, open_files };
ChooserMode chooser_mode(const app::FileChooser& chooser);
// The existing file a save asks about ("Ersetzen?"), while it does.
std::optional<std::string> replace_question(const app::FileChooser& chooser);

// The answer for the dialog named by `tag`, once; nothing while the chooser is open or after a cancel.
std::optional<std::string> take_picked_file(app::FileChooser& chooser, std::string_view tag);
bool chooser_answered(const app::FileChooser& chooser, std::string_view tag);
// The answer to a request for several files under `tag`, once, as the chosen paths.
std::optional<std::vector<std::string>> take_picked_files(app::FileChooser& chooser, std::string_view tag);

// The chooser in the shape of a dialog's save dialog (filter name, extension, proposed name) and folder
// dialog (title). The chooser answers in a later frame, so a command asks in two runs: the first opens the
// chooser and gets nothing; once chooser_answered(tag) holds, the host runs the command again and the
// dialog hands over the chosen path.
using SaveDialog = std::function<std::optional<std::string>(
    std::string_view filter, std::string_view extension, std::string_view name)>;
using FolderDialog = std::function<std::optional<std::string>(std::string_view title)>;
SaveDialog chooser_save_dialog(app::FileChooser& chooser, std::string tag, std::string title,
                               std::string folder);
FolderDialog chooser_folder_dialog(app::FileChooser& chooser, std::string tag, std::string folder);
// The save dialog of a writer that only creates new files (ask_for_new_file).
SaveDialog chooser_new_file_dialog(app::FileChooser& chooser, std::string tag, std::string title,
                                   std::string folder);

// The file name ends in one of the filter's endings, compared without regard to ASCII case.
bool filter_takes(const app::ChooserFilter& filter, const std::string& name);

// Lists the folder: sub-folders first, then the files the chosen filter takes, each group by name; hidden
// entries are left out. A folder that cannot be listed leaves an empty list and its problem.
void refresh_chooser(app::FileChooser& chooser);

// Into a sub-folder by name, or one level up for "..".
void enter_chooser_folder(app::FileChooser& chooser, const std::string& name);

// The path that the path field names: a whole path as typed, a name joined to the folder. A save gets
// the filter's first ending when the name has none; an open needs an existing file; a folder choice takes
// the folder on show for an empty field, else an existing folder. A choice of several files needs each
// marked file to exist and hands back their paths, one per line.
grundlage::Result<std::string> chooser_choice(const app::FileChooser& chooser);

// The confirm button ("Öffnen", "Speichern", "Ordner wählen") and Enter: a typed folder is entered (a
// folder choice takes it), a refusal stays as the chooser's problem, a file to write that exists raises
// the replace question. The path chosen, if any.
std::optional<std::string> confirm_chooser(app::FileChooser& chooser);
// The replace question answered: "Ersetzen" hands the file back, "Nicht ersetzen" returns to the name.
std::optional<std::string> answer_replace_question(app::FileChooser& chooser, bool replace);

// The modal, while the chooser is open; the confirmed path in the frame it was chosen (the chooser then
// closes). A refused choice stays in the chooser as its problem.
std::optional<std::string> draw_file_chooser(app::FileChooser& chooser);

}  // namespace ortval::dateiwahl
