/*
 * Turns a LAZ file into one or more in-memory inputs for the decoder and reads records across
 * their borders. use_chunk_table, if wanted, comes before start; read and rewind follow start. An
 * empty chunks_ selects the whole-file way throughout, and left_ counts what the current decoder
 * still has to give.
 */
#include "Duzurazoruz/src/wolke/laz_feed.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "Duzurazoruz/src/wolke/laz_table.hpp"

namespace duzurazoruz::wolke {
namespace {

using grundlage::fail;
using grundlage::Result;

template <class T>
T le(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

LazFeed::LazFeed(BufferedSource& s, const LazFileLayout& layout, std::uint64_t size)
    : s_(s), h_(layout), size_(size) {}

Result<void> LazFeed::use_chunk_table(std::uint64_t table_at, std::uint64_t count) {
  // Kept as a member since open_piece copies these bytes in front of each chunk.
  prefix_.assign(h_.point_offset, '\0');
  if (auto ok = s_.seek(0); !ok) return ok;
  if (auto ok = s_.read_exact(reinterpret_cast<std::uint8_t*>(prefix_.data()), prefix_.size()); !ok)
    return ok;
  const auto* p = reinterpret_cast<const std::uint8_t*>(prefix_.data());
  std::optional<std::size_t> vlr;
  // A record here is a 54-byte head plus its payload, whose length stands at byte 20. The walk
  // stops when a head no longer fits into the prefix; if several records match, the last one
  // counts.
  for (std::size_t at = h_.header_size, i = 0; i < h_.vlr_count && at + 54 <= prefix_.size(); ++i) {
    const std::uint16_t length = le<std::uint16_t>(p + at + 20);
    // Comparing 15 bytes includes the terminating zero, so a longer name with the same beginning
    // does not match.
    if (std::memcmp(p + at + 2, "laszip encoded", 15) == 0 && le<std::uint16_t>(p + at + 18) == 22204 &&
        length >= 16 && at + 54 + length <= prefix_.size())
      vlr = at + 54;
    at += 54 + length;
  }
  // Success with chunks_ left empty is how the whole-file way is chosen; errors are kept for
  // failed reads and seeks.
  if (!vlr) return {};
  const std::uint32_t chunk_size = le<std::uint32_t>(p + *vlr + 12);
  // The largest 32-bit value marks chunks of varying size, whose point counts stand in the table.
  const bool variable = chunk_size == std::numeric_limits<std::uint32_t>::max();
  if (chunk_size == 0) return {};
  if (auto ok = s_.seek(table_at); !ok) return ok;
  auto version = s_.read_u32();
  if (!version) return std::unexpected(version.error());
  auto n = s_.read_u32();
  if (!n) return std::unexpected(n.error());
  if (*version != 0 || *n == 0) return {};
  // Bounded by the rest of the file and by 24 bytes an entry plus 16: a count of 3 asks for at
  // most 88 bytes.
  std::vector<std::uint8_t> coded(std::min<std::uint64_t>(size_ - table_at - 8, *n * 24ull + 16));
  auto got = s_.read(coded.data(), coded.size());
  if (!got) return std::unexpected(got.error());
  auto entries = decode_laz_chunk_table(std::span(coded.data(), *got), *n, variable);
  if (!entries) return {};
  std::vector<Chunk> chunks;
  // Chunks begin 8 bytes after the point offset, behind the field that holds the table's position.
  std::uint64_t start = h_.point_offset + 8ull, records = 0;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    // With a fixed size the last chunk takes the remainder: 120,000 records in chunks of 50,000
    // give 50,000, 50,000 and 20,000. A fourth entry would get 0 points and make the table
    // unusable.
    const std::uint64_t points = variable
                                     ? (*entries)[i].points
                                     : std::min<std::uint64_t>(chunk_size, count - std::min(count, records));
    if (points == 0 || start + (*entries)[i].bytes > table_at) return {};
    chunks.push_back({start, (*entries)[i].bytes, points});
    start += (*entries)[i].bytes;
    records += points;
  }
  if (records != count) return {};
  // Members are set only after the sums agree, so a rejected table leaves no half-filled list.
  chunks_ = std::move(chunks);
  vlr_ = *vlr;
  return {};
}

Result<LazHeader> LazFeed::start() {
  if (auto ok = open_piece(0); !ok) return std::unexpected(ok.error());
  LazHeader head = decoder_->header();
  if (!chunks_.empty()) head.count = 0;  // the file's count is the header's, not the first chunk's
  return head;
}

Result<void> LazFeed::rewind() {
  return open_piece(0);
}

Result<void> LazFeed::read(std::uint8_t* out, std::uint64_t records, std::size_t length) {
  while (records > 0) {
    if (left_ == 0) {
      if (chunks_.empty() || piece_ + 1 >= chunks_.size()) return fail("Unvollständige LAS-Punktdaten.");
      if (auto ok = open_piece(piece_ + 1); !ok) return ok;
    }
    // A request may span chunks: with 30 records left and 50 wanted, this round takes 30 and the
    // next opens the following chunk for the other 20.
    const auto k = static_cast<std::uint32_t>(std::min<std::uint64_t>(records, left_));
    if (auto ok = decoder_->read(out, k); !ok) return std::unexpected(read_failure(ok.error().text));
    out += std::size_t{k} * length;
    records -= k;
    left_ -= k;
  }
  return {};
}

Result<void> LazFeed::open_piece(std::size_t i) {
  // The old decoder goes before the new input is built, so the two do not occupy memory together.
  decoder_.reset();
  std::string bytes;
  if (chunks_.empty()) {
    if (size_ > kLazLimit)
      return std::unexpected(read_failure("LAZ-Dateien über 2 GiB werden nicht gelesen"));
    bytes.assign(size_, '\0');
    if (auto ok = s_.seek(0); !ok) return ok;
  } else {
    const Chunk& c = chunks_[i];
    if (c.bytes > kLazLimit)
      return std::unexpected(read_failure("LAZ-Blöcke über 2 GiB werden nicht gelesen"));
    bytes = prefix_;
    auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
    auto put = [](std::uint8_t* at, auto v) { std::memcpy(at, &v, sizeof v); };
    if (h_.legacy_count != 0) put(p + 107, static_cast<std::uint32_t>(c.points));
    if (h_.has_extended) {
      put(p + 235, std::uint64_t{0});  // no extended records after the chunk
      put(p + 243, std::uint32_t{0});
      put(p + 247, c.points);
    }
    // The chunk size becomes this chunk's point count. That also replaces the marker for varying
    // sizes, which is why the one-entry table below is coded with variable set to false.
    put(p + vlr_ + 12, static_cast<std::uint32_t>(c.points));
    // Position of the new table in the built file: with a point offset of 321 and a chunk of 1000
    // bytes it is 321 + 8 + 1000 = 1329.
    const std::uint64_t table = h_.point_offset + 8ull + c.bytes;
    bytes.append(reinterpret_cast<const char*>(&table), 8);
    const std::size_t at = bytes.size();
    // Leaves a gap for the chunk, which is read straight into it below, without a second buffer.
    bytes.resize(at + c.bytes);
    const auto coded = encode_laz_chunk_table({{c.bytes, c.points}}, false);
    // Table version 0, then a count of one chunk.
    const std::uint32_t head[2] = {0, 1};
    bytes.append(reinterpret_cast<const char*>(head), sizeof head);
    bytes.append(coded.begin(), coded.end());
    if (auto ok = s_.seek(c.start); !ok) return ok;
    if (auto ok = s_.read_exact(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, c.bytes); !ok) return ok;
    piece_ = i;
    left_ = c.points;
  }
  if (chunks_.empty())
    if (auto ok = s_.read_exact(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()); !ok) return ok;
  auto decoder = LazDecoder::open(bytes);
  if (!decoder) return std::unexpected(read_failure(decoder.error().text));
  if (chunks_.empty()) left_ = decoder->header().count;
  decoder_.emplace(std::move(*decoder));
  return {};
}

}  // namespace duzurazoruz::wolke
