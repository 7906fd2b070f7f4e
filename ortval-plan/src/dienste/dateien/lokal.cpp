#include "ortval-plan/src/dienste/dateien/lokal.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/ordner.hpp"

namespace ortval::dateien {

std::string describe_io_error(const std::string& system_text) {
  return "Lokales Mediendepot · " + system_text;
}

std::optional<std::string> check_local_path(const std::string& path) {
  if (!plattform::is_local_path(path)) return "Einen lokalen Ordner oder eine lokale Datei wählen.";
  return std::nullopt;
}

grundlage::Result<std::string> read_local_file_limited(const std::string& path, std::uint64_t limit) {
  if (auto refused = check_local_path(path)) return grundlage::fail(*refused);
  auto info = plattform::file_info(path);
  if (!info) return grundlage::fail(info.error());
  if (info->directory || info->link || !info->regular || info->size > limit)
    return grundlage::fail("Datei zu groß oder kein reguläres Dokument.");
  auto file = plattform::open_for_reading(path);
  if (!file) return grundlage::fail(file.error());
  std::string out(static_cast<std::size_t>(limit) + 1, '\0');
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t r = ::read(file->fd(), out.data() + got, out.size() - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return grundlage::fail(grundlage::system_error_text(errno));
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  if (got > limit) return grundlage::fail("Datei während des Lesens geändert.");
  out.resize(got);
  return out;
}

grundlage::Result<plattform::OpenFile> open_regular_local_file(const std::string& path) {
  auto info = plattform::file_info(path);
  if (!info) return grundlage::fail(describe_io_error(info.error()));
  if (info->directory || info->link || !info->regular)
    return grundlage::fail("Nur lokale, reguläre Belegdateien öffnen.");
  auto file = plattform::open_for_reading(path);
  if (!file) {
    // O_NOFOLLOW refuses a link swapped in after the check.
    if (file.error() == grundlage::system_error_text(ELOOP)) return grundlage::fail("Kein regulärer Beleg.");
    return grundlage::fail(describe_io_error(file.error()));
  }
  struct stat st {};
  if (::fstat(file->fd(), &st) != 0)
    return grundlage::fail(describe_io_error(grundlage::system_error_text(errno)));
  if (!S_ISREG(st.st_mode)) return grundlage::fail("Kein regulärer Beleg.");
  return std::move(*file);
}

}  // namespace ortval::dateien
