#include "ortval-plan/src/daten/videostrom/frames.hpp"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "Grundlage/messages/system_error.hpp"

namespace ortval::videostrom {
namespace {

using grundlage::fail;

constexpr const char* unexpected_frame = "Unerwartetes Einzelbild im Videostrom.";
constexpr const char* unreadable = "Der Decoder liefert keine lesbare Bildfolge.";
constexpr const char* bad_size = "Ungültige Bildgröße im Video.";
constexpr const char* incomplete = "Ein Videobild ist unvollständig.";

// The header's separators: space, tab, line feed, form feed and carriage return (no vertical tab).
bool ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

grundlage::Result<bool> BufferedReader::fill() {
  auto n = read_(buffer_);
  if (!n) return std::unexpected(n.error());
  pos_ = 0;
  end_ = std::min(*n, buffer_.size());
  return end_ > 0;
}

grundlage::Result<std::optional<std::uint8_t>> BufferedReader::byte() {
  if (pos_ == end_) {
    auto more = fill();
    if (!more) return std::unexpected(more.error());
    if (!*more) return std::optional<std::uint8_t>{};
  }
  return std::optional<std::uint8_t>{buffer_[pos_++]};
}

grundlage::Result<bool> BufferedReader::exact(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (pos_ == end_) {
      auto more = fill();
      if (!more) return std::unexpected(more.error());
      if (!*more) return false;
    }
    const std::size_t n = std::min(out.size() - done, end_ - pos_);
    std::memcpy(out.data() + done, buffer_.data() + pos_, n);
    pos_ += n;
    done += n;
  }
  return true;
}

grundlage::Result<std::variant<std::string, EndOfStream>> read_header_line(BufferedReader& in) {
  std::string line;
  while (line.size() < max_header_line) {
    auto b = in.byte();
    if (!b) return std::unexpected(b.error());
    if (!*b) break;
    line.push_back(static_cast<char>(**b));
    if (**b == '\n') break;
  }
  if (line.empty()) return EndOfStream{};
  if (line.size() >= max_header_line || line.back() != '\n') return fail(unexpected_frame);
  return std::string(trimmed(line));
}

std::optional<std::vector<std::uint32_t>> parse_header_numbers(std::string_view line) {
  std::vector<std::uint32_t> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (ascii_space(line[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && !ascii_space(line[j])) ++j;
    std::string_view piece = line.substr(i, j - i);
    if (piece.front() == '+') piece.remove_prefix(1);
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    if (piece.empty() || ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
    out.push_back(n);
    i = j;
  }
  return out;
}

grundlage::Result<std::vector<VideoFrame>> read_frame_stream(ReadSome read, FrameStreamLimits limits) {
  BufferedReader in(std::move(read));
  std::vector<VideoFrame> frames;
  std::uint64_t pixels = 0;
  for (;;) {
    auto magic = read_header_line(in);
    if (!magic) return std::unexpected(magic.error());
    if (std::holds_alternative<EndOfStream>(*magic)) return frames;
    if (std::get<std::string>(*magic) != "P6" || frames.size() >= max_frames) return fail(unreadable);

    auto size_line = read_header_line(in);
    if (!size_line) return std::unexpected(size_line.error());
    auto* size_text = std::get_if<std::string>(&*size_line);
    auto numbers = size_text ? parse_header_numbers(*size_text) : std::nullopt;
    if (!numbers || numbers->size() != 2) return fail(bad_size);
    const std::uint32_t w = (*numbers)[0], h = (*numbers)[1];
    if (std::max(w, h) > max_long_side || std::min(w, h) < min_short_side) return fail(bad_size);

    auto depth = read_header_line(in);
    if (!depth) return std::unexpected(depth.error());
    auto* depth_text = std::get_if<std::string>(&*depth);
    if (!depth_text || *depth_text != "255") return fail(bad_size);

    pixels += std::uint64_t{w} * h;
    if (limits.max_total_pixels && pixels > limits.max_total_pixels)
      return fail("Zu viele Videopixel. Einen kürzeren Ausschnitt wählen.");

    VideoFrame frame{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 3)};
    auto whole = in.exact(frame.rgb);
    if (!whole || !*whole) return fail(incomplete);
    frames.push_back(std::move(frame));
  }
}

ReadSome descriptor_reads(int fd, std::string otherwise) {
  return
      [fd, otherwise = std::move(otherwise)](std::span<std::uint8_t> out) -> grundlage::Result<std::size_t> {
        for (;;) {
          ssize_t n = ::read(fd, out.data(), out.size());
          if (n >= 0) return static_cast<std::size_t>(n);
          if (errno != EINTR) return fail(grundlage::system_error_text(errno, otherwise));
        }
      };
}

ReadSome memory_reads(std::string_view bytes) {
  return [bytes](std::span<std::uint8_t> out) mutable -> grundlage::Result<std::size_t> {
    const std::size_t n = std::min(out.size(), bytes.size());
    std::memcpy(out.data(), bytes.data(), n);
    bytes.remove_prefix(n);
    return n;
  };
}

grundlage::Result<std::vector<VideoFrame>> read_decoder_frames(int fd) {
  auto result = read_frame_stream(descriptor_reads(fd));
  ::close(fd);
  return result;
}

grundlage::Result<std::vector<VideoFrame>> decoder_reader_thread(FailureFlag failed, int fd) {
  auto result = read_decoder_frames(fd);
  if (!result && failed) failed->store(true);
  failed.reset();
  return result;
}

DecoderReader::DecoderReader(FailureFlag failed, int fd)
    : thread_([this, failed = std::move(failed), fd]() mutable {
        pthread_setname_np(pthread_self(), "videoleser");
        result_ = decoder_reader_thread(std::move(failed), fd);
      }) {}

DecoderReader::~DecoderReader() {
  if (thread_.joinable()) thread_.join();
}

grundlage::Result<std::vector<VideoFrame>> DecoderReader::join() {
  if (thread_.joinable()) thread_.join();
  return std::move(result_);
}

}  // namespace ortval::videostrom
