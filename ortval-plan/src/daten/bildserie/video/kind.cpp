/*
 * Finds FFmpeg and runs a child process under a time limit. prepare_ffmpeg_command supplies
 * program, environment and common options; the caller adds its own arguments and hands them to
 * start_child, which spawns the child in its own process group with the wanted pipes. watch_child
 * then polls until the child ends or has to be killed. Child owns the process id and the pipe
 * ends, and -1 marks what it no longer holds.
 */
#include "ortval-plan/src/daten/bildserie/video/kind.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Grundlage/messages/system_error.hpp"

extern char** environ;

namespace ortval::bildserie::video {
namespace {

bool is_regular_absolute(const char* path) {
  if (!path || path[0] != '/') return false;
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

grundlage::Result<Command> prepare_ffmpeg_command() {
  Command c;
  const char* chosen = nullptr;
  if (const char* env = std::getenv("ORTVAL_FFMPEG"); is_regular_absolute(env))
    chosen = env;
  else if (is_regular_absolute("/usr/bin/ffmpeg"))
    chosen = "/usr/bin/ffmpeg";
  if (!chosen) return grundlage::fail(kNoFfmpegText);
  c.program = chosen;
  // FFREPORT would make FFmpeg write a log file, so the child does not inherit it.
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "FFREPORT=", 9) != 0) c.environment.emplace_back(*e);
  // -nostdin keeps FFmpeg from taking commands from standard input, which may carry the media
  // data.
  c.arguments = {"-hide_banner",
                 "-nostdin",
                 "-loglevel",
                 "error",
                 "-max_alloc",
                 "268435456",
                 "-filter_threads",
                 "1",
                 "-threads",
                 "2",
                 "-max_pixels",
                 "48000000"};
  return c;
}

// The source is left with -1 throughout, so its destructor neither kills the child nor closes the
// pipes.
Child::Child(Child&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)),
      in_(std::exchange(o.in_, -1)),
      out_(std::exchange(o.out_, -1)),
      err_(std::exchange(o.err_, -1)) {}

Child::~Child() {
  end();
  close_fd(in_);
  close_fd(out_);
  close_fd(err_);
}

grundlage::Result<Child::State> Child::poll() {
  // Once the child has been reaped, poll answers failed, even if it had reported success before.
  if (pid_ < 0) return State::failed;
  siginfo_t info{};
  // WNOWAIT leaves the ended child unreaped, so its id stays reserved for the group kill below.
  // info starts zeroed because si_pid 0 means that nothing has ended yet.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno == EINTR) return State::running;
    return grundlage::fail(grundlage::system_error_text(errno));
  }
  if (info.si_pid == 0) return State::running;
  // Whatever the child left behind in its group would hold the pipes open; it goes before the child is
  // reaped, while its process id cannot be taken by another process.
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? State::succeeded : State::failed;
}

// Blocks until the child is reaped; a second call does nothing.
void Child::end() {
  if (pid_ < 0) return;
  ::kill(-pid_, SIGKILL);  // the whole group: a shell's own children hold the pipes too
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

grundlage::Result<Child> start_child(const Command& command, Stream in, Stream out, Stream err,
                                     std::string_view failure) {
  auto fail_with = [&](int e) {
    return grundlage::fail(std::string(failure) + grundlage::system_error_text(e));
  };
  int pin[2] = {-1, -1}, pout[2] = {-1, -1}, perr[2] = {-1, -1};
  auto close_all = [&] {
    for (int* p : {pin, pout, perr}) close_fd(p[0]), close_fd(p[1]);
  };
  // O_CLOEXEC keeps these ends out of other children, where an open copy would hold back the end
  // of the data. dup2 clears the flag on the child's own 0, 1 and 2.
  if ((in == Stream::pipe && ::pipe2(pin, O_CLOEXEC) != 0) ||
      (out == Stream::pipe && ::pipe2(pout, O_CLOEXEC) != 0) ||
      (err == Stream::pipe && ::pipe2(perr, O_CLOEXEC) != 0)) {
    const int e = errno;
    close_all();
    return fail_with(e);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  auto wire = [&](Stream kind, int* p, int target, bool child_reads) {
    if (kind == Stream::pipe)
      posix_spawn_file_actions_adddup2(&actions, child_reads ? p[0] : p[1], target);
    else
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", child_reads ? O_RDONLY : O_WRONLY, 0);
  };
  wire(in, pin, 0, true);
  wire(out, pout, 1, false);
  wire(err, perr, 2, false);
  // Group 0 makes the child the leader of a new group, which the kill with -pid_ relies on.
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // The signal mask and ignored signals survive exec, so the child gets an empty mask and the
  // default SIGPIPE.
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> argv_text{command.program};
  argv_text.insert(argv_text.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv, envp;
  // Pointers are taken after argv_text is complete, since growing it would invalidate them.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = command.environment;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, command.program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    close_all();
    return fail_with(rc);
  }
  Child c;
  c.pid_ = pid;
  // The parent must drop the child's ends: while it held the write end of out, a reader would
  // never see the end of the data.
  close_fd(pin[0]);
  close_fd(pout[1]);
  close_fd(perr[1]);
  c.in_ = pin[1];
  c.out_ = pout[0];
  c.err_ = perr[0];
  return c;
}

Outcome watch_child(Child& child, std::chrono::milliseconds interval, std::chrono::milliseconds limit,
                    const grundlage::CancelFlag& cancel, const std::atomic<bool>* stop) {
  const auto start = std::chrono::steady_clock::now();
  Outcome out;
  for (;;) {
    // Tested before poll, so a child that ends just past the limit still counts as interrupted. A
    // null cancel or stop is allowed.
    if ((cancel && cancel->cancelled.load()) || std::chrono::steady_clock::now() - start > limit) {
      child.end();
      out.interrupted = true;
      return out;
    }
    auto state = child.poll();
    if (!state) {
      child.end();
      out.query_error = state.error().text;
      return out;
    }
    if (*state != Child::State::running) {
      out.succeeded = *state == Child::State::succeeded;
      return out;
    }
    std::this_thread::sleep_for(interval);
    if (stop && stop->load()) {
      child.end();
      out.interrupted = true;
      return out;
    }
  }
}

}  // namespace ortval::bildserie::video
