#pragma once
// The FFmpeg child process: finding the program, the common arguments, and one child with its pipes that
// the caller polls, ends and reaps. The child runs in its own process group so that ending it also ends
// whatever it started, and no pipe stays open behind it.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::bildserie::video {

inline constexpr const char* kNoFfmpegText =
    "Für HEIC und Videos wird ein lokaler FFmpeg-Decoder benötigt. Den vollständigen Pfad über ORTVAL_FFMPEG "
    "setzen und die App erneut öffnen.";

// The program, the child's environment (the caller's without FFREPORT) and the arguments so far.
struct Command {
  std::string program;
  std::vector<std::string> environment;
  std::vector<std::string> arguments;
};

// ORTVAL_FFMPEG when it is an absolute path naming a regular file (links followed), else /usr/bin/ffmpeg;
// the search path is never consulted. With the 12 common arguments.
grundlage::Result<Command> prepare_ffmpeg_command();

enum class Stream : std::uint8_t { null, pipe };

class Child {
 public:
  enum class State : std::uint8_t { running, succeeded, failed };
  Child() = default;
  Child(Child&& o) noexcept;
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  ~Child();  // ends and reaps a child still running

  // The pipe ends of the parent, -1 where the stream is not a pipe; the taker closes them.
  int take_input() { return std::exchange(in_, -1); }
  int take_output() { return std::exchange(out_, -1); }
  int take_error() { return std::exchange(err_, -1); }
  // Whether the child still runs, or how it ended; a failed query gives the system's text.
  grundlage::Result<State> poll();
  // Ends the child and everything in its process group, then waits for it.
  void end();

 private:
  friend grundlage::Result<Child> start_child(const Command&, Stream, Stream, Stream, std::string_view);
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
};

// Starts the command; `failure` is put before the system's error text when it cannot start.
grundlage::Result<Child> start_child(const Command& command, Stream in, Stream out, Stream err,
                                     std::string_view failure);

// Polls every `interval` until the child exits (true for exit code 0), the flag or `stop` is set, or
// `limit` passes; then the child is ended. A failing query is returned as its text.
struct Outcome {
  bool succeeded{};
  bool interrupted{};       // cancelled, timed out or stopped
  std::string query_error;  // empty unless the query failed
};
Outcome watch_child(Child& child, std::chrono::milliseconds interval, std::chrono::milliseconds limit,
                    const grundlage::CancelFlag& cancel, const std::atomic<bool>* stop = nullptr);

}  // namespace ortval::bildserie::video
