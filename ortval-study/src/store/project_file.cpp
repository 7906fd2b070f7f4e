#include "ortval-study/src/store/project_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/model/checks.hpp"

namespace grundlage::json {
template <>
struct codec<studie::store::FileView> {
  static bool read(Reader& r, studie::store::FileView&) {
    return r.fail(r.p, "a written-only record is not read");
  }
  static bool write(Writer& w, const studie::store::FileView& v) {
    w.begin_object();
    w.key_of_member("format", true);
    w.string(v.format);
    w.key_of_member("sha256", false);
    w.string(v.sha256);
    w.key_of_member("data", false);
    if (!write_value(w, v.data)) return false;
    w.end_object(false);
    return true;
  }
};
}  // namespace grundlage::json

namespace studie::store {

namespace {

std::string system_error() {
  return grundlage::system_error_text(errno);
}

// The folder a file name is written in: "." for a bare name; none for an empty path or a folder path.
std::string folder_of(const std::string& path) {
  if (path.empty() || path.ends_with('/')) return {};
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool has_extension(const std::string& path, std::string_view ext) {
  auto slash = path.rfind('/');
  std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view e = name.substr(dot + 1);
  if (e.size() != ext.size()) return false;
  for (std::size_t i = 0; i < e.size(); ++i) {
    char c = e[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

}  // namespace

std::string utc_timestamp_text() {
  static std::atomic<std::uint64_t> counter{0};
  auto now = std::chrono::system_clock::now();
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buf[64];
  std::size_t n = std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &utc);
  std::snprintf(buf + n, sizeof buf - n, ".%06lldZ", static_cast<long long>(micros % 1000000));
  return std::string(buf) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

namespace {

std::string too_large_text(std::size_t limit_mib) {
  return "Dateigröße / Dimensione file · " + std::to_string(limit_mib) + " MiB";
}

}  // namespace

grundlage::Result<void> check_file_entry(const std::string& path, std::size_t limit_mib) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0)
    return with_path_context(grundlage::Result<void>(grundlage::fail(system_error())), path);
  // A link, a folder, a pipe or a device is refused before anything opens it, under the size message as
  // every file the limit keeps out.
  if (!S_ISREG(link.st_mode) || static_cast<std::uint64_t>(link.st_size) > (std::uint64_t{limit_mib} << 20))
    return grundlage::fail(too_large_text(limit_mib));
  return {};
}

grundlage::Result<std::string> read_file_limited(const std::string& path, std::size_t limit_mib) {
  using Reason = plattform::ReadFailure::Reason;
  const std::size_t limit = limit_mib << 20;
  const std::string too_large = too_large_text(limit_mib);
  if (auto entry = check_file_entry(path, limit_mib); !entry) return std::unexpected(entry.error());
  auto bytes = plattform::read_regular_file(path, limit);
  if (bytes) return std::move(*bytes);
  switch (bytes.error().reason) {
    case Reason::not_regular:
    case Reason::too_large:
      return grundlage::fail(too_large);
    case Reason::grew:
      return grundlage::fail(text_file_size);
    case Reason::system:
      break;
  }
  return with_path_context(grundlage::Result<std::string>(grundlage::fail(bytes.error().text)), path);
}

std::optional<std::string> project_file_digest(const std::string& path) {
  auto bytes = plattform::read_regular_file(path, max_project_bytes);
  if (!bytes) return std::nullopt;
  return grundlage::hashing::sha256_hex(*bytes);
}

namespace {

grundlage::Result<void> write_all(int fd, std::string_view b) {
  while (!b.empty()) {
    ssize_t n = ::write(fd, b.data(), b.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return grundlage::fail(system_error());
    }
    b.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// An exclusive lock on the folder, held while the target's content is compared and the new file moved in:
// two saves into one folder take turns there, so neither replaces a file the other checked unseen. A folder
// that cannot be opened or locked (a file system without locks) is written unlocked, as before.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
};

// ".bp-<timestamp>.tmp" beside the target, filled, synced and moved over it; on a failure the intermediate
// file is removed and the target stays as it was. With `known`, the target must still hold the bytes of that
// digest (or be gone) when the new ones take its place, checked and replaced under the folder's lock.
template <class Fill>
grundlage::Result<void> write_via_temp(const std::string& path, const Fill& fill, bool replace = true,
                                       const std::optional<std::string>& known = std::nullopt) {
  std::string folder = folder_of(path);
  if (folder.empty()) return grundlage::fail("Pfad / percorso");
  auto old = plattform::file_info(path);
  // Neither a write-protected file nor a link or a special entry is replaced behind the user's back.
  if (replace && old && (!old->regular || old->read_only)) return grundlage::fail(text_target_protected);
  const bool keep = replace && old;
  std::string temp = folder + (folder == "/" ? "" : "/") + ".bp-" + utc_timestamp_text() + ".tmp";
  // A replaced file keeps its permissions and owner, so saving over a private file does not open it to
  // others; the bytes start owner-only and get those permissions before they take the target's name.
  int raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, keep ? 0600 : 0644);
  if (raw < 0) return grundlage::fail(system_error());
  plattform::OpenFile fd(raw);
  grundlage::Result<void> written = fill(fd.fd());
  if (written && keep && !plattform::keep_owner(fd, *old)) written = grundlage::fail(text_owner_not_kept);
  if (written && keep && ::fchmod(fd.fd(), old->mode & 0777) != 0) written = grundlage::fail(system_error());
  if (written && ::fsync(fd.fd()) != 0) written = grundlage::fail(system_error());
  if (auto closed = fd.close(); !closed && written) written = grundlage::fail(closed.error());
  {
    std::optional<FolderLock> lock;
    if (written) lock.emplace(folder);
    // Another window may have saved since this one read the file: its bytes are not overwritten unseen.
    if (written && known) {
      auto now = project_file_digest(path);
      if (now && *now != *known) written = grundlage::fail(text_file_changed);
    }
    // A new file is linked in place, which fails on an existing one instead of replacing it.
    if (written && (replace ? ::rename(temp.c_str(), path.c_str()) : ::link(temp.c_str(), path.c_str())) != 0)
      written = grundlage::fail(system_error() + ": " + path);
  }
  if (!written || !replace) ::unlink(temp.c_str());
  if (!written) return written;
  // The move itself is made durable with the folder.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace

std::optional<std::filesystem::file_time_type> file_modified_time(const std::string& path) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return t;
}

bool newer_file_first(const std::string& a, const std::string& b) {
  const auto ta = file_modified_time(a);
  if (!ta) return false;
  const auto tb = file_modified_time(b);
  return !tb || *tb < *ta;
}

grundlage::Result<void> write_file_through_temp(const std::string& path, std::string_view bytes) {
  return write_via_temp(path, [&](int fd) { return write_all(fd, bytes); });
}

grundlage::Result<void> write_png_file(const std::string& folder, const std::string& file_name, int width,
                                       int height, std::span<const std::uint8_t> rgba) {
  auto png =
      plattform::bild::encode_png({width, height, std::vector<std::uint8_t>(rgba.begin(), rgba.end())});
  if (!png) return std::unexpected(png.error());
  const std::string path = (std::filesystem::path(folder) / file_name).string();
  return write_file_through_temp(path,
                                 std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

grundlage::Result<void> write_new_file_through_temp(const std::string& path, std::string_view bytes) {
  return write_via_temp(
      path, [&](int fd) { return write_all(fd, bytes); }, false);
}

namespace {

grundlage::Result<std::string> write_project(const std::string& path, const FileView& envelope,
                                             const std::optional<std::string>& known) {
  grundlage::hashing::Sha256 digest;
  auto written = write_via_temp(
      path,
      [&](int fd) {
        std::size_t size = 0;
        return write_canonical(
            envelope, project_file_buffer, [&](std::string_view b) -> grundlage::Result<void> {
              size += b.size();
              if (size > max_project_bytes) return grundlage::fail("Projekt > 512 MiB / Progetto > 512 MiB");
              digest.update(b);
              return write_all(fd, b);
            });
      },
      true,
      known);
  if (!written) return std::unexpected(written.error());
  return grundlage::hashing::to_hex(digest.finish());
}

}  // namespace

grundlage::Result<void> write_project_atomically(const std::string& path, const FileView& envelope) {
  auto written = write_project(path, envelope, std::nullopt);
  if (!written) return std::unexpected(written.error());
  return {};
}

namespace {

grundlage::Result<FileView> project_envelope(const records::Study& study, const std::string& path) {
  if (auto ok = model::validate_study(study); !ok) return std::unexpected(ok.error());
  if (!has_extension(path, "ortvalbp")) return grundlage::fail(".ortvalbp");
  return FileView{records::project_format, hash_canonical_json(study), {&study}};
}

}  // namespace

grundlage::Result<std::string> save_study_project_checked(const records::Study& study,
                                                          const std::string& path,
                                                          const std::optional<std::string>& known) {
  auto envelope = project_envelope(study, path);
  if (!envelope) return std::unexpected(envelope.error());
  return write_project(path, *envelope, known);
}

grundlage::Result<void> save_study_project(const records::Study& study, const std::string& path) {
  auto envelope = project_envelope(study, path);
  if (!envelope) return std::unexpected(envelope.error());
  return write_project_atomically(path, *envelope);
}

grundlage::Result<records::Study> parse_project_file(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  auto file = grundlage::json::read<records::File>(text);
  if (!file) return std::unexpected(file.error());
  if (file->format != records::project_format || hash_canonical_json(file->data) != file->sha256)
    return grundlage::fail("Prüfsumme / Impronta progetto");
  if (auto ok = model::validate_study(file->data); !ok) return std::unexpected(ok.error());
  return std::move(file->data);
}

}  // namespace studie::store
