/*
 * Supplies seekable bytes from a file descriptor or from a string, and puts a read buffer in front
 * of either. The factory functions wrap a descriptor or a string in a ByteSource, which a
 * BufferedSource then takes over. The fixed-width and exact reads all go through
 * BufferedSource::read, which refills its buffer through fill or copies straight from the source.
 * Because the buffer runs ahead of the caller, the source's own position is usually past the next
 * byte to be delivered, so repositioning must go through BufferedSource::seek.
 */
#include "Duzurazoruz/src/wolke/source.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace duzurazoruz::wolke {
namespace {

using grundlage::Result;

// Reads errno, so it has to be called directly after the failed system call, before another call
// can overwrite the value.
std::unexpected<grundlage::Message> fail_errno() {
  return std::unexpected(read_failure(grundlage::system_error_text(errno)));
}

class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Result<std::uint64_t> seek_end() override {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) return fail_errno();
    return static_cast<std::uint64_t>(end);
  }
  Result<void> seek(std::uint64_t position) override {
    // off_t is signed, so a larger position would turn negative in the cast below.
    if (position > static_cast<std::uint64_t>(INT64_MAX))
      return std::unexpected(read_failure("Position ungültig"));
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return fail_errno();
    return {};
  }
  Result<std::size_t> read(std::uint8_t* out, std::size_t n) override {
    // A signal can interrupt the call before any byte arrives; that case is retried. A short count
    // is returned as it is, and BufferedSource::read does the looping.
    for (;;) {
      const ssize_t got = ::read(fd_, out, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return fail_errno();
    }
  }

 private:
  int fd_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  Result<std::uint64_t> seek_end() override {
    position_ = bytes_.size();
    return bytes_.size();
  }
  Result<void> seek(std::uint64_t position) override {
    // Clamping keeps position_ at or below the size, so the subtraction in read cannot wrap. With
    // 10 bytes held, a seek to 25 lands on 10 and the next read returns 0.
    position_ = std::min<std::uint64_t>(position, bytes_.size());
    return {};
  }
  Result<std::size_t> read(std::uint8_t* out, std::size_t n) override {
    const std::size_t k = std::min<std::size_t>(n, bytes_.size() - position_);
    std::memcpy(out, bytes_.data() + position_, k);
    position_ += k;
    return k;
  }

 private:
  std::string bytes_;
  std::size_t position_{0};
};

constexpr std::size_t kBufferSize = 262'144;

}  // namespace

grundlage::Message read_failure(const std::string& system_text) {
  return grundlage::Message{"Punktdatei · " + system_text};
}

std::unique_ptr<ByteSource> file_source(int fd) {
  return std::make_unique<FileSource>(fd);
}

Result<std::unique_ptr<ByteSource>> open_file_source(const std::string& path) {
  // A cloud the user picked may be a link; a named pipe or a device is refused at once, not waited on.
  auto file = plattform::open_for_reading(path, plattform::LastLink::followed);
  if (!file) return std::unexpected(read_failure(file.error()));
  return file_source(file->release());
}

std::unique_ptr<ByteSource> memory_source(std::string bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

BufferedSource::BufferedSource(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(kBufferSize) {}

Result<void> BufferedSource::seek(std::uint64_t position) {
  // Emptied before the source moves, so that bytes from the old position are not delivered even if
  // the seek fails.
  begin_ = end_ = 0;
  return source_->seek(position);
}

// Overwrites the buffer from its start, so callers first make sure that begin_ equals end_. False
// means the end of the source.
Result<bool> BufferedSource::fill() {
  auto got = source_->read(buffer_.data(), buffer_.size());
  if (!got) return std::unexpected(got.error());
  begin_ = 0;
  end_ = *got;
  return *got != 0;
}

// With an empty buffer, a request for 300,000 bytes goes directly to the source; if that yields
// 200,000, the remaining 100,000 come through fill. A failure midway returns the error and not the
// partial count.
Result<std::size_t> BufferedSource::read(std::uint8_t* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    if (begin_ == end_) {
      // Large reads bypass the buffer.
      if (n - done >= buffer_.size()) {
        auto got = source_->read(out + done, n - done);
        if (!got) return std::unexpected(got.error());
        if (*got == 0) break;
        done += *got;
        continue;
      }
      auto more = fill();
      if (!more) return std::unexpected(more.error());
      if (!*more) break;
    }
    const std::size_t k = std::min(n - done, end_ - begin_);
    std::memcpy(out + done, buffer_.data() + begin_, k);
    begin_ += k;
    done += k;
  }
  return done;
}

Result<void> BufferedSource::read_exact(std::uint8_t* out, std::size_t n) {
  auto got = read(out, n);
  if (!got) return std::unexpected(got.error());
  if (*got != n) return std::unexpected(read_failure("unerwartetes Dateiende"));
  return {};
}

Result<std::uint16_t> BufferedSource::read_u16() {
  std::uint8_t b[2];
  if (auto ok = read_exact(b, 2); !ok) return std::unexpected(ok.error());
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

Result<std::uint32_t> BufferedSource::read_u32() {
  std::uint8_t b[4];
  if (auto ok = read_exact(b, 4); !ok) return std::unexpected(ok.error());
  std::uint32_t v = 0;
  // Least significant byte first, whatever the host's order: 01 02 00 00 gives 2 · 256 + 1 = 513.
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

Result<std::uint64_t> BufferedSource::read_u64() {
  std::uint8_t b[8];
  if (auto ok = read_exact(b, 8); !ok) return std::unexpected(ok.error());
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

// A line may span several refills. With a limit above zero, 0 means the end of the source; a
// result without a closing line feed means the limit or the end was reached, and after a limit the
// next call continues within the same line.
Result<std::size_t> BufferedSource::read_line(std::string& out, std::size_t limit) {
  std::size_t taken = 0;
  while (taken < limit) {
    if (begin_ == end_) {
      auto more = fill();
      if (!more) return std::unexpected(more.error());
      if (!*more) break;
    }
    const std::size_t room = std::min(limit - taken, end_ - begin_);
    const auto* start = buffer_.data() + begin_;
    const void* lf = std::memchr(start, '\n', room);
    const std::size_t k =
        lf ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - start) + 1 : room;
    out.append(reinterpret_cast<const char*>(start), k);
    begin_ += k;
    taken += k;
    if (lf) break;
  }
  return taken;
}

}  // namespace duzurazoruz::wolke
