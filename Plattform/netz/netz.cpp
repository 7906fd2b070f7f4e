/*
 * Opens, waits on and tears down blocking loopback TCP sockets, and works out from /proc which
 * processes listen on a port. Connecting and accepting both wait in poll for their time limit and
 * then hand the caller a Socket that owns the descriptor and closes it when destroyed. Reads and
 * writes on that Socket are bounded by kernel timeouts, which the caller sets beforehand. Failed
 * socket calls pass errno through one translation, so an expired limit looks the same whether poll
 * or the kernel noticed it.
 */
#include "Plattform/netz/netz.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace plattform::netz {
namespace {

// EAGAIN counts as a timeout because a blocking socket reports it when its SO_RCVTIMEO or
// SO_SNDTIMEO runs out.
IoError error_of(int e) {
  IoError::Kind kind = IoError::Kind::other;
  if (e == ECONNREFUSED) kind = IoError::Kind::refused;
  if (e == ETIMEDOUT || e == EAGAIN || e == EWOULDBLOCK) kind = IoError::Kind::timed_out;
  return {kind, std::strerror(e)};
}

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// At least one microsecond, since a zero timeval would switch the timeout off. 1.5 s becomes 1 s
// and 500000 µs.
timeval to_timeval(std::chrono::nanoseconds limit) {
  auto us = std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(limit).count(), 1);
  return timeval{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
}

// Adding 999 µs before the truncation rounds up: 1.2 ms gives 2. The lower clamp keeps a zero or
// negative limit from becoming poll's "return at once" or "wait forever", the upper one keeps the
// value within an int.
int poll_ms(std::chrono::nanoseconds limit) {
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(limit + std::chrono::microseconds(999)).count();
  return static_cast<int>(std::clamp<std::int64_t>(ms, 1, 1 << 30));
}

}  // namespace

// The source is left with -1, so its destructor closes nothing. Without the self check, a socket
// assigned to itself would close the descriptor it goes on holding.
Socket& Socket::operator=(Socket&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

Socket::~Socket() {
  if (fd_ >= 0) ::close(fd_);
}

IoResult<void> Socket::set_read_timeout(std::chrono::nanoseconds limit) {
  timeval tv = to_timeval(limit);
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
    return std::unexpected(error_of(errno));
  return {};
}

IoResult<void> Socket::set_write_timeout(std::chrono::nanoseconds limit) {
  timeval tv = to_timeval(limit);
  if (::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
    return std::unexpected(error_of(errno));
  return {};
}

// A send may take only part of the bytes, so the loop goes on with the rest. The write timeout
// bounds each send, not the whole call, and after an error some bytes may already have gone out.
IoResult<void> Socket::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(error_of(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

IoResult<std::size_t> Socket::read_some(char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::recv(fd_, data, size, 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return std::unexpected(error_of(errno));
  }
}

IoResult<Socket> connect_loopback(std::uint16_t port, std::chrono::nanoseconds limit) {
  // Non-blocking, so that connect returns at once and poll below can apply the limit.
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (s.fd() < 0) return std::unexpected(error_of(errno));
  sockaddr_in a = loopback(port);
  if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (errno != EINPROGRESS) return std::unexpected(error_of(errno));
    pollfd p{s.fd(), POLLOUT, 0};
    int r;
    do r = ::poll(&p, 1, poll_ms(limit));
    while (r < 0 && errno == EINTR);
    if (r < 0) return std::unexpected(error_of(errno));
    if (r == 0) return std::unexpected(error_of(ETIMEDOUT));
    // Poll also reports a failed attempt as ready; only SO_ERROR tells a connection from a
    // refusal.
    int e = 0;
    socklen_t len = sizeof e;
    ::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &e, &len);
    if (e != 0) return std::unexpected(error_of(e));
  }
  // Back to blocking: otherwise a read with no data yet would fail at once with EAGAIN and pass
  // for an expired limit.
  int flags = ::fcntl(s.fd(), F_GETFL);
  ::fcntl(s.fd(), F_SETFL, flags & ~O_NONBLOCK);
  return s;
}

std::expected<Listener, std::string> Listener::open(std::uint16_t port) {
  Listener l;
  l.socket_ = Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (l.socket_.fd() < 0) return std::unexpected(std::string(std::strerror(errno)));
  sockaddr_in a = loopback(port);
  if (::bind(l.socket_.fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(l.socket_.fd(), 16) != 0)
    return std::unexpected(std::string(std::strerror(errno)));
  // Asks the kernel for the bound address, as for port 0 the number is known only after bind.
  socklen_t len = sizeof a;
  if (::getsockname(l.socket_.fd(), reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return std::unexpected(std::string(std::strerror(errno)));
  l.port_ = ntohs(a.sin_port);
  return l;
}

IoResult<Socket> Listener::accept(std::chrono::nanoseconds limit) {
  pollfd p{socket_.fd(), POLLIN, 0};
  int r;
  do r = ::poll(&p, 1, poll_ms(limit));
  while (r < 0 && errno == EINTR);
  if (r < 0) return std::unexpected(error_of(errno));
  if (r == 0) return std::unexpected(error_of(ETIMEDOUT));
  // The close-on-exec flag is not inherited from the listening socket, so it is requested again
  // here.
  int fd = ::accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return std::unexpected(error_of(errno));
  return Socket(fd);
}

std::expected<std::uint16_t, std::string> free_loopback_port() {
  auto l = Listener::open(0);
  if (!l) return std::unexpected(l.error());
  return l->port();
}

std::expected<PortHolder, std::string> listening_port_holder(std::uint16_t port, int process_group) {
  // The socket inodes of every listening TCP socket on the port, IPv4 and IPv6 alike.
  std::set<std::string> listening;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    if (!in) {
      if (std::string(table).ends_with("6")) continue;  // a kernel without IPv6
      return std::unexpected(std::string(table) + " · " + std::strerror(ENOENT));
    }
    std::string line;
    std::getline(in, line);  // the column heads
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
            inode))
        continue;
      const auto colon = local.rfind(':');
      // State 0A is LISTEN. The port after the last colon is hexadecimal: 1F90 is 8080.
      if (state != "0A" || colon == std::string::npos) continue;
      if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) == port) listening.insert(inode);
    }
  }
  if (listening.empty()) return PortHolder::none;
  std::error_code ec;
  std::filesystem::directory_iterator processes("/proc", ec);
  if (ec) return std::unexpected(ec.message());
  std::set<std::string> held;
  for (const auto& process : processes) {
    const std::string name = process.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "<pid> (<name>) <state> <ppid> <pgrp> …"; the name may hold blanks and brackets of its own.
    std::ifstream stat(process.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // Searching from the end skips brackets inside the name: "7 (a) b) S 1 7" leaves " S 1 7", so
    // the group is 7.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    long parent = 0, group = 0;
    if (!(rest >> state >> parent >> group) || group != process_group) continue;
    std::error_code fd_ec;
    for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fd_ec)) {
      std::error_code link_ec;
      const std::string target = std::filesystem::read_symlink(fd.path(), link_ec).string();
      if (link_ec || !target.starts_with("socket:[") || !target.ends_with("]")) continue;
      // "socket:[12345]" has 14 characters, so 5 are taken from position 8: "12345".
      if (std::string inode = target.substr(8, target.size() - 9); listening.contains(inode))
        held.insert(inode);
    }
  }
  // Only listening inodes enter `held`, so equal sizes mean equal sets, even when several
  // processes share a socket. With two listeners and one held by the group, the answer is `other`;
  // a descriptor that could not be read counts as not held.
  return held.size() == listening.size() ? PortHolder::group : PortHolder::other;
}

}  // namespace plattform::netz
