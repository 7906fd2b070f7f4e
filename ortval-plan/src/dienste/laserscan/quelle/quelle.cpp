/*
 * Opens scan bytes from a local file, from memory or from the media depot, and computes their
 * SHA-256 while they are read. open_scan_source_bytes turns a ScanSourceDescriptor into a reader
 * plus the expected length, and both read paths hold the bytes seen against that length.
 * read_whole_source takes the bytes straight through, while open_scan_source lets the point reader
 * seek and keeps the digest in order through HashingSource and the shared TakenBytes.
 * open_scan_link builds on that to reopen the scans of a stored link, and gives either the whole
 * link or an error.
 */
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"

namespace ortval::laserscan {
namespace {

using grundlage::fail;
using grundlage::Result;
namespace wolke = duzurazoruz::wolke;

constexpr std::size_t kChunk = 1 << 20;

// Gives the part after the last dot, without the dot: "a.b.laz" gives "laz", and a name without a
// dot gives an empty string.
std::string extension_of(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Changes only the bytes A to Z, whatever the locale, so the bytes of UTF-8 umlauts pass through
// untouched.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The system text of a reader failure, without the reader's own prefix.
std::string system_text_of(const grundlage::Message& m) {
  // The literal has to match the reader's prefix byte for byte; a text that starts differently is
  // passed on whole.
  constexpr std::string_view prefix = "Punktdatei · ";
  return m.text.starts_with(prefix) ? m.text.substr(prefix.size()) : m.text;
}

// The length is the file's size at opening. Callers compare it with the bytes they really read,
// which is how a file that grows or shrinks meanwhile is noticed.
Result<OpenedScanBytes> open_file_bytes(const std::string& path) {
  auto file = dateien::open_regular_local_file(path);
  if (!file) return std::unexpected(file.error());
  struct stat st {};
  if (::fstat(file->fd(), &st) != 0)
    return fail(dateien::describe_io_error(grundlage::system_error_text(errno)));
  // Gives the reader a descriptor of its own, so that it does not depend on how long `file` keeps
  // the first one open.
  int fd = ::dup(file->fd());
  if (fd < 0) return fail(dateien::describe_io_error(grundlage::system_error_text(errno)));
  return OpenedScanBytes{wolke::file_source(fd), static_cast<std::uint64_t>(st.st_size)};
}

// The point reader's source that fingerprints the bytes as the reader takes them, so that one pass over the
// file serves both. The digest needs every byte once and in order: a seek past the bytes hashed so far
// hashes the gap first, a read of bytes hashed before adds nothing, and finish() hashes what the reader
// left. The state outlives the reader, which owns and drops its source.
struct TakenBytes {
  std::unique_ptr<wolke::ByteSource> file;
  grundlage::hashing::Sha256 hasher;
  std::uint64_t hashed = 0;                  // bytes [0, hashed) are in the digest
  std::optional<std::uint64_t> position{0};  // none after seek_end until the next seek
  std::vector<std::uint8_t> chunk;

  // Hashes [hashed, until) from the file, or to its end for no bound; the position is left unknown.
  Result<void> hash_up_to(std::optional<std::uint64_t> until, const grundlage::CancelFlag& flag) {
    // The reader may have left the file at any offset, so the pass first returns to the end of
    // what is hashed.
    if (auto ok = file->seek(hashed); !ok) return ok;
    position.reset();
    chunk.resize(kChunk);
    while (!until || hashed < *until) {
      if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
      // With nothing hashed and a bound of 2.5 MiB the requests are 1 MiB, 1 MiB and 0.5 MiB; the
      // bytes at the bound and after it stay unread.
      const std::size_t want =
          until ? static_cast<std::size_t>(std::min<std::uint64_t>(*until - hashed, kChunk)) : kChunk;
      auto got = file->read(chunk.data(), want);
      if (!got) return std::unexpected(got.error());
      // An end of file before the bound is no error here; hashed then stays short, and
      // open_scan_source finds that when it compares it with the length.
      if (*got == 0) break;
      hasher.update(std::string_view(reinterpret_cast<const char*>(chunk.data()), *got));
      hashed += *got;
    }
    return {};
  }
};

class HashingSource final : public wolke::ByteSource {
 public:
  explicit HashingSource(std::shared_ptr<TakenBytes> taken) : taken_(std::move(taken)) {}
  Result<std::uint64_t> seek_end() override {
    // The offset of the end is not tracked, so a read straight after this adds nothing to the
    // digest. Such bytes are picked up later by hash_up_to.
    taken_->position.reset();
    return taken_->file->seek_end();
  }
  Result<void> seek(std::uint64_t to) override {
    // Hashing the gap now keeps the digest in file order when the reader jumps ahead. No flag is
    // passed, so this stretch is not cancelled midway.
    if (to > taken_->hashed)
      if (auto ok = taken_->hash_up_to(to, nullptr); !ok) return ok;
    // Needed even after the gap was hashed, since hash_up_to leaves the position unknown and may
    // have stopped at an early end of file.
    if (auto ok = taken_->file->seek(to); !ok) return ok;
    taken_->position = to;
    return {};
  }
  Result<std::size_t> read(std::uint8_t* out, std::size_t n) override {
    auto got = taken_->file->read(out, n);
    if (!got || !taken_->position) return got;
    const std::uint64_t at = *taken_->position, end = at + *got;
    // Only a read that touches or overlaps the hashed range and reaches beyond it adds bytes. With
    // hashed at 100, a read of 80 bytes at 60 ends at 140: the first 40 are skipped, the other 40
    // hashed, and hashed becomes 140. A read that starts beyond hashed is left out, because its
    // bytes would enter the digest out of order.
    if (at <= taken_->hashed && end > taken_->hashed) {
      const auto skip = static_cast<std::size_t>(taken_->hashed - at);
      taken_->hasher.update(std::string_view(reinterpret_cast<const char*>(out) + skip, *got - skip));
      taken_->hashed = end;
    }
    taken_->position = end;
    return got;
  }

 private:
  std::shared_ptr<TakenBytes> taken_;
};

bool same_number(double a, double b) {
  return a == b;
}  // NaN never equal

}  // namespace

// Compares exactly, without tolerance, as the same bytes read again are expected to give the same
// numbers. The pose counts are compared first, so the loop below can index both lists; a NaN in a
// compared number makes even an Info and its own copy unequal.
bool scan_info_equals(const wolke::Info& a, const wolke::Info& b) {
  bool same = a.bytes == b.bytes && a.records == b.records && a.points == b.points && a.colors == b.colors &&
              a.unit == b.unit && a.format == b.format && a.las.has_value() == b.las.has_value() &&
              a.poses.size() == b.poses.size();
  for (int i = 0; same && i < 3; ++i)
    same = same_number(a.min[i], b.min[i]) && same_number(a.max[i], b.max[i]);
  // Testing a.las is enough: has_value() was compared above, so b.las is present as well.
  if (same && a.las)
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 3; ++i) same = same && same_number((*a.las)[r][i], (*b.las)[r][i]);
  for (std::size_t p = 0; same && p < a.poses.size(); ++p) {
    same = a.poses[p].count == b.poses[p].count;
    for (int i = 0; i < 3; ++i) same = same && same_number(a.poses[p].t[i], b.poses[p].t[i]);
    for (int i = 0; i < 4; ++i) same = same && same_number(a.poses[p].q[i], b.poses[p].q[i]);
  }
  return same;
}

Result<ScanSourceDescriptor> local_source_from_path(const std::string& path) {
  auto named = bildserie::video::media_source_from_path(path);
  if (!named) return std::unexpected(named.error());
  return ScanSourceDescriptor{LocalScanFile{path}, std::move(named->name), std::move(named->extension)};
}

// Copies of a source in memory share one byte buffer through its shared_ptr.
ScanSourceDescriptor copy_scan_source(const ScanSourceDescriptor& source) {
  return source;
}

// The name is kept as given and only the extension is lower-cased: "SCAN.LAZ" keeps its name and
// gets the extension "laz".
ScanSourceDescriptor memory_scan_source(const std::string& name, std::string bytes) {
  return {MemoryScanBytes{std::make_shared<const std::string>(std::move(bytes))},
          name,
          lower_ascii(extension_of(name))};
}

ScanSourceDescriptor scan_source_request(const std::string& depot_folder, const aufnahme::Capture& capture,
                                         const std::string& hash) {
  return {DepotScanOriginal{capture, depot_folder, hash}, capture.name, capture.ext};
}

// Opens no bytes: a missing capture or an extension without a format is reported here, a missing
// or altered file only once the source is opened.
Result<ScanSourceDescription> describe_scan_source(const std::string& capture_folder,
                                                   const ScanOriginal& entry, const std::string& hash) {
  if (!entry.capture) return fail("Aufnahme nicht im Projekt.");
  ScanSourceDescriptor source = scan_source_request(capture_folder, *entry.capture, hash);
  auto format = duzurazoruz::passung::format_from_extension(source.ext);
  if (!format) return std::unexpected(format.error());
  return ScanSourceDescription{std::move(source), *format};
}

Result<OpenedScanBytes> open_scan_source_bytes(const ScanSourceDescriptor& d) {
  if (const auto* local = std::get_if<LocalScanFile>(&d.where)) return open_file_bytes(local->path);
  if (const auto* memory = std::get_if<MemoryScanBytes>(&d.where)) {
    // A null buffer counts as empty; the length of 0 then makes both read paths refuse it.
    const std::string& bytes = memory->bytes ? *memory->bytes : std::string();
    return OpenedScanBytes{wolke::memory_source(bytes), bytes.size()};
  }
  // Whatever is neither local nor in memory has to be a depot original; std::get throws for
  // another alternative. Comparing the hash with its lower-cased form refuses upper-case digits,
  // so a digest has one spelling for the file name and for the later comparison.
  const auto& depot = std::get<DepotScanOriginal>(d.where);
  // Names inside the depot come from digests only, never from a capture's texts.
  if (depot.hash.size() != 64 || !grundlage::hashing::is_hex_fingerprint(depot.hash) ||
      depot.hash != lower_ascii(depot.hash))
    return fail("Ungültige Kennung im Mediendepot.");
  auto opened = open_file_bytes(depot.folder + "/" + depot.hash + ".bin");
  if (!opened) return opened;
  // The size check costs no reading, so a file of the wrong length is refused before a long hash
  // run.
  if (opened->length != depot.capture.bytes) return fail("Die Beleggröße weicht vom Projekt ab.");
  return opened;
}

namespace {

// One pass over the whole source in chunks of at most 1 MiB, hashed as it is read; `keep`, when given,
// takes the bytes read.
Result<FingerprintedSource> read_whole_source(ScanSourceDescriptor descriptor,
                                              const grundlage::CancelFlag& flag, std::uint64_t limit,
                                              std::string* keep) {
  auto opened = open_scan_source_bytes(descriptor);
  if (!opened) return std::unexpected(opened.error());
  const std::uint64_t length = opened->length;
  // Comes before the allocations: reserve below is bounded by the limit, and the chunk gets at
  // least one byte. With an empty chunk a read could not be told from the end of the file.
  if (length == 0 || length > limit)
    return fail("„" + descriptor.name + "“ ist leer oder überschreitet die Dateigröße für diese Prüfung.");
  if (flag) flag->start(length);
  if (keep) keep->reserve(static_cast<std::size_t>(length));
  grundlage::hashing::Sha256 hasher;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(length, kChunk)));
  std::uint64_t seen = 0;
  for (;;) {
    if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
    auto got = opened->reader->read(chunk.data(), chunk.size());
    if (!got) return fail(dateien::describe_io_error(system_text_of(got.error())));
    if (*got == 0) break;
    seen += *got;
    // A file that grew is caught before the extra bytes are hashed or appended, so `keep` never
    // holds more than the length reserved for it.
    if (seen > length) return fail("Die Aufnahme änderte sich beim Einlesen.");
    const std::string_view piece(reinterpret_cast<const char*>(chunk.data()), *got);
    hasher.update(piece);
    if (keep) keep->append(piece);
    if (flag) flag->advance(*got);
  }
  // Catches the opposite case, a file that ended early: 900 bytes seen of 1000 expected.
  if (seen != length) return fail("Die Aufnahme änderte sich beim Einlesen.");
  std::string digest = grundlage::hashing::to_hex(hasher.finish());
  if (const auto* depot = std::get_if<DepotScanOriginal>(&descriptor.where); depot && digest != depot->hash)
    return fail("Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  // Copied first, because the descriptor is moved away as the first member of the result.
  std::string name = descriptor.name;
  return FingerprintedSource{std::move(descriptor), std::move(name), length, std::move(digest)};
}

}  // namespace

Result<FingerprintedSource> hash_scan_source(ScanSourceDescriptor descriptor,
                                             const grundlage::CancelFlag& flag, std::uint64_t limit) {
  return read_whole_source(std::move(descriptor), flag, limit, nullptr);
}

Result<SourceBytes> read_scan_source_bytes(const ScanSourceDescriptor& source,
                                           const grundlage::CancelFlag& flag, std::uint64_t limit) {
  // Bytes in memory are read for their digest and stay shared: nothing changes them.
  if (const auto* memory = std::get_if<MemoryScanBytes>(&source.where); memory && memory->bytes) {
    // The pass gets no `keep`, so the buffer is not duplicated; the result points at the source's
    // own bytes.
    auto read = read_whole_source(source, flag, limit, nullptr);
    if (!read) return std::unexpected(read.error());
    return SourceBytes{memory->bytes, std::move(read->sha256)};
  }
  // A memory source with a null buffer also comes this way and is refused for its length of 0.
  auto bytes = std::make_shared<std::string>();
  auto read = read_whole_source(source, flag, limit, bytes.get());
  if (!read) return std::unexpected(read.error());
  return SourceBytes{std::move(bytes), std::move(read->sha256)};
}

// Reads the points, the preview sample and the digest from one opened source. The order of the
// checks after the reader matters: rest of the bytes, length, digest, and only then the reader's
// own error, so that a depot file with wrong content is reported as such.
Result<LoadedScan> open_scan_source(ScanSourceDescriptor descriptor, wolke::PointUnit unit,
                                    const grundlage::CancelFlag& flag) {
  auto format = duzurazoruz::passung::format_from_extension(descriptor.ext);
  if (!format) return std::unexpected(format.error());
  auto opened = open_scan_source_bytes(descriptor);
  if (!opened) return std::unexpected(opened.error());
  const std::uint64_t length = opened->length;
  if (length == 0 || length > kScanSourceLimit)
    return fail("„" + descriptor.name + "“ ist leer oder überschreitet die Dateigröße für diese Prüfung.");
  if (flag) flag->start(0);
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  auto taken = std::make_shared<TakenBytes>();
  taken->file = std::move(opened->reader);
  // Both callbacks hold this one buffer. The first samples the points of each run, the second
  // empties it, so points delivered before a clear do not stay in the preview.
  auto sample = std::make_shared<wolke::SampleBuffer>(wolke::point_buffer_with_capacity(kPreviewPoints));
  auto info = wolke::read_point_cloud(std::make_unique<HashingSource>(taken),
                                      *format,
                                      unit,
                                      wolke::resetting_progress(flag, true),
                                      {[sample](std::span<const wolke::CloudPoint> run) -> Result<void> {
                                         for (const wolke::CloudPoint& p : run)
                                           wolke::sample_cloud_point(*sample, p);
                                         return {};
                                       },
                                       [sample]() -> Result<void> {
                                         wolke::clear_sample(*sample);
                                         return {};
                                       }});
  // Points into descriptor and may be used only until descriptor is moved into the result below.
  const auto* depot = std::get_if<DepotScanOriginal>(&descriptor.where);
  // A depot original the reader refuses may be one whose bytes are not the registered ones: that is the
  // message then.
  if (!info && !depot) return std::unexpected(info.error());
  // Has to run before finish(), since a reader need not take every byte. For a depot original it
  // runs after a reader failure too, as the digest decides which message is given.
  if (auto ok = taken->hash_up_to(std::nullopt, flag); !ok) {
    // The error may come from a cancel or from the file. Asking the flag again tells them apart,
    // so a cancel is returned as it is and not worded as an I/O error.
    if (auto live = grundlage::check_cancelled(flag); !live) return std::unexpected(live.error());
    return fail(dateien::describe_io_error(system_text_of(ok.error())));
  }
  // hash_up_to ran to the real end of the file, so this finds a file that grew as well as one that
  // shrank.
  if (taken->hashed != length) return fail("Die Aufnahme änderte sich beim Einlesen.");
  std::string digest = grundlage::hashing::to_hex(taken->hasher.finish());
  if (depot && digest != depot->hash) return fail("Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  // Reached with an error only for a depot original whose bytes match its digest: the content is
  // the registered one, and the reader's own message applies.
  if (!info) return std::unexpected(info.error());
  if (info->bytes != length) return fail("Die Punktdatei wurde beim Lesen verändert.");
  // The points can be moved out because reading is over and neither callback is called again.
  auto preview = std::make_shared<const std::vector<wolke::CloudPoint>>(
      wolke::sort_tile_sample(std::move(sample->points)));
  std::string name = descriptor.name;
  FingerprintedSource source{std::move(descriptor), std::move(name), length, digest};
  // The digest was copied into source above, so it can be moved here; both members carry the same
  // value.
  return LoadedScan{std::move(source), std::move(*info), std::move(digest), std::move(preview)};
}

// Reopens the scans one after the other and stops at the first failure, which also drops those
// already opened.
Result<OpenedScanLink> open_scan_link(const std::string& depot_folder, const aufnahme::Media& directory,
                                      const Record& link, const grundlage::CancelFlag& flag) {
  if (auto ok = check_scan_link(link, directory); !ok) return std::unexpected(ok.error());
  std::vector<LoadedScan> opened;
  for (const Scan* scan : scan_link_scans(link)) {
    auto original = find_scan_original(directory, scan->hash);
    if (!original) return fail("Quellbeleg fehlt.");
    // Reads with the stored unit, since scan_info_equals compares the unit along with the other
    // values.
    auto loaded = open_scan_source(
        scan_source_request(depot_folder, *original->capture, scan->hash), scan->info.unit, flag);
    if (!loaded) return std::unexpected(loaded.error());
    // The digest was already checked against the depot hash while opening. The Info comparison
    // adds the case where the same bytes now read differently, for example with another point
    // count.
    if (loaded->hash != scan->hash || !scan_info_equals(loaded->info, scan->info))
      return fail("Die Rohdaten stimmen nicht mit dem letzten Scanstand überein.");
    opened.push_back(std::move(*loaded));
  }
  // Starts as a link of one scan, without a second scan or fit. The indices rely on
  // scan_link_scans giving at least one scan, and a second one whenever link.pair is set.
  OpenedScanLink result{std::move(opened[0]), std::nullopt, std::nullopt, link.frame};
  if (link.pair) {
    result.b = std::move(opened[1]);
    result.fit = link.pair->fit;
  }
  return result;
}

}  // namespace ortval::laserscan
