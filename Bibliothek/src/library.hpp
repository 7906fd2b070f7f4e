#pragma once
// Loading and checking a material library: the built-in copy, library files and the per-wall check.
// Messages are German and Italian, separated by " / ".
#include <filesystem>
#include <string_view>
#include <vector>

#include "Bibliothek/src/bibliothek.hpp"
#include "Grundlage/messages/message.hpp"

namespace bibliothek {

inline constexpr std::size_t max_library_file_bytes = 2097152;

// At most 500 UTF-8 bytes, not blank after trimming white space, no C0 or C1 control character.
bool is_library_text(std::string_view text);

// Reads, checks the whole and resolves each wall against the materials; the walls in file order or the
// first message.
grundlage::Result<std::vector<Entry>> parse_library(std::string_view text);
// Each wall with the materials its four layer keys name, outside to inside, each entry checked; the first
// duplicate id, unknown key or faulty entry ends it with its message.
grundlage::Result<std::vector<Entry>> resolve_library_entries(Library library);

// The library compiled into the program, parsed.
std::vector<Entry> builtin_library();
std::string_view builtin_library_text();

// Files of more than 2 MiB are refused unread.
grundlage::Result<std::vector<Entry>> read_library_file(const std::filesystem::path& path);

// The wall's texts, revision and acoustic values, then each layer's role, thickness, key and material.
grundlage::Result<void> check_library_wall(const Entry& entry);

}  // namespace bibliothek
