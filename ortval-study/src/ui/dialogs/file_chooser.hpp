#pragma once
// The study window's own file and folder chooser. A caller asks with a tag; the chooser is drawn as a modal
// over everything (inside the open dialog when there is one), and the caller takes its answer by the tag in
// a later frame: the chosen path, or none after a cancel. Only local paths are handed back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

struct ChooserRequest {
  study::FileChooser::Mode mode{};
  std::string title;
  std::string filter_name;
  std::vector<std::string> extensions;
  std::string name{};  // proposed in the path field
  std::string folder;  // where the list starts; the home folder when it is no folder
  bool new_subfolder{};
};

// What the browse button of a path dialog asks for, by kind, seeded with the dialog's path text; none for a
// save whose path has no file name, or one that is not valid text.
std::optional<ChooserRequest> dialog_file_request(study::DialogKind kind, std::string_view current,
                                                  bool italian);

void open_file_chooser(study::FileChooser& chooser, std::string tag, ChooserRequest request);

// The browse button of a path dialog: the chooser for the kind under the dialogs' tag; a save without a file
// name to propose answers none at once.
void choose_dialog_file(study::FileChooser& chooser, study::DialogKind kind, std::string_view current,
                        bool italian);

// The answer for `tag` once the chooser has closed, taken only once.
std::optional<std::optional<std::string>> take_chooser_answer(study::FileChooser& chooser,
                                                              std::string_view tag);

// Lists the folder: sub-folders first, then the files whose extension the filter names, each group by name;
// hidden entries are left out, and a folder pick lists folders only. A folder that cannot be read leaves
// the list empty with its problem.
void refresh_chooser(study::FileChooser& chooser);

// Into a sub-folder by name, or one level up for "..".
void enter_chooser_folder(study::FileChooser& chooser, const std::string& name);

// The path the chooser would answer now: the path field joined to the folder (a whole path as typed).
// An open needs an existing file; a save gets the first extension when the name has none; a folder pick
// takes the named sub-folder or the listed folder, with a new "ORTVAL-<time>" subfolder when asked.
grundlage::Result<std::string> chooser_choice(const study::FileChooser& chooser);

// Closes the chooser with its answer.
void close_file_chooser(study::FileChooser& chooser, std::optional<std::string> chosen);

// The modal while the chooser is open.
void draw_file_chooser(study::FileChooser& chooser, bool italian);

}  // namespace studie::ui
