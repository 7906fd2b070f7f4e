#pragma once
// Folder listings and the local-path test of the file chooser. A path counts as local when it is absolute,
// does not begin with two slashes, and lies on no network file system of this process's mount table.
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace plattform {

struct FolderEntry {
  std::string name;
  bool directory{};  // links are followed for this test
  friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

// The folder's entries except "." and "..", in no particular order; the system error's user text on failure.
std::expected<std::vector<FolderEntry>, std::string> list_folder(const std::string& folder);

struct Mount {
  std::string point, type;
  friend bool operator==(const Mount&, const Mount&) = default;
};

// The mount points and file-system types of a /proc/<pid>/mountinfo text; malformed lines are skipped.
std::vector<Mount> parse_mount_info(std::string_view text);

// NFS, SMB/CIFS, SSHFS and the other file systems whose data lies on another machine.
bool is_network_file_system(std::string_view type);

// `path` resolved as far as it exists, against the given mount table: the innermost mount decides.
bool is_local_path(const std::string& path, const std::vector<Mount>& mounts);
// The same against /proc/self/mountinfo; without a readable mount table only the form is tested.
bool is_local_path(const std::string& path);

}  // namespace plattform
