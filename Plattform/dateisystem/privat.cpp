#include "Plattform/dateisystem/privat.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Grundlage/messages/system_error.hpp"

namespace plattform {
namespace {

std::unexpected<std::string> folder_failure(int error) {
  return std::unexpected(grundlage::system_error_text(error, {}, grundlage::PathKind::folder));
}

// Takes group and other permissions from the regular files of this user directly in the folder. A file
// that cannot be opened for reading is passed over: the folder's own mode already keeps others out.
void close_files_to_others(int folder_fd) {
  int list_fd = ::dup(folder_fd);
  if (list_fd < 0) return;
  DIR* dir = ::fdopendir(list_fd);
  if (!dir) {
    ::close(list_fd);
    return;
  }
  ::rewinddir(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    int fd = ::openat(folder_fd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077))
      (void)::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

std::expected<OpenFile, std::string> create_private_exclusive(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return folder_failure(errno);
  return OpenFile(fd);
}

std::expected<void, std::string> create_private_folder(const std::string& path) {
  std::filesystem::path p(path);
  std::error_code ec;
  if (p.has_parent_path() && !p.parent_path().empty()) {
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) return std::unexpected(grundlage::system_error_text(ec));
  }
  const bool made = ::mkdir(path.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) return folder_failure(errno);
  // Checked on the opened folder itself, so a link or a swapped entry cannot be made private in its place.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return folder_failure(errno);
  OpenFile folder(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return folder_failure(errno);
  if (st.st_uid != ::geteuid())
    return std::unexpected("Der Ordner „" + path +
                           "“ gehört einem anderen Benutzer und wird nicht verwendet. Bitte einen eigenen "
                           "Ordner wählen.");
  // Files in a folder that was closed already are out of others' reach; only an opened one is gone through.
  if ((st.st_mode & 07777) != 0700) {
    if (::fchmod(fd, 0700) != 0) return folder_failure(errno);
    if (!made) close_files_to_others(fd);
  }
  return {};
}

}  // namespace plattform
