#pragma once
// Where an original of the survey comes from (a stored original of the media depot, a chosen local file or
// bytes in memory), and reading it once in pieces with both fingerprints into a checked original.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/aufnahme/local_file.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::bildserie::video {

struct StoredOriginal {
  aufnahme::Capture capture;
  std::string depot;   // folder of the media depot
  std::string digest;  // content fingerprint it is stored under
};
struct LocalFile {
  std::string path;
};
struct InMemory {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

struct MediaSource {
  std::variant<StoredOriginal, LocalFile, InMemory> kind;
  std::string name;       // display name
  std::string extension;  // lower case, empty when there is none
};

struct CheckedOriginal {
  aufnahme::Capture capture;
  MediaSource source;
  std::string fingerprint;  // SHA-256 of the content
};

struct ReadOriginal {
  CheckedOriginal original;
  std::vector<std::uint8_t> bytes;  // empty when reading without keeping them
};

inline constexpr std::uint64_t kPhotoLimit = 67'108'864;
inline constexpr std::uint64_t kVideoLimit = 137'438'953'472;

grundlage::Result<MediaSource> media_source_from_path(const std::string& path);
grundlage::Result<std::vector<MediaSource>> collect_media_sources(const std::vector<std::string>& paths);
// The endings a photo series takes: photos, then the two video containers.
inline constexpr std::array<std::string_view, 7> kSeriesMediaExtensions{
    "jpg", "jpeg", "png", "heic", "heif", "mp4", "mov"};
// The files a user chose for a photo series, one entry per path in the chosen order; the first path that
// is no photo or video by its ending refuses the whole choice.
grundlage::Result<std::vector<MediaSource>> series_media_entries(const std::vector<std::string>& paths);
// Not empty, no white space at either end, at most `max_chars` code points, no control or bidirectional
// formatting characters.
bool is_clean_label(std::string_view text, std::size_t max_chars);

using aufnahme::open_regular_local_file;
using aufnahme::original_path_in_depot;

// An opened source: a file or a buffer, its length and its time (a stored original's capture time, a
// file's modification time, now for memory).
struct OpenedSource {
  plattform::OpenFile file;
  std::shared_ptr<const std::vector<std::uint8_t>> memory;
  std::size_t at = 0;
  std::uint64_t length = 0;
  std::uint64_t time_ms = 0;
  // Up to n bytes; 0 at the end.
  grundlage::Result<std::size_t> read(std::uint8_t* into, std::size_t n);
};
// A stored original must have its recorded size.
grundlage::Result<OpenedSource> open_media_source(const MediaSource& source);

// Reads the whole content in pieces of 1 MiB, counting bytes on the flag; a stored original must match both
// its fingerprints, a chosen file or memory gets a new capture.
grundlage::Result<ReadOriginal> read_media_original(const MediaSource& source,
                                                    const grundlage::CancelFlag& cancel, std::uint64_t limit);
// The same without keeping the bytes (a video).
grundlage::Result<CheckedOriginal> read_video_original(const MediaSource& source,
                                                       const grundlage::CancelFlag& cancel,
                                                       std::uint64_t limit);

// SHA-256 of "aufnahme:" followed by the content fingerprint.
std::string capture_identity(std::string_view content_fingerprint);

}  // namespace ortval::bildserie::video
