#pragma once
// Photos of the survey turned into upright pixels: PNG and JPEG in-process, HEIC/HEIF through one FFmpeg
// child that returns a PNG.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::bildserie::video {

// 8-bit RGB rows from the top; alpha and 16-bit samples are reduced on decoding.
struct Picture {
  std::uint32_t width{}, height{};
  std::vector<std::uint8_t> rgb;
  friend bool operator==(const Picture&, const Picture&) = default;
};

// Blocking; on a worker thread. The flag is only read.
grundlage::Result<Picture> decode_media_with_ffmpeg(std::vector<std::uint8_t> bytes,
                                                    const grundlage::CancelFlag& cancel);

// An ISO file whose ftyp box names heic, heix, hevc or hevx as its major or a compatible brand.
bool is_heif(std::span<const std::uint8_t> bytes);
// The EXIF orientation 1 to 8 in a TIFF block ("II*\0" or "MM\0*"); 1 when it has none, nothing when the
// block is malformed.
std::optional<std::uint16_t> exif_orientation(std::span<const std::uint8_t> tiff);
// Turns and mirrors a picture by an EXIF orientation.
Picture apply_orientation(Picture picture, std::uint16_t orientation);

}  // namespace ortval::bildserie::video
