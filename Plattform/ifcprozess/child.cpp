#include "Plattform/ifcprozess/child.hpp"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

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

// Writes all of `data`; false when the child closed its end. A broken pipe is an error here, not a signal.
bool write_all(int fd, std::string_view data) {
  sigset_t pipe_signal, saved;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &saved);
  bool ok = true;
  for (std::size_t at = 0; at < data.size() && ok;) {
    const ssize_t put = ::write(fd, data.data() + at, data.size() - at);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) at += static_cast<std::size_t>(put);
  }
  const timespec none{};
  while (sigtimedwait(&pipe_signal, nullptr, &none) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return ok;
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

std::expected<ChildResult, std::string> evaluate_in_child(std::string_view text,
                                                          std::span<const ChildProduct> products,
                                                          const std::atomic<bool>* cancel,
                                                          const ChildLimits& limits,
                                                          const std::string& program) {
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
  auto child =
      prozess::spawn({.program = program,
                      .args = {std::to_string(limits.address_space), std::to_string(limits.cpu_seconds)},
                      .pipe_stdin = true,
                      .pipe_stdout = true});
  if (!child) return std::unexpected(failed("Auswertung startet nicht (" + child.error() + ")"));
  const int in = child->take_stdin(), out = child->take_stdout();
  // The child reads the whole request before it writes.
  write_all(in, request);
  ::close(in);
  request.clear();
  request.shrink_to_fit();
  std::string answer;
  char chunk[1 << 16];
  for (;;) {
    if (cancel && cancel->load(std::memory_order_acquire)) {
      ::close(out);
      child->release();
      return std::unexpected("Abgebrochen.");
    }
    pollfd fd{out, POLLIN, 0};
    const int ready = ::poll(&fd, 1, 50);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t got = ::read(out, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(out);
  const prozess::ExitStatus status = child->wait();
  if (status.signalled) {
    if (status.code == SIGXCPU) return std::unexpected(failed("Zeitlimit überschritten"));
    return std::unexpected(failed("Signal " + std::to_string(status.code)));
  }
  if (status.code == wire::exit_memory) return std::unexpected(failed("Speichergrenze erreicht"));
  if (status.code == wire::exit_costly)
    return std::unexpected("Die Datei ist zu aufwendig für die 3D-Ansicht.");
  if (status.code != 0) return std::unexpected(failed("Abbruch mit Code " + std::to_string(status.code)));
  auto result = parse_answer(answer, products);
  if (!result) return std::unexpected(failed("Antwort unlesbar"));
  return std::move(*result);
}

}  // namespace plattform::ifc
