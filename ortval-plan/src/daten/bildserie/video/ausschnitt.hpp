#pragma once
// Frames of a section of a local MOV/MP4 video: FFmpeg samples the section, logs each frame's picture size
// and writes the frames, scaled to at most 960 px, as PPM images.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/video/foto.hpp"
#include "ortval-plan/src/daten/bildserie/video/medien.hpp"

namespace ortval::bildserie::video {

struct VideoSection {
  std::vector<Picture> frames;          // at most 60
  std::array<std::uint32_t, 2> size{};  // the video's picture size before scaling
  bool more{};                          // the section went on past the frames returned
};

// The canonical path of the video on a local file system.
grundlage::Result<std::string> resolve_video_path(const MediaSource& source);
grundlage::Result<VideoSection> extract_video_frames(const MediaSource& source, std::uint32_t start,
                                                     std::uint32_t fps, const grundlage::CancelFlag& cancel);

// The readers of the two output channels, on a file descriptor read to its end.
// At most 61 PPM frames of 72 to 960 px, 64,000,000 pixels in all.
grundlage::Result<std::vector<Picture>> read_video_frame_stream(int fd);
// The "s:<w>x<h>" fields of the showinfo lines, at most 65; never fails.
std::vector<std::array<std::uint32_t, 2>> collect_showinfo_frame_sizes(int fd);

// The same readers on bytes in memory, for the fuzz targets.
grundlage::Result<std::vector<Picture>> read_video_frame_bytes(std::string_view bytes);
std::vector<std::array<std::uint32_t, 2>> read_frame_size_bytes(std::string_view bytes);

}  // namespace ortval::bildserie::video
