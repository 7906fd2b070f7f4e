/*
 * Decrypts the originals of an opened capture file into a depot batch and returns it with the
 * study that describes them. The file is opened afresh, so decrypt_capture_originals first proves
 * that header and manifest block are still those seen at opening. It then walks the captures in
 * manifest order and reads, decrypts, hashes and writes block by block, which keeps at most one
 * chunk of plain data in its buffer. The order is fixed by the file: the reader runs straight
 * through, and the block index counts on across captures.
 */
#include "ortval-plan/src/dienste/aufnahme/transfer/transfer.hpp"

#include <algorithm>
#include <limits>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"

namespace ortval::aufnahme {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr const char* changed_text = "Die Aufnahme hat sich seit der Vorschau geändert. Erneut öffnen.";

Result<void> io(const std::expected<void, std::string>& r) {
  if (!r) return fail(dateien::describe_io_error(r.error()));
  return {};
}

}  // namespace

bool check_signature_for_type(std::string_view ext, std::string_view b) {
  // Only the first 512 bytes count, which matters for xyz, the one type searched beyond a fixed
  // position.
  b = b.substr(0, 512);
  // These containers begin with a 4-byte box size, followed by the type word at bytes 4 to 7. The
  // length test keeps substr within the data.
  auto at4 = [&](std::string_view word) { return b.size() >= 8 && b.substr(4, 4) == word; };
  if (ext == "jpg" || ext == "jpeg") return b.starts_with("\xFF\xD8\xFF");
  if (ext == "png") return b.starts_with(std::string_view("\x89PNG\r\n\x1A\n", 8));
  if (ext == "mp4" || ext == "heic" || ext == "heif") return at4("ftyp");
  if (ext == "mov") return at4("wide") || at4("mdat") || at4("moov") || at4("free") || at4("ftyp");
  if (ext == "webm") return b.starts_with("\x1A\x45\xDF\xA3");
  if (ext == "ply") return b.starts_with("ply\n") || b.starts_with("ply\r\n");
  if (ext == "las" || ext == "laz") return b.starts_with("LASF");
  if (ext == "e57") return b.starts_with("ASTM-E57");
  // Plain text has no signature, so the test asks for no zero byte and at least one digit.
  if (ext == "xyz")
    return b.find('\0') == std::string_view::npos &&
           std::any_of(b.begin(), b.end(), [](char c) { return c >= '0' && c <= '9'; });
  // An unlisted extension is refused, so a new type has to be added here before the transfer
  // accepts it.
  return false;
}

Result<TransferResult> decrypt_capture_originals(OpenedCapture opened, const std::string& plan_path,
                                                 const grundlage::CancelFlag& cancel) {
  // Zeroes the key on each return, not only after success.
  struct WipeKey {
    CaptureKey& key;
    ~WipeKey() { key.wipe(); }
  } wipe_key{opened.key};
  if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
  auto header = read_capture_header(opened.path);
  if (!header) return std::unexpected(header.error());
  if (header->header != opened.header) return fail(changed_text);
  {
    // Reading the block also moves the reader to the first block of the originals, so this step is
    // needed for the position as well as for the comparison.
    auto block = read_encrypted_manifest(*header);
    if (!block) return std::unexpected(block.error());
    bool same = grundlage::hashing::sha256_hex(*block) == opened.manifest_fingerprint;
    wipe_bytes(*block);
    if (!same) return fail(changed_text);
  }
  const Manifest& manifest = opened.manifest;
  if (!check_capture_size(*header, manifest)) return fail(capture_invalid_text);
  if (cancel) {
    std::uint64_t total = 0;
    // Stops at the largest value instead of wrapping to a small total.
    for (const Capture& c : manifest.captures)
      total = c.bytes > UINT64_MAX - total ? UINT64_MAX : total + c.bytes;
    cancel->start(total);
  }
  auto key = capture_opening_key(opened.key);
  if (!key) return std::unexpected(key.error());

  std::string block;
  // Room for a full chunk and its tag, so the resizes below never reallocate and leave plain data
  // behind in freed memory.
  block.reserve(capture_chunk_bytes + 16);
  WipeOnExit wipe_block{block};
  DepotBatch batch(plan_path);
  std::map<std::string, std::string> hashes;
  // Index 0 belongs to the manifest, so the originals begin at 1. The count is not reset per
  // capture: if the first takes blocks 1 to 3, the second starts at 4.
  std::uint32_t index = 0;
  for (const Capture& capture : manifest.captures) {
    dateien::OriginalHashes sums;
    auto work = create_depot_work_file(batch);
    if (!work) return std::unexpected(work.error());
    for (std::uint64_t remaining = capture.bytes; remaining != 0;) {
      if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
      // One more step would wrap to 0 and repeat the manifest's index.
      if (index == std::numeric_limits<std::uint32_t>::max()) return fail(capture_invalid_text);
      // The last block of a capture is shorter: 2,500,000 bytes come as twice 1,048,576 and then
      // 402,848.
      std::size_t n = std::min<std::uint64_t>(remaining, capture_chunk_bytes);
      block.resize(n + 16);
      auto got = header->reader.read(block.data(), n + 16);
      if (!got || *got != n + 16) return fail(capture_invalid_text);
      ++index;
      if (auto r = open_sealed_block(*key, opened.header, index, block); !r)
        return std::unexpected(r.error());
      // True only for the first block of a capture. The test needs plain data, so it follows the
      // decryption, and it comes before anything is written.
      if (remaining == capture.bytes && !check_signature_for_type(capture.ext, block))
        return fail("Dateityp von „" + capture.name + "“ stimmt nicht.");
      dateien::update_original_hashes(sums, block);
      if (auto r = io(plattform::write_all(work->second, block)); !r) return std::unexpected(r.error());
      if (cancel) cancel->advance(n);
      remaining -= n;
    }
    auto digest = dateien::finish_original_hashes(sums, capture);
    if (!digest) return std::unexpected(digest.error());
    // Sync and close can still report a failed write, so both must succeed before the file is
    // staged under its digest.
    if (auto r = io(plattform::sync_file(work->second)); !r) return std::unexpected(r.error());
    if (auto r = io(work->second.close()); !r) return std::unexpected(r.error());
    if (auto r = stage_depot_original(batch, work->first, *digest, capture, cancel); !r)
      return std::unexpected(r.error());
    // Keyed by capture id, so ids must be unique or a later digest would replace an earlier one.
    hashes[capture.id] = *digest;
  }
  if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
  // The size was checked at the start, but the file may have grown since; after the last block the
  // reader must be at the end.
  char extra;
  auto more = header->reader.read(&extra, 1);
  if (!more) return fail(dateien::describe_io_error(more.error()));
  if (*more != 0) return fail(changed_text);

  // Moves the manifest out, so the reference `manifest` must not be used from here on.
  Study study{.data = std::move(opened.manifest), .hashes = std::move(hashes)};
  if (auto r = check_local_capture(study); !r) return std::unexpected(r.error());
  // The staged batch travels with the study, so the caller receives files and description
  // together.
  return TransferResult{std::move(study), std::move(batch)};
}

}  // namespace ortval::aufnahme
