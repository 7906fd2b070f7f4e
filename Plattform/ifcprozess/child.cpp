#include "Plattform/ifcprozess/child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Plattform/prozess/prozess.hpp"

namespace plattform::ifc {
namespace {

constexpr std::string_view kFailed =
    "Die IFC-Datei ließ sich nicht auswerten. Eigenes Modell bleibt verfügbar.";
constexpr std::uint64_t kMaxPositions = 1ull << 24, kMaxIndices = 3ull << 24, kMaxText = 4096;

std::string failed(std::string_view reason) {
  std::string text(kFailed);
  text.append(" Grund: ").append(reason).append(".");
  return text;
}

struct In {
  std::string_view data;
  std::size_t at = 0;
  bool ok = true;
  template <class T>
  T value() {
    T v{};
    if (!ok || data.size() - at < sizeof v) {
      ok = false;
      return v;
    }
    std::memcpy(&v, data.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
  std::string text(std::uint64_t limit) {
    const auto n = value<std::uint64_t>();
    if (!ok || n > limit || data.size() - at < n) {
      ok = false;
      return {};
    }
    std::string s(data.substr(at, n));
    at += n;
    return s;
  }
  bool literal(std::string_view s) {
    if (!ok || data.substr(at, s.size()) != s) return ok = false;
    at += s.size();
    return true;
  }
};

// The answer as the child wrote it, checked: the products asked for in their order, counts within bounds,
// finite corners and indices within the corners.
std::optional<ChildResult> parse_answer(std::string_view data, std::span<const ChildProduct> products) {
  In in{data};
  ChildResult r;
  if (!in.literal(wire::answer_magic)) return std::nullopt;
  r.fixed_layout = in.value<std::uint8_t>() != 0;
  r.length_factor = in.value<double>();
  r.factor_uncertain = in.value<std::uint8_t>() != 0;
  if (!std::isfinite(r.length_factor) || !(r.length_factor > 0)) return std::nullopt;
  if (in.value<std::uint64_t>() != products.size()) return std::nullopt;
  for (const auto& p : products) {
    ChildBody& b = r.bodies.emplace_back();
    b.number = in.value<std::uint64_t>();
    const auto flags = in.value<std::uint8_t>();
    if (!in.ok || b.number != p.number || flags > 7) return std::nullopt;
    if (flags & 2) b.refusal = in.text(kMaxText);
    if (flags & 4) b.decode_error = in.text(kMaxText);
    if (flags & 1) {
      Mesh& m = b.mesh.emplace();
      for (double& c : m.origin) c = in.value<double>();
      const auto positions = in.value<std::uint64_t>();
      if (!in.ok || positions > kMaxPositions || (data.size() - in.at) / sizeof(m.positions[0]) < positions)
        return std::nullopt;
      m.positions.resize(positions);
      if (positions) std::memcpy(m.positions.data(), data.data() + in.at, positions * sizeof(m.positions[0]));
      in.at += positions * sizeof(m.positions[0]);
      const auto indices = in.value<std::uint64_t>();
      if (!in.ok || indices > kMaxIndices || (data.size() - in.at) / sizeof(std::uint32_t) < indices)
        return std::nullopt;
      m.indices.resize(indices);
      if (indices) std::memcpy(m.indices.data(), data.data() + in.at, indices * sizeof(std::uint32_t));
      in.at += indices * sizeof(std::uint32_t);
      for (double c : m.origin)
        if (!std::isfinite(c)) return std::nullopt;
      for (const auto& q : m.positions)
        for (float c : q)
          if (!std::isfinite(c)) return std::nullopt;
      for (std::uint32_t k : m.indices)
        if (k >= positions) return std::nullopt;
    }
  }
  if (!in.literal(wire::answer_end) || in.at != data.size()) return std::nullopt;
  return r;
}

template <class T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void put_text(std::string& out, std::string_view s) {
  put(out, static_cast<std::uint64_t>(s.size()));
  out.append(s);
}

// Writes what the pipe takes now; false when the child closed its end. A broken pipe is an error here,
// not a signal.
bool write_some(int fd, std::string_view data, std::size_t& at) {
  sigset_t pipe_signal, saved;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &saved);
  const ssize_t put = ::write(fd, data.data() + at, data.size() - at);
  const bool ok = put > 0 || (put < 0 && (errno == EINTR || errno == EAGAIN));
  if (put > 0) at += static_cast<std::size_t>(put);
  const timespec none{};
  while (sigtimedwait(&pipe_signal, nullptr, &none) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return ok;
}

std::expected<prozess::Child, std::string> start_child(const std::string& program,
                                                       const ChildLimits& limits) {
  return prozess::spawn({.program = program,
                         .args = {std::to_string(limits.address_space), std::to_string(limits.cpu_seconds)},
                         .pipe_stdin = true,
                         .pipe_stdout = true,
                         .fixed_layout = true});
}

// One child of the usual program and limits started ahead, waiting for its request: the library's own
// start (loading and setting up its tables, several milliseconds) then lies before a reading, not in it.
// Every reading still has a child of its own. Never destroyed: the process module ends it with the program.
struct Spare {
  std::mutex mutex;
  std::optional<prozess::Child> child;
};
Spare& spare() {
  static auto* s = new Spare;
  return *s;
}

std::expected<prozess::Child, std::string> take_child(const std::string& program, const ChildLimits& limits) {
  if (limits != ChildLimits{} || program != geometry_child_program()) return start_child(program, limits);
  std::optional<prozess::Child> taken;
  {
    std::lock_guard lock(spare().mutex);
    taken.swap(spare().child);
  }
  if (taken) {
    const auto ended = taken->try_wait();
    if (!ended || *ended) taken.reset();  // it ended while it waited: no use
  }
  if (taken) return std::move(*taken);
  return start_child(program, limits);
}

// Started on a thread of its own once a reading is done, so that it neither delays that reading's answer
// nor competes with its child.
void keep_spare(const std::string& program, const ChildLimits& limits) {
  if (limits != ChildLimits{} || program != geometry_child_program()) return;
  {
    std::lock_guard lock(spare().mutex);
    if (spare().child) return;
  }
  std::thread([program] {
    auto next = start_child(program, ChildLimits{});
    std::lock_guard lock(spare().mutex);
    if (next && !spare().child) spare().child = std::move(*next);
  }).detach();
}

}  // namespace

std::string geometry_child_program() {
  const std::string own = prozess::own_executable();
  if (!own.empty()) {
    const auto beside = std::filesystem::path(own).parent_path() / "ortval-ifc-geometrie";
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
  }
#ifdef ORTVAL_IFC_CHILD_PATH
  return ORTVAL_IFC_CHILD_PATH;
#else
  return "ortval-ifc-geometrie";
#endif
}

std::expected<ChildResult, std::string> evaluate_in_child(
    std::string_view text, std::span<const ChildProduct> products, const std::atomic<bool>* cancel,
    const ChildLimits& limits, const std::string& program, const std::atomic<bool>* stop) {
  std::string request(wire::request_magic);
  request.reserve(text.size() + 64 * products.size() + 64);
  put_text(request, text);
  put(request, static_cast<std::uint64_t>(products.size()));
  for (const auto& p : products) {
    put(request, p.number);
    put(request, static_cast<std::uint64_t>(p.attributes.size()));
    for (const auto& a : p.attributes) put_text(request, a);
    put(request, static_cast<std::uint64_t>(p.openings.size()));
    for (std::uint64_t o : p.openings) put(request, o);
  }
  auto child = take_child(program, limits);
  if (!child) return std::unexpected(failed("Auswertung startet nicht (" + child.error() + ")"));
  struct NextSpare {
    const std::string& program;
    const ChildLimits& limits;
    bool here = true;
    ~NextSpare() {
      if (here) keep_spare(program, limits);
    }
  } next_spare{program, limits};
  int in = child->take_stdin();
  const int out = child->take_stdout();
  // The request goes out as the child takes it, so that a child that never reads is ended by the clock
  // or the cancel like any other.
  ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) | O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wall_seconds);
  std::size_t sent = 0;
  std::string answer;
  char chunk[1 << 16];
  auto end = [&](std::string reason) {
    if (in >= 0) ::close(in);
    ::close(out);
    child->release();
    return std::unexpected(std::move(reason));
  };
  for (;;) {
    if ((cancel && cancel->load(std::memory_order_acquire)) ||
        (stop && stop->load(std::memory_order_acquire)))
      return end("Abgebrochen.");
    if (limits.wall_seconds > 0 && std::chrono::steady_clock::now() >= deadline)
      return end(failed("Zeitlimit überschritten"));
    if (in >= 0 && sent == request.size()) {
      ::close(in);
      in = -1;
      request.clear();
      request.shrink_to_fit();
    }
    pollfd fds[2] = {{out, POLLIN, 0}, {in, POLLOUT, 0}};
    const int ready = ::poll(fds, in >= 0 ? 2 : 1, 50);
    if (ready <= 0) continue;
    if (in >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) && !write_some(in, request, sent)) {
      ::close(in);  // the child stopped reading: its exit status tells why
      in = -1;
    }
    if (!(fds[0].revents & (POLLIN | POLLERR | POLLHUP))) continue;
    const ssize_t got = ::read(out, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(got));
  }
  if (in >= 0) ::close(in);
  ::close(out);
  // A whole answer is all the child has to give: its end, which returns a large model's memory to the
  // system and takes a while, is awaited aside, and the next child starts after it, when the caller has
  // mostly done with the answer (starting one copies the caller's page tables and holds up its memory).
  if (auto result = parse_answer(answer, products)) {
    next_spare.here = false;
    std::thread([ended = std::move(*child), program, limits]() mutable {
      ended.release();
      keep_spare(program, limits);
    }).detach();
    return std::move(*result);
  }
  const prozess::ExitStatus status = child->wait();
  if (status.signalled) {
    if (status.code == SIGXCPU) return std::unexpected(failed("Zeitlimit überschritten"));
    return std::unexpected(failed("Signal " + std::to_string(status.code)));
  }
  if (status.code == wire::exit_memory) return std::unexpected(failed("Speichergrenze erreicht"));
  if (status.code == wire::exit_costly)
    return std::unexpected("Die Datei ist zu aufwendig für die 3D-Ansicht.");
  if (status.code != 0) return std::unexpected(failed("Abbruch mit Code " + std::to_string(status.code)));
  return std::unexpected(failed("Antwort unlesbar"));
}

}  // namespace plattform::ifc
