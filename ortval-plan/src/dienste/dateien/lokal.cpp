/*
 * Judges the path and then the entry before reading, and reads under the same limit as the check.
 * Each refusal ends the call with its own text, and a read that contradicts the earlier look is
 * reported as a change of the file.
 */
#include "ortval-plan/src/dienste/dateien/lokal.hpp"

#include <cerrno>

#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/dateisystem/ordner.hpp"

namespace ortval::dateien {

std::optional<std::string> check_local_path(const std::string& path) {
  if (!plattform::is_local_path(path)) return "Einen lokalen Ordner oder eine lokale Datei wählen.";
  return std::nullopt;
}

grundlage::Result<std::string> read_local_file_limited(const std::string& path, std::uint64_t limit) {
  if (auto refused = check_local_path(path)) return grundlage::fail(*refused);
  auto info = plattform::file_info(path);
  if (!info) return grundlage::fail(info.error());
  // A file of exactly `limit` bytes still passes; a larger one is refused before any of it is
  // read.
  if (info->directory || info->link || !info->regular || info->size > limit)
    return grundlage::fail("Datei zu groß oder kein reguläres Dokument.");
  auto bytes = plattform::read_regular_file(path, limit);
  if (!bytes) {
    using Reason = plattform::ReadFailure::Reason;
    const auto why = bytes.error().reason;
    // Within the limit and regular at the look above: larger or another entry now means it changed.
    if (why == Reason::too_large || why == Reason::grew || why == Reason::not_regular)
      return grundlage::fail("Datei während des Lesens geändert.");
    return grundlage::fail(bytes.error().text);
  }
  return std::move(*bytes);
}

}  // namespace ortval::dateien
