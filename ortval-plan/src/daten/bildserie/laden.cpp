/*
 * Reads photos or one video into working frames, measures each frame and chains the usable ones
 * into links. load_series_images checks the inputs, decodes, fingerprints and analyses, and ends
 * by calling match_series_frames. That second step can be repeated with other excluded frames,
 * because it works from the stored analyses and not from the pixels. selection.frames and images
 * share one index, and the links refer to frames by it.
 */
#include "ortval-plan/src/daten/bildserie/laden.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Duzurazoruz/src/bildfolge/zuordnung/matching.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/bildserie/video/ausschnitt.hpp"

namespace ortval::bildserie {
namespace {

namespace bf = duzurazoruz::bildfolge;

// Inliers must suffice both in number and in share: 12 are enough for up to 66 candidates, while
// 100 candidates need 18. A NaN in coverage or motion fails its comparison and so the link.
bool link_limits_hold(const bf::Pair& p) {
  return p.inliers.size() >= 12 &&
         static_cast<double>(p.candidates) * 0.18 <= static_cast<double>(p.inliers.size()) &&
         p.coverage >= 0.08 && p.motion >= 1.6;
}

// One pass of the triangle filter along rows (horizontal) or columns; three channels. Each output sums its
// taps in source order; the loops run along memory, so both passes read the picture once per tap row.
std::vector<std::uint8_t> resample(const std::vector<std::uint8_t>& in, std::uint32_t w, std::uint32_t h,
                                   std::uint32_t out_len, bool horizontal) {
  const std::uint32_t src_len = horizontal ? w : h, lines = horizontal ? h : w;
  const double ratio = static_cast<double>(src_len) / out_len;
  // At least one source pixel to each side, so that enlarging still blends neighbours; when
  // reducing it grows with the ratio, so that no source pixel is skipped.
  const double support = std::max(1.0, ratio);
  struct Taps {
    std::int64_t lo{};
    std::vector<double> weights;
    double sum{};
  };
  std::vector<Taps> taps(out_len);
  for (std::uint32_t o = 0; o < out_len; ++o) {
    const double centre = (o + 0.5) * ratio;
    const auto first = static_cast<std::int64_t>(std::floor(centre - support));
    const auto last = static_cast<std::int64_t>(std::ceil(centre + support));
    // Taps beyond the edge are cut off, and dividing by the sum of those left keeps the border as
    // bright as the rest. For 1920 to 960, output 0 has its centre at 1.0 and takes pixels 0 to 3
    // with weights 0.75, 0.75, 0.25 and 0, sum 1.75.
    const std::int64_t lo = std::max<std::int64_t>(0, first), hi = std::min<std::int64_t>(src_len - 1, last);
    Taps& t = taps[o];
    t.lo = lo;
    t.weights.assign(static_cast<std::size_t>(hi - lo + 1), 0);
    for (std::int64_t s = lo; s <= hi; ++s) {
      const double d = std::abs((s + 0.5 - centre) / support);
      const double wgt = std::max(0.0, 1 - d);
      t.weights[static_cast<std::size_t>(s - lo)] = wgt;
      t.sum += wgt;
    }
    // Falls back to the nearest source pixel, so the later division by the sum is never by zero.
    if (t.sum <= 0) {
      t.weights.assign(t.weights.size(), 0);
      const std::int64_t nearest = std::clamp<std::int64_t>(static_cast<std::int64_t>(centre), lo, hi);
      t.weights[static_cast<std::size_t>(nearest - lo)] = 1, t.sum = 1;
    }
  }
  const auto pixel = [](double acc, double sum) {
    return static_cast<std::uint8_t>(std::clamp(std::round(acc / sum), 0.0, 255.0));
  };
  std::vector<std::uint8_t> out(std::size_t{out_len} * lines * 3);
  if (horizontal) {
    for (std::uint32_t line = 0; line < lines; ++line) {
      const std::uint8_t* row = in.data() + std::size_t{line} * w * 3;
      std::uint8_t* to = out.data() + std::size_t{line} * out_len * 3;
      for (std::uint32_t o = 0; o < out_len; ++o) {
        const Taps& t = taps[o];
        for (int c = 0; c < 3; ++c) {
          double acc = 0;
          for (std::size_t k = 0; k < t.weights.size(); ++k)
            acc += t.weights[k] * row[(static_cast<std::size_t>(t.lo) + k) * 3 + static_cast<std::size_t>(c)];
          to[std::size_t{o} * 3 + static_cast<std::size_t>(c)] = pixel(acc, t.sum);
        }
      }
    }
  } else {
    const std::size_t stride = std::size_t{w} * 3;
    std::vector<double> acc(stride);
    for (std::uint32_t o = 0; o < out_len; ++o) {
      const Taps& t = taps[o];
      std::fill(acc.begin(), acc.end(), 0.0);
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const double wgt = t.weights[k];
        const std::uint8_t* row = in.data() + (static_cast<std::size_t>(t.lo) + k) * stride;
        for (std::size_t j = 0; j < stride; ++j) acc[j] += wgt * row[j];
      }
      std::uint8_t* to = out.data() + std::size_t{o} * stride;
      for (std::size_t j = 0; j < stride; ++j) to[j] = pixel(acc[j], t.sum);
    }
  }
  return out;
}

// Covers the bytes alone, not width and height, so the analysis cache adds the size to its key.
std::string pixel_fingerprint(const video::Picture& p) {
  return grundlage::hashing::sha256_hex(
      std::string_view(reinterpret_cast<const char*>(p.rgb.data()), p.rgb.size()));
}

}  // namespace

std::vector<std::uint8_t> rgb_to_grey(std::span<const std::uint8_t> px, std::size_t channels) {
  std::vector<std::uint8_t> out(px.size() / channels);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint8_t* p = px.data() + i * channels;
    // The weights add up to 256, so white stays white: (255 · 256 + 128) >> 8 = 255. The 128
    // rounds to the nearest value.
    out[i] = static_cast<std::uint8_t>((77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8);
  }
  return out;
}

video::Picture fit_working_size(const video::Picture& p) {
  const std::uint32_t longer = std::max(p.width, p.height);
  if (longer <= 960) return p;
  const double f = 960.0 / longer;
  // 4000 × 3000 becomes 960 × 720; the lower bound of 1 keeps a very thin picture, such as 5000 ×
  // 1, from losing a side.
  const auto side = [&](std::uint32_t s) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::round(s * f)));
  };
  const std::uint32_t w = side(p.width), h = side(p.height);
  const std::vector<std::uint8_t> rows = resample(p.rgb, p.width, p.height, w, true);
  return video::Picture{w, h, resample(rows, w, p.height, h, false)};
}

grundlage::Result<LoadedSeries> load_series_images(const std::vector<video::MediaSource>& inputs,
                                                   std::uint32_t start, std::uint32_t fps, bool example,
                                                   const grundlage::CancelFlag& cancel) {
  if (inputs.empty() || inputs.size() > 60) return grundlage::fail("Bis zu 60 Fotos oder ein Video wählen.");
  const bool video_series = is_video_extension(inputs[0].extension) && inputs.size() == 1;
  bool any_video = false;
  for (const auto& s : inputs) any_video = any_video || is_video_extension(s.extension);
  // A single input must be a video, and several must contain none: one photo alone is refused, and
  // so is a video among photos.
  if (inputs.size() == 1 ? !video_series : any_video)
    return grundlage::fail("Eine Folge aus mindestens zwei Fotos oder genau ein Video wählen.");
  LoadedSeries out;
  Selection& sel = out.selection;
  std::map<std::pair<std::string, std::array<std::uint32_t, 2>>, std::shared_ptr<const bf::CornerSet>>
      analysed;
  const auto& allowed = video::kSeriesMediaExtensions;
  for (const video::MediaSource& input : inputs) {
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    if (std::find(std::begin(allowed), std::end(allowed), input.extension) == std::end(allowed))
      return grundlage::fail("Format der Aufnahme prüfen.");
    std::vector<video::Picture> frames;
    std::array<std::uint32_t, 2> original{};
    video::CheckedOriginal checked;
    if (video_series) {
      auto c = video::read_video_original(input, cancel, video::kVideoLimit);
      if (!c) return std::unexpected(c.error());
      checked = std::move(*c);
      auto section = video::extract_video_frames(input, start, fps, cancel);
      if (!section) return std::unexpected(section.error());
      frames = std::move(section->frames);
      original = section->size;
      sel.more = section->more;
    } else {
      auto r = video::read_media_original(input, cancel, video::kPhotoLimit);
      if (!r) return std::unexpected(r.error());
      checked = std::move(r->original);
      auto decoded = video::decode_media_with_ffmpeg(std::move(r->bytes), cancel);
      if (!decoded) return std::unexpected(decoded.error());
      original = {decoded->width, decoded->height};
      frames.push_back(fit_working_size(*decoded));
    }
    for (video::Picture& frame : frames) {
      if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
      auto grey = bf::make_grey_image(frame.width, frame.height, rgb_to_grey(frame.rgb, 3));
      if (!grey) return std::unexpected(grey.error());
      Observation o;
      o.file = checked.fingerprint;
      o.rgb_sha = pixel_fingerprint(frame);
      o.original = original;
      // sel.frames.size() is this frame's index, as it has not been pushed yet. Multiplying before
      // dividing keeps rounding from adding up: start 5 at 3 fps gives 5000, 5333, 5666 and 6000
      // ms.
      if (video_series) o.time_ms = std::uint64_t{start} * 1000 + sel.frames.size() * 1000 / fps;
      // operator[] creates a null entry for a new key, which is filled below; a repeated frame
      // finds the finished analysis and skips the corner detection.
      auto& analysis = analysed[{o.rgb_sha, {frame.width, frame.height}}];
      if (!analysis) {
        auto corners = bf::detect_corners(*grey, cancel);
        if (!corners) return std::unexpected(corners.error());
        analysis = std::make_shared<const bf::CornerSet>(std::move(*corners));
      }
      o.quality = {analysis->size,
                   analysis->focus,
                   analysis->contrast,
                   static_cast<std::uint32_t>(analysis->count),
                   analysis->coverage};
      sel.frames.push_back(std::move(o));
      // Pushed together with sel.frames to keep the indices equal. The picture is moved last,
      // after its pixels and size have been used.
      out.images.push_back({std::make_shared<const video::Picture>(std::move(frame)), analysis});
    }
    out.originals.push_back(std::move(checked));
  }
  sel.version = 1;
  if (video_series) sel.clip = Clip{start, fps};
  sel.example = example;
  if (example) {
    // Set before matching, which drops a lens that does not fit the kept frames.
    sel.lens = duzurazoruz::raumlage::Lens{{800, 540}, 700, 700, 400, 270, 0, 0, 0, 0};
    sel.profile = "Fassade · synthetische Kamera";
  }
  if (auto ok = match_series_frames(out, {}, cancel); !ok) return std::unexpected(ok.error());
  return out;
}

grundlage::Result<void> match_series_frames(LoadedSeries& series, const std::set<std::uint64_t>& excluded,
                                            const grundlage::CancelFlag& cancel) {
  Selection& s = series.selection;
  // Links and depth rest on the earlier choice of frames and are dropped first. A cancel or error
  // midway leaves reasons and links partly rewritten, so the earlier state survives just in a
  // copy.
  s.links.clear();
  s.depth.reset();
  if (cancel) cancel->start(s.frames.size());
  std::optional<std::uint64_t> previous;
  std::set<std::string> seen;
  for (std::uint64_t i = 0; i < s.frames.size(); ++i) {
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    if (cancel) cancel->advance(1);
    Observation& o = s.frames[i];
    const auto& q = o.quality;
    // The first reason found wins, with the user's exclusion ahead of the measured ones. The
    // negated comparisons below refuse NaN as well.
    if (excluded.contains(i)) {
      o.reason = Rejection::manual;
      continue;
    }
    if (!(q.contrast >= 8.0)) {
      o.reason = Rejection::contrast;
      continue;
    }
    if (!(q.focus >= 2.1)) {
      o.reason = Rejection::blur;
      continue;
    }
    if (q.features < 16 || !(q.coverage >= 0.08)) {
      o.reason = Rejection::few;
      continue;
    }
    // The set holds frames that passed the tests above, so a copy of a blurred frame is reported
    // as blurred, not as a duplicate. A frame later refused for its overlap stays in the set.
    if (!seen.insert(o.rgb_sha).second) {
      o.reason = Rejection::same;
      continue;
    }
    o.reason.reset();
    if (!previous) {
      previous = i;
      continue;
    }
    // Compared with the last accepted frame, not the direct neighbour: if frame 1 is blurred,
    // frame 2 is matched with frame 0.
    auto pair = bf::match_features(*series.images[*previous].analysis, *series.images[i].analysis, cancel);
    if (!pair) return std::unexpected(pair.error());
    if (!link_limits_hold(*pair)) {
      // Enough inliers with hardly any motion means the same view: 40 inliers with motion 0.9 give
      // same, 8 inliers give overlap. Either way previous stays, and the next frame is compared
      // with it again.
      o.reason = pair->inliers.size() >= 12 && pair->motion < 1.6 ? Rejection::same : Rejection::overlap;
      continue;
    }
    s.links.push_back(Link{*previous, i, std::move(*pair), {}});
    previous = i;
  }
  if (s.lens && !lens_fits_kept_frames(s)) s.lens.reset(), s.profile.reset();
  return {};
}

}  // namespace ortval::bildserie
