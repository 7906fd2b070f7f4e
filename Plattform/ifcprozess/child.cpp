#include "Plattform/ifcprozess/child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/prozess/prozess.hpp"

namespace plattform::ifc {
namespace {

constexpr std::string_view kFailed =
    "Die IFC-Datei ließ sich nicht auswerten. Eigenes Modell bleibt verfügbar.";
// A refusal or decode error of one product: a sentence of ours.
constexpr std::uint64_t kMaxText = 1024;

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

// What each child may take of the machine's memory: the children of a reading, or those waiting ahead
// for one (a reading takes them, and they are started anew once it is done), together stay within it.
std::uint64_t memory_share() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) / (kParts + 1);
}

std::expected<prozess::Child, std::string> start_child(const std::string& program,
                                                       const ChildLimits& limits) {
  return prozess::spawn({.program = program,
                         .args = {std::to_string(std::min(limits.address_space, memory_share())),
                                  std::to_string(limits.cpu_seconds),
                                  std::to_string(limits.triangles)},
                         .pipe_stdin = true,
                         .pipe_stdout = true,
                         .inherit_env = false,
                         .fixed_layout = true});
}

// The limits of a usual reading, however many parts it has.
bool usual(const ChildLimits& limits) {
  ChildLimits plain = limits;
  plain.parts = 0;
  return plain == ChildLimits{};
}

// Children of the usual program and limits started ahead, as many as a reading has parts, waiting for their
// requests, while an IFC window holds them: the library's own start (loading and setting up its tables,
// several milliseconds) then lies before a reading, not in it. Every reading still has children of its own:
// a reading takes those waiting, and they are started anew once it is done. Never destroyed: the process
// module ends them with the program.
struct Spare {
  std::mutex mutex;
  std::vector<prozess::Child> children;
  std::size_t starting = 0;  // on their way into `children`
  std::size_t holders = 0;
  // Readings under way: none is started ahead meanwhile, so that their own children start first and no
  // child waits beside the children of a reading.
  std::size_t readings = 0;
};
Spare& spare() {
  static auto* s = new Spare;
  return *s;
}

// A child started ahead, none when there is none ready for this program and these limits.
std::optional<prozess::Child> take_spare(const std::string& program, const ChildLimits& limits) {
  if (!usual(limits) || program != geometry_child_program()) return std::nullopt;
  for (;;) {
    std::optional<prozess::Child> taken;
    {
      std::lock_guard lock(spare().mutex);
      if (spare().children.empty()) return std::nullopt;
      taken = std::move(spare().children.back());
      spare().children.pop_back();
    }
    const auto ended = taken->try_wait();
    if (ended && !*ended) return taken;  // one that ended while it waited is no use
  }
}

std::expected<prozess::Child, std::string> take_child(const std::string& program, const ChildLimits& limits) {
  if (auto taken = take_spare(program, limits)) return std::move(*taken);
  return start_child(program, limits);
}

// Started on a thread of their own once a reading is done, so that they neither delay that reading's answer
// nor compete with its children; only while a window holds them.
void keep_spare(const std::string& program, const ChildLimits& limits) {
  if (!usual(limits) || program != geometry_child_program()) return;
  std::size_t missing = 0;
  {
    std::lock_guard lock(spare().mutex);
    if (spare().holders == 0 || spare().readings > 0) return;
    const std::size_t there = spare().children.size() + spare().starting;
    missing = there < kParts ? kParts - there : 0;
    spare().starting += missing;
  }
  if (missing == 0) return;
  std::thread([program, missing] {
    for (std::size_t k = 0; k < missing; ++k) {
      {
        std::lock_guard lock(spare().mutex);
        if (spare().readings > 0) {  // the reading starts them again once it is done
          spare().starting -= missing - k;
          return;
        }
      }
      auto next = start_child(program, ChildLimits{});
      std::optional<prozess::Child> unused;
      {
        std::lock_guard lock(spare().mutex);
        --spare().starting;
        if (next && spare().holders > 0 && spare().children.size() < kParts)
          spare().children.push_back(std::move(*next));
        else if (next)
          unused = std::move(*next);
      }
      // Ended and reaped outside the lock.
    }
  }).detach();
}

}  // namespace

std::shared_ptr<const void> hold_spare_child() {
  {
    std::lock_guard lock(spare().mutex);
    ++spare().holders;
  }
  keep_spare(geometry_child_program(), ChildLimits{});
  return std::shared_ptr<const void>(new char{}, [](const char* token) {
    delete token;
    std::vector<prozess::Child> ended;
    {
      std::lock_guard lock(spare().mutex);
      if (--spare().holders == 0) ended.swap(spare().children);
    }
  });
}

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

constexpr int kPipe = 1 << 20;

struct ChildReading::Impl {
  struct Part {
    prozess::Child child;
    int in = -1, out = -1;
    std::string tail;  // the products, once they are given
    std::size_t sent = 0;
    std::string answer;
    std::uint64_t bound = 0;  // the most bytes its answer may take
    bool answered = false;    // its standard output ended
  };
  ChildLimits limits;
  std::string program;
  std::string start;  // the request's head and text, the same for every part, sent in one piece
  std::vector<Part> parts;
  std::optional<std::string> failure;  // a child that did not start
  std::mutex mutex;
  std::condition_variable given, ready;
  bool products_given = false, started = false;
  std::atomic<bool> abandon{false};
  std::thread writer;
  bool finished = false;
  bool under_way = false;  // counted among the readings under way
  void done() {
    if (!under_way) return;
    under_way = false;
    std::lock_guard lock(spare().mutex);
    --spare().readings;
  }
  // The records of the text, found beside the caller's scan, to share the products out by their work.
  std::optional<RecordGraph> graph;
  std::jthread grapher;

  // Head and text, then the products: what the pipe takes now. False once the child stopped reading.
  bool write_part(Part& p, bool tail_given) {
    const std::size_t end = start.size() + (tail_given ? p.tail.size() : 0);
    while (p.sent < end) {
      const bool first = p.sent < start.size();
      const std::string_view piece = first ? std::string_view(start) : std::string_view(p.tail);
      std::size_t at = first ? p.sent : p.sent - start.size();
      const std::size_t before = at;
      if (!write_some(p.in, piece, at)) return false;
      p.sent += at - before;
      if (at == before) return true;  // the pipe is full
    }
    return true;
  }

  // Every part's request goes out as its child takes it; the products follow once `finish` has them.
  void write_all() {
    for (;;) {
      if (abandon.load(std::memory_order_acquire)) break;
      bool tail_given;
      {
        std::lock_guard lock(mutex);
        tail_given = products_given;
      }
      std::vector<pollfd> fds;
      std::vector<Part*> waiting;
      for (auto& p : parts) {
        if (p.in < 0) continue;
        const std::size_t total = start.size() + (tail_given ? p.tail.size() : 0);
        if (p.sent < total) {
          fds.push_back({p.in, POLLOUT, 0});
          waiting.push_back(&p);
        } else if (tail_given) {
          ::close(p.in);  // the whole request is out
          p.in = -1;
        }
      }
      if (fds.empty()) {
        if (tail_given) break;
        std::unique_lock lock(mutex);
        given.wait(lock, [&] { return products_given || abandon.load(std::memory_order_acquire); });
        continue;
      }
      if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
      for (std::size_t k = 0; k < fds.size(); ++k)
        if ((fds[k].revents & (POLLOUT | POLLERR | POLLHUP)) && !write_part(*waiting[k], tail_given)) {
          ::close(waiting[k]->in);  // the child stopped reading: its exit status tells why
          waiting[k]->in = -1;
        }
    }
  }

  void adopt(Part& p, prozess::Child child) {
    p.child = std::move(child);
    p.in = p.child.take_stdin();
    p.out = p.child.take_stdout();
    // Pipes as large as the system lets anyone make them: a request or an answer of up to a megabyte
    // then passes in one piece, instead of a round trip for every 64 KiB. Where the system refuses,
    // they keep their size.
    for (int fd : {p.in, p.out}) ::fcntl(fd, F_SETPIPE_SZ, kPipe);
    // The request goes out as the child takes it, so that a child that never reads is ended by the
    // clock or the cancel like any other.
    ::fcntl(p.in, F_SETFL, ::fcntl(p.in, F_GETFL) | O_NONBLOCK);
  }

  // The part's request as far as the pipe takes it now; true when all of it is out (or the child stopped
  // reading, whose exit status then tells why), its end closed.
  bool write_now(Part& p, bool tail_given) {
    if (p.in >= 0 && !write_part(p, tail_given)) {
      ::close(p.in);
      p.in = -1;
    }
    if (p.in < 0) return true;
    if (p.sent < start.size() + (tail_given ? p.tail.size() : 0)) return false;
    if (tail_given) {
      ::close(p.in);
      p.in = -1;
    }
    return true;
  }

  void start_children() {
    for (std::size_t k = 0; k < parts.size(); ++k) {
      // A child started ahead has the memory of a reading's part.
      auto child = take_child(program, limits);
      if (!child) {
        failure = failed("Auswertung startet nicht (" + child.error() + ")");
        parts.resize(k);
        break;
      }
      adopt(parts[k], std::move(*child));
    }
    {
      std::lock_guard lock(mutex);
      started = true;
    }
    ready.notify_all();
  }

  void stop_writing() {
    {
      std::lock_guard lock(mutex);
      abandon.store(true, std::memory_order_release);
    }
    given.notify_all();
    if (writer.joinable()) writer.join();
  }

  void close_pipes() {
    stop_writing();
    for (auto& p : parts) {
      if (p.in >= 0) ::close(p.in);
      if (p.out >= 0) ::close(p.out);
      p.in = p.out = -1;
    }
  }

  void end_children() {
    close_pipes();
    for (auto& p : parts) p.child.release();
  }
};

ChildReading::ChildReading(std::string_view text, const ChildLimits& limits, const std::string& program)
    : impl_(std::make_unique<Impl>()) {
  Impl& r = *impl_;
  {
    std::lock_guard lock(spare().mutex);
    ++spare().readings;
  }
  r.under_way = true;
  r.limits = limits;
  r.program = program;
  const std::size_t count = limits.parts > 0 ? limits.parts : text.size() >= kPartedText ? kParts : 1;
  r.start.reserve(wire::request_magic.size() + 9 + text.size());
  r.start.append(wire::request_magic);
  put(r.start, static_cast<std::uint8_t>(count == 1));  // one child evaluates the whole text
  put(r.start, static_cast<std::uint64_t>(text.size()));
  r.start.append(text);
  r.parts.resize(count);
  if (count > 1)
    r.grapher = std::jthread([&r, head = r.start.size() - text.size()] {
      r.graph.emplace(std::string_view(r.start).substr(head));
    });
  // A request to the child started ahead goes out from here at once, as far as the pipe takes it: the
  // child reads while the caller scans, and a small request needs no thread of its own.
  if (count == 1)
    if (auto spare = take_spare(program, limits)) {
      r.adopt(r.parts[0], std::move(*spare));
      r.started = true;
      if (r.write_now(r.parts[0], false)) return;
    }
  // The children start beside the caller's own work: each start copies the caller's page tables.
  r.writer = std::thread([&r, adopted = r.started] {
    if (!adopted) r.start_children();
    if (!r.failure) r.write_all();
  });
}

ChildReading::~ChildReading() {
  if (!impl_->finished) {
    impl_->end_children();
    impl_->done();
    keep_spare(impl_->program, impl_->limits);
  }
  impl_->done();
}

std::expected<ChildResult, std::string> ChildReading::finish(std::span<const ChildProduct> products,
                                                             const std::atomic<bool>* cancel,
                                                             const std::atomic<bool>* stop) {
  Impl& r = *impl_;
  r.finished = true;
  struct NextSpare {
    Impl& r;
    bool here = true;
    ~NextSpare() {
      if (!here) return;
      r.done();
      keep_spare(r.program, r.limits);
    }
  } next_spare{r};
  auto end = [&](std::string reason) {
    r.end_children();
    return std::unexpected(std::move(reason));
  };
  {
    std::unique_lock lock(r.mutex);
    r.ready.wait(lock, [&] { return r.started; });
  }
  if (r.failure) return end(*r.failure);
  // Parts of the product list of about equal work, each in the list's order: the same list always gives
  // the same parts, so that each child's bodies are the same from reading to reading.
  const std::size_t count = r.parts.size();
  std::vector<std::span<const ChildProduct>> shares;
  std::vector<std::vector<std::size_t>> picks;
  std::vector<std::vector<ChildProduct>> shared(count);
  if (count == 1) {
    shares.push_back(products);
  } else {
    r.grapher.join();
    std::vector<std::uint64_t> numbers;
    numbers.reserve(products.size());
    for (const auto& p : products) numbers.push_back(p.number);
    picks = r.graph->shares(numbers, count);
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t j : picks[k]) shared[k].push_back(products[j]);
      shares.push_back(shared[k]);
    }
  }
  for (std::size_t k = 0; k < count; ++k) {
    r.parts[k].bound = wire::answer_bound(shares[k].size(), wire::budget_of(r.limits));
    std::string& tail = r.parts[k].tail;
    put(tail, static_cast<std::uint64_t>(shares[k].size()));
    for (const auto& p : shares[k]) {
      put(tail, p.number);
      put(tail, static_cast<std::uint64_t>(p.attributes.size()));
      for (const auto& a : p.attributes) put_text(tail, a);
      put(tail, static_cast<std::uint64_t>(p.openings.size()));
      for (std::uint64_t o : p.openings) put(tail, o);
    }
  }
  {
    std::lock_guard lock(r.mutex);
    r.products_given = true;
  }
  r.given.notify_all();
  // Without a writer the products go out from here; what the pipe does not take now goes from one.
  if (!r.writer.joinable() && !r.write_now(r.parts[0], true)) r.writer = std::thread([&r] { r.write_all(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(r.limits.wall_seconds);
  char chunk[1 << 16];
  for (;;) {
    if ((cancel && cancel->load(std::memory_order_acquire)) ||
        (stop && stop->load(std::memory_order_acquire)))
      return end("Abgebrochen.");
    if (r.limits.wall_seconds > 0 && std::chrono::steady_clock::now() >= deadline)
      return end(failed("Zeitlimit überschritten"));
    std::vector<pollfd> fds;
    std::vector<Impl::Part*> reading;
    for (auto& p : r.parts)
      if (!p.answered) {
        fds.push_back({p.out, POLLIN, 0});
        reading.push_back(&p);
      }
    if (fds.empty()) break;
    if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
    for (std::size_t k = 0; k < fds.size(); ++k) {
      if (!(fds[k].revents & (POLLIN | POLLERR | POLLHUP))) continue;
      Impl::Part& p = *reading[k];
      const ssize_t got = ::read(p.out, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        p.answered = true;
        continue;
      }
      if (p.answer.size() + static_cast<std::size_t>(got) > p.bound) return end(failed("Antwort zu groß"));
      p.answer.append(chunk, static_cast<std::size_t>(got));
    }
  }
  r.close_pipes();
  // A whole answer is all a child has to give: its end, which returns a large model's memory to the
  // system and takes a while, is awaited aside, and the next child starts after it, when the caller has
  // mostly done with the answer (starting one copies the caller's page tables and holds up its memory).
  ChildResult result;
  wire::Budget budget = wire::budget_of(r.limits);
  // The first part's length factor, as for a whole answer.
  auto over = [&](const ChildResult& first) {
    for (auto& p : r.parts) p.child.release();
    ChildResult refused;
    refused.length_factor = first.length_factor;
    refused.factor_uncertain = first.factor_uncertain;
    refused.fixed_layout = first.fixed_layout;
    refused.over_triangles = true;
    return refused;
  };
  for (std::size_t k = 0; k < count; ++k) {
    auto answer = wire::parse_answer(r.parts[k].answer, shares[k], budget);
    r.parts[k].answer = {};
    if (answer && answer->over_triangles) return over(k == 0 ? *answer : result);
    if (!answer) {
      const prozess::ExitStatus status = r.parts[k].child.wait();
      for (auto& p : r.parts) p.child.release();
      if (status.signalled) {
        if (status.code == SIGXCPU) return std::unexpected(failed("Zeitlimit überschritten"));
        return std::unexpected(failed("Signal " + std::to_string(status.code)));
      }
      if (status.code == wire::exit_memory) return std::unexpected(failed("Speichergrenze erreicht"));
      if (status.code == wire::exit_unconfined)
        return std::unexpected(failed("Auswertung lässt sich nicht abschirmen"));
      if (status.code == wire::exit_costly)
        return std::unexpected("Die Datei ist zu aufwendig für die 3D-Ansicht.");
      if (status.code != 0) return std::unexpected(failed("Abbruch mit Code " + std::to_string(status.code)));
      return std::unexpected(failed("Antwort unlesbar"));
    }
    if (k == 0) {
      result.length_factor = answer->length_factor;
      result.factor_uncertain = answer->factor_uncertain;
      result.fixed_layout = answer->fixed_layout;
    } else {
      result.fixed_layout = result.fixed_layout && answer->fixed_layout;
    }
    if (count == 1) {
      result.bodies = std::move(answer->bodies);
    } else {
      result.bodies.resize(products.size());
      for (std::size_t j = 0; j < picks[k].size(); ++j)
        result.bodies[picks[k][j]] = std::move(answer->bodies[j]);
    }
  }
  next_spare.here = false;
  r.done();
  std::vector<prozess::Child> ended;
  for (auto& p : r.parts) ended.push_back(std::move(p.child));
  std::thread([ended = std::move(ended), program = r.program, limits = r.limits]() mutable {
    for (auto& c : ended) c.release();
    keep_spare(program, limits);
  }).detach();
  return result;
}

std::expected<ChildResult, std::string> evaluate_in_child(
    std::string_view text, std::span<const ChildProduct> products, const std::atomic<bool>* cancel,
    const ChildLimits& limits, const std::string& program, const std::atomic<bool>* stop) {
  ChildReading reading(text, limits, program);
  return reading.finish(products, cancel, stop);
}

namespace wire {

std::uint64_t answer_bound(std::size_t products, const Budget& budget) {
  // Per product: its number, flags, two texts, origin and two counts.
  constexpr std::uint64_t each = 8 + 1 + 2 * (8 + kMaxText) + 3 * 8 + 2 * 8;
  return answer_magic.size() + 1 + 8 + 1 + 8 + products * each +
         budget.positions * sizeof(std::array<float, 3>) + budget.indices * sizeof(std::uint32_t) +
         answer_end.size();
}

std::optional<ChildResult> parse_answer(std::string_view data, std::span<const ChildProduct> products,
                                        Budget& budget) {
  In in{data};
  ChildResult r;
  if (!in.literal(answer_magic)) return std::nullopt;
  r.fixed_layout = in.value<std::uint8_t>() != 0;
  r.length_factor = in.value<double>();
  r.factor_uncertain = in.value<std::uint8_t>() != 0;
  if (!std::isfinite(r.length_factor) || !(r.length_factor > 0)) return std::nullopt;
  const auto count = in.value<std::uint64_t>();
  if (in.ok && count == over_count) {
    if (!in.literal(answer_end) || in.at != data.size()) return std::nullopt;
    r.over_triangles = true;
    return r;
  }
  if (count != products.size()) return std::nullopt;
  auto text = [&](std::optional<std::string>& to) {
    to = in.text(kMaxText);
    return in.ok && grundlage::text::valid_utf8(*to);
  };
  // Counts are charged before their meshes are taken: a mesh past the budget is never copied.
  auto charge = [](std::uint64_t& left, std::uint64_t n) {
    if (n > left) return false;
    left -= n;
    return true;
  };
  auto over = [&] {
    r.bodies.clear();
    r.over_triangles = true;
    return r;
  };
  for (const auto& p : products) {
    ChildBody& b = r.bodies.emplace_back();
    b.number = in.value<std::uint64_t>();
    const auto flags = in.value<std::uint8_t>();
    if (!in.ok || b.number != p.number || flags > 15 || ((flags & 1) && (flags & 8))) return std::nullopt;
    b.too_many = (flags & 8) != 0;
    if ((flags & 2) && !text(b.refusal)) return std::nullopt;
    if ((flags & 4) && !text(b.decode_error)) return std::nullopt;
    if (!(flags & 1)) continue;
    Mesh& m = b.mesh.emplace();
    for (double& c : m.origin) c = in.value<double>();
    const auto positions = in.value<std::uint64_t>();
    if (!in.ok) return std::nullopt;
    if (!charge(budget.positions, positions)) return over();
    if ((data.size() - in.at) / sizeof(m.positions[0]) < positions) return std::nullopt;
    m.positions.resize(positions);
    if (positions) std::memcpy(m.positions.data(), data.data() + in.at, positions * sizeof(m.positions[0]));
    in.at += positions * sizeof(m.positions[0]);
    const auto indices = in.value<std::uint64_t>();
    if (!in.ok || indices % 3 != 0) return std::nullopt;
    if (!charge(budget.indices, indices)) return over();
    if ((data.size() - in.at) / sizeof(std::uint32_t) < indices) return std::nullopt;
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
  if (!in.literal(answer_end) || in.at != data.size()) return std::nullopt;
  return r;
}

}  // namespace wire

}  // namespace plattform::ifc
