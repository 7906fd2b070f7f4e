#pragma once
// Loopback TCP: a connection to 127.0.0.1 with connect, read and write time limits, and the free port that a
// listener on port 0 is given. Errors keep their kind, so callers can word a refused connection or an
// expired time limit themselves.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace plattform::netz {

struct IoError {
  enum class Kind : std::uint8_t { refused, timed_out, closed, other };
  Kind kind{};
  std::string text;  // the system's description
};
template <class T>
using IoResult = std::expected<T, IoError>;

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Socket& operator=(Socket&& o) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();
  int fd() const { return fd_; }

  IoResult<void> set_read_timeout(std::chrono::nanoseconds limit);
  IoResult<void> set_write_timeout(std::chrono::nanoseconds limit);
  // All bytes or the first error; never raises SIGPIPE.
  IoResult<void> write_all(std::string_view bytes);
  // At most `size` bytes; 0 at the end of the stream. An interrupted read is repeated.
  IoResult<std::size_t> read_some(char* data, std::size_t size);

 private:
  int fd_ = -1;
};

// Connects to 127.0.0.1:port, giving up after `limit` (at least one millisecond is tried).
IoResult<Socket> connect_loopback(std::uint16_t port, std::chrono::nanoseconds limit);

// A port that a listener bound to 127.0.0.1:0 was given, the listener closed again.
std::expected<std::uint16_t, std::string> free_loopback_port();

// Who listens on a TCP port of this machine: nobody yet, only processes of the given process group (their
// own descriptors hold every listening socket of that port), or some other process as well. A child started
// in a group of its own is told apart this way from any program that took its port, since no process outside
// the session can join that group. Told from /proc; the system's text when that cannot be read.
enum class PortHolder : std::uint8_t { none, group, other };
std::expected<PortHolder, std::string> listening_port_holder(std::uint16_t port, int process_group);

// A listener on 127.0.0.1 (port 0 lets the system choose).
class Listener {
 public:
  static std::expected<Listener, std::string> open(std::uint16_t port);
  std::uint16_t port() const { return port_; }
  // Waits at most `limit` for one connection; timed_out when none came.
  IoResult<Socket> accept(std::chrono::nanoseconds limit);
  int fd() const { return socket_.fd(); }

 private:
  Socket socket_;
  std::uint16_t port_{};
};

}  // namespace plattform::netz
