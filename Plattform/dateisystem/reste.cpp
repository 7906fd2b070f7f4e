#include "Plattform/dateisystem/reste.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace plattform {
namespace {

bool hex_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool decimal_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool work_file_writer_running(long pid) {
  return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

long work_file_writer(std::string_view name, std::string_view prefix, std::string_view suffix) {
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
    return -1;
  std::string_view body = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t dash = body.find('-', start);
    fields.push_back(body.substr(start, dash == std::string_view::npos ? body.npos : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  for (std::string_view f : fields)
    if (!hex_digits(f)) return -1;
  if (fields.size() == 1) return 0;
  // The decimal forms: "<pid>-<ns>" and "<ns>-<pid>", told from the hexadecimal one by the 19 digits that
  // nanoseconds take in decimal (16 in hexadecimal).
  if (fields.size() == 2 && decimal_digits(fields[0]) && decimal_digits(fields[1]) &&
      (fields[0].size() >= 19) != (fields[1].size() >= 19)) {
    const std::string_view p = fields[0].size() >= 19 ? fields[1] : fields[0];
    if (p.size() > 10) return -1;
    long pid = 0;
    for (char c : p) pid = pid * 10 + (c - '0');
    return pid > 0 ? pid : -1;
  }
  if (fields.size() > 3 || fields[1].size() > 8) return -1;
  long pid = 0;
  for (char c : fields[1]) pid = pid * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
  return pid > 0 ? pid : -1;
}

std::size_t sweep_stale_work_files(const std::string& folder, std::string_view prefix,
                                   std::initializer_list<std::string_view> suffixes,
                                   std::chrono::seconds min_age) {
  int folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return 0;
  DIR* dir = ::fdopendir(folder_fd);
  if (!dir) {
    ::close(folder_fd);
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  std::size_t removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name(e->d_name);
    long writer = -1;
    for (std::string_view suffix : suffixes)
      if (writer = work_file_writer(name, prefix, suffix); writer >= 0) break;
    if (writer < 0) continue;
    struct stat st {};
    if (::fstatat(folder_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    // A file still being written keeps a fresh write time.
    const auto age = std::chrono::seconds(now - st.st_mtim.tv_sec);
    if (writer == 0 ? age < orphan_work_file_age : (age < min_age || work_file_writer_running(writer)))
      continue;
    if (::unlinkat(folder_fd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace plattform
