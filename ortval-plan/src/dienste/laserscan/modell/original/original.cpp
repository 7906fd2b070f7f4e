/*
 * Opens an original from the depot, a plain file or memory behind one reader interface, and
 * digests it piece by piece. Opening settles size and time, and digesting then holds the reader to
 * exactly that size. Verification opens the source twice, first for the progress total and then
 * for the reading, and ends either in a comparison with the recorded capture or in a new capture
 * record. Failures come back as results, and the readers own their file or share their bytes, so
 * they do not depend on the source staying alive.
 */
#include "ortval-plan/src/dienste/laserscan/modell/original/original.hpp"

#include <openssl/crypto.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/reader.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"

namespace ortval::laserscan::modell {
namespace {

using grundlage::fail;
using grundlage::Result;

// digest_original cuts the pieces by one constant while the hashing side has its own; if they
// drifted apart, the piece digests would no longer match the recorded ones.
static_assert(kOriginalPieceBytes == dateien::original_piece_bytes);

std::unexpected<grundlage::Message> io_fail(const std::string& system_text) {
  return fail(dateien::describe_io_error(system_text));
}

class FileReader final : public OriginalReader {
 public:
  explicit FileReader(plattform::OpenFile file) : reader_(std::move(file)) {}
  Result<std::uint64_t> read(char* out, std::uint64_t n) override {
    auto got = reader_.read(out, n);
    if (!got) return io_fail(got.error());
    return *got;
  }

 private:
  aufnahme::BufferedReader reader_;
};

// Shares ownership of the bytes and treats a null pointer as an empty original.
class MemoryReader final : public OriginalReader {
 public:
  explicit MemoryReader(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
  Result<std::uint64_t> read(char* out, std::uint64_t n) override {
    const std::size_t left = bytes_ ? bytes_->size() - at_ : 0;
    // With 10 bytes and at_ at 8, a request for 5 yields 2 and the next one 0, which is the end.
    const std::size_t k = std::min<std::uint64_t>(n, left);
    if (k != 0) std::memcpy(out, bytes_->data() + at_, k);
    at_ += k;
    return k;
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  std::size_t at_ = 0;
};

// Changes A-Z only, whatever the locale, so the bytes of UTF-8 characters stay as they are.
std::string lower_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

struct OpenedFile {
  plattform::OpenFile file;
  struct stat st {};
};

Result<OpenedFile> open_local(const std::string& path) {
  auto file = dateien::open_regular_local_file(path);
  if (!file) return std::unexpected(file.error());
  OpenedFile opened{std::move(*file), {}};
  // Asked of the open descriptor, so size and time belong to the file that is read even if the
  // path is replaced meanwhile.
  if (::fstat(opened.file.fd(), &opened.st) != 0) return io_fail(grundlage::system_error_text(errno));
  return opened;
}

// The piece buffer holds plain original bytes: zeroed before it is released.
struct WipedBuffer {
  std::vector<char> bytes;
  explicit WipedBuffer(std::size_t n) : bytes(n) {}
  ~WipedBuffer() {
    // A plain memset just before the release could be optimised away; OPENSSL_cleanse is not.
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  }
};

}  // namespace

OriginalSource depot_original_source(const aufnahme::Capture& capture, const std::string& project,
                                     const std::string& sha256) {
  return OriginalSource{DepotOriginal{capture, project, sha256}, capture.name, capture.ext};
}

OriginalSource file_original_source(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // The folders are cut off before the dot is searched, so "/a.b/scan" has no extension, while
  // "/x/Scan.E57" gives "e57".
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  std::string ext = lower_ascii(dot == std::string::npos ? std::string() : name.substr(dot + 1));
  return OriginalSource{FileOriginal{path}, std::move(name), std::move(ext)};
}

OriginalSource original_source_from_bytes(const std::string& name, std::string bytes) {
  const std::size_t dot = name.find_last_of('.');
  std::string ext = lower_ascii(dot == std::string::npos ? name : name.substr(dot + 1));
  return OriginalSource{
      MemoryOriginal{std::make_shared<const std::string>(std::move(bytes))}, name, std::move(ext)};
}

std::uint64_t original_time_ms(std::int64_t seconds, std::int64_t nanoseconds) {
  // Results start at 1, so 0 never appears as a time; half a millisecond after 1970 also ends as 1
  // further down.
  if (seconds < 0 || (seconds == 0 && nanoseconds < 0)) return 1;
  // Seconds beyond the cap are capped before multiplying, so nothing overflows.
  constexpr std::int64_t cap_seconds = std::int64_t(kLatestOriginalTime / 1000);
  if (seconds > cap_seconds) return kLatestOriginalTime;
  // 12 s and 345678901 ns give 12000 + 345 = 12345; the rest below a millisecond is dropped.
  const std::int64_t ms = seconds * 1000 + nanoseconds / 1'000'000;
  if (ms <= 0) return 1;
  // In the very last permitted second the nanoseconds can still exceed the cap, hence the second
  // limit.
  return std::min<std::uint64_t>(std::uint64_t(ms), kLatestOriginalTime);
}

Result<OpenedOriginal> open_original_source(const OriginalSource& source) {
  if (const auto* depot = std::get_if<DepotOriginal>(&source.where)) {
    auto path = aufnahme::original_path_for_digest(depot->project, depot->sha256);
    if (!path) return std::unexpected(path.error());
    auto opened = open_local(*path);
    if (!opened) return std::unexpected(opened.error());
    // A wrong size is refused here, before anything is hashed. The time comes from the capture
    // record, not from the file in the depot.
    if (std::uint64_t(opened->st.st_size) != depot->capture.bytes)
      return fail("Die Beleggröße weicht vom Projekt ab.");
    return OpenedOriginal{
        std::make_unique<FileReader>(std::move(opened->file)), depot->capture.bytes, depot->capture.captured};
  }
  if (const auto* file = std::get_if<FileOriginal>(&source.where)) {
    auto opened = open_local(file->path);
    if (!opened) return std::unexpected(opened.error());
    const std::uint64_t size = std::uint64_t(opened->st.st_size);
    // A plain file has no record yet, so its modification time stands in as the capture time.
    const std::uint64_t time = original_time_ms(opened->st.st_mtim.tv_sec, opened->st.st_mtim.tv_nsec);
    return OpenedOriginal{std::make_unique<FileReader>(std::move(opened->file)), size, time};
  }
  const auto& memory = std::get<MemoryOriginal>(source.where);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Floor leaves a remainder between 0 and one second, the split that original_time_ms works with.
  const auto s = std::chrono::floor<std::chrono::seconds>(now);
  const std::uint64_t time =
      original_time_ms(s.count(), std::chrono::duration_cast<std::chrono::nanoseconds>(now - s).count());
  const std::uint64_t size = memory.bytes ? memory.bytes->size() : 0;
  return OpenedOriginal{std::make_unique<MemoryReader>(memory.bytes), size, time};
}

Result<std::unique_ptr<OriginalReader>> open_original_reader(const OriginalSource& source) {
  auto opened = open_original_source(source);
  if (!opened) return std::unexpected(opened.error());
  return std::move(opened->reader);
}

Result<OriginalDigests> digest_original(OriginalReader& reader, std::uint64_t size,
                                        const grundlage::CancelFlag& cancel) {
  // Small originals get a buffer of their own size. With size 0 the buffer is empty and the loop
  // is skipped, leaving only the check that nothing follows.
  WipedBuffer buffer(std::min(size, kOriginalPieceBytes));
  dateien::OriginalHashes hashes;
  for (std::uint64_t left = size; left != 0;) {
    if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
    // 2621440 bytes are read as 1048576, 1048576 and 524288.
    const std::uint64_t n = std::min<std::uint64_t>(buffer.bytes.size(), left);
    std::uint64_t got = 0;
    while (got < n) {  // a reader may hand over a piece in several parts
      auto part = reader.read(buffer.bytes.data() + got, n - got);
      if (!part) return std::unexpected(part.error());
      // The file became shorter since its size was taken; without this the inner loop would never
      // end.
      if (*part == 0) return io_fail("Die Datei endet vor ihrer erfassten Länge.");
      got += *part;
    }
    // Runs once per completely filled piece, because the piece digest depends on where the pieces
    // are cut, not on how the reader splits its parts.
    dateien::update_original_hashes(hashes, std::string_view(buffer.bytes.data(), n));
    if (cancel) cancel->advance(n);
    left -= n;
  }
  char extra;
  // One byte beyond the size shows that the original grew; the digests would then cover only its
  // beginning.
  auto more = reader.read(&extra, 1);
  if (!more) return std::unexpected(more.error());
  if (*more != 0) return fail("Die Aufnahme änderte sich beim Einlesen.");
  return OriginalDigests{grundlage::hashing::to_hex(hashes.file.finish()),
                         grundlage::hashing::to_hex(hashes.blocks.finish())};
}

Result<VerifiedOriginal> verify_original(OriginalSource source, const grundlage::CancelFlag& cancel,
                                         std::uint64_t limit) {
  {
    // Opened only to learn the size, so the progress total stands before the reading starts. The
    // block closes this reader before the second opening.
    auto probe = open_original_source(source);
    if (!probe) return std::unexpected(probe.error());
    if (cancel) cancel->start(probe->size);
  }
  auto opened = open_original_source(source);
  if (!opened) return std::unexpected(opened.error());
  // Uses the size of the second opening, the one that is read. The caller's limit can lower the
  // ceiling but not raise it.
  if (opened->size == 0 || opened->size > std::min(limit, kOriginalSizeCeiling))
    return fail("„" + source.name + "“ ist leer oder überschreitet die Dateigröße für diese Prüfung.");
  auto digests = digest_original(*opened->reader, opened->size, cancel);
  // Releases the reader, and with it an open file, before the result is judged.
  opened->reader.reset();
  if (!digests) return std::unexpected(digests.error());

  aufnahme::Capture capture;
  if (const auto* depot = std::get_if<DepotOriginal>(&source.where)) {
    // Either digest alone is not enough: the content and the piece digest must both match the
    // record.
    if (digests->content != depot->sha256 || digests->pieces != depot->capture.checksum)
      return fail("Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
    // Copied, not moved, since the source with its own capture is handed back as well.
    capture = depot->capture;
  } else {
    // Derived from the content digest and not from name or path, so a renamed copy of the same
    // bytes gets the same id.
    capture.id = aufnahme::short_capture_id("aufnahme:" + digests->content);
    capture.name = source.name;
    capture.ext = source.ext;
    capture.checksum = digests->pieces;
    capture.bytes = opened->size;
    capture.captured = opened->time;
    capture.source = aufnahme::CaptureSource::file;
    capture.side = aufnahme::CaptureSide::unknown;
  }
  return VerifiedOriginal{std::move(capture), std::move(source), std::move(digests->content)};
}

}  // namespace ortval::laserscan::modell
