#pragma once
// The BCF package's ZIP layer in memory: a writer that stores every entry, and a strict reader of stored and
// deflated entries with bounded sizes, checked names and CRC-32.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace ortval::referenzen {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content, in writing order

inline constexpr std::size_t max_zip_bytes = 33554432;
inline constexpr std::size_t max_zip_entries = 600;
// The reader's refusal of a package that is too short or too long, also for a file too long to be read.
inline constexpr std::string_view zip_size_refusal = "BCF-Paket leer oder größer als 32 MiB.";

grundlage::Result<std::string> write_zip_stored(const ZipEntries& entries);
grundlage::Result<std::map<std::string, std::string>> read_zip_entries(std::string_view bytes);

}  // namespace ortval::referenzen
