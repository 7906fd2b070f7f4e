#include "Plattform/prozess/prozess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace plattform::prozess {
namespace {

std::string error_text(int error) {
  return std::strerror(error);
}

// One thread that lives as long as the program and forks every child, with the process groups of the
// children still running, killed at exit. Never destroyed: the thread may still wait at exit.
struct Spawner {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  std::set<pid_t> live;

  Spawner() {
    std::thread([this] {
      for (;;) {
        std::function<void()> task;
        {
          std::unique_lock lock(mutex);
          wake.wait(lock, [this] { return !tasks.empty(); });
          task = std::move(tasks.front());
          tasks.pop_front();
        }
        task();
      }
    }).detach();
    std::atexit([] { instance().kill_all(); });
  }

  static Spawner& instance() {
    static Spawner* s = new Spawner;
    return *s;
  }

  void run(std::function<void()> task) {
    std::lock_guard lock(mutex);
    tasks.push_back(std::move(task));
    wake.notify_one();
  }

  void kill_all() {
    std::lock_guard lock(mutex);
    for (pid_t p : live) ::kill(-p, SIGKILL);
  }
  void add(pid_t p) {
    std::lock_guard lock(mutex);
    live.insert(p);
  }
  void remove(pid_t p) {
    std::lock_guard lock(mutex);
    live.erase(p);
  }
};

std::string find_on_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
};

ExitStatus status_of(int raw) {
  if (WIFSIGNALED(raw)) return {true, WTERMSIG(raw)};
  return {false, WEXITSTATUS(raw)};
}

}  // namespace

std::string ExitStatus::text() const {
  if (signalled) return "signal: " + std::to_string(code);
  auto u = static_cast<unsigned>(code);
  if (u & 0x80000000u) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", u);
    return std::string("exit code: ") + buf;
  }
  return "exit code: " + std::to_string(code);
}

Child& Child::operator=(Child&& o) noexcept {
  if (this != &o) {
    release();
    pid_ = std::exchange(o.pid_, -1);
    ended_ = std::exchange(o.ended_, std::nullopt);
    in_ = std::exchange(o.in_, -1);
    out_ = std::exchange(o.out_, -1);
    err_ = std::exchange(o.err_, -1);
  }
  return *this;
}

void Child::close_pipes() {
  for (int* f : {&in_, &out_, &err_})
    if (*f >= 0) ::close(std::exchange(*f, -1));
}

std::expected<std::optional<ExitStatus>, std::string> Child::try_wait() {
  if (ended_) return ended_;
  if (pid_ <= 0) return std::unexpected(std::string("Kein Kindprozess."));
  int raw = 0;
  pid_t r;
  do r = ::waitpid(pid_, &raw, WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r < 0) return std::unexpected(error_text(errno));
  if (r == 0) return std::optional<ExitStatus>{};
  ended_ = status_of(raw);
  Spawner::instance().remove(pid_);
  return ended_;
}

ExitStatus Child::wait() {
  if (ended_ || pid_ <= 0) return ended_.value_or(ExitStatus{});
  int raw = 0;
  pid_t r;
  do r = ::waitpid(pid_, &raw, 0);
  while (r < 0 && errno == EINTR);
  ended_ = r == pid_ ? status_of(raw) : ExitStatus{true, SIGKILL};
  Spawner::instance().remove(pid_);
  return *ended_;
}

void Child::release() {
  close_pipes();
  if (pid_ <= 0) return;
  // The group goes too: whatever the child started itself.
  ::kill(-pid_, SIGKILL);
  if (!ended_) wait();
  pid_ = -1;
}

void Child::leave_group() {
  close_pipes();
  if (pid_ > 0 && !ended_) wait();
  pid_ = -1;
}

std::expected<Child, std::string> spawn(const SpawnOptions& options) {
  const std::string program = find_on_path(options.program);
  std::vector<std::string> arg_text{options.program};
  arg_text.insert(arg_text.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  for (char** e = options.inherit_env ? environ : nullptr; e && *e; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    for (const auto& [k, v] : options.set_env)
      replaced =
          replaced || (entry.size() > k.size() && entry.substr(0, k.size()) == k && entry[k.size()] == '=');
    if (!replaced) env_text.emplace_back(entry);
  }
  for (const auto& [k, v] : options.set_env) env_text.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  Pipe report, in, out, err;
  if (!report.open() || (options.pipe_stdin && !in.open()) || (options.pipe_stdout && !out.open()) ||
      (options.pipe_stderr && !err.open()))
    return std::unexpected(error_text(errno));
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return std::unexpected(error_text(errno));

  std::promise<std::pair<pid_t, int>> started;
  auto result = started.get_future();
  const pid_t parent = ::getpid();
  Spawner::instance().run([&] {
    pid_t pid = ::fork();
    if (pid == 0) {
      // Only async-signal-safe calls from here on.
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(in.fd[0] >= 0 ? in.fd[0] : null_fd, 0);
      ::dup2(out.fd[1] >= 0 ? out.fd[1] : null_fd, 1);
      ::dup2(err.fd[1] >= 0 ? err.fd[1] : null_fd, 2);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::signal(SIGPIPE, SIG_DFL);
      if (options.fixed_layout)
        if (const int persona = ::personality(0xffffffff); persona != -1)
          ::personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE);
      ::execve(program.c_str(), argv.data(), envp.data());
      int e = errno;
      [[maybe_unused]] auto n = ::write(report.fd[1], &e, sizeof e);
      ::_exit(127);
    }
    int e = pid < 0 ? errno : 0;
    if (pid > 0) {
      ::setpgid(pid, pid);  // both sides set it, whichever runs first
      Spawner::instance().add(pid);
    }
    started.set_value({pid, e});
  });
  auto [pid, fork_error] = result.get();
  ::close(null_fd);
  if (pid < 0) return std::unexpected(error_text(fork_error));
  ::close(std::exchange(report.fd[1], -1));
  int exec_error = 0;
  ssize_t n;
  do n = ::read(report.fd[0], &exec_error, sizeof exec_error);
  while (n < 0 && errno == EINTR);
  Child child;
  child.pid_ = pid;
  if (n == static_cast<ssize_t>(sizeof exec_error)) {
    child.wait();
    return std::unexpected(error_text(exec_error));
  }
  child.in_ = std::exchange(in.fd[1], -1);
  child.out_ = std::exchange(out.fd[0], -1);
  child.err_ = std::exchange(err.fd[0], -1);
  return child;
}

std::string own_executable() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace plattform::prozess
