// The decoder's frame stream: header limits and their messages on crafted PPM streams through a pipe,
// and a real FFmpeg child decoding a test clip.
#include "ortval-plan/src/daten/videostrom/frames.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <string>
#include <thread>

// Runs DecoderReader on the read end of a pipe and checks the frames or the message that join()
// hands back. Crafted streams come from a writer thread, the real clip from a spawned ffmpeg child
// that inherits this environment. In both cases the stream ends for the reader once the write end
// is closed. The header number parser is also tested on its own.
extern char** environ;

namespace {
using namespace ortval::videostrom;

// Builds one binary PPM image of w * h * 3 bytes; cut drops that many bytes from the end of the
// pixels, and must not exceed their number.
std::string frame(std::uint32_t w, std::uint32_t h, std::size_t cut = 0) {
  std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  return s + std::string(std::size_t{w} * h * 3 - cut, '\x7f');
}

// The stream written into a pipe by a thread of its own, read by the reader thread.
grundlage::Result<std::vector<VideoFrame>> through_pipe(const std::string& stream, FailureFlag flag) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  // Writing needs its own thread because a pipe holds only a limited amount: 61 frames of 72 x 72
  // are about 950 kB, and a write blocks until the reader drains it. A write may also take just
  // part of the data, hence the loop over done.
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < stream.size()) {
      ssize_t n = ::write(fds[1], stream.data() + done, stream.size() - done);
      if (n <= 0) break;  // the reader gave up and closed its end
      done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
  });
  DecoderReader reader(flag, fds[0]);
  auto result = reader.join();
  // The writer uses stream and fds by reference, so it has to end before this function returns;
  // destroying a thread that is still joinable would also terminate the program.
  writer.join();
  return result;
}

// Refused streams can leave the writer facing a closed pipe. With SIGPIPE ignored, write then
// returns -1 and ends the loop instead of killing the test process.
TEST(FrameStream, LimitsAndMessages) {
  ::signal(SIGPIPE, SIG_IGN);
  std::string sixty_one;
  for (int i = 0; i < 61; ++i) sixty_one += frame(72, 72);
  struct Case {
    const char* name;
    std::string stream;
    const char* message;  // nullptr: accepted
    std::size_t frames;
  };
  // The cases sit on both sides of each limit: 61 frames pass and 62 fail, width 960 passes and
  // 961 fails, height 72 passes and 71 fails. An error discards the whole result, so the truncated
  // second image also costs the good first one. An empty stream is a success with no frames.
  const Case cases[] = {
      {"empty", "", nullptr, 0},
      {"61 frames", sixty_one, nullptr, 61},
      {"62 frames", sixty_one + frame(72, 72), "Der Decoder liefert keine lesbare Bildfolge.", 0},
      {"960 x 72", frame(960, 72), nullptr, 1},
      {"plus sign", "P6\n+100 +72\n255\n" + std::string(100 * 72 * 3, '\0'), nullptr, 1},
      {"961 x 100", frame(961, 100), "Ungültige Bildgröße im Video.", 0},
      {"100 x 71", frame(100, 71), "Ungültige Bildgröße im Video.", 0},
      {"three numbers", "P6\n100 100 3\n255\n", "Ungültige Bildgröße im Video.", 0},
      {"size missing", "P6\n", "Ungültige Bildgröße im Video.", 0},
      {"65535",
       "P6\n100 100\n65535\n" + std::string(100 * 100 * 6, '\0'),
       "Ungültige Bildgröße im Video.",
       0},
      {"one line",
       "P6 100 100 255\n" + std::string(100 * 100 * 3, '\0'),
       "Der Decoder liefert keine lesbare Bildfolge.",
       0},
      {"truncated", frame(100, 100) + frame(100, 100, 1), "Ein Videobild ist unvollständig.", 0},
      {"long line", "P6\n" + std::string(120, '1') + "\n", "Unerwartetes Einzelbild im Videostrom.", 0},
      {"no line feed", "P6", "Unerwartetes Einzelbild im Videostrom.", 0},
  };
  for (const Case& c : cases) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    auto r = through_pipe(c.stream, flag);
    // The count is back to 1 only when the reader has dropped its copy of the shared flag, leaving
    // this variable as the sole owner.
    EXPECT_EQ(flag.use_count(), 1) << c.name << ": the reader released its share";
    if (c.message) {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().text, c.message) << c.name;
      // The flag is raised exactly when the result is an error, so whoever shares it can learn of
      // the failure without the result.
      EXPECT_TRUE(*flag) << c.name;
    } else {
      ASSERT_TRUE(r) << c.name << ": " << r.error().text;
      EXPECT_EQ(r->size(), c.frames) << c.name;
      EXPECT_FALSE(*flag) << c.name;
    }
  }
}

TEST(FrameStream, HeaderNumbers) {
  EXPECT_EQ(parse_header_numbers(" 12\t+7 \r\f3\n"), (std::vector<std::uint32_t>{12, 7, 3}));
  EXPECT_EQ(parse_header_numbers(""), std::vector<std::uint32_t>{});
  // 4294967296 is one more than a 32-bit unsigned number holds. A vertical tab does not separate
  // numbers, unlike the space, tab, carriage return, form feed and line feed accepted above.
  for (const char* bad : {"-1", "4294967296", "12a", "+", "1 +-2", "1\v2"})
    EXPECT_FALSE(parse_header_numbers(bad)) << bad;
}

TEST(FrameStream, DecodesARealClip) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The source would give 10 frames, one second at rate 10, but -frames:v stops after 5. The PPM
  // images go to standard output, which the file actions tie to the pipe.
  const char* argv[] = {"ffmpeg",
                        "-nostdin",
                        "-loglevel",
                        "error",
                        "-f",
                        "lavfi",
                        "-i",
                        "testsrc=size=160x90:rate=10:duration=1",
                        "-frames:v",
                        "5",
                        "-f",
                        "image2pipe",
                        "-vcodec",
                        "ppm",
                        "-",
                        nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, "ffmpeg", &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The parent's write end has to be closed by now: the pipe reports its end only when no process
  // holds a write end, so an open one here would keep join() waiting after ffmpeg exits.
  DecoderReader reader(std::make_shared<std::atomic<bool>>(false), fds[0]);
  auto frames = reader.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(frames) << frames.error().text;
  ASSERT_EQ(frames->size(), 5u);
  EXPECT_EQ((*frames)[0].width, 160u);
  EXPECT_EQ((*frames)[0].height, 90u);
  EXPECT_EQ((*frames)[0].rgb.size(), 160u * 90 * 3);
  EXPECT_NE((*frames)[0].rgb, std::vector<std::uint8_t>(160 * 90 * 3, 0)) << "the test pattern has colour";
}

}  // namespace
