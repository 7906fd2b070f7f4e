/*
 * Loads a photo, cuts and scales a section of it, reads edge and brightness hints from that
 * section and ties a decision about a wall opening to it. load_photo_file hands the bytes to
 * prepare_review_photo; cut_image_crop then makes a crop whose proof holds the digests of source,
 * PNG and pixels. A later check cuts the same bounds again and compares, so scaling has to give
 * the same bytes for the same input. adopt_gap_decision changes a gap only after draft, proof and
 * finished decision have passed their checks.
 */
#include "ortval-plan/src/daten/laserscan/modell/bild/bild.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string_view>

#include "Grundlage/hashing/sha256.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/bildserie/video/foto.hpp"

namespace ortval::laserscan::modell {
namespace {

std::string digest(const std::vector<std::uint8_t>& bytes) {
  return grundlage::hashing::sha256_hex(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// One output sample's source weights along one axis: a triangle over `support` source pixels each side.
struct Taps {
  // first[i] is the source pixel that weights[i][0] applies to; the further weights belong to the
  // pixels after it.
  std::vector<std::uint32_t> first;
  std::vector<std::vector<double>> weights;
};

// When shrinking, the triangle widens with the scale so that no source pixel is skipped; when
// enlarging it reaches one pixel to each side, which is linear interpolation. From 4 to 2 pixels,
// output 0 has centre 1 and support 2: source pixels 0, 1 and 2 weigh 0.75, 0.75 and 0.25 before
// the division by their sum, 1.75.
Taps taps(std::uint32_t from, std::uint32_t to) {
  Taps t;
  const double scale = static_cast<double>(from) / to;
  const double support = std::max(scale, 1.0);
  for (std::uint32_t i = 0; i < to; ++i) {
    const double centre = (i + 0.5) * scale;
    const auto lo = static_cast<std::int64_t>(std::floor(centre - support));
    const auto hi = static_cast<std::int64_t>(std::ceil(centre + support));
    const std::uint32_t a = static_cast<std::uint32_t>(std::max<std::int64_t>(lo, 0));
    const std::uint32_t b = static_cast<std::uint32_t>(std::min<std::int64_t>(hi, from));
    std::vector<double> w;
    double sum = 0;
    for (std::uint32_t s = a; s < b; ++s) {
      double x = std::abs((s + 0.5 - centre) / support);
      double v = x < 1 ? 1 - x : 0;
      w.push_back(v);
      sum += v;
    }
    if (sum <= 0) {  // a source pixel always lies under the centre; kept for safety of the division
      w.assign(b - a, 1.0);
      sum = b - a;
    }
    // The triangle is cut off at the image border; dividing by the remaining sum keeps an even
    // colour unchanged there.
    for (double& v : w) v /= sum;
    t.first.push_back(a);
    t.weights.push_back(std::move(w));
  }
  return t;
}

std::uint8_t clamp_byte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The integer weights add up to 256 and 128 rounds before the shift, so white gives exactly 255
// and the result fits the byte.
std::uint8_t luminance(const RgbImage& im, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &im.rgb[(std::size_t{y} * im.width + x) * 3];
  return static_cast<std::uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
}

// Candidates along one axis: position and number of lines across in which the brightness jumps.
std::vector<LineHint> edges_along(const std::vector<std::uint8_t>& lum, std::uint32_t w, std::uint32_t h,
                                  bool vertical) {
  // For vertical edges positions run over x (length w) and lines over y (h); horizontal the other way.
  const std::uint32_t length = vertical ? w : h, lines = vertical ? h : w;
  auto at = [&](std::uint32_t pos, std::uint32_t line) {
    return vertical ? lum[std::size_t{line} * w + pos] : lum[std::size_t{pos} * w + line];
  };
  // Brightness is compared d pixels to either side of a position, so a slightly blurred edge still
  // shows as a jump. d grows with the length: below 520 pixels it is 1, at 1000 it is 3, and 5 is
  // the most.
  const std::uint32_t d = std::clamp<std::uint32_t>(length / 260, 1, 5);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates;  // (count, position)
  for (std::uint32_t pos = d; pos + d < length; ++pos) {
    std::uint32_t count = 0;
    for (std::uint32_t line = 0; line < lines; ++line)
      if (std::abs(int{at(pos - d, line)} - int{at(pos + d, line)}) > 37) ++count;
    // At least 36 percent of the lines must jump: 185 of 512 are enough, 184 are not.
    if (std::uint64_t{count} * 100 >= std::uint64_t{lines} * 36) candidates.emplace_back(count, pos);
  }
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  // One edge can make several neighbouring positions qualify. Candidates come strongest first, and
  // one closer than 4 percent of the length to a position already taken is dropped: at 1000 pixels
  // a gap of 39 is too near, 40 is kept.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;
  for (const auto& c : candidates) {
    if (taken.size() == 8) break;
    bool near = std::any_of(taken.begin(), taken.end(), [&](const auto& t) {
      const std::uint32_t gap = t.second > c.second ? t.second - c.second : c.second - t.second;
      return std::uint64_t{gap} * 100 < std::uint64_t{length} * 4;
    });
    if (!near) taken.push_back(c);
  }
  std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<LineHint> out;
  // Positions become thousandths of the length and counts become percent of the lines, both
  // rounded: position 250 of 768 gives 326, and 200 of 512 lines give 39.
  for (const auto& [count, pos] : taken)
    out.push_back({static_cast<std::uint16_t>((std::uint64_t{pos} * 1000 + length / 2) / length),
                   static_cast<std::uint8_t>((std::uint64_t{count} * 100 + lines / 2) / lines)});
  return out;
}

}  // namespace

// An equal size returns an unchanged copy. Otherwise each axis is filtered on its own, and values
// are rounded to bytes only after the second pass.
RgbImage resample_bilinear(const RgbImage& im, std::uint32_t width, std::uint32_t height) {
  if (width == im.width && height == im.height) return im;
  const Taps tx = taps(im.width, width), ty = taps(im.height, height);
  // Rows first into a floating buffer, then columns: the order is fixed, so the bytes are too.
  std::vector<double> rows(std::size_t{width} * im.height * 3);
  for (std::uint32_t y = 0; y < im.height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        double v = 0;
        for (std::size_t k = 0; k < tx.weights[x].size(); ++k)
          v += tx.weights[x][k] * im.rgb[(std::size_t{y} * im.width + tx.first[x] + k) * 3 + c];
        rows[(std::size_t{y} * width + x) * 3 + c] = v;
      }
  RgbImage out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3)};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        double v = 0;
        for (std::size_t k = 0; k < ty.weights[y].size(); ++k)
          v += ty.weights[y][k] * rows[((ty.first[y] + k) * width + x) * 3 + c];
        out.rgb[(std::size_t{y} * width + x) * 3 + c] = clamp_byte(v);
      }
  return out;
}

grundlage::Result<LoadedPhoto> load_photo_file(const std::string& path, const grundlage::CancelFlag& flag) {
  using Reason = plattform::ReadFailure::Reason;
  // The photo the user picked may be a link; a named pipe or a device is refused without waiting.
  auto read = plattform::read_regular_file(path, photo_read_limit, plattform::LastLink::followed);
  if (!read) {
    switch (read.error().reason) {
      case Reason::too_large:
      case Reason::grew:
        return grundlage::fail("Leere Bilddatei oder mehr als 64 MiB.");
      case Reason::not_regular:
        return grundlage::fail("Bild nicht lesbar.");
      case Reason::system:
        break;
    }
    // A file that opened and then failed to read is a fault of the medium, not of the name.
    if (read.error().error == EIO) return grundlage::fail("Aufnahme konnte nicht gelesen werden.");
    return grundlage::fail("Bild nicht lesbar.");
  }
  std::vector<std::uint8_t> bytes(read->begin(), read->end());
  // Frees the text buffer now; otherwise the file would be held twice during decoding.
  std::string().swap(*read);
  if (flag && flag->cancelled.load()) return grundlage::fail("Gestoppt.");
  return prepare_review_photo(std::move(bytes), flag);
}

grundlage::Result<LoadedPhoto> prepare_review_photo(std::vector<std::uint8_t> bytes,
                                                    const grundlage::CancelFlag& flag) {
  LoadedPhoto photo;
  // Taken before the bytes are moved into the decoder. It identifies the file and not its pixels,
  // so the same picture stored with other bytes counts as another source.
  photo.source = digest(bytes);
  auto decoded = bildserie::video::decode_media_with_ffmpeg(std::move(bytes), flag);
  if (!decoded) return std::unexpected(decoded.error());
  if (flag && flag->cancelled.load()) return grundlage::fail("Gestoppt.");
  photo.image = RgbImage{decoded->width, decoded->height, std::move(decoded->rgb)};
  const auto [w, h] = fitted_size(photo.image.width, photo.image.height, preview_limit);
  photo.preview = resample_bilinear(photo.image, w, h);
  photo.sample = false;
  return photo;
}

grundlage::Result<std::vector<std::uint8_t>> encode_crop_png(const RgbImage& image) {
  plattform::bild::Image rgba{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  rgba.rgba.reserve(std::size_t{image.width} * image.height * 4);
  // Each pixel gets an opaque alpha value; the loop condition leaves out an incomplete pixel at
  // the end of the buffer.
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    rgba.rgba.insert(rgba.rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255});
  }
  auto png = plattform::bild::encode_png(rgba);
  if (!png) return grundlage::fail("Der Ausschnitt ließ sich nicht als PNG speichern.");
  return std::move(*png);
}

// Cuts from the full image, not the preview. The proof keeps the requested bounds, so the same cut
// can be repeated from it later.
grundlage::Result<ImageCrop> cut_image_crop(const LoadedPhoto& photo,
                                            const std::array<std::uint32_t, 4>& rect) {
  const RgbImage& im = photo.image;
  if (auto ok = check_crop_bounds(rect, im.width, im.height); !ok) return std::unexpected(ok.error());
  const std::uint32_t x = std::min(rect[0], im.width), y = std::min(rect[1], im.height);
  const std::uint32_t w = std::min(rect[2], im.width - x), h = std::min(rect[3], im.height - y);
  RgbImage region{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 3)};
  for (std::uint32_t row = 0; row < h; ++row)
    std::copy_n(&im.rgb[((std::size_t{y} + row) * im.width + x) * 3],
                std::size_t{w} * 3,
                &region.rgb[std::size_t{row} * w * 3]);
  const auto [sw, sh] = fitted_size(w, h, crop_limit);
  RgbImage scaled = resample_bilinear(region, sw, sh);
  // The limit applies to the scaled size, the one the proof records as transmitted.
  if (std::min(sw, sh) < 32) return grundlage::fail("Der Ausschnitt ist zu schmal.");
  auto png = encode_crop_png(scaled);
  if (!png) return std::unexpected(png.error());
  ImageCrop crop;
  crop.proof.source = photo.source;
  crop.proof.bounds = rect;
  crop.proof.original = {im.width, im.height};
  crop.proof.transmitted = {sw, sh};
  crop.proof.clip = digest(*png);
  crop.proof.rgb = digest(scaled.rgb);
  crop.proof.sample = photo.sample;
  crop.edges = extract_edge_hints(scaled);
  // The PNG and the scaled pixels are moved only here, after the digests and edge hints have read
  // them.
  crop.png = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
  crop.image = std::move(scaled);
  return crop;
}

// Compares the file digest first, then the pixels and size of a fresh cut. The PNG digest is not
// compared, so equal pixels that were encoded differently still pass.
grundlage::Result<ImageCrop> verify_original_against_proof(const ImageProof& proof,
                                                           const LoadedPhoto& photo) {
  if (photo.source != proof.source)
    return grundlage::fail("Andere Aufnahme. Die Prüfsumme des Originals weicht ab.");
  auto crop = cut_image_crop(photo, proof.bounds);
  if (!crop) return std::unexpected(crop.error());
  if (crop->proof.rgb != proof.rgb || crop->proof.transmitted != proof.transmitted)
    return grundlage::fail("Die Bildpixel im Ausschnitt weichen ab.");
  return crop;
}

grundlage::Result<void> check_original_for_proof(const ImageProof& proof, const LoadedPhoto& photo) {
  if (auto crop = verify_original_against_proof(proof, photo); !crop) return std::unexpected(crop.error());
  return {};
}

Edges extract_edge_hints(const RgbImage& im) {
  Edges e;
  const std::uint32_t w = im.width, h = im.height;
  // A buffer shorter than its stated size gives no hints rather than a read beyond it.
  if (w == 0 || h == 0 || im.rgb.size() / 3 / w < h) return e;
  // One pass over the pixels gives the luminance plane, the middle and the rim.
  std::vector<std::uint8_t> lum(std::size_t{w} * h);
  std::uint64_t mid_sum = 0, mid_n = 0, rim_sum = 0, rim_n = 0;
  // The rim is a twelfth of the side along each border and the middle is the central half; pixels
  // in between count for neither. At 240 by 120 the rim is 20 pixels wide at the sides and 10 at
  // top and bottom, and the middle spans x 60 to 179 and y 30 to 89.
  const std::uint32_t bw = w / 12, bh = h / 12;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t l = luminance(im, x, y);
      lum[std::size_t{y} * w + x] = l;
      if (x >= w / 4 && x < 3 * w / 4 && y >= h / 4 && y < 3 * h / 4)
        mid_sum += l, ++mid_n;
      else if (x < bw || x >= w - bw || y < bh || y >= h - bh)
        rim_sum += l, ++rim_n;
    }
  // Rounded means; 0 also stands for an area without pixels, such as the rim of an image under 12
  // pixels on both sides.
  e.middle = static_cast<std::uint8_t>(mid_n ? (mid_sum + mid_n / 2) / mid_n : 0);
  e.rim = static_cast<std::uint8_t>(rim_n ? (rim_sum + rim_n / 2) / rim_n : 0);
  e.vertical = edges_along(lum, w, h, true);
  e.horizontal = edges_along(lum, w, h, false);
  return e;
}

std::string edge_summary_text(const Edges& e) {
  return std::to_string(e.vertical.size()) + " senkrechte und " + std::to_string(e.horizontal.size()) +
         " waagrechte Kanten. Helligkeit innen " + std::to_string(e.middle) + " / außen " +
         std::to_string(e.rim) + ".";
}

// Hint positions are thousandths. fenster needs outer edges on all four sides, a central vertical
// edge over at least 46 percent of the lines, and a sill above 100 mm. Verticals at 50, 500 (60
// percent) and 950 with horizontals at 60 and 940 give fenster at a sill of 900 mm but offen at
// 100 mm.
Reply classify_gap_by_edges(const Edges& e, std::int64_t sill_mm) {
  auto any = [](const std::vector<LineHint>& list, auto&& pred) {
    return std::any_of(list.begin(), list.end(), pred);
  };
  const bool pattern =
      any(e.vertical, [](const LineHint& l) { return l.at <= 339; }) &&
      any(e.vertical, [](const LineHint& l) { return l.at >= 661; }) &&
      any(e.horizontal, [](const LineHint& l) { return l.at <= 339; }) &&
      any(e.horizontal, [](const LineHint& l) { return l.at >= 661; }) &&
      any(e.vertical, [](const LineHint& l) { return l.at >= 380 && l.at <= 620 && l.coverage >= 46; });
  Reply r;
  r.pruefen = "Öffnung, Verdeckung und Lage am Original vor Ort prüfen.";
  if (pattern && sill_mm > 100) {
    r.klasse = GapClass::fenster;
    r.hinweis =
        "Seitliche und waagrechte Randkanten mit mittigem Steg. Brüstung " + std::to_string(sill_mm) + " mm.";
  } else {
    r.klasse = GapClass::offen;
    r.hinweis = edge_summary_text(e);
  }
  return r;
}

// Relies on the order of the variant's alternatives; reordering them changes which label a method
// gets.
std::string review_method_label(const ReviewMethod& m) {
  switch (m.index()) {
    case 0:
      return "Kantenprüfung · lokal";
    case 1:
      return "Lokale KI · " + std::get<1>(m);
    case 2:
      return "ChatGPT · " + std::get<2>(m);
    default:
      return "Simulierte Antwort · offline";
  }
}

grundlage::Result<ImageCrop> run_original_check(const ImageProof& proof,
                                                const std::optional<std::string>& path,
                                                const grundlage::CancelFlag& flag) {
  if (!path) return grundlage::fail("Kein Original gewählt.");
  auto photo = load_photo_file(*path, flag);
  if (!photo) return std::unexpected(photo.error());
  if (flag && flag->cancelled.load()) return grundlage::fail("Prüfung beendet.");
  return verify_original_against_proof(proof, *photo);
}

// In mm, index 1 is the width, 2 the sill and 3 the height; adopt_gap_decision fills its result in
// the same order.
std::string gap_measure_text(const Target& d) {
  return "Breite " + std::to_string(d.mm[1]) + " mm, Höhe " + std::to_string(d.mm[3]) + " mm, Brüstung " +
         std::to_string(d.mm[2]) + " mm";
}

std::string gap_question_text(const Target& d) {
  return "Öffnung in der Wand prüfen. " + gap_measure_text(d) +
         ". Welche Einordnung ist mit dem Bild vereinbar?";
}

namespace {
// Place, reference, class and measures as the draft froze them; `restore` belongs to the review.
bool draft_matches(const Target& draft, const Cut& gap) {
  // A fresh draft of the current gap is the yardstick, so a change of class or measures since the
  // draft shows up here.
  const Target now = draft_from_gap(draft.place, gap);
  return now.raw == draft.raw && now.prior == draft.prior && now.mm == draft.mm && now.exact == draft.exact;
}
}  // namespace

// Each index is tested before the next level is read, so a place that no longer exists is refused.
// The returned pointer leads into rooms and holds only while those vectors keep their elements in
// place.
grundlage::Result<Cut*> find_gap_for_draft(const Target& draft, std::vector<Choice>& rooms) {
  const auto [area, wall, gap] = draft.place;
  if (area < rooms.size() && wall < rooms[area].walls.size() && gap < rooms[area].walls[wall].cuts.size()) {
    Cut& cut = rooms[area].walls[wall].cuts[gap];
    if (draft_matches(draft, cut)) return &cut;
  }
  return grundlage::fail("Andere Lücke oder Maße. Den Ausschnitt neu zuordnen.");
}

// Works on copies of sill and height and writes to the gap after the last check, so a refusal
// leaves the gap as it was.
grundlage::Result<void> adopt_gap_decision(const Proposal& p, Cut& gap, const ImageCrop& crop,
                                           GapLabel chosen) {
  if (!draft_matches(p.target, gap) || !(p.proof == crop.proof))
    return grundlage::fail("Ausschnitt oder Lücke geändert. Erneut prüfen.");
  double sill = gap.sill, height = gap.height;
  if (chosen != gap.label) {
    // A window without a sill takes sill and height back from the draft, converted from
    // millimetres to metres: 900 and 1200 become 0.9 and 1.2. A door reaches down to the floor
    // while its upper edge stays: sill 0.9 and height 1.2 become 0 and 2.1. Otherwise both values
    // are kept.
    if (chosen == GapLabel::window && sill == 0 && p.target.restore) {
      sill = static_cast<double>((*p.target.restore)[0]) * 0.001;
      height = static_cast<double>((*p.target.restore)[1]) * 0.001;
    } else if (chosen == GapLabel::door) {
      height += sill;
      sill = 0;
    }
  }
  // Holds the draft's target and, beside it, the measures after adoption, in which sill and height
  // are computed anew.
  Decision d{1,
             p.target,
             p.method,
             p.proof,
             crop.edges,
             p.answer,
             chosen,
             {p.target.mm[0], p.target.mm[1], gap_mm(sill), gap_mm(height)}};
  if (!is_consistent_decision(d)) return grundlage::fail("Die Bildprüfung ist unvollständig.");
  gap.picture = std::move(d);
  gap.sill = sill;
  gap.height = height;
  gap.label = chosen;
  return {};
}

}  // namespace ortval::laserscan::modell
