#pragma once
// A reader given a named pipe must refuse it at once. Run through without_waiting, a reader that waits on
// the pipe after all makes its test fail instead of hang.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <type_traits>

namespace ortval::test_files {

// What `read()` gives, or nothing when it was still busy after `limit`. The pipe at `fifo` is then opened
// for writing and closed until the reader is done: a blocked open wakes, a blocked read sees the end.
template <class F>
auto without_waiting(const std::filesystem::path& fifo, F read,
                     std::chrono::milliseconds limit = std::chrono::seconds(5))
    -> std::optional<std::invoke_result_t<F>> {
  auto done = std::async(std::launch::async, std::move(read));
  if (done.wait_for(limit) == std::future_status::ready) return done.get();
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
  done.get();
  return std::nullopt;
}

}  // namespace ortval::test_files
