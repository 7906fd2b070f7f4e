/*
 * Filters a directory entry by name first and by file system state second; a failed state query
 * gives no result, so an entry that vanishes during the listing is skipped.
 */
#include "ortval-plan/src/daten/aufnahme/lokal/state_files.hpp"

#include "Grundlage/text/utf8.hpp"

namespace ortval::aufnahme {

std::optional<OtherStateFile> select_other_state_file(const std::filesystem::directory_entry& entry,
                                                      const std::filesystem::path& own_state_file) {
  const std::filesystem::path& path = entry.path();
  if (path == own_state_file) return std::nullopt;
  const std::string stem = path.stem().string();
  if (!grundlage::text::valid_utf8(stem) || stem.size() < 8 || !stem.starts_with("Sitzung-"))
    return std::nullopt;
  if (path.extension() != ".stand") return std::nullopt;
  std::error_code ec;
  // The link test comes first because is_directory follows links. ec is read after each call,
  // since the next one overwrites it.
  if (entry.is_symlink(ec) || ec || entry.is_directory(ec) || ec) return std::nullopt;
  const auto written = entry.last_write_time(ec);
  if (ec) return std::nullopt;
  return OtherStateFile{written.time_since_epoch().count(), path};
}

}  // namespace ortval::aufnahme
