#pragma once
// Test folders and files below the temp folder that no other user can have prepared: every folder is a new
// one made by mkdtemp (mode 0700), every file is created new and never through a link. A fixed name there
// (a test's name and its process id) may already be taken by someone else's folder or link.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace ortval::test_files {

// A new private folder "<temp folder>/<prefix>-XXXXXX"; throws when none can be made.
inline std::filesystem::path make_temp_folder(std::string_view prefix = "ortval") {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  return pattern;
}

// Creates the file, which must not exist (no entry of that name, no link), with these bytes, mode 0600.
inline void write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("create " + path.string() + ": " + std::strerror(errno));
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      throw std::runtime_error("write " + path.string() + ": " + std::strerror(e));
    }
    bytes.remove_prefix(std::size_t(n));
  }
  ::close(fd);
}

// A folder of make_temp_folder, removed with everything in it when dropped, though not by a forked child
// that ends: its parent still uses it.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "ortval") : path_(make_temp_folder(prefix)) {}
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    if (::getpid() != owner_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  pid_t owner_ = ::getpid();
};

}  // namespace ortval::test_files
