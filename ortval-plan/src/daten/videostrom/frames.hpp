#pragma once
// The reader on the far end of the video decoder's pipe: a stream of raw PPM images ("P6", maximum value
// 255) with fixed limits, returned as RGB frames or as one German message saying why it was refused.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace ortval::videostrom {

struct VideoFrame {
  std::uint32_t width{}, height{};
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes per pixel
};

inline constexpr std::size_t max_frames = 61;
inline constexpr std::uint32_t max_long_side = 960;
inline constexpr std::uint32_t min_short_side = 72;
inline constexpr std::size_t max_header_line = 100;  // a header line is shorter than this

// Reads up to the span's size; 0 at the end of the stream, a message on a read error.
using ReadSome = std::function<grundlage::Result<std::size_t>(std::span<std::uint8_t>)>;

// Reads through an 8 KiB buffer.
class BufferedReader {
 public:
  explicit BufferedReader(ReadSome read) : read_(std::move(read)) {}
  // One byte; none at the end of the stream.
  grundlage::Result<std::optional<std::uint8_t>> byte();
  // Exactly out.size() bytes; false when the stream ends first.
  grundlage::Result<bool> exact(std::span<std::uint8_t> out);

 private:
  grundlage::Result<bool> fill();
  ReadSome read_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(8192);
  std::size_t pos_ = 0, end_ = 0;
};

struct EndOfStream {};
// A line without its surrounding white space, or the end of the stream.
grundlage::Result<std::variant<std::string, EndOfStream>> read_header_line(BufferedReader& in);

// Decimal unsigned 32-bit numbers split at ASCII white space, each with an optional "+"; none when a piece
// does not parse.
std::optional<std::vector<std::uint32_t>> parse_header_numbers(std::string_view line);

// What a caller may limit beyond the fixed per-frame limits.
struct FrameStreamLimits {
  std::uint64_t max_total_pixels = 0;  // width × height summed over the frames; 0: no limit
};

// Every frame until the stream ends; on any refusal the frames read so far are dropped.
grundlage::Result<std::vector<VideoFrame>> read_frame_stream(ReadSome read, FrameStreamLimits limits = {});

// The reads of a descriptor (EINTR retried, an error as its system text, `otherwise` where it has none)
// and of bytes in memory.
ReadSome descriptor_reads(int fd, std::string otherwise = "Der Videostrom konnte nicht gelesen werden.");
ReadSome memory_reads(std::string_view bytes);

// The same over the read end of a pipe, which is closed whatever the outcome.
grundlage::Result<std::vector<VideoFrame>> read_decoder_frames(int fd);

// The block the reader and the decoding side share: the reader raises it when the stream is refused, so
// the decoding side stops waiting for the decoder.
using FailureFlag = std::shared_ptr<std::atomic<bool>>;

// The reader thread's body: reads the pipe, raises the flag on a refusal and releases its share of the
// flag before it returns.
grundlage::Result<std::vector<VideoFrame>> decoder_reader_thread(FailureFlag failed, int fd);

// One reader per decoder run on a thread of its own named "videoleser"; join() hands back the result.
class DecoderReader {
 public:
  DecoderReader(FailureFlag failed, int fd);
  ~DecoderReader();
  DecoderReader(const DecoderReader&) = delete;
  DecoderReader& operator=(const DecoderReader&) = delete;
  grundlage::Result<std::vector<VideoFrame>> join();

 private:
  // Declared before the thread: the thread writes it and starts in the initialiser list.
  grundlage::Result<std::vector<VideoFrame>> result_ = grundlage::fail("");
  std::thread thread_;
};

}  // namespace ortval::videostrom
