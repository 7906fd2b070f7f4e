/*
 * Cuts a short section out of a local video by running ffmpeg as a child process and returns its
 * pictures together with the size of the source frames. The path is resolved and checked first,
 * then the child writes PPM pictures to its output pipe and log lines to its error pipe. Two
 * threads drain these pipes at the same time while the calling thread watches the child. Their
 * results are compared only after both are joined: a section counts only if the child succeeded
 * and each picture is matched by a logged size. The parsers take a reader, so they work on
 * descriptors and on bytes in memory alike.
 */
#include "ortval-plan/src/daten/bildserie/video/ausschnitt.hpp"

#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/bildserie/video/kind.hpp"
#include "ortval-plan/src/daten/videostrom/frames.hpp"

namespace ortval::bildserie::video {
namespace {

constexpr const char* kIncomplete =
    "Video nicht vollständig lesbar. Startzeit, lokale MOV/MP4-Datei und Decoder prüfen.";

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Splits at runs of blanks, so no empty field is returned. The views point into s, whose text must
// outlive them.
std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_blank(s[i])) ++i;
    const std::size_t j = i;
    while (i < s.size() && !is_blank(s[i])) ++i;
    if (i > j) out.push_back(s.substr(j, i - j));
  }
  return out;
}

// One unsigned 32-bit decimal number with an optional leading plus.
std::optional<std::uint32_t> read_u32(std::string_view s) {
  auto n = videostrom::parse_header_numbers(s);
  if (!n || n->size() != 1) return std::nullopt;
  return n->front();
}

// The decoder's frames within the section's pixel budget.
grundlage::Result<std::vector<Picture>> read_frames(videostrom::ReadSome read) {
  // 61 pictures of at most 960 x 960 come to 56,217,600 pixels, which stays inside this budget.
  auto frames = videostrom::read_frame_stream(std::move(read), {.max_total_pixels = 64'000'000});
  if (!frames) return std::unexpected(frames.error());
  std::vector<Picture> out;
  out.reserve(frames->size());
  for (auto& f : *frames) out.push_back(Picture{f.width, f.height, std::move(f.rgb)});
  return out;
}

// Gets one size from each showinfo line that describes a frame: a field "s:1920x1080" becomes
// {1920, 1080}. A read error ends the loop like the end of input, and the sizes found so far are
// returned.
std::vector<std::array<std::uint32_t, 2>> read_sizes(videostrom::ReadSome read) {
  videostrom::BufferedReader in(std::move(read));
  std::vector<std::array<std::uint32_t, 2>> sizes;
  std::string line;
  auto take = [&] {
    // The limit of 65 lies above the 61 frames requested from ffmpeg. Requiring "pts_time:" passes
    // over showinfo lines that don't describe a frame.
    if (sizes.size() < 65 && line.size() > 16 && line.rfind("[Parsed_showinfo_", 0) == 0 &&
        line.find("pts_time:") != std::string::npos) {
      const std::string text = grundlage::text::replace_malformed_utf8(line);
      for (std::string_view f : fields(text)) {
        // The match must be at the start of the field, otherwise "pts:" would be taken too.
        if (f.rfind("s:", 0) != 0) continue;
        f.remove_prefix(2);
        const std::size_t x = f.find('x');
        if (x != std::string_view::npos) {
          const auto w = read_u32(f.substr(0, x)), h = read_u32(f.substr(x + 1));
          if (w && h) sizes.push_back({*w, *h});
        }
        // Only the first "s:" field counts; if it can't be parsed, the line adds no size.
        break;
      }
    }
    line.clear();
  };
  for (;;) {
    auto b = in.byte();
    if (!b || !*b) break;
    if (**b == '\n') {
      take();
    } else if (line.size() < 65536) {
      // Bytes past 65536 are dropped until the next newline, which bounds memory while the start
      // of the line is still parsed.
      line.push_back(static_cast<char>(**b));
    }
  }
  // The last line may end without a newline.
  if (!line.empty()) take();
  return sizes;
}

// Also returns false when statfs fails, so only a recognised type yields true.
bool network_file_system(const std::string& path) {
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
    case 0x564C:      // NCP
    case 0x65735546:  // FUSE (sshfs and the like)
      return true;
    default:
      return false;
  }
}

}  // namespace

grundlage::Result<std::vector<Picture>> read_video_frame_stream(int fd) {
  return read_frames(videostrom::descriptor_reads(fd, {}));
}

std::vector<std::array<std::uint32_t, 2>> collect_showinfo_frame_sizes(int fd) {
  return read_sizes(videostrom::descriptor_reads(fd, {}));
}

grundlage::Result<std::vector<Picture>> read_video_frame_bytes(std::string_view bytes) {
  return read_frames(videostrom::memory_reads(bytes));
}

std::vector<std::array<std::uint32_t, 2>> read_frame_size_bytes(std::string_view bytes) {
  return read_sizes(videostrom::memory_reads(bytes));
}

// Yields a canonical path for a local file or a stored original; other kinds of source are
// refused.
grundlage::Result<std::string> resolve_video_path(const MediaSource& s) {
  std::string path;
  if (const auto* local = std::get_if<LocalFile>(&s.kind)) {
    path = local->path;
  } else if (const auto* stored = std::get_if<StoredOriginal>(&s.kind)) {
    auto p = original_path_in_depot(stored->depot, stored->digest);
    if (!p) return std::unexpected(p.error());
    path = *p;
  } else {
    return grundlage::fail("Für Video eine lokale Datei wählen.");
  }
  if (path.empty()) return grundlage::fail("Lokales Mediendepot · " + grundlage::system_error_text(ENOENT));
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return grundlage::fail("Lokales Mediendepot · " + grundlage::system_error_text(errno));
  std::string canonical(real);
  std::free(real);
  // Tested after realpath, so a local symlink to a file on a network mount is judged by its
  // target.
  if (network_file_system(canonical)) return grundlage::fail("Für Videos ein lokales Laufwerk auswählen.");
  return canonical;
}

// Takes start in whole seconds, up to one day, and returns at most 60 pictures: 60 seconds at 1
// fps, 6 seconds at 10 fps.
grundlage::Result<VideoSection> extract_video_frames(const MediaSource& source, std::uint32_t start,
                                                     std::uint32_t fps, const grundlage::CancelFlag& cancel) {
  if (start > 86'400 || (fps != 1 && fps != 2 && fps != 5 && fps != 10))
    return grundlage::fail("Startzeit oder Bildrate des Ausschnitts prüfen.");
  auto path = resolve_video_path(source);
  if (!path) return std::unexpected(path.error());
  auto held = open_regular_local_file(*path);  // kept open until the frames are read
  if (!held) return std::unexpected(held.error());
  auto command = prepare_ffmpeg_command();
  if (!command) return std::unexpected(command.error());
  // The order matters: showinfo runs after fps, so it logs once per picture, and before scale, so
  // it logs the unscaled size. A 1920x1080 frame is logged as such but delivered as 960x540; min()
  // keeps small frames from being enlarged.
  const std::string filter = "fps=" + std::to_string(fps) +
                             ":start_time=0,showinfo=checksum=0,scale=w='min(iw,960)':h='min(ih,960)':"
                             "force_original_aspect_ratio=decrease,setsar=1,format=rgb24";
  // The info level is needed because showinfo logs there. One frame more than the 60 kept is
  // requested, to tell whether the video goes on.
  for (const std::string& a : {std::string("-loglevel"),
                               std::string("info"),
                               std::string("-nostats"),
                               std::string("-xerror"),
                               std::string("-protocol_whitelist"),
                               std::string("file,pipe"),
                               std::string("-f"),
                               std::string("mov"),
                               std::string("-enable_drefs"),
                               std::string("0"),
                               std::string("-use_absolute_path"),
                               std::string("0"),
                               std::string("-ss"),
                               std::to_string(start),
                               std::string("-i"),
                               *path,
                               std::string("-map"),
                               std::string("0:v:0"),
                               std::string("-an"),
                               std::string("-sn"),
                               std::string("-dn"),
                               std::string("-map_metadata"),
                               std::string("-1"),
                               std::string("-vf"),
                               filter,
                               std::string("-frames:v"),
                               std::string("61"),
                               std::string("-threads"),
                               std::string("1"),
                               std::string("-c:v"),
                               std::string("ppm"),
                               std::string("-f"),
                               std::string("image2pipe"),
                               std::string("pipe:1")})
    command->arguments.push_back(a);
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  auto child = start_child(
      *command, Stream::null, Stream::pipe, Stream::pipe, "Lokaler Videodecoder konnte nicht starten. ");
  if (!child) return std::unexpected(child.error());
  const int out_fd = child->take_output(), err_fd = child->take_error();
  std::atomic<bool> stop{false};
  // These results and the two flags below have no lock: each is written by one thread and read
  // only after the joins.
  std::optional<grundlage::Result<std::vector<Picture>>> frames;
  std::vector<std::array<std::uint32_t, 2>> sizes;
  bool frames_aborted = false, sizes_aborted = false;
  // Exceptions are caught here because one leaving a thread function would terminate the program.
  std::thread frame_thread([&] {
    try {
      frames = read_video_frame_stream(out_fd);
      // Once decoding fails nobody reads the pictures any more, so the watcher is told through
      // stop.
      if (!*frames) stop.store(true);
    } catch (...) {
      frames_aborted = true;
      stop.store(true);
    }
    ::close(out_fd);
  });
  // Must run alongside the frame thread: with a full, unread error pipe ffmpeg would block and the
  // pictures would stall.
  std::thread size_thread([&] {
    try {
      sizes = collect_showinfo_frame_sizes(err_fd);
    } catch (...) {
      sizes_aborted = true;
    }
    ::close(err_fd);
  });
  const Outcome o =
      watch_child(*child, std::chrono::milliseconds(25), std::chrono::seconds(120), cancel, &stop);
  // Both joins come before any return, since the threads use locals by reference and destroying a
  // joinable thread terminates the program.
  size_thread.join();
  frame_thread.join();
  if (sizes_aborted) return grundlage::fail("Keine Videoinformation erhalten.");
  if (frames_aborted || !frames) return grundlage::fail("Videoleser unterbrochen.");
  // Checked before the frame error, so a cancelled run is reported as cancelled and not as a
  // broken stream.
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  if (!*frames) return std::unexpected(frames->error());
  std::vector<Picture>& list = **frames;
  // Also guarantees that sizes is not empty for front() below.
  if (!o.succeeded || list.size() < 2 || sizes.size() < list.size()) return grundlage::fail(kIncomplete);
  const auto first = sizes.front();
  // Widened to 64 bits before multiplying, as 65536 x 65536 would wrap to 0 in 32 bits. 8000x6000
  // just meets the upper limit.
  bool same = std::uint64_t{first[0]} * first[1] <= 48'000'000 && std::min(first[0], first[1]) >= 72;
  for (const auto& s : sizes) same = same && s == first;
  if (!same) return grundlage::fail("Bitte einen Abschnitt mit durchgehend gleicher Bildgröße wählen.");
  VideoSection section;
  // With 61 pictures more is true and the last is dropped; with exactly 60 it is false and all
  // stay.
  section.more = list.size() >= 61;
  if (list.size() > 60) list.resize(60);
  section.frames = std::move(list);
  // This is the size before scaling, so it can exceed the dimensions of the pictures.
  section.size = first;
  return section;
}

}  // namespace ortval::bildserie::video
