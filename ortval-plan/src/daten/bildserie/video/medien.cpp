/*
 * Opens an original from the depot, a local path or a buffer and reads it once, front to back,
 * while computing two fingerprints. The path functions build sources from the file name alone;
 * nothing is opened before open_media_source runs. Both public readers share one routine, which
 * holds the content to the length found at opening, then either compares the result with the
 * stored record or fills in a new capture. Reading only moves forward, so a second pass needs a
 * new opening.
 */
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"

namespace ortval::bildserie::video {
namespace {

// The piece size is part of the checksum, which hashes the digests of the pieces. With another
// size, larger contents would get a different checksum and stored originals would fail their
// comparison.
constexpr std::size_t kPiece = 1'048'576;

std::string depot_error(int e) {
  return aufnahme::describe_io_error(grundlage::system_error_text(e));
}

std::uint64_t now_ms() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

// The fingerprint covers the content as a whole, the checksum the digests of its pieces: 2,500,000
// bytes give two pieces of 1,048,576 and one of 402,848, so the checksum hashes three digests.
grundlage::Result<ReadOriginal> read_original(const MediaSource& s, const grundlage::CancelFlag& cancel,
                                              std::uint64_t limit, bool keep) {
  auto opened = open_media_source(s);
  if (!opened) return std::unexpected(opened.error());
  const std::uint64_t length = opened->length;
  // Tested before any buffer is sized from the length. kVideoLimit caps whatever limit the caller
  // passes, and refusing empty content keeps the piece buffer from having size zero.
  if (length < 1 || length > std::min(limit, kVideoLimit))
    return grundlage::fail("„" + s.name + "“ ist leer oder überschreitet die Dateigröße für diese Prüfung.");
  ReadOriginal out;
  if (keep) out.bytes.reserve(length);
  std::vector<std::uint8_t> piece(std::min<std::uint64_t>(length, kPiece));
  grundlage::hashing::Sha256 content, chunks;
  std::uint64_t done = 0;
  while (done < length) {
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), length - done));
    std::size_t got = 0;
    // One read may deliver less than asked, so the piece is filled completely before hashing;
    // short pieces would shift the boundaries and change the checksum.
    while (got < want) {
      auto n = opened->read(piece.data() + got, want - got);
      if (!n) return std::unexpected(n.error());
      if (*n == 0) return grundlage::fail("Die Aufnahme änderte sich beim Einlesen.");
      got += *n;
    }
    const std::string_view view(reinterpret_cast<const char*>(piece.data()), want);
    content.update(view);
    const auto digest = grundlage::hashing::sha256(view);
    // The raw digest bytes go in, not their hex text.
    chunks.update(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    if (keep)
      out.bytes.insert(out.bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(want));
    done += want;
    if (cancel) cancel->advance(want);
  }
  std::uint8_t extra;
  // Asks for one byte beyond the length: anything but the end means the source grew since it was
  // opened.
  auto more = opened->read(&extra, 1);
  if (!more) return std::unexpected(more.error());
  if (*more != 0) return grundlage::fail("Die Aufnahme änderte sich beim Einlesen.");
  const std::string fingerprint = grundlage::hashing::to_hex(content.finish());
  const std::string checksum = grundlage::hashing::to_hex(chunks.finish());
  out.original.source = s;
  out.original.fingerprint = fingerprint;
  if (const auto* stored = std::get_if<StoredOriginal>(&s.kind)) {
    // Both values must match before the recorded capture is taken over unchanged.
    if (stored->digest != fingerprint || stored->capture.checksum != checksum)
      return grundlage::fail("Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
    out.original.capture = stored->capture;
  } else {
    aufnahme::Capture& c = out.original.capture;
    // The id depends on the content alone, so the same file under another name gets the same id.
    c.id = capture_identity(fingerprint);
    c.side = aufnahme::CaptureSide::unknown;
    c.name = s.name;
    c.ext = s.extension;
    c.bytes = length;
    c.checksum = checksum;
    c.captured = opened->time_ms;
    c.source = aufnahme::CaptureSource::file;
  }
  return out;
}

}  // namespace

grundlage::Result<std::size_t> OpenedSource::read(std::uint8_t* into, std::size_t n) {
  if (memory) {
    // `at` never passes the buffer's size, so the subtraction cannot wrap; at the end it gives 0.
    const std::size_t k = std::min(n, memory->size() - at);
    std::memcpy(into, memory->data() + at, k);
    at += k;
    return k;
  }
  for (;;) {
    const ssize_t r = ::read(file.fd(), into, n);
    // A signal arriving before any data is no read error, so the call is repeated.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return grundlage::fail(depot_error(errno));
    return static_cast<std::size_t>(r);
  }
}

grundlage::Result<OpenedSource> open_media_source(const MediaSource& s) {
  OpenedSource o;
  if (const auto* stored = std::get_if<StoredOriginal>(&s.kind)) {
    auto path = original_path_in_depot(stored->depot, stored->digest);
    if (!path) return std::unexpected(path.error());
    auto file = open_regular_local_file(*path);
    if (!file) return std::unexpected(file.error());
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0) return grundlage::fail(depot_error(errno));
    // Size and content come from the same open descriptor. A wrong size is refused here, before
    // the whole file is hashed.
    if (static_cast<std::uint64_t>(st.st_size) != stored->capture.bytes)
      return grundlage::fail("Die Beleggröße weicht vom Projekt ab.");
    o.file = std::move(*file);
    o.length = static_cast<std::uint64_t>(st.st_size);
    o.time_ms = stored->capture.captured;
  } else if (const auto* local = std::get_if<LocalFile>(&s.kind)) {
    auto file = open_regular_local_file(local->path);
    if (!file) return std::unexpected(file.error());
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0) return grundlage::fail(depot_error(errno));
    o.file = std::move(*file);
    o.length = static_cast<std::uint64_t>(st.st_size);
    // Whole milliseconds, the rest cut off: 5 s and 250,900,000 ns give 5250.
    o.time_ms = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000 +
                static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 1'000'000;
  } else {
    const auto& mem = std::get<InMemory>(s.kind).bytes;
    // A null buffer becomes an empty one, because read() chooses its branch by this pointer. Its
    // length of 0 is then refused by read_original.
    o.memory = mem ? mem : std::make_shared<const std::vector<std::uint8_t>>();
    o.length = o.memory->size();
    o.time_ms = now_ms();
  }
  return o;
}

std::string capture_identity(std::string_view fingerprint) {
  return grundlage::hashing::sha256_hex("aufnahme:" + std::string(fingerprint));
}

bool is_clean_label(std::string_view text, std::size_t max_chars) {
  return grundlage::text::is_typed_name(text, max_chars);
}

// "/fotos/Haus.JPG" gives the name "Haus.JPG" and the extension "jpg". A path ending in a slash
// has no name and is refused; a name without a dot, or ending in one, has an empty extension.
grundlage::Result<MediaSource> media_source_from_path(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || !grundlage::text::valid_utf8(name))
    return grundlage::fail("Dateiname kann nicht gelesen werden.");
  if (!is_clean_label(name, 255)) return grundlage::fail("Einen eindeutigen, kurzen Dateinamen wählen.");
  std::string ext;
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) {
    ext = name.substr(dot + 1);
    for (char& c : ext)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return MediaSource{LocalFile{path}, name, ext};
}

grundlage::Result<std::vector<MediaSource>> collect_media_sources(const std::vector<std::string>& paths) {
  std::vector<MediaSource> out;
  for (const std::string& p : paths) {
    auto s = media_source_from_path(p);
    if (!s) return std::unexpected(s.error());
    out.push_back(std::move(*s));
  }
  return out;
}

grundlage::Result<std::vector<MediaSource>> series_media_entries(const std::vector<std::string>& paths) {
  auto entries = collect_media_sources(paths);
  if (!entries) return entries;
  // Compares the lower-case ending only; the content is not looked at here.
  for (const MediaSource& e : *entries)
    if (std::find(kSeriesMediaExtensions.begin(), kSeriesMediaExtensions.end(), e.extension) ==
        kSeriesMediaExtensions.end())
      return grundlage::fail("Format der Aufnahme prüfen: „" + e.name +
                             "“ ist kein Foto (JPG, PNG, HEIC, HEIF) und kein Video (MP4, MOV).");
  return entries;
}

grundlage::Result<ReadOriginal> read_media_original(const MediaSource& s, const grundlage::CancelFlag& cancel,
                                                    std::uint64_t limit) {
  return read_original(s, cancel, limit, true);
}

grundlage::Result<CheckedOriginal> read_video_original(const MediaSource& s,
                                                       const grundlage::CancelFlag& cancel,
                                                       std::uint64_t limit) {
  // Without keeping the bytes, the read buffer stays at one piece however long the video is.
  auto r = read_original(s, cancel, std::min(limit, kVideoLimit), false);
  if (!r) return std::unexpected(r.error());
  return std::move(r->original);
}

}  // namespace ortval::bildserie::video
