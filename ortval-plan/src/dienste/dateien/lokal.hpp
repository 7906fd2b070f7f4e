#pragma once
// Evidence and source files are opened only as local regular files: a folder or a link is refused, also
// when one is swapped in between the check and the opening.
#include <cstdint>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/aufnahme/local_file.hpp"

namespace ortval::dateien {

using aufnahme::describe_io_error;
using aufnahme::open_regular_local_file;

// None for an absolute path off network mounts and without a leading "//", else the refusal text.
std::optional<std::string> check_local_path(const std::string& path);

// A file the user picked, read whole: a local path, the entry itself a regular file (no folder, no link) of
// at most `limit` bytes, and no more bytes read than the size promised, so a file that grows while it is read
// is refused rather than taken in part.
grundlage::Result<std::string> read_local_file_limited(const std::string& path, std::uint64_t limit);

}  // namespace ortval::dateien
