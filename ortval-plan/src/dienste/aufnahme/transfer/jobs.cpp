/*
 * Runs the work behind the capture dialog and folds each outcome into one CaptureJobResult. The
 * run_… functions are thin: they call an operation, wrap its value in the matching alternative and
 * pass an error on through failure_of. Only the preview has its own logic here:
 * build_original_preview reads an original from the depot, decodes it with the decoder handed in,
 * checks the result and scales it down. Arguments taken by value belong to the job, so they can be
 * moved into the result once the operation has finished with them.
 */
#include "ortval-plan/src/dienste/aufnahme/transfer/jobs.hpp"

#include <algorithm>
#include <cmath>

namespace ortval::aufnahme {
namespace {

using grundlage::fail;

// Call only with a failed result; the error becomes the variant's message alternative.
template <class T>
CaptureJobResult failure_of(const grundlage::Result<T>& r) {
  return r.error();
}

// Each output pixel is the mean of the source pixels its area covers.
plattform::bild::Image scaled_rgba(const DecodedImage& in, int width, int height) {
  plattform::bild::Image out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    // At least one source row is taken even where the division gives equal bounds, which keeps `n`
    // above zero.
    int y0 = int(std::int64_t(y) * in.height / height),
        y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * in.height / height));
    for (int x = 0; x < width; ++x) {
      int x0 = int(std::int64_t(x) * in.width / width),
          x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * in.width / width));
      std::uint64_t sum[3] = {};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += in.rgb[(std::size_t(sy) * in.width + sx) * 3 + c];
      std::uint64_t n = std::uint64_t(y1 - y0) * (x1 - x0);
      std::uint8_t* px = &out.rgba[(std::size_t(y) * width + x) * 4];
      // Adding n / 2 rounds to the nearest integer: a sum of 10 over 4 pixels gives 12 / 4 = 3,
      // where plain division would give 2.
      for (int c = 0; c < 3; ++c) px[c] = std::uint8_t((sum[c] + n / 2) / n);
      // The source has no alpha, so each pixel is made opaque.
      px[3] = 255;
    }
  }
  return out;
}

}  // namespace

std::pair<int, int> preview_size(int width, int height) {
  // Small images keep their size and are never enlarged.
  if (width <= 1200 && height <= 900) return {width, height};
  // The smaller factor makes both sides fit: 3000 × 4000 compares 0.4 with 0.225 and gives 675 ×
  // 900.
  double f = std::min(1200.0 / width, 900.0 / height);
  return {std::max(1, int(std::lround(width * f))), std::max(1, int(std::lround(height * f)))};
}

grundlage::Result<plattform::bild::Image> build_original_preview(const std::string& plan_path,
                                                                 const Capture& capture,
                                                                 const std::string& digest,
                                                                 const grundlage::CancelFlag& cancel,
                                                                 const MediaDecoder& decode) {
  const std::string& e = capture.ext;
  // The comparison is exact, so the extension must be in lower case. Type and size are checked
  // before anything is read.
  if (e != "jpeg" && e != "heic" && e != "jpg" && e != "png")
    return fail("Vorschau derzeit für JPEG, HEIC und PNG.");
  if (capture.bytes > 67108864)
    return fail("Die Einzelbildvorschau ist auf 64 MiB begrenzt. Das Original bleibt im Depot.");
  // Announces the amount of work before reading begins; the flag may be null.
  if (cancel) cancel->start(capture.bytes);
  std::string bytes;
  // Overwrites the encoded original on each way out, including a failed decode.
  WipeOnExit wipe{bytes};
  if (auto r = read_depot_original(plan_path, capture, digest, cancel, bytes); !r)
    return std::unexpected(r.error());
  if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
  // Calling an empty std::function would throw, so a missing decoder becomes an ordinary failure.
  if (!decode) return fail("Vorschau derzeit für JPEG, HEIC und PNG.");
  auto image = decode(bytes, cancel);
  if (!image) return std::unexpected(image.error());
  if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
  // scaled_rgba indexes the pixels without checks of its own, so the buffer must hold exactly
  // three bytes per pixel. The signs are tested first because a negative side would turn into a
  // huge size_t.
  if (image->width <= 0 || image->height <= 0 ||
      image->rgb.size() != std::size_t(image->width) * std::size_t(image->height) * 3)
    return fail("Vorschau derzeit für JPEG, HEIC und PNG.");
  auto [w, h] = preview_size(image->width, image->height);
  return scaled_rgba(*image, w, h);
}

CaptureJobResult run_capture_open_job(std::string path, std::string password,
                                      const grundlage::CancelFlag& cancel) {
  auto r = open_encrypted_capture(path, std::move(password), cancel);
  return r ? CaptureJobResult(std::make_unique<OpenedCapture>(std::move(*r))) : failure_of(r);
}

CaptureJobResult run_capture_transfer_job(std::unique_ptr<OpenedCapture> opened, std::string plan_path,
                                          const grundlage::CancelFlag& cancel) {
  // `opened` must not be null. Its content is consumed even when the transfer fails, so another
  // attempt needs the file opened again.
  auto r = decrypt_capture_originals(std::move(*opened), plan_path, cancel);
  opened.reset();
  return r ? CaptureJobResult(std::make_unique<TransferResult>(std::move(*r))) : failure_of(r);
}

CaptureJobResult run_depot_check_job(std::string plan_path, Media projects,
                                     const grundlage::CancelFlag& cancel) {
  auto r = verify_depot_originals(plan_path, projects, cancel);
  // Plan path and projects are moved only now, since the check above still used them by reference.
  return r ? CaptureJobResult(EvidenceCheckReport{std::move(*r), std::move(plan_path), std::move(projects)})
           : failure_of(r);
}

CaptureJobResult run_capture_preview_job(std::string plan_path, Capture capture, std::string digest,
                                         MediaDecoder decode, const grundlage::CancelFlag& cancel) {
  auto r = build_original_preview(plan_path, capture, digest, cancel, decode);
  // The digest goes along so that the receiver can tell which original the image belongs to.
  return r ? CaptureJobResult(PreviewResult{std::move(digest), std::move(*r)}) : failure_of(r);
}

CaptureJobResult run_original_export_job(std::string plan_path, Capture capture, std::string digest,
                                         std::string target, const grundlage::CancelFlag& cancel) {
  auto r = export_original_copy(plan_path, capture, digest, target, cancel);
  // Success has no data to hand over, so the empty ExportDone serves as the mark for it.
  return r ? CaptureJobResult(ExportDone{}) : failure_of(r);
}

}  // namespace ortval::aufnahme
