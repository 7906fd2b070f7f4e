/*
 * Turns pairs of name and content into manifest entries, either typed or as JSON objects, hashing
 * each content with SHA-256. The contents are only viewed, so the caller's buffers must live until
 * the call returns.
 */
#include "ortval-plan/src/daten/referenzen/fingerabdruck/fingerprint.hpp"

namespace ortval::referenzen {

std::vector<planbuch::File> manifest_file_entries(const std::vector<NamedContent>& files) {
  std::vector<planbuch::File> out;
  out.reserve(files.size());
  for (const auto& [name, content] : files) out.push_back({name, content.size(), sha256_hex(content)});
  return out;
}

std::vector<grundlage::json::Value> manifest_file_objects(const std::vector<NamedContent>& files) {
  std::vector<grundlage::json::Value> out;
  out.reserve(files.size());
  for (const auto& [name, content] : files) {
    grundlage::json::Object o;
    // The cast fixes the number type, whatever width size_t has on the platform.
    o.emplace("bytes", grundlage::json::Value(static_cast<std::uint64_t>(content.size())));
    o.emplace("name", grundlage::json::Value(name));
    o.emplace("sha256", grundlage::json::Value(sha256_hex(content)));
    out.emplace_back(std::move(o));
  }
  return out;
}

}  // namespace ortval::referenzen
