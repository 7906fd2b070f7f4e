#pragma once
// The editor's own file chooser for opening and saving projects: a modal over one folder with its
// sub-folders and the files the chosen filter takes, and a path field. Only local paths are handed back.
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/app_zustand/state.hpp"

namespace ortval::studio {

// None for an absolute path off network mounts and without a leading "//", else the refusal text.
std::optional<std::string> check_local_path(const std::string& path);

// Opens the chooser on `folder` (the working folder when that is empty) with the path field set to `name`.
void open_file_chooser(app::FileChooser& chooser, app::FileChooser::Purpose purpose, std::string title,
                       std::vector<app::ChooserFilter> filters, std::string format, std::string folder,
                       std::string name);

// Any dialog's request for one existing file: the chooser opens under `tag`, and the dialog takes the
// answer with take_picked_file once the user chose (nothing after a cancel).
void ask_for_file(app::FileChooser& chooser, std::string tag, std::string title,
                  std::vector<app::ChooserFilter> filters, std::string folder = {});
std::optional<std::string> take_picked_file(app::FileChooser& chooser, std::string_view tag);

// The file name ends in one of the filter's endings, compared without regard to ASCII case.
bool filter_takes(const app::ChooserFilter& filter, const std::string& name);

// Lists the folder: sub-folders first, then the files the chosen filter takes, each group by name; hidden
// entries are left out. A folder that cannot be listed leaves an empty list and its problem.
void refresh_chooser(app::FileChooser& chooser);

// Into a sub-folder by name, or one level up for "..".
void enter_chooser_folder(app::FileChooser& chooser, const std::string& name);

// The path that the path field names: a whole path as typed, a name joined to the folder. A save gets
// the filter's first ending when the name has none; an open needs an existing file.
grundlage::Result<std::string> chooser_choice(const app::FileChooser& chooser);

// The modal, while the chooser is open; the confirmed path in the frame it was chosen (the chooser then
// closes). A refused choice stays in the chooser as its problem.
std::optional<std::string> draw_file_chooser(app::FileChooser& chooser);

}  // namespace ortval::studio
