#pragma once
// RGBA images to and from PNG: the window icon comes from an embedded PNG, and framebuffer read-backs are
// written as PNG files.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace plattform::bild {

// Rows from the top, four bytes per pixel.
struct Image {
  int width{}, height{};
  std::vector<std::uint8_t> rgba;
};

grundlage::Result<Image> decode_png(std::span<const std::uint8_t> bytes);
grundlage::Result<std::vector<std::uint8_t>> encode_png(const Image& image);
// The same picture without its alpha bytes, as 8-bit RGB.
grundlage::Result<std::vector<std::uint8_t>> encode_rgb_png(const Image& image);

// Written through an intermediate file in the same folder and moved into place.
grundlage::Result<void> write_png(const std::filesystem::path& path, const Image& image);

}  // namespace plattform::bild
