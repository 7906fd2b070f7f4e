#include "ortval-plan/src/dienste/dateien/lokal.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "Grundlage/messages/system_error.hpp"

namespace ortval::dateien {

std::string describe_io_error(const std::string& system_text) {
  return "Lokales Mediendepot · " + system_text;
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
