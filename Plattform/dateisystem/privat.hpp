#pragma once
// Files and folders that only the owning user may read: decrypted originals must not become readable by
// every local account just because the process runs with a permissive umask.
#include <expected>
#include <string>

#include "Plattform/dateisystem/dateisystem.hpp"

namespace plattform {

// As create_exclusive, with the owner's read and write permission only.
std::expected<OpenFile, std::string> create_private_exclusive(const std::string& path);

// Creates the folder with the owner's permissions only; its parents are created as ordinary folders. An
// existing folder of this user that others could enter is closed the same way, and so are the regular files
// directly in it (group and other permissions taken away), since an earlier build may have left them open.
// A folder of another user, a link or anything but a folder is refused.
std::expected<void, std::string> create_private_folder(const std::string& path);

}  // namespace plattform
