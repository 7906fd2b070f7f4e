#pragma once
// The state files that other running instances left beside a project ("Sitzung-….stand"), picked from a
// folder listing with their last-write time so that they can be ordered.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace ortval::aufnahme {

struct OtherStateFile {
  std::int64_t written{};  // last-write time as the listing reports it, in the file clock's ticks
  std::filesystem::path path;
};

// Never the caller's own file, a folder or a symbolic link; the name must begin with "Sitzung-" and end in
// ".stand" exactly.
std::optional<OtherStateFile> select_other_state_file(const std::filesystem::directory_entry& entry,
                                                      const std::filesystem::path& own_state_file);

}  // namespace ortval::aufnahme
