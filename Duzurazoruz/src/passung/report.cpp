/*
 * Hashes the JSON text of a report; if writing that text fails, the error is returned instead.
 */
#include "Duzurazoruz/src/passung/report.hpp"

#include "Grundlage/hashing/sha256.hpp"

namespace duzurazoruz::passung {

grundlage::Result<std::string> report_digest(const Report& report) {
  auto text = grundlage::json::write(report);
  if (!text) return std::unexpected(text.error());
  return grundlage::hashing::sha256_hex(*text);
}

}  // namespace duzurazoruz::passung
