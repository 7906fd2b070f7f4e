#include "Plattform/bild/png.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "Grundlage/messages/system_error.hpp"

namespace plattform::bild {

grundlage::Result<Image> decode_png(std::span<const std::uint8_t> bytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return grundlage::fail("Bild nicht lesbar: " + std::string(png.message));
  png.format = PNG_FORMAT_RGBA;
  Image out{int(png.width), int(png.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string text = png.message;
    png_image_free(&png);
    return grundlage::fail("Bild nicht lesbar: " + text);
  }
  return out;
}

namespace {

grundlage::Result<std::vector<std::uint8_t>> encode_pixels(const Image& image, const std::uint8_t* pixels,
                                                           png_uint_32 format) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = format;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr))
    return grundlage::fail("Bild nicht schreibbar: " + std::string(png.message));
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, nullptr))
    return grundlage::fail("Bild nicht schreibbar: " + std::string(png.message));
  out.resize(size);
  return out;
}

bool valid_size(const Image& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgba.size() == std::size_t(image.width) * std::size_t(image.height) * 4;
}

}  // namespace

grundlage::Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
  if (!valid_size(image)) return grundlage::fail("Bild hat keine gültige Größe.");
  return encode_pixels(image, image.rgba.data(), PNG_FORMAT_RGBA);
}

grundlage::Result<std::vector<std::uint8_t>> encode_rgb_png(const Image& image) {
  if (!valid_size(image)) return grundlage::fail("Bild hat keine gültige Größe.");
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.rgba.size() / 4 * 3);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i] + 3);
  return encode_pixels(image, rgb.data(), PNG_FORMAT_RGB);
}

grundlage::Result<void> write_png(const std::filesystem::path& path, const Image& image) {
  auto bytes = encode_png(image);
  if (!bytes) return std::unexpected(bytes.error());
  std::filesystem::path part = path;
  part += ".part";
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    f.flush();
    if (!f) {
      std::error_code ignored;
      std::filesystem::remove(part, ignored);
      return grundlage::fail(path.filename().string() + " · nicht schreibbar");
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec)
    return grundlage::fail(path.filename().string() + " · " +
                           grundlage::system_error_text(ec, "Die Datei konnte nicht geschrieben werden."));
  return {};
}

}  // namespace plattform::bild
