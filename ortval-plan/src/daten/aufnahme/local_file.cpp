#include "ortval-plan/src/daten/aufnahme/local_file.hpp"

#include <cerrno>

namespace ortval::aufnahme {

std::string describe_io_error(const std::string& system_text) {
  return "Lokales Mediendepot · " + system_text;
}

grundlage::Result<plattform::OpenFile> open_regular_local_file(const std::string& path) {
  auto info = plattform::file_info(path);
  if (!info) return grundlage::fail(describe_io_error(info.error()));
  if (info->directory || info->link) return grundlage::fail("Nur lokale, reguläre Belegdateien öffnen.");
  auto file = plattform::open_regular_file(path);
  if (!file) {
    // Judged on the descriptor: a pipe or a device, or a link swapped in after the look above (refused by
    // O_NOFOLLOW).
    if (file.error().reason == plattform::ReadFailure::Reason::not_regular || file.error().error == ELOOP)
      return grundlage::fail("Kein regulärer Beleg.");
    return grundlage::fail(describe_io_error(file.error().text));
  }
  return std::move(*file);
}

}  // namespace ortval::aufnahme
