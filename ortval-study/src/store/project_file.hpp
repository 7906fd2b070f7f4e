#pragma once
// The study project file (.ortvalbp): the envelope {format, sha256, data} with the study's checksum, its
// reading with the checksum test and the study check, and its writing through an intermediate file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::store {

inline constexpr std::size_t max_project_bytes = 536870912;

inline constexpr const char* text_file_changed =
    "Revisionskonflikt. Die Projektdatei wurde inzwischen geändert. Bitte separat speichern oder den "
    "aktuellen Stand öffnen.";
inline constexpr const char* text_target_protected =
    "Das Ziel ist schreibgeschützt oder keine reguläre Datei. Bitte unter einem neuen Namen sichern.";
inline constexpr const char* text_owner_not_kept =
    "Das Ziel gehört einem anderen Benutzer und bliebe nicht dessen Datei. Bitte unter einem neuen Namen "
    "sichern.";

// UTC time as "%Y%m%dT%H%M%S" with six decimals of the second and "Z", then "-", the process id, "-" and a
// per-process counter: unique names for intermediate files.
std::string utc_timestamp_text();

// A file that grew past its limit while it was read.
inline constexpr const char* text_file_size = "Dateigröße / Dimensione file";

// Whether the entry at `path` may be read as a file of at most `limit_mib` MiB: a link, a folder, a pipe,
// a device or a larger file gives "Dateigröße / Dimensione file · <limit> MiB", an entry that cannot be
// examined the system's text after the path.
grundlage::Result<void> check_file_entry(const std::string& path, std::size_t limit_mib);
// The file's bytes, at most `limit_mib` MiB; what check_file_entry refuses is never read, and a file that
// grew past the limit while read gives text_file_size.
grundlage::Result<std::string> read_file_limited(const std::string& path, std::size_t limit_mib);
// A failed file operation with the file's path in front of the system's message ("<path>: <message>"), so
// the user sees which file failed; a success unchanged.
template <class T>
grundlage::Result<T> with_path_context(grundlage::Result<T> result, const std::string& path) {
  if (result) return result;
  return grundlage::fail(path + ": " + result.error().text);
}

// The envelope written from the study where it lives.
struct FileView {
  std::string format;
  std::string sha256;
  records::Ref<records::Study> data;
};

// The sha256 (hex) of a file's bytes, to notice a later change; none when it cannot be read.
std::optional<std::string> project_file_digest(const std::string& path);

// Replaces the file at `path` with `bytes` through ".bp-<timestamp>.tmp" in its folder: synced, then moved
// over the target, whose permissions and owner it keeps; a failure removes the intermediate file and leaves
// the target as it was. A write-protected target, a link or a special entry is refused
// (text_target_protected), as is a target whose owner cannot be kept (text_owner_not_kept).
grundlage::Result<void> write_file_through_temp(const std::string& path, std::string_view bytes);
// The same for a file that must not exist yet: an existing one is never replaced (the system's error text).
grundlage::Result<void> write_new_file_through_temp(const std::string& path, std::string_view bytes);

// Encodes width × height RGBA pixels (rows from the top) as an 8-bit RGBA PNG in memory and writes it as
// `file_name` in `folder` with write_file_through_temp; the encoder's or the file system's error text.
grundlage::Result<void> write_png_file(const std::string& folder, const std::string& file_name, int width,
                                       int height, std::span<const std::uint8_t> rgba);

// The file's last-write time; none when the file or its time cannot be read.
std::optional<std::filesystem::file_time_type> file_modified_time(const std::string& path);

// Whether a comes before b in newest-first order: a later last-write time first, a file whose time cannot
// be read last; equal times are no order (sort stably).
bool newer_file_first(const std::string& a, const std::string& b);

// Writes the envelope into ".bp-<timestamp>.tmp" beside the target through the 64 KiB sink, refuses more than
// 512 MiB, syncs and moves it over the target; on a failure the intermediate file is removed and the target
// stays as it was.
grundlage::Result<void> write_project_atomically(const std::string& path, const FileView& envelope);

// Checks the study (the check names a non-finite number), requires the extension .ortvalbp and writes it.
grundlage::Result<void> save_study_project(const records::Study& study, const std::string& path);
// The same for a window that read or saved the file before: `known` is the digest it had then, and a file
// changed since is not replaced (text_file_changed). The digest of the written file.
grundlage::Result<std::string> save_study_project_checked(const records::Study& study,
                                                          const std::string& path,
                                                          const std::optional<std::string>& known);

// Reads a project file's bytes: byte-order mark skipped, envelope read, format word and checksum compared,
// study checked.
grundlage::Result<records::Study> parse_project_file(std::string_view bytes);

}  // namespace studie::store
