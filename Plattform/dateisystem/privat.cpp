#include "Plattform/dateisystem/privat.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Grundlage/messages/system_error.hpp"

namespace plattform {

std::expected<OpenFile, std::string> create_private_exclusive(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::unexpected(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
  return OpenFile(fd);
}

std::expected<void, std::string> create_private_folder(const std::string& path) {
  std::filesystem::path p(path);
  std::error_code ec;
  if (p.has_parent_path() && !p.parent_path().empty()) {
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) return std::unexpected(grundlage::system_error_text(ec));
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return std::unexpected(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
  return {};
}

}  // namespace plattform
