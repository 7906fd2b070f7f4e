#include "Plattform/dateisystem/ordner.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace plattform {
namespace {

// Mount points escape blanks, tabs, line ends and backslashes as three octal digits.
std::string unescape_octal(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() &&
        s.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos) {
      out += char(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string_view> split_blanks(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// True when `prefix` is `path` itself or one of its parent folders, compared component by component.
bool under(const std::string& path, const std::string& prefix) {
  if (prefix == "/") return true;
  return path.size() >= prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
         (path.size() == prefix.size() || path[prefix.size()] == '/');
}

}  // namespace

std::expected<std::vector<FolderEntry>, std::string> list_folder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::unexpected(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
  std::vector<FolderEntry> out;
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    bool is_dir = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    out.push_back({std::move(name), is_dir});
    errno = 0;
  }
  int error = errno;
  ::closedir(dir);
  if (error != 0)
    return std::unexpected(grundlage::system_error_text(error, {}, grundlage::PathKind::folder));
  return out;
}

std::vector<Mount> parse_mount_info(std::string_view text) {
  std::vector<Mount> out;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    auto fields = split_blanks(line);
    // id parent major:minor root mount-point options [optional fields…] - type source super-options
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() < 5 || dash + 1 >= fields.size()) continue;
    out.push_back({unescape_octal(fields[4]), std::string(fields[dash + 1])});
  }
  return out;
}

bool is_network_file_system(std::string_view type) {
  static constexpr std::array<std::string_view, 16> network = {"nfs",
                                                               "nfs4",
                                                               "cifs",
                                                               "smb3",
                                                               "smbfs",
                                                               "sshfs",
                                                               "ncpfs",
                                                               "afs",
                                                               "ceph",
                                                               "glusterfs",
                                                               "9p",
                                                               "davfs",
                                                               "lustre",
                                                               "fuse.sshfs",
                                                               "fuse.glusterfs",
                                                               "fuse.davfs2"};
  for (auto n : network)
    if (type == n) return true;
  return false;
}

bool is_local_path(const std::string& path, const std::vector<Mount>& mounts) {
  if (path.empty() || path[0] != '/' || path.starts_with("//")) return false;
  std::error_code ec;
  auto resolved = std::filesystem::weakly_canonical(path, ec);
  std::string p = ec ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  const Mount* inner = nullptr;
  for (const Mount& m : mounts)
    if (under(p, m.point) && (!inner || m.point.size() >= inner->point.size())) inner = &m;
  return !inner || !is_network_file_system(inner->type);
}

bool is_local_path(const std::string& path) {
  std::ifstream f("/proc/self/mountinfo");
  std::stringstream text;
  if (f) text << f.rdbuf();
  return is_local_path(path, parse_mount_info(text.str()));
}

}  // namespace plattform
