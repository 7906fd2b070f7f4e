/*
 * Turns the bytes of one photo into upright 8-bit RGB. decode_media_with_ffmpeg picks the route by
 * the leading bytes: PNG and JPEG go to their library, while HEIF first runs through a child
 * process whose PNG output then takes the PNG route. Both in-process decoders check size and
 * orientation before they decode pixels, and end in apply_orientation. For the child, one thread
 * feeds the input and another collects the output while the calling thread watches it.
 */
#include "ortval-plan/src/daten/bildserie/video/foto.hpp"

#include <png.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/bildserie/video/kind.hpp"

namespace ortval::bildserie::video {
namespace {

constexpr std::size_t kMaxInput = 67'108'864;
constexpr std::size_t kMaxOutput = 167'772'160;
constexpr std::uint32_t kMaxSide = 16'384;
constexpr std::uint64_t kMaxAlloc = 268'435'456;
constexpr const char* kUnsupported = "Eine JPEG-, PNG- oder HEIC-Aufnahme wählen.";
constexpr const char* kIncomplete =
    "Diese Bildvariante lässt sich nicht vollständig dekodieren. Als unverändertes PNG oder JPEG erneut "
    "versuchen.";

enum class Format : std::uint8_t { png, jpeg };

// Big-endian: 00 00 00 18 gives 24. Nothing checks the bounds here, so the caller must make sure
// that b holds at + 4 bytes.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
         b[at + 3];
}

bool heif_brand(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] == 'h' && b[at + 1] == 'e' && (b[at + 2] == 'i' || b[at + 2] == 'v') &&
         (b[at + 3] == 'c' || b[at + 3] == 'x');
}

// 64-bit arguments keep w * h from wrapping for 32-bit sides. 8000 x 6000 is exactly 48,000,000
// and passes, 8000 x 6001 fails.
grundlage::Result<void> check_dimensions(std::uint64_t w, std::uint64_t h) {
  if (std::min(w, h) < 32 || w * h > 48'000'000)
    return grundlage::fail("Die Auflösung liegt außerhalb des Bildbereichs.");
  return {};
}

// The eXIf chunk of a PNG before its first IDAT, empty when there is none.
std::span<const std::uint8_t> png_exif(std::span<const std::uint8_t> b) {
  std::size_t at = 8;
  // Length, type and CRC take 12 bytes besides the data; with that many left, the subtraction in
  // the length test cannot wrap. An IHDR of 13 bytes moves at from 8 to 33.
  while (at + 12 <= b.size()) {
    const std::uint32_t len = be32(b, at);
    if (len > b.size() - at - 12) break;
    const auto type = b.subspan(at + 4, 4);
    if (std::memcmp(type.data(), "IDAT", 4) == 0) break;
    if (std::memcmp(type.data(), "eXIf", 4) == 0) return b.subspan(at + 8, len);
    at += 12 + std::size_t{len};
  }
  return {};
}

grundlage::Result<Picture> decode_png_bytes(std::span<const std::uint8_t> b) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  // Reads the header alone, so a bad size or orientation is refused before pixels are allocated.
  // Each early return from here on must free img.
  if (!png_image_begin_read_from_memory(&img, b.data(), b.size())) {
    std::string text = img.message;
    png_image_free(&img);
    return grundlage::fail("Bild nicht lesbar. " + text);
  }
  if (img.width > kMaxSide || img.height > kMaxSide ||
      std::uint64_t{img.width} * img.height * 3 > kMaxAlloc) {
    png_image_free(&img);
    return grundlage::fail("Bild nicht lesbar. Die Bildmaße überschreiten die Grenzen des Decoders.");
  }
  if (auto ok = check_dimensions(img.width, img.height); !ok) {
    png_image_free(&img);
    return std::unexpected(ok.error());
  }
  const auto orientation = exif_orientation(png_exif(b));
  if (!orientation) {
    png_image_free(&img);
    return grundlage::fail("Bildorientierung nicht lesbar.");
  }
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Must precede PNG_IMAGE_SIZE, which derives the buffer size from it. libpng converts palette,
  // grey and 16-bit sources to this format.
  img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
    std::string text = img.message;
    png_image_free(&img);
    return grundlage::fail("Das Bild ist beschädigt. " + text);
  }
  if (alpha) {
    // Transparent parts stand on white, in integers, so that a repeated decoding gives the same bytes on
    // every machine.
    std::vector<std::uint8_t> rgb(pixels.size() / 4 * 3);
    for (std::size_t i = 0, o = 0; i + 3 < pixels.size(); i += 4, o += 3) {
      // Adding 127 rounds to nearest: 100 at alpha 128 gives (12800 + 32385 + 127) / 255 = 177.
      // Alpha 0 gives 255, alpha 255 keeps the sample.
      const unsigned a = pixels[i + 3];
      for (std::size_t c = 0; c < 3; ++c)
        rgb[o + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 255 * (255 - a) + 127) / 255);
    }
    pixels = std::move(rgb);
  }
  return apply_orientation(Picture{img.width, img.height, std::move(pixels)}, *orientation);
}

// mgr must stay first: libjpeg holds a pointer to it, which jpeg_fail casts back to reach jump and
// text.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, so this formats the message and jumps to the
// setjmp in decode_jpeg_into, which destroys the decoder.
void jpeg_fail(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegError*>(c->err);
  c->err->format_message(c, e->text);
  std::longjmp(e->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

// Only plain values live in this frame across the jump; the caller owns the output.
int decode_jpeg_into(std::span<const std::uint8_t> b, Picture& out, std::uint16_t& orientation, int& stage,
                     char* text, std::size_t text_size) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.emit_message = jpeg_quiet;
  err.text[0] = 0;
  // Set before the decoder is created, so that an error in the calls below lands here. stage tells
  // the caller how far decoding had come.
  if (setjmp(err.jump)) {
    std::snprintf(text, text_size, "%s", err.text);
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxAlloc);
  jpeg_mem_src(&cinfo, b.data(), static_cast<unsigned long>(b.size()));
  // Must come before jpeg_read_header: libjpeg discards APP1 data unless asked to keep it.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  stage = 1;
  if (cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide ||
      std::uint64_t{cinfo.image_width} * cinfo.image_height * 3 > kMaxAlloc) {
    std::snprintf(text, text_size, "%s", "Die Bildmaße überschreiten die Grenzen des Decoders.");
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  out.width = cinfo.image_width;
  out.height = cinfo.image_height;
  if (!check_dimensions(out.width, out.height)) {
    jpeg_destroy_decompress(&cinfo);
    return 2;
  }
  orientation = 1;
  // The first APP1 marker with the Exif prefix decides; XMP uses APP1 too. Cutting off the 6
  // prefix bytes makes the TIFF block start at offset 0.
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      const auto o = exif_orientation(std::span<const std::uint8_t>(m->data + 6, m->data_length - 6));
      if (!o) {
        jpeg_destroy_decompress(&cinfo);
        return 3;
      }
      orientation = *o;
      break;
    }
  stage = 2;
  // Gives 3 bytes per pixel, which the row arithmetic below relies on. A colour space libjpeg
  // cannot convert ends in jpeg_fail with stage 2.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.rgb.assign(std::size_t{out.width} * out.height * 3, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.rgb.data() + std::size_t{cinfo.output_scanline} * out.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

// Turns the codes into results: 2 is a refused size, whose text comes from a second
// check_dimensions, 3 a bad orientation, 1 a decoder error. With stage below 2 the header or the
// limits failed, otherwise the pixel data.
grundlage::Result<Picture> decode_jpeg_bytes(std::span<const std::uint8_t> b) {
  Picture p;
  std::uint16_t orientation = 1;
  int stage = 0;
  char text[JMSG_LENGTH_MAX + 64] = {};
  switch (decode_jpeg_into(b, p, orientation, stage, text, sizeof text)) {
    case 0:
      return apply_orientation(std::move(p), orientation);
    case 2:
      return std::unexpected(check_dimensions(p.width, p.height).error());
    case 3:
      return grundlage::fail("Bildorientierung nicht lesbar.");
    default:
      return grundlage::fail((stage < 2 ? "Bild nicht lesbar. " : "Das Bild ist beschädigt. ") +
                             std::string(text));
  }
}

grundlage::Result<Picture> decode_as(Format f, std::span<const std::uint8_t> b) {
  return f == Format::png ? decode_png_bytes(b) : decode_jpeg_bytes(b);
}

// Writes everything it can and closes the pipe; a child that stops reading early is no failure.
void feed_decoder_input(int fd, const std::vector<std::uint8_t>& bytes) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // By default SIGPIPE would end the whole process when the child stops reading. Blocked here, it
  // stays pending and write reports EPIPE.
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  std::size_t at = 0;
  bool broken = false;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken = errno == EPIPE;
      break;
    }
    at += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (broken) {
    const timespec now{0, 0};
    sigtimedwait(&pipe_signal, nullptr, &now);  // take the pending signal of this thread
  }
}

// Written by the reader thread without a lock, so it may be read only after the join.
struct Collected {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  bool aborted = false;
};

void collect_decoder_output(int fd, Collected& out) {
  try {
    std::uint8_t piece[65536];
    while (out.bytes.size() <= kMaxOutput) {
      // Reads at most one byte past kMaxOutput, so that run_heif_decoder can tell a full output
      // from one too large.
      const std::size_t want = std::min(sizeof piece, kMaxOutput + 1 - out.bytes.size());
      const ssize_t n = ::read(fd, piece, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.error = errno;
        break;
      }
      if (n == 0) break;
      out.bytes.insert(out.bytes.end(), piece, piece + n);
    }
  } catch (...) {
    // An exception that left the thread function would terminate the process.
    out.aborted = true;
  }
  ::close(fd);
}

grundlage::Result<std::vector<std::uint8_t>> run_heif_decoder(std::vector<std::uint8_t> bytes,
                                                              const grundlage::CancelFlag& cancel) {
  auto command = prepare_ffmpeg_command();
  if (!command) return std::unexpected(command.error());
  // The data arrives on standard input as a MOV-type container, with no protocol but pipe allowed.
  // One frame of the first video stream goes out as an 8-bit RGB PNG.
  for (const char* a : {"-protocol_whitelist",
                        "pipe",
                        "-f",
                        "mov",
                        "-i",
                        "pipe:0",
                        "-map",
                        "0:v:0",
                        "-frames:v",
                        "1",
                        "-an",
                        "-sn",
                        "-dn",
                        "-map_metadata",
                        "-1",
                        "-pix_fmt",
                        "rgb24",
                        "-threads",
                        "1",
                        "-c:v",
                        "png",
                        "-f",
                        "image2pipe",
                        "pipe:1"})
    command->arguments.emplace_back(a);
  if (cancel && cancel->cancelled.load()) return grundlage::fail("Vorgang abgebrochen.");
  auto child = start_child(
      *command, Stream::pipe, Stream::pipe, Stream::null, "Der lokale Decoder konnte nicht starten. ");
  if (!child) return std::unexpected(child.error());
  const int in = child->take_input(), out = child->take_output();
  if (in < 0) {
    if (out >= 0) ::close(out);
    return grundlage::fail("Eingang des Decoders fehlt.");
  }
  if (out < 0) {
    ::close(in);
    return grundlage::fail("Ausgang des Decoders fehlt.");
  }
  Collected collected;
  // Both directions must run at once: a pipe holds little, so a child blocked on writing its PNG
  // would stop reading and a single thread could wait forever. The joins keep bytes and collected
  // alive long enough.
  std::thread writer(feed_decoder_input, in, std::cref(bytes));
  std::thread reader(collect_decoder_output, out, std::ref(collected));
  const Outcome o = watch_child(*child, std::chrono::milliseconds(15), std::chrono::seconds(30), cancel);
  // The child has ended by now, which closes its pipe ends, so a blocked write gets EPIPE and a
  // blocked read the end of the data.
  writer.join();
  reader.join();
  if (collected.aborted) return grundlage::fail("Bildverarbeitung unterbrochen.");
  if (collected.error) return grundlage::fail(grundlage::system_error_text(collected.error));
  if (o.interrupted)
    return grundlage::fail("Lokale Bildverarbeitung abgebrochen oder Zeitlimit überschritten.");
  if (!o.query_error.empty()) return grundlage::fail(o.query_error);
  if (!o.succeeded || collected.bytes.empty() || collected.bytes.size() > kMaxOutput)
    return grundlage::fail(kIncomplete);
  return std::move(collected.bytes);
}

}  // namespace

bool is_heif(std::span<const std::uint8_t> b) {
  if (b.size() < 16 || std::memcmp(b.data() + 4, "ftyp", 4) != 0) return false;
  const std::uint32_t s = be32(b, 0);
  // The major brand sits at 8, a version at 12, compatible brands from 16 on; a size of 24 holds
  // two of them. The limit of 4096 bounds the scan.
  if (s < 16 || s > std::min<std::size_t>(b.size(), 4096)) return false;
  if (heif_brand(b, 8)) return true;
  for (std::size_t at = 16; at + 4 <= s; at += 4)
    if (heif_brand(b, at)) return true;
  return false;
}

std::optional<std::uint16_t> exif_orientation(std::span<const std::uint8_t> t) {
  if (t.empty()) return 1;
  if (t.size() < 8) return std::nullopt;
  bool little;
  if (t[0] == 'I' && t[1] == 'I')
    little = true;
  else if (t[0] == 'M' && t[1] == 'M')
    little = false;
  else
    return std::nullopt;
  // 2A 00 after II and 00 2A after MM both read as 42. Neither reader checks bounds, so the tests
  // below must come before the reads they cover.
  auto u16 = [&](std::size_t at) -> std::uint16_t {
    return little ? static_cast<std::uint16_t>(t[at] | t[at + 1] << 8)
                  : static_cast<std::uint16_t>(t[at] << 8 | t[at + 1]);
  };
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return little ? (std::uint32_t{u16(at + 2)} << 16 | u16(at))
                  : (std::uint32_t{u16(at)} << 16 | u16(at + 2));
  };
  if (u16(2) != 42) return std::nullopt;
  const std::uint32_t ifd = u32(4);
  if (ifd > t.size() - 2) return std::nullopt;
  const std::uint16_t count = u16(ifd);
  if (std::size_t{count} * 12 > t.size() - ifd - 2) return std::nullopt;
  for (std::uint16_t k = 0; k < count; ++k) {
    // Entries of 12 bytes follow the 2-byte count: with the directory at 8, the first starts at 10
    // and its value lies at 18.
    const std::size_t e = ifd + 2 + std::size_t{k} * 12;
    if (u16(e) != 0x0112) continue;
    const std::uint16_t v = u16(e + 8);
    // A value out of range counts as upright, not as malformed.
    return v >= 1 && v <= 8 ? v : 1;
  }
  return 1;
}

// Walks the output and fetches each pixel from its source, so no position stays unfilled. rgb must
// hold width * height * 3 bytes.
Picture apply_orientation(Picture p, std::uint16_t o) {
  if (o <= 1 || o > 8) return p;
  const bool swap = o >= 5;
  const std::uint32_t W = p.width, H = p.height, w = swap ? H : W, h = swap ? W : H;
  Picture out{w, h, std::vector<std::uint8_t>(p.rgb.size())};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint32_t sx, sy;  // where the output pixel comes from
      switch (o) {
        case 2:
          sx = W - 1 - x, sy = y;
          break;
        case 3:
          sx = W - 1 - x, sy = H - 1 - y;
          break;
        case 4:
          sx = x, sy = H - 1 - y;
          break;
        case 5:
          sx = y, sy = x;
          break;
        // A quarter turn clockwise: a 4 x 3 source becomes 3 x 4, and the top left output pixel
        // comes from (0, 2), the bottom left.
        case 6:
          sx = y, sy = H - 1 - x;
          break;
        case 7:
          sx = W - 1 - y, sy = H - 1 - x;
          break;
        default:
          sx = W - 1 - y, sy = x;
          break;  // 8
      }
      std::memcpy(&out.rgb[(std::size_t{y} * w + x) * 3], &p.rgb[(std::size_t{sy} * W + sx) * 3], 3);
    }
  return out;
}

grundlage::Result<Picture> decode_media_with_ffmpeg(std::vector<std::uint8_t> bytes,
                                                    const grundlage::CancelFlag& cancel) {
  if (bytes.empty() || bytes.size() > kMaxInput)
    return grundlage::fail("Leere Bilddatei oder mehr als 64 MiB.");
  if (is_heif(bytes)) {
    // bytes is moved away here and must not be read again in this branch. The returned PNG passes
    // the same size checks as one from a file.
    auto png = run_heif_decoder(std::move(bytes), cancel);
    if (!png) return std::unexpected(png.error());
    return decode_as(Format::png, *png);
  }
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return decode_as(Format::png, bytes);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return decode_as(Format::jpeg, bytes);
  return grundlage::fail(kUnsupported);
}

}  // namespace ortval::bildserie::video
