#include "Plattform/dateisystem/dateisystem.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Grundlage/messages/system_error.hpp"

namespace plattform {
namespace {

// MFD_EXEC, which older headers lack.
constexpr unsigned memfd_exec = 0x0010U;

std::atomic<long> write_fault_countdown{-1};
std::atomic<int> write_fault_error{0};

std::unexpected<std::string> failure(int error, grundlage::PathKind kind = grundlage::PathKind::file) {
  return std::unexpected(grundlage::system_error_text(error, {}, kind));
}

// Where a call fails for its folder: a new name's missing or locked folder, or the folder itself.
std::unexpected<std::string> folder_failure(int error) {
  return failure(error, grundlage::PathKind::folder);
}

// Consumes one write from the injected fault's countdown; the errno to fail with, or 0.
int take_write_fault() {
  long n = write_fault_countdown.load();
  while (n >= 0) {
    if (write_fault_countdown.compare_exchange_weak(n, n - 1)) return n == 0 ? write_fault_error.load() : 0;
  }
  return 0;
}

}  // namespace

std::expected<FileInfo, std::string> file_info(const std::string& path) {
  struct statx sx {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return failure(errno);
  FileInfo info;
  info.directory = S_ISDIR(sx.stx_mode);
  info.link = S_ISLNK(sx.stx_mode);
  info.regular = S_ISREG(sx.stx_mode);
  info.read_only = (sx.stx_mode & 0222) == 0;
  info.mode = sx.stx_mode & 07777;
  info.owner = sx.stx_uid;
  info.group = sx.stx_gid;
  info.size = sx.stx_size;
  info.write_time_ns = std::int64_t(sx.stx_mtime.tv_sec) * 1'000'000'000 + sx.stx_mtime.tv_nsec;
  if (sx.stx_mask & STATX_BTIME)
    info.birth_time_ns = std::int64_t(sx.stx_btime.tv_sec) * 1'000'000'000 + sx.stx_btime.tv_nsec;
  return info;
}

std::expected<void, std::string> keep_owner(const OpenFile& file, const FileInfo& target) {
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) return failure(errno);
  if (st.st_uid != target.owner) {
    if (::fchown(file.fd(), target.owner, target.group) != 0) return failure(errno);
    return {};
  }
  if (st.st_gid != target.group) (void)::fchown(file.fd(), static_cast<uid_t>(-1), target.group);
  return {};
}

OpenFile& OpenFile::operator=(OpenFile&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<void, std::string> OpenFile::close() {
  int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) return failure(errno);
  return {};
}

std::expected<OpenFile, std::string> create_exclusive(const std::string& path, unsigned mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return folder_failure(errno);
  return OpenFile(fd);
}

namespace {

ReadFailure system_failure(int error) {
  return {ReadFailure::Reason::system, failure(error).error(), error};
}

}  // namespace

std::expected<OpenFile, ReadFailure> open_regular_file(const std::string& path, LastLink link) {
  // Opened without blocking and checked on the descriptor: a named pipe or a device would otherwise hold
  // the reader forever, and a check before the open could be raced by a swapped entry.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (link == LastLink::refused ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return std::unexpected(system_failure(errno));
  OpenFile file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(system_failure(errno));
  if (S_ISDIR(st.st_mode))
    return std::unexpected(ReadFailure{ReadFailure::Reason::not_regular, failure(EISDIR).error()});
  if (!S_ISREG(st.st_mode))
    return std::unexpected(ReadFailure{ReadFailure::Reason::not_regular, "Keine reguläre Datei."});
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    return std::unexpected(system_failure(errno));
  return file;
}

namespace {

std::string larger_than(std::uint64_t limit) {
  if (limit >= 1048576 && limit % 1048576 == 0)
    return "Die Datei ist größer als " + std::to_string(limit / 1048576) + " MiB.";
  return "Die Datei ist größer als " + std::to_string(limit) + " Byte.";
}

}  // namespace

std::expected<OpenFile, std::string> open_for_reading(const std::string& path, LastLink link) {
  auto file = open_regular_file(path, link);
  if (!file) return std::unexpected(std::move(file.error().text));
  return std::move(*file);
}

std::expected<std::string, ReadFailure> read_regular_file(const std::string& path, std::uint64_t limit,
                                                          LastLink link) {
  auto file = open_regular_file(path, link);
  if (!file) return std::unexpected(std::move(file.error()));
  struct stat st {};
  if (::fstat(file->fd(), &st) != 0) return std::unexpected(system_failure(errno));
  if (std::uint64_t(st.st_size) > limit)
    return std::unexpected(ReadFailure{ReadFailure::Reason::too_large, larger_than(limit)});
  // Room for the size the file had when opened and one byte more; grown only for a file growing meanwhile.
  std::string out(std::size_t(st.st_size) + 1, '\0');
  std::size_t got = 0;
  while (got <= limit) {
    if (got == out.size()) out.resize(std::size_t(std::min<std::uint64_t>(limit + 1, 2 * out.size())));
    const ssize_t n = ::read(file->fd(), out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ReadFailure failed = system_failure(errno);
      failed.opened = true;
      return std::unexpected(std::move(failed));
    }
    if (n == 0) break;
    got += std::size_t(n);
  }
  if (got > limit) return std::unexpected(ReadFailure{ReadFailure::Reason::grew, larger_than(limit)});
  out.resize(got);
  return out;
}

std::expected<OpenFile, std::string> sealed_memory_copy(const OpenFile& from, std::uint64_t size,
                                                        const char* name, MemoryCopy kind) {
  unsigned flags = MFD_CLOEXEC | MFD_ALLOW_SEALING;
  if (kind == MemoryCopy::executable) flags |= memfd_exec;
  OpenFile copy(::memfd_create(name, flags));
  // A kernel older than the flag refuses it; its memory files are executable anyway.
  if (!copy && errno == EINVAL && kind == MemoryCopy::executable)
    copy = OpenFile(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!copy) return failure(errno);
  std::vector<char> buffer(std::size_t(1) << 20);
  std::uint64_t at = 0;
  // One byte past `size` is asked for, so a file grown since it was examined is noticed too.
  while (true) {
    const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), size + 1 - at));
    const ssize_t n = ::pread(from.fd(), buffer.data(), want, off_t(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    if (n == 0) break;
    if (at + std::uint64_t(n) > size) return std::unexpected(std::string(text_changed_while_read));
    for (std::size_t done = 0; done < std::size_t(n);) {
      const ssize_t w = ::write(copy.fd(), buffer.data() + done, std::size_t(n) - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return failure(errno);
      }
      done += std::size_t(w);
    }
    at += std::uint64_t(n);
  }
  if (at != size) return std::unexpected(std::string(text_changed_while_read));
  if (::fcntl(copy.fd(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
    return failure(errno);
  return copy;
}

std::expected<void, std::string> write_all(const OpenFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    if (int e = take_write_fault()) return failure(e);
    ssize_t n = ::write(file.fd(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    bytes.remove_prefix(std::size_t(n));
  }
  return {};
}

std::expected<void, std::string> sync_file(const OpenFile& file) {
  if (::fsync(file.fd()) != 0) return failure(errno);
  return {};
}

std::expected<void, std::string> write_new_file(const std::string& path, std::string_view bytes,
                                                std::string_view exists_text) {
  auto file = create_exclusive(path);
  if (!file) {
    if (file_info(path)) return std::unexpected(std::string(exists_text));
    return std::unexpected(file.error());
  }
  auto written = write_all(*file, bytes);
  if (written) written = sync_file(*file);
  auto closed = file->close();
  if (!written || !closed) {
    remove_file(path);
    return std::unexpected(!written ? written.error() : closed.error());
  }
  return {};
}

std::expected<void, std::string> sync_folder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return folder_failure(errno);
  OpenFile dir(fd);
  // Some file systems cannot sync a folder; their entries are then as durable as they get.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return folder_failure(errno);
  return {};
}

std::expected<void, std::string> move_no_replace(const std::string& from, const std::string& to) {
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return sync_folder(parent_folder(to));
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return failure(errno);
  // link() never replaces either; the source name goes only once the target name holds the file.
  if (::link(from.c_str(), to.c_str()) != 0) return failure(errno);
  ::unlink(from.c_str());
  return sync_folder(parent_folder(to));
}

std::expected<void, std::string> move_replacing(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return failure(errno);
  return sync_folder(parent_folder(to));
}

void remove_file(const std::string& path) {
  ::unlink(path.c_str());
}

std::optional<std::string> user_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg);
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share";
  return std::nullopt;
}

namespace {

// One value of a user-dirs.dirs line `NAME="value"`: "$HOME" at the start stands for the home folder;
// anything else but an absolute path is not taken.
std::optional<std::string> user_dir_value(std::string_view value, const std::string& home) {
  if (value.starts_with("$HOME")) {
    const std::string_view rest = value.substr(5);
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
    return home + std::string(rest);
  }
  if (value.starts_with("/")) return std::string(value);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> user_documents_folder() {
  const char* home_env = std::getenv("HOME");
  if (!home_env || home_env[0] == '\0') return std::nullopt;
  const std::string home(home_env);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string dirs =
      (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::optional<std::string> found;
  // A dotfile manager may well link the file in; anything but a small regular file is passed over.
  if (auto text = read_regular_file(dirs, 65536, LastLink::followed)) {
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    std::string_view rest(*text);
    while (!rest.empty()) {
      const auto end = rest.find('\n');
      std::string_view l = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
      if (!l.starts_with(key)) continue;
      l.remove_prefix(key.size());
      const auto close = l.find('"');
      if (close == std::string_view::npos) continue;
      // The last assignment wins, as when the shell reads the file.
      if (auto v = user_dir_value(l.substr(0, close), home)) found = std::move(v);
    }
  }
  if (found) return found;
  if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && env[0] == '/') return std::string(env);
  return home;
}

std::string parent_folder(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string file_name(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::expected<std::uint64_t, std::string> free_space(const std::string& path) {
  struct statvfs s {};
  if (::statvfs(path.empty() ? "." : path.c_str(), &s) != 0) return failure(errno);
  return std::uint64_t(s.f_bavail) * s.f_frsize;
}

std::expected<FileLock, std::string> FileLock::try_exclusive(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return failure(errno);
  OpenFile file(fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return failure(errno);
  FileLock lock;
  lock.file_ = std::move(file);
  lock.path_ = path;
  return lock;
}

void inject_write_fault(long countdown, int error) {
  write_fault_error.store(error);
  write_fault_countdown.store(countdown);
}

}  // namespace plattform
