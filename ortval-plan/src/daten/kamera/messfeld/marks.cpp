/*
 * Draws the printable test sheet and turns a grey photo of it into 48 mark centres in grid order.
 * detect_field_marks splits dark from light, fills connected blobs and returns those shaped like
 * marks, already scaled to full-size pixels. assign_field_grid takes that list, guesses which 48
 * blobs and which four corners belong to the field, and lets match_grid_to_corners test each
 * guess. The functions share no state, and the only argument written to is the photo's centres.
 */
#include "ortval-plan/src/daten/kamera/messfeld/marks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Grundlage/json/writer.hpp"
#include "Grundlage/svg/document.hpp"
#include "ortval-plan/src/daten/kamera/ausgleich/calibration.hpp"

namespace ortval::kamera {
namespace {

using grundlage::fail;
using grundlage::Result;
using Point = std::array<double, 2>;

constexpr const char* kCornerOrder = "Ecken des Messfelds der Reihe nach wählen.";

// Drops a trailing ".0", so 61.0 is written as "61" while 42.5 stays as it is.
std::string shortest(double v) {
  char buf[grundlage::json::float_size];
  std::string out(buf, grundlage::json::format_f64(buf, v));
  if (out.ends_with(".0")) out.resize(out.size() - 2);
  return out;
}

// Picks the grey level that best separates two classes by maximising the between-class variance; a
// pixel equal to the result counts as dark.
int otsu_threshold(std::span<const std::uint8_t> grey) {
  std::array<std::uint64_t, 256> histogram{};
  for (std::uint8_t g : grey) ++histogram[g];
  const double N = static_cast<double>(grey.size());
  double G = 0;
  for (int g = 0; g < 256; ++g) G += static_cast<double>(g) * static_cast<double>(histogram[g]);
  double omega = 0, mu = 0, best = -1;
  int threshold = -1;
  for (int t = 0; t <= 245; ++t) {
    omega += static_cast<double>(histogram[t]);
    mu += static_cast<double>(t) * static_cast<double>(histogram[t]);
    // With one class still empty the quotient below would divide by zero.
    if (omega == 0 || omega >= N) continue;
    // This is the variance times N², a constant factor that leaves the position of the maximum
    // unchanged.
    const double sigma = (mu * N - G * omega) * (mu * N - G * omega) / ((N - omega) * omega);
    // A strict comparison keeps the lowest of equal maxima: an image of only 0 and 255 gives 0,
    // which the clamp lifts to 36.
    if (sigma > best) {
      best = sigma;
      threshold = t;
    }
  }
  // Reached when no level splits the image, for example when all pixels have the same grey.
  if (threshold < 0) threshold = 95;
  return std::clamp(threshold, 36, 193);
}

double distance(const Point& a, const Point& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

}  // namespace

std::string test_field_svg() {
  std::string out =
      "\n<title>Optisches Messfeld · 8 × 6 Marken · Raster 25 mm · A4 quer</title>\n"
      "<rect width=\"297\" height=\"210\" fill=\"white\"/>\n"
      "<g fill=\"black\">\n";
  // The grid is centred on the sheet: x runs from 61 to 236 of 297 mm, y from 42.5 to 167.5 of 210
  // mm.
  for (int i = 0; i < grid_marks; ++i)
    out += "<circle cx=\"" + shortest(61 + 25.0 * (i % grid_columns)) + "\" cy=\"" +
           shortest(42.5 + 25.0 * (i / grid_columns)) + "\" r=\"4\"/>\n";
  out += "</g>\n";
  return grundlage::svg::document(
      "width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\"", out, {.final_newline = true});
}

Result<std::vector<MarkCandidate>> detect_field_marks(std::span<const std::uint8_t> grey, int w, int h,
                                                      std::array<std::uint32_t, 2> full_size) {
  // The pixel limit also keeps w * h and every index below within int.
  if (w < 64 || h < 64 || static_cast<std::int64_t>(w) * h > 6'000'000 ||
      grey.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    return fail("Die Bildgröße für die Punktsuche prüfen.");
  const int threshold = otsu_threshold(grey);
  const int longest = std::max(w, h) / 6;
  std::vector<std::uint8_t> seen(grey.size(), 0);
  std::vector<int> stack;
  std::vector<MarkCandidate> out;
  const double sx = static_cast<double>(full_size[0]) / w, sy = static_cast<double>(full_size[1]) / h;
  for (int start = 0; start < w * h; ++start) {
    if (seen[start] || grey[start] > threshold) continue;
    // Flood fill of one dark component, 4-neighbourhood.
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    double area = 0, sum_x = 0, sum_y = 0;
    stack.assign(1, start);
    seen[start] = 1;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      const int x = p % w, y = p / w;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      area += 1, sum_x += x + 0.5, sum_y += y + 0.5;
      const int next[4] = {
          x > 0 ? p - 1 : -1, y > 0 ? p - w : -1, x + 1 < w ? p + 1 : -1, y + 1 < h ? p + w : -1};
      for (int q : next)
        if (q >= 0 && !seen[q] && grey[q] <= threshold) {
          // Marked when pushed, not when popped, so a pixel enters the stack once. The explicit
          // stack also copes with a dark area of millions of pixels, where recursion would run too
          // deep.
          seen[q] = 1;
          stack.push_back(q);
        }
    }
    const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    const double ratio = static_cast<double>(bw) / bh, fill = area / (static_cast<double>(bw) * bh);
    const double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0;
    // A full disc fills about π/4 = 0.79 of its box, a solid rectangle 1.0, so the fill range
    // drops the latter. Blobs touching the image edge may be cut off, which would shift their
    // centre. The ratio range leaves room for marks seen at a slant.
    if (area < 12 || bw < 4 || bh < 4 || std::max(bw, bh) > longest || x0 == 0 || y0 == 0 || x1 == w - 1 ||
        y1 == h - 1 || ratio < 0.42 || ratio > 2.35 || fill < 0.46 || fill > 0.96 ||
        std::abs(sum_x / area - cx) > 0.15 * bw || std::abs(sum_y / area - cy) > 0.15 * bh)
      continue;
    // Sub-pixel centre weighted by the darkness against the window's corners.
    const int wx0 = std::max(0, x0 - 2), wx1 = std::min(w - 1, x1 + 2);
    const int wy0 = std::max(0, y0 - 2), wy1 = std::min(h - 1, y1 + 2);
    const double background =
        (grey[wy0 * w + wx0] + grey[wy0 * w + wx1] + grey[wy1 * w + wx0] + grey[wy1 * w + wx1]) / 4.0;
    double weight = 0, mx = 0, my = 0;
    for (int y = wy0; y <= wy1; ++y)
      for (int x = wx0; x <= wx1; ++x) {
        const double v = std::max(0.0, background - grey[y * w + x] - 2);
        weight += v, mx += v * (x + 0.5), my += v * (y + 0.5);
      }
    // Demands an average contrast of 15 grey levels per blob pixel; as area is at least 12, the
    // division below never meets a zero weight.
    if (weight < 15 * area) continue;
    out.push_back({mx / weight * sx, my / weight * sy, area * sx * sy});
    if (out.size() > 4096)
      return fail("Zu viele ähnliche Punkte. Das Messfeld vor einem ruhigen Hintergrund aufnehmen.");
  }
  return out;
}

// Builds the projective map from the unit square to the four corners, predicts all 48 marks with
// it and takes the nearest candidate for each. The corners are the centres of the outer marks, so
// column 7 has u = 1 and row 5 has v = 1.
Result<std::vector<Point>> match_grid_to_corners(const std::array<Point, 4>& c,
                                                 const std::vector<MarkCandidate>& candidates) {
  const auto [x0, y0] = c[0];
  const auto [x1, y1] = c[1];
  const auto [x2, y2] = c[2];
  const auto [x3, y3] = c[3];
  const double dx1 = x1 - x2, dy1 = y1 - y2, dx2 = x3 - x2, dy2 = y3 - y2;
  const double D = dx1 * dy2 - dy1 * dx2;
  // D is zero when the second, third and fourth corners lie on one line.
  if (D == 0) return fail(kCornerOrder);
  // Both sums vanish for a parallelogram; then g = hh = 0 and the map is affine.
  const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  const double g = (sx * dy2 - sy * dx2) / D, hh = (sy * dx1 - sx * dy1) / D;
  const double a11 = x1 - x0 + g * x1, a12 = x3 - x0 + hh * x3, a21 = y1 - y0 + g * y1,
               a22 = y3 - y0 + hh * y3;
  std::array<Point, grid_marks> predicted{};
  for (int m = 0; m < grid_marks; ++m) {
    const double u = (m % grid_columns) / 7.0, v = (m / grid_columns) / 5.0, den = g * u + hh * v + 1;
    // A denominator near or below zero puts the mark at or beyond the horizon of the map, as
    // happens with crossed corners.
    if (den < 0.05) return fail(kCornerOrder);
    predicted[m] = {(a11 * u + a12 * v + x0) / den, (a21 * u + a22 * v + y0) / den};
  }
  std::vector<Point> out;
  std::vector<bool> taken(candidates.size(), false);
  for (int m = 0; m < grid_marks; ++m) {
    const int column = m % grid_columns, row = m / grid_columns;
    // Local spacing in pixels, taken from the closer of one horizontal and one vertical neighbour,
    // so the tolerance follows the perspective.
    const double W = std::min(distance(predicted[m], predicted[column == 0 ? m + 1 : m - 1]),
                              distance(predicted[m], predicted[row == 0 ? m + 8 : m - 8]));
    if (candidates.empty()) return fail("Punkte fehlen.");
    std::size_t best = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      const double d = distance(predicted[m], {candidates[k].x, candidates[k].y});
      if (d < nearest) nearest = d, best = k;
    }
    // With a spacing of 100 px a candidate may lie up to 37 px off. A candidate claimed twice
    // fails the whole match, so the 48 results are distinct.
    if (W < 6 || nearest > 0.37 * W || taken[best])
      return fail("Marke " + std::to_string(column + 1) + " in Reihe " + std::to_string(row + 1) +
                  " ist nicht eindeutig. Vier Ecken neu wählen oder Aufnahme ändern.");
    taken[best] = true;
    out.push_back({candidates[best].x, candidates[best].y});
  }
  return out;
}

Result<void> assign_field_grid(Photo& photo, const std::vector<MarkCandidate>& candidates) {
  photo.centers.clear();
  const std::size_t n = candidates.size();
  if (n < grid_marks)
    return fail("Nur " + std::to_string(n) +
                " mögliche Marken für 48 Punkte. Das ganze Feld mit weißem Rand aufnehmen.");
  std::vector<MarkCandidate> sorted = candidates;
  // Marks of one field have similar areas, so after sorting they tend to be neighbours, with
  // larger and smaller clutter on either side.
  std::stable_sort(
      sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.area > b.area; });
  std::vector<std::size_t> starts{0};
  if (n > grid_marks) {
    starts.push_back(n - grid_marks);
    const std::size_t t = std::max<std::size_t>(1, (n - grid_marks) / 12);
    // Rounded up, and the last start stays at or below n - 49, so each window fits. For n = 100, t
    // is 4 and the starts are 0, 52, then 1, 5, … 49.
    const std::size_t count = (n - 49 + t - 1) / t;
    for (std::size_t k = 0; k < count; ++k) starts.push_back(1 + k * t);
  }
  for (std::size_t start : starts) {
    const std::vector<MarkCandidate> window(sorted.begin() + static_cast<std::ptrdiff_t>(start),
                                            sorted.begin() + static_cast<std::ptrdiff_t>(start + grid_marks));
    auto point = [&](std::size_t k) { return Point{window[k].x, window[k].y}; };
    auto farthest_from = [&](const Point& from) {
      std::size_t best = 0;
      for (std::size_t k = 1; k < window.size(); ++k)
        if (distance(point(k), from) >= distance(point(best), from)) best = k;
      return point(best);
    };
    // The point farthest from any mark is an outer one, and the point farthest from that gives the
    // other end of a diagonal.
    const Point C = farthest_from(point(0));
    const Point A = farthest_from(C);
    auto cross = [&](std::size_t k) {
      const Point p = point(k);
      return (p[1] - C[1]) * (A[0] - C[0]) - (p[0] - C[0]) * (A[1] - C[1]);
    };
    // The other two corners are the extremes on either side of the diagonal. With C at (0, 0) and
    // A at (7, 5), the point (7, 0) gives -35 and (0, 5) gives 35.
    std::size_t low = 0, high = 0;
    for (std::size_t k = 1; k < window.size(); ++k) {
      if (cross(k) < cross(low)) low = k;
      if (cross(k) >= cross(high)) high = k;
    }
    // Runs clockwise on screen, as y points down, so no mirrored grid is tried.
    const std::array<Point, 4> cycle{C, point(low), A, point(high)};
    // Any of the four may be the top left one. Seen straight on, a quarter turn fails the match: 8
    // columns over the 6-mark side predict 17.9 mm where the mark is at 25, beyond 0.37 × 17.9 =
    // 6.6. A half turn fits equally well, so the first order that also passes the photo check is
    // kept.
    for (int r = 0; r < 4; ++r) {
      auto centers = match_grid_to_corners(
          {cycle[r], cycle[(r + 1) % 4], cycle[(r + 2) % 4], cycle[(r + 3) % 4]}, window);
      if (!centers) continue;
      // The centres must be in place before the check, which looks at the photo itself; a rejected
      // set is cleared again so that failure leaves them empty.
      photo.centers = std::move(*centers);
      if (validate_calibration_photo(photo)) return {};
      photo.centers.clear();
    }
  }
  return fail(
      "Das Raster ist noch nicht eindeutig. Zuerst oben links, oben rechts, unten rechts und unten links "
      "wählen.");
}

}  // namespace ortval::kamera
