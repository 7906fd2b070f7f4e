#pragma once
// Seekable byte sources for the point-cloud readers and the read buffer in front of them. Every failure is
// the whole user message: "Punktdatei · " and the system's text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::wolke {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The length of the source; the position afterwards is unspecified.
  virtual grundlage::Result<std::uint64_t> seek_end() = 0;
  virtual grundlage::Result<void> seek(std::uint64_t position) = 0;
  // Up to n bytes; 0 at the end.
  virtual grundlage::Result<std::size_t> read(std::uint8_t* out, std::size_t n) = 0;
};

// Takes over an open file descriptor and closes it when dropped.
std::unique_ptr<ByteSource> file_source(int fd);
// Opens a file for reading.
grundlage::Result<std::unique_ptr<ByteSource>> open_file_source(const std::string& path);
std::unique_ptr<ByteSource> memory_source(std::string bytes);

grundlage::Message read_failure(const std::string& system_text);

// A read buffer of 262,144 bytes in front of a source.
class BufferedSource {
 public:
  explicit BufferedSource(std::unique_ptr<ByteSource> source);
  // Positions the source and empties the buffer.
  grundlage::Result<void> seek(std::uint64_t position);
  // Up to n bytes, fewer only at the end of the source.
  grundlage::Result<std::size_t> read(std::uint8_t* out, std::size_t n);
  // Exactly n bytes, else the end-of-data failure.
  grundlage::Result<void> read_exact(std::uint8_t* out, std::size_t n);
  grundlage::Result<std::uint16_t> read_u16();
  grundlage::Result<std::uint32_t> read_u32();
  grundlage::Result<std::uint64_t> read_u64();
  // Reads bytes up to and including the next line feed, at most `limit` bytes, appending to `out`.
  grundlage::Result<std::size_t> read_line(std::string& out, std::size_t limit);

 private:
  grundlage::Result<bool> fill();
  std::unique_ptr<ByteSource> source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_{0}, end_{0};
};

}  // namespace duzurazoruz::wolke
