#pragma once
// Fingerprints of byte buffers and the file lists of manifests built from them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"

namespace ortval::referenzen {

using grundlage::hashing::sha256_hex;

using NamedContent = std::pair<std::string, std::string_view>;  // name, content bytes (held by the caller)

// One entry per pair, in order: name, byte count and fingerprint.
std::vector<planbuch::File> manifest_file_entries(const std::vector<NamedContent>& files);
// The same as free JSON objects {"bytes", "name", "sha256"}.
std::vector<grundlage::json::Value> manifest_file_objects(const std::vector<NamedContent>& files);

}  // namespace ortval::referenzen
