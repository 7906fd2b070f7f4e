#include "ortval-plan/src/dienste/paket/package.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string_view>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"

namespace ortval::studio::paket {
namespace {

using grundlage::fail;

bool plain_component(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether the entry exists, links not followed; none with the error text when that cannot be told.
grundlage::Result<bool> exists(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  return fail(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
}

std::string candidate_name(const std::string& base, int i) {
  if (i == 0) return base;
  std::string n = std::to_string(i);
  if (n.size() < 2) n = "0" + n;
  return base + "-" + n;
}

constexpr std::string_view staging_prefix = ".ortval-P-", staging_suffix = ".unvollstaendig";

// The writer's process id in "<prefix><pid>-<ns><suffix>" (both decimal); 0 for any other name.
long staging_writer(std::string_view name) {
  if (!name.starts_with(staging_prefix) || !name.ends_with(staging_suffix)) return 0;
  name = name.substr(staging_prefix.size(), name.size() - staging_prefix.size() - staging_suffix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == name.size()) return 0;
  long pid = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i == dash) continue;
    if (name[i] < '0' || name[i] > '9') return 0;
    if (i < dash) pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// The staging folder's own entries (its files and the writers' intermediate files; it holds no folders),
// then the folder. Opened without following a link, so nothing outside it is ever reached.
bool remove_staging_folder(int parent_fd, const char* name) {
  const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    return false;
  }
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view entry(e->d_name);
    if (entry != "." && entry != "..") ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
  return ::unlinkat(parent_fd, name, AT_REMOVEDIR) == 0;
}

}  // namespace

std::size_t sweep_stale_staging_folders(const std::string& parent, std::chrono::seconds min_age) {
  const int parent_fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent_fd < 0) return 0;
  DIR* dir = ::fdopendir(parent_fd);
  if (!dir) {
    ::close(parent_fd);
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  std::size_t removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    const long writer = staging_writer(e->d_name);
    if (writer <= 0) continue;
    struct stat st {};
    if (::fstatat(parent_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    // A folder still being filled keeps a fresh write time.
    if (std::chrono::seconds(now - st.st_mtim.tv_sec) < min_age ||
        plattform::work_file_writer_running(writer))
      continue;
    if (remove_staging_folder(parent_fd, e->d_name)) ++removed;
  }
  ::closedir(dir);
  return removed;
}

grundlage::Result<std::string> publish_file_package(const std::string& parent, const std::string& folder_name,
                                                    const std::vector<PackageFile>& files) {
  constexpr const char* bad_names = "Ungültige Dateinamen im Ausgabepaket.";
  if (!plain_component(folder_name) || files.empty()) return fail(bad_names);
  std::set<std::string> lowered;
  for (const PackageFile& f : files)
    if (!plain_component(f.name) || !lowered.insert(grundlage::text::full_lower(f.name)).second)
      return fail(bad_names);

  sweep_stale_staging_folders(parent);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const std::string staging = join(parent,
                                   std::string(staging_prefix) + std::to_string(::getpid()) + "-" +
                                       std::to_string(ns < 0 ? 0 : ns) + std::string(staging_suffix));
  if (::mkdir(staging.c_str(), 0755) != 0)
    return fail(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
  // Whatever fails from here on takes the staging folder and its partial files with it.
  struct RemoveStaging {
    const std::string& path;
    bool published = false;
    ~RemoveStaging() {
      std::error_code ec;
      if (!published) std::filesystem::remove_all(path, ec);
    }
  } guard{staging};
  for (const PackageFile& f : files)
    if (auto w = dateien::write_file_atomically(join(staging, f.name), f.bytes); !w)
      return std::unexpected(w.error());
  if (auto s = plattform::sync_folder(staging); !s) return fail(s.error());

  for (int i = 0; i < 1000; ++i) {
    const std::string target = join(parent, candidate_name(folder_name, i));
    auto taken = exists(target);
    if (!taken) return std::unexpected(taken.error());
    if (*taken) continue;
    auto moved = plattform::move_no_replace(staging, target);
    if (moved) {
      guard.published = true;
      return target;
    }
    auto now = exists(target);
    if (now && *now) continue;  // another writer took the name in between
    // The package is complete: it stays under its staging name, and the message says where.
    guard.published = true;
    return fail("Paket noch nicht veröffentlicht. " + staging + " · " + moved.error());
  }
  guard.published = true;
  return fail("Bitte einen anderen Ausgabeordner wählen.");
}

}  // namespace ortval::studio::paket
