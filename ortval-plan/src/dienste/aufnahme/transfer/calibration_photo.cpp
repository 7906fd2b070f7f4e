/*
 * Turns the bytes of a photo into a SHA-256 digest, a grey image and a colour image, then searches
 * the grey one for marks that may form a grid. load_capture_photo reads an original from the depot
 * and hands it to decode_calibration_photo, which can also be called with bytes directly. Both
 * images are averaged straight from the full decoded picture, so neither inherits the other's
 * rounding. The stop flag is looked at between the larger steps, and marks that cannot be ordered
 * give a result with a hint, not an error.
 */
#include "ortval-plan/src/dienste/aufnahme/transfer/calibration_photo.hpp"

#include <algorithm>
#include <cmath>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/bildserie/video/foto.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"

namespace ortval::aufnahme {
namespace {

using grundlage::fail;
using grundlage::Result;

// A null flag counts as not stopped, so callers may pass none.
bool stopped(const grundlage::CancelFlag& stop) {
  return stop && stop->cancelled.load(std::memory_order_acquire);
}

// Area average of the source pixels each target pixel covers; `channels` samples per pixel.
std::vector<std::uint8_t> resample(const std::vector<std::uint8_t>& src, int w, int h, int channels, int tw,
                                   int th, bool grey_out) {
  // `src` must hold w × h × channels samples. Grey output needs exactly three channels, as it
  // weighs all three sums, and colour output at most three.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(tw) * th * (grey_out ? 1 : channels));
  for (int y = 0; y < th; ++y) {
    const int y0 = static_cast<int>(static_cast<std::int64_t>(y) * h / th);
    // Neighbouring targets share their bound, so no source row is skipped: 5 rows onto 2 give rows
    // 0–1 and 2–4. The max keeps at least one row, without which n could be zero.
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * h / th));
    for (int x = 0; x < tw; ++x) {
      const int x0 = static_cast<int>(static_cast<std::int64_t>(x) * w / tw);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(x + 1) * w / tw));
      double sum[3] = {0, 0, 0};
      for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx)
          for (int c = 0; c < channels; ++c)
            sum[c] += src[(static_cast<std::size_t>(yy) * w + xx) * channels + c];
      const double n = static_cast<double>(x1 - x0) * (y1 - y0);
      const std::size_t at = static_cast<std::size_t>(y) * tw + x;
      // The weights add up to 1, so grey stays within 0 to 255: means of 200, 100 and 50 give
      // 124.2, stored as 124.
      if (grey_out)
        out[at] =
            static_cast<std::uint8_t>(std::lround((0.299 * sum[0] + 0.587 * sum[1] + 0.114 * sum[2]) / n));
      else
        for (int c = 0; c < channels; ++c)
          out[at * channels + c] = static_cast<std::uint8_t>(std::lround(sum[c] / n));
    }
  }
  return out;
}

}  // namespace

std::pair<int, int> fitted_size(int width, int height, int max_w, int max_h) {
  // The 1.0 forbids enlarging. Both source sides must be above zero because they divide. 4000 ×
  // 3000 within 1140 × 840 takes the smaller factor 0.28 and gives 1120 × 840.
  const double s = std::min({1.0, static_cast<double>(max_w) / width, static_cast<double>(max_h) / height});
  // A very flat picture would otherwise round to nothing: 10000 × 2 at factor 0.114 has a height
  // of 0.228, raised to 1.
  return {std::max(1, static_cast<int>(std::lround(width * s))),
          std::max(1, static_cast<int>(std::lround(height * s)))};
}

Result<CalibrationPhotoAnalysis> decode_calibration_photo(const std::string& bytes,
                                                          const grundlage::CancelFlag& stop) {
  CalibrationPhotoAnalysis out;
  out.digest = grundlage::hashing::sha256_hex(bytes);
  auto picture =
      bildserie::video::decode_media_with_ffmpeg(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), stop);
  if (!picture) return std::unexpected(picture.error());
  // Neither resampling pass looks at the flag, so a stop during decoding has to be caught before
  // them.
  if (stopped(stop)) return fail("Vorgang abgebrochen.");
  const int w = static_cast<int>(picture->width), h = static_cast<int>(picture->height);
  out.width = picture->width;
  out.height = picture->height;
  const auto [gw, gh] = fitted_size(w, h, working_image_side, working_image_side);
  out.working = {gw, gh, resample(picture->rgb, w, h, 3, gw, gh, true)};
  const auto [dw, dh] = fitted_size(w, h, display_width, display_height);
  out.display =
      std::make_shared<const RgbImage>(RgbImage{dw, dh, resample(picture->rgb, w, h, 3, dw, dh, false)});
  auto marks = kamera::detect_field_marks(out.working.grey, gw, gh, {out.width, out.height});
  if (!marks) return std::unexpected(marks.error());
  out.marks = std::move(*marks);
  kamera::Photo photo{"Messfeld", out.digest, {out.width, out.height}, {}};
  // On success the ordered centres are taken out of `photo`; on failure the marks found so far
  // still reach the caller, with the reason in `hint`.
  if (auto ordered = kamera::assign_field_grid(photo, out.marks))
    out.grid = std::move(photo.centers);
  else
    out.hint = ordered.error().text;
  return out;
}

Result<CalibrationPhotoAnalysis> load_capture_photo(const std::string& plan_path, const Capture& capture,
                                                    const std::string& digest,
                                                    const grundlage::CancelFlag& stop) {
  // Checked before reading, so an oversized original is never loaded into memory; exactly 64 MiB
  // still passes.
  if (capture.bytes > max_calibration_photo_bytes) return fail("Foto über 64 MiB.");
  std::string bytes;
  // A read that failed while the flag was set is reported as a stop, not as a read error.
  if (auto read = read_depot_original(plan_path, capture, digest, stop, bytes); !read)
    return stopped(stop) ? fail("Abgebrochen.") : std::unexpected(read.error());
  // A stop during the last piece ends the read too, before the photo is decoded.
  if (stopped(stop)) return fail("Abgebrochen.");
  return decode_calibration_photo(bytes, stop);
}

}  // namespace ortval::aufnahme
