#include "ortval-plan/src/daten/aufnahme/local_file.hpp"

#include <cerrno>

#include "Plattform/dateisystem/privat.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"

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

grundlage::Result<void> ensure_depot_folder(const std::string& folder, bool create) {
  constexpr const char* not_a_folder = "Das Depot muss ein lokaler Ordner ohne Umleitung sein.";
  if (auto info = plattform::file_info(folder); info && (!info->directory || info->link))
    return grundlage::fail(not_a_folder);
  // Decrypted originals stay the owner's: the folder and its files are closed to other local users, also
  // when an earlier build left them open, and a depot of another user is not written into.
  if (create)
    if (auto made = plattform::create_private_folder(folder); !made)
      return grundlage::fail(describe_io_error(made.error()));
  auto info = plattform::file_info(folder);
  if (!info) return grundlage::fail(describe_io_error(info.error()));
  if (!info->directory || info->link) return grundlage::fail(not_a_folder);
  return {};
}

grundlage::Result<std::string> original_path_in_depot(const std::string& folder, std::string_view digest) {
  if (!is_depot_digest(digest)) return grundlage::fail("Ungültige Kennung im Mediendepot.");
  if (auto r = ensure_depot_folder(folder, false); !r) return std::unexpected(r.error());
  return folder + "/" + std::string(digest) + ".bin";
}

}  // namespace ortval::aufnahme
