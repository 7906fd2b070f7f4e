#pragma once
// The proof that an original (scan, photo, video or capture) still is the one the project recorded: read
// once in pieces of 1 MiB with progress and cancel, both digests taken on the way, then compared with the
// stored record, or turned into the capture record of a new original.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::laserscan::modell {

inline constexpr std::uint64_t kOriginalPieceBytes = 1048576;
inline constexpr std::uint64_t kOriginalSizeCeiling = std::uint64_t{1} << 37;  // 128 GiB
inline constexpr std::uint64_t kLatestOriginalTime = 8'640'000'000'000'000;    // ms

// An original stored in the depot beside the project file, named after its SHA-256.
struct DepotOriginal {
  aufnahme::Capture capture;
  std::string project;  // project file path; the depot is "<project>.Daten"
  std::string sha256;   // expected content digest
};
struct FileOriginal {
  std::string path;
};
struct MemoryOriginal {
  std::shared_ptr<const std::string> bytes;
};

struct OriginalSource {
  std::variant<DepotOriginal, FileOriginal, MemoryOriginal> where;
  std::string name;  // shown in messages
  std::string ext;   // lower case
};

// Up to n bytes; fewer only at the end. The system's error text on a failure.
class OriginalReader {
 public:
  virtual ~OriginalReader() = default;
  virtual grundlage::Result<std::uint64_t> read(char* out, std::uint64_t n) = 0;
};

struct OpenedOriginal {
  std::unique_ptr<OriginalReader> reader;
  std::uint64_t size{};
  std::uint64_t time{};  // ms since 1970-01-01 UTC, never 0
};

struct VerifiedOriginal {
  aufnahme::Capture capture;
  OriginalSource source;
  std::string digest;  // SHA-256 of the content
};

// A source for the captures of the depot (name and extension from the capture).
OriginalSource depot_original_source(const aufnahme::Capture& capture, const std::string& project,
                                     const std::string& sha256);
OriginalSource file_original_source(const std::string& path);
// The extension is the text after the name's last dot (the whole name without one), A-Z lowered.
OriginalSource original_source_from_bytes(const std::string& name, std::string bytes);

// Seconds and nanoseconds since 1970 as whole milliseconds, capped; a time before 1970 or 0 gives 1.
std::uint64_t original_time_ms(std::int64_t seconds, std::int64_t nanoseconds);

grundlage::Result<OpenedOriginal> open_original_source(const OriginalSource& source);
grundlage::Result<std::unique_ptr<OriginalReader>> open_original_reader(const OriginalSource& source);

struct OriginalDigests {
  std::string content;  // SHA-256 of the bytes
  std::string pieces;   // SHA-256 over the SHA-256 digests of the 1 MiB pieces
};

// Reads exactly size bytes in 1 MiB pieces, the cancel flag looked at before each, done advanced after
// each; then proves that nothing follows.
grundlage::Result<OriginalDigests> digest_original(OriginalReader& reader, std::uint64_t size,
                                                   const grundlage::CancelFlag& cancel);

// Both digests of a depot original must be the recorded ones; a file or bytes get a new capture record.
grundlage::Result<VerifiedOriginal> verify_original(OriginalSource source,
                                                    const grundlage::CancelFlag& cancel, std::uint64_t limit);

}  // namespace ortval::laserscan::modell
