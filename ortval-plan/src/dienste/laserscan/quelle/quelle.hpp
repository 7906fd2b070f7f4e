#pragma once
// Opening a laser scan: where its bytes come from (a chosen file, an original in the depot, bytes of a
// built-in example), the fingerprint pass over the whole file, the reading pass that counts, bounds and
// samples the points, and reopening the two stations of a stored scan link against their originals.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Duzurazoruz/src/wolke/source.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/laserscan/links.hpp"

namespace ortval::laserscan {

struct LocalScanFile {
  std::string path;
};
// An original kept in the depot folder under its SHA-256, with the capture record that registers it.
struct DepotScanOriginal {
  aufnahme::Capture capture;
  std::string folder;
  std::string hash;
};
struct MemoryScanBytes {
  std::shared_ptr<const std::string> bytes;
};

struct ScanSourceDescriptor {
  std::variant<LocalScanFile, DepotScanOriginal, MemoryScanBytes> where;
  std::string name;  // file name
  std::string ext;   // the text after the name's last dot
};

// The chosen file, its name checked as a photo's is: readable, clean, at most 255 characters.
grundlage::Result<ScanSourceDescriptor> local_source_from_path(const std::string& path);
// A field-by-field copy of the record, whichever of the three places it names; bytes in memory stay shared,
// as nothing changes them.
ScanSourceDescriptor copy_scan_source(const ScanSourceDescriptor& source);
ScanSourceDescriptor memory_scan_source(const std::string& name, std::string bytes);
ScanSourceDescriptor scan_source_request(const std::string& depot_folder, const aufnahme::Capture& capture,
                                         const std::string& hash);

// What opening a recorded scan file needs: where its bytes lie and the reader of its format. The unit is the
// scan record's.
struct ScanSourceDescription {
  ScanSourceDescriptor source;
  duzurazoruz::wolke::PointFormat format{};
};
// The original of `entry` (a capture of the project's media) kept in `capture_folder` under `hash`.
grundlage::Result<ScanSourceDescription> describe_scan_source(const std::string& capture_folder,
                                                              const ScanOriginal& entry,
                                                              const std::string& hash);

// The source with what the fingerprint pass found.
struct FingerprintedSource {
  ScanSourceDescriptor descriptor;
  std::string name;
  std::uint64_t bytes{};
  std::string sha256;
};

struct OpenedScanBytes {
  std::unique_ptr<duzurazoruz::wolke::ByteSource> reader;
  std::uint64_t length{};
};

inline constexpr std::uint64_t kScanSourceLimit = std::uint64_t{1} << 37;
inline constexpr std::size_t kPreviewPoints = 49'152;

grundlage::Result<OpenedScanBytes> open_scan_source_bytes(const ScanSourceDescriptor& descriptor);
// Reads the whole source once in chunks of at most 1 MiB; the flag's total is the length, done grows by
// every chunk.
grundlage::Result<FingerprintedSource> hash_scan_source(ScanSourceDescriptor descriptor,
                                                        const grundlage::CancelFlag& flag,
                                                        std::uint64_t limit);

// The whole source's bytes with their SHA-256, read in the same one pass and refused for the same reasons.
struct SourceBytes {
  std::shared_ptr<const std::string> bytes;
  std::string sha256;
};
grundlage::Result<SourceBytes> read_scan_source_bytes(const ScanSourceDescriptor& source,
                                                      const grundlage::CancelFlag& flag, std::uint64_t limit);

struct LoadedScan {
  FingerprintedSource source;
  duzurazoruz::wolke::Info info;
  std::string hash;
  // At most 49,152 points in file order, shared by every copy.
  std::shared_ptr<const std::vector<duzurazoruz::wolke::CloudPoint>> preview;
};

// Fingerprints the source, then reads it with its format's reader in the given unit. Runs on a worker.
grundlage::Result<LoadedScan> open_scan_source(ScanSourceDescriptor descriptor,
                                               duzurazoruz::wolke::PointUnit unit,
                                               const grundlage::CancelFlag& flag);

// Every field equal, numbers compared numerically (a NaN is never equal).
bool scan_info_equals(const duzurazoruz::wolke::Info& a, const duzurazoruz::wolke::Info& b);

struct OpenedScanLink {
  LoadedScan a;
  std::optional<LoadedScan> b;
  std::optional<duzurazoruz::passung::Report> fit;
  Frame frame;
};

// Checks the link, then opens A and B from their depot originals and proves each still is the scan that
// was linked.
grundlage::Result<OpenedScanLink> open_scan_link(const std::string& depot_folder,
                                                 const aufnahme::Media& directory, const Record& link,
                                                 const grundlage::CancelFlag& flag);

}  // namespace ortval::laserscan
