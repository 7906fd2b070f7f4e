/*
 * Turns the short and interrupted results of the system's read into full reads, serving small
 * requests from a buffer that is refilled once it is used up.
 */
#include "ortval-plan/src/dienste/aufnahme/depot/reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Grundlage/messages/system_error.hpp"

namespace ortval::aufnahme {
namespace {

std::expected<std::size_t, std::string> read_some(int fd, char* out, std::size_t n) {
  for (;;) {
    ssize_t got = ::read(fd, out, n);
    if (got >= 0) return std::size_t(got);
    if (errno != EINTR) return std::unexpected(grundlage::system_error_text(errno));
  }
}

}  // namespace

std::expected<std::size_t, std::string> BufferedReader::read(char* out, std::size_t n) {
  std::size_t filled = 0;
  while (filled < n) {
    if (begin_ == end_) {
      // Tested only with an empty buffer, so the byte order is kept: with 100 bytes buffered and
      // 10000 wanted, 100 are copied and the other 9900 are read directly.
      if (n - filled >= buffer_.size()) {
        auto got = read_some(file_.fd(), out + filled, n - filled);
        if (!got) return got;
        if (*got == 0) break;
        filled += *got;
        continue;
      }
      auto got = read_some(file_.fd(), buffer_.data(), buffer_.size());
      if (!got) return got;
      if (*got == 0) break;
      begin_ = 0;
      end_ = *got;
    }
    std::size_t take = std::min(n - filled, end_ - begin_);
    std::memcpy(out + filled, buffer_.data() + begin_, take);
    begin_ += take;
    filled += take;
  }
  return filled;
}

}  // namespace ortval::aufnahme
