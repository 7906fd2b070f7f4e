#pragma once
// Child processes without a console: started from one long-lived spawner thread, so the parent-death
// signal (tied to the creating thread) only fires when the program ends; each child leads its own process
// group, which is killed and reaped when its handle is dropped and when the program exits.
#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plattform::prozess {

// How a child ended: "exit code: N" (hexadecimal with 0x when the top bit is set) or "signal: N".
struct ExitStatus {
  bool signalled{};
  int code{};  // exit code, or the signal number
  std::string text() const;
  bool success() const { return !signalled && code == 0; }
};

struct SpawnOptions {
  std::string program;              // absolute path, or a name searched on PATH
  std::vector<std::string> args{};  // without the program
  bool pipe_stdin = false;          // otherwise the null device
  bool pipe_stdout = false;
  bool pipe_stderr = false;
  std::vector<std::pair<std::string, std::string>> set_env{};  // on top of the inherited environment
  bool inherit_env = true;    // false: the child's environment is `set_env` alone
  bool fixed_layout = false;  // address randomisation off for the child (the same addresses every run)
};

class Child {
 public:
  Child() = default;
  Child(Child&& o) noexcept { *this = std::move(o); }
  Child& operator=(Child&& o) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { release(); }

  pid_t pid() const { return pid_; }
  explicit operator bool() const { return pid_ > 0; }
  // Without waiting: nothing while it runs, its status once ended; the system's error text when the query
  // fails.
  std::expected<std::optional<ExitStatus>, std::string> try_wait();
  ExitStatus wait();
  // Kills the whole process group, then waits for the child; nothing when already reaped.
  void release();
  // After wait(): lets the handle go and leaves the group alone, for a child that hands its work to a
  // long-lived program of the user (the browser that an address opener starts).
  void leave_group();

  // Pipe ends of the parent (-1 where not piped); the caller closes them through take_*.
  int take_stdin() { return std::exchange(in_, -1); }
  int take_stdout() { return std::exchange(out_, -1); }
  int take_stderr() { return std::exchange(err_, -1); }

 private:
  friend std::expected<Child, std::string> spawn(const SpawnOptions&);
  void close_pipes();
  pid_t pid_ = -1;
  std::optional<ExitStatus> ended_;
  int in_ = -1, out_ = -1, err_ = -1;
};

// Starts the child; the system's error text when it cannot run (also when exec fails in the child).
std::expected<Child, std::string> spawn(const SpawnOptions& options);

// The running program's own file path (from /proc/self/exe); empty when it cannot be read.
std::string own_executable();

}  // namespace plattform::prozess
