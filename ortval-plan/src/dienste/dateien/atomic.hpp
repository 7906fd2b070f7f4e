#pragma once
// The one whole-file writer of the program: an intermediate file beside the target, written, forced to the
// device, read back and compared, checked once more by the caller, then moved onto the target. The target
// is never written in place, and no intermediate file outlives a call; one a killed writer left behind is
// swept by the next write into its folder. A replaced file keeps its permissions.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"

namespace ortval::dateien {

// Nanoseconds since 1970 (0 for a clock set before) and the process id, both lowercase hexadecimal.
std::string unique_stamp();

// The caller's check of the bytes read back; it must not touch the target.
using ReadBackCheck = std::function<grundlage::Result<void>(std::string_view bytes)>;

// The text of a failed final move, also for writers that follow the same steps with checks of their own.
std::string file_replace_failed_text(const std::string& system_text);

grundlage::Result<void> write_file_atomically(const std::string& target, std::string_view bytes,
                                              const ReadBackCheck& check = {});
// The same for a file only its owner may read or write, whatever the file it replaces allowed.
grundlage::Result<void> write_private_file_atomically(const std::string& target, std::string_view bytes,
                                                      const ReadBackCheck& check = {});

// The same steps for checked copies (the project copy, BCF and IDS files): a target without a folder is
// refused, and the intermediate file is ".ortval-K-" with the nanoseconds and the process id in decimal.
grundlage::Result<void> write_file_verified(const std::string& target, std::string_view bytes,
                                            const ReadBackCheck& verification);

// The whole file, refused above `limit` bytes ("Datei größer als <n> MiB.").
grundlage::Result<std::string> read_file_limited(const std::string& path, std::uint64_t limit);

}  // namespace ortval::dateien
