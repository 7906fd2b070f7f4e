/*
 * Sets up a depth map, weeds out doubtful depths in a filled one and answers questions about its
 * cells. prepare_depth_map checks that images, lens and poses agree, takes the depth range from
 * the solved points and picks partners through pick_next_view; the cells it returns hold no depth
 * yet. mark_depth_edges turns depths into reasons, so it has work to do only once depths are
 * filled in. The queries build on one another: project_cell goes through cell_world_point, which
 * goes through cell_center, and a cell without depth yields an empty result instead of a number.
 */
#include "Duzurazoruz/src/dichte/depth.hpp"

#include "Grundlage/numbers/total_order.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"

namespace duzurazoruz::dichte {
namespace {

using grundlage::fail;
using grundlage::Result;
namespace vec = raumlage::vec;

bool finite3(const Vec3& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool pose_fits(const Pose& p, const Lens& lens) {
  bool ok = finite3(p.center) && std::isfinite(p.frame.focal[0]) && std::isfinite(p.frame.focal[1]);
  for (const Vec3& row : p.rotation) ok = ok && finite3(row);
  for (double c : p.center) ok = ok && std::abs(c) <= 1e8;
  if (!ok) return false;
  const Mat3 rtr = vec::mul(vec::transpose(p.rotation), p.rotation);
  double frob = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double e = rtr[i][j] - (i == j ? 1.0 : 0.0);
      frob += e * e;
    }
  return std::abs(vec::det(p.rotation) - 1) <= 1e-6 && std::sqrt(frob) <= 1e-6 &&
         std::abs(p.frame.focal[0] - lens.fx) <= 1e-5 && std::abs(p.frame.focal[1] - lens.fy) <= 1e-5;
}

using grundlage::numbers::total_less;

}  // namespace

// Multiplies before dividing, so the integer division loses less: span 100, scale 1, k 3, n 8
// gives 37. The flag receives just the growth since `last`, and a smaller position changes
// nothing. Cancellation is checked even when the position stands still, so a repeated call with
// the same k still serves as a cancel point.
Result<void> report_progress(ProgressContext& p, std::uint64_t k, std::uint64_t n) {
  const std::uint64_t position = p.base + p.span * p.scale * k / (n == 0 ? 1 : n);
  if (position > p.last) {
    if (p.flag) p.flag->advance(position - p.last);
    p.last = position;
  }
  if (p.flag) return grundlage::check_cancelled(p.flag);
  return {};
}

Result<PreparedDepthMap> prepare_depth_map(const Solution& solution, const std::vector<GrayImage>& images,
                                           const Lens& lens, std::uint64_t reference,
                                           std::uint64_t cell_size) {
  if (auto ok = optik::check_image_size(lens); !ok) return std::unexpected(ok.error());
  const std::size_t count = images.size();
  if (count < 3 || count > 60 || reference >= count || count != solution.poses.size() ||
      solution.points.size() > 75'000)
    return fail(kCamerasText);
  const std::uint64_t width = lens.size[0], height = lens.size[1];
  // The lower bound on cell_size is tested first because the divisions behind it would fail on
  // zero. Example: 4000 × 3000 pixels at spacing 8 give 500 × 375 = 187,500 cells and are refused;
  // spacing 10 gives 120,000 and passes.
  if (cell_size < 1 || cell_size > 16 || (width / cell_size) * (height / cell_size) > 150'000)
    return fail("Größeren Rasterabstand wählen. Höchstens 150.000 Messorte je Bild.");
  for (std::size_t i = 0; i < count; ++i)
    if (images[i].width != width || images[i].height != height || !pose_fits(solution.poses[i], lens))
      return fail(kMismatchText);
  const Pose& ref = solution.poses[reference];
  std::vector<double> samples;
  std::vector<std::uint64_t> shared(count, 0);
  for (const raumlage::Track& track : solution.points) {
    if (!finite3(track.xyz) || track.views.size() > count) return fail(kMismatchText);
    bool in_reference = false;
    // A set, so that a camera listed twice in one track adds one to `shared`, not two.
    std::set<std::uint64_t> seen;
    for (const raumlage::Sight& s : track.views) {
      if (s.camera >= count) return fail(kMismatchText);
      in_reference = in_reference || s.camera == reference;
      seen.insert(s.camera);
    }
    const double z = raumlage::camera_point(ref, track.xyz)[2];
    // Tracks the reference does not see are left out of both the depth samples and `shared`, so
    // shared[i] counts points that image i has in common with the reference.
    if (z > 1e-4 && z <= 1e7 && in_reference) {
      samples.push_back(z);
      for (std::uint64_t i : seen) shared[i] += 1;
    }
  }
  if (samples.size() < 12) return fail("Zu wenige Tiefenwerte im gewählten Bild. Eine andere Kamera wählen.");
  std::sort(samples.begin(), samples.end());
  // Nearest-rank quantile of the sorted samples. With 12 samples q(0.5) rounds 5.5 up to index 6,
  // q(0.025) takes index 0 and q(0.975) index 11.
  const auto q = [&](double p) {
    return samples[static_cast<std::size_t>(std::round(p * static_cast<double>(samples.size() - 1)))];
  };
  const double median = q(0.5);
  // The range reaches beyond the outer quantiles but is tied to the median, so stray points cannot
  // stretch it without limit. Median 10 with quantiles 5 and 20 gives near = max(0.8, 3.9) = 3.9
  // and far = min(200, 26.4) = 26.4.
  const double near = std::max(0.08 * median, 0.78 * q(0.025));
  const double far = std::min(20 * median, 1.32 * q(0.975));

  struct Candidate {
    std::uint64_t index;
    double score;
  };
  std::vector<Candidate> candidates;
  const Vec3 axis = ref.rotation[2];  // the reference camera's viewing axis in the world
  for (std::uint64_t i = 0; i < count; ++i) {
    if (i == reference) continue;
    const Mat3 rel = vec::mul(solution.poses[i].rotation, vec::transpose(ref.rotation));
    // This element is the dot product of the two viewing axes, so views turned apart by more than
    // about 49° drop out.
    if (rel[2][2] < 0.65) continue;
    // The cross product with the unit axis keeps the sideways part of the baseline: a camera moved
    // straight ahead gets 0 and is dropped, since it offers next to no parallax at the image
    // centre. The negated range test below also rejects NaN.
    const double ratio = vec::norm(vec::cross(axis, vec::sub(ref.center, solution.poses[i].center))) / median;
    if (!(ratio >= 0.008 && ratio <= 1.3)) continue;
    // The score peaks at a sideways baseline of 0.14 median depths and falls equally for half and
    // double that, by about 0.15. Shared points add logarithmically: 99 of them bring about 0.39.
    candidates.push_back({i,
                          1 - 0.22 * std::abs(std::log(ratio / 0.14)) +
                              0.085 * std::log(1.0 + static_cast<double>(shared[i]))});
  }
  if (candidates.size() < 2) return fail(kCamerasText);
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.score > b.score;
  });
  PreparedDepthMap out;
  DepthMap& map = out.map;
  std::vector<ViewChoice> views, chosen;
  // The identity matrix makes M·v the camera centre itself. `views` runs parallel to `candidates`,
  // so both must be erased at the same index in the loop below.
  for (const Candidate& c : candidates)
    views.push_back({c.score, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, solution.poses[c.index].center});
  while (map.partners.size() < 5 && !candidates.empty()) {
    const PickedView first{0, -std::numeric_limits<double>::infinity()};
    const PickedView best = pick_next_view(views, 0, first, chosen, median);
    map.partners.push_back(candidates[best.index].index);
    chosen.push_back(views[best.index]);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best.index));
    views.erase(views.begin() + static_cast<std::ptrdiff_t>(best.index));
  }
  for (std::uint64_t p : map.partners) {
    const Pose& pose = solution.poses[p];
    // From X in the reference camera, the world point is R_refᵀ·X + C_ref; putting it into the
    // partner's pose gives R_p·R_refᵀ·X + R_p·(C_ref − C_p), the two terms stored here.
    out.partners.push_back(DepthPartner{images[p],
                                        p,
                                        vec::mul(pose.rotation, vec::transpose(ref.rotation)),
                                        vec::mul(pose.rotation, vec::sub(ref.center, pose.center))});
  }
  map.reference = reference;
  map.cell_size = cell_size;
  map.lens = lens;
  map.pose = ref;
  // Integer division: pixels left over at the right and bottom edge belong to no cell.
  map.columns = width / cell_size;
  map.rows = height / cell_size;
  map.near = near;
  map.far = far;
  map.cells.assign(map.columns * map.rows, DepthCell{DepthReason::border});
  return out;
}

// `best` is the value to beat and comes back unchanged if no candidate reaches it or the range is
// empty. With h = 10, a view 0.4 away from its nearest chosen one has spacing 0.4 and gains 0.2. A
// NaN ratio, as from 0/0, counts as full spacing; without chosen views each candidate gains the
// same 0.5.
PickedView pick_next_view(std::span<const ViewChoice> candidates, std::size_t from, PickedView best,
                          std::span<const ViewChoice> chosen, double h) {
  for (std::size_t k = from; k < candidates.size(); ++k) {
    const Vec3 w = vec::mul(candidates[k].m, candidates[k].v);
    double b = 0.5;
    if (!chosen.empty()) {
      double spacing = 1;
      for (const ViewChoice& c : chosen) {
        const double ratio = vec::norm(vec::sub(w, vec::mul(c.m, c.v))) / (0.1 * h);
        spacing = std::min(spacing, std::isnan(ratio) ? 1.0 : std::min(ratio, 1.0));
      }
      b = 0.5 * spacing;
    }
    const double total = candidates[k].score + b;
    if (!total_less(total, best.total)) best = {k, total};
  }
  return best;
}

// Neighbours are read from the copy, so a cell already marked does not influence the next one. The
// outermost rows and columns keep their content, as they lack a full ring of eight neighbours.
void mark_depth_edges(DepthMap& map) {
  const std::vector<DepthCell> before = map.cells;
  if (map.columns < 3 || map.rows < 3) return;
  for (std::uint64_t r = 1; r + 1 < map.rows; ++r)
    for (std::uint64_t c = 1; c + 1 < map.columns; ++c) {
      const std::uint64_t i = r * map.columns + c;
      if (!has_depth(before[i])) continue;
      const double d = depth_of(before[i]);
      int far_count = 0, close = 0, apart = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          if (dr == 0 && dc == 0) continue;
          const DepthCell& n = before[(r + dr) * map.columns + (c + dc)];
          if (!has_depth(n)) continue;
          const double e = std::abs(depth_of(n) / d - 1);
          // Deviations from 1.9 to 2.4 percent count neither as close nor as apart, and neighbours
          // without depth count nowhere. Three close and four apart make an edge; one close and
          // one apart do not, but leave the cell isolated.
          far_count += e > 0.065, close += e<0.019, apart += e> 0.024;
        }
      if (far_count >= 2 || close < apart)
        map.cells[i] = DepthCell{DepthReason::edge};
      else if (close < 2)
        map.cells[i] = DepthCell{DepthReason::isolated};
    }
}

Vec2 cell_center(const DepthMap& map, std::uint64_t i) {
  const std::uint64_t s = map.cell_size;
  return {static_cast<double>(s * (i % map.columns) + s / 2) + 0.5,
          static_cast<double>(s * (i / map.columns) + s / 2) + 0.5};
}

std::optional<Vec3> cell_world_point(const DepthMap& map, std::uint64_t i) {
  if (i >= map.cells.size() || !has_depth(map.cells[i])) return std::nullopt;
  const double d = depth_of(map.cells[i]);
  const auto ray = optik::undistort_pixel(map.lens, cell_center(map, i));
  if (!ray) return std::nullopt;
  // The ray has third component 1, so d is the depth along the camera's z axis, not the distance
  // to the camera centre.
  const Vec3 p = {(*ray)[0] * d, (*ray)[1] * d, d};
  return vec::add(vec::tmul(map.pose.rotation, p), map.pose.center);
}

// Applies the map's own lens to the other pose, so both views must share it. Points at or behind
// the camera give nothing, but the pixel is not tested against the image size and may lie outside.
std::optional<Vec2> project_cell(const DepthMap& map, std::uint64_t i, const Pose& other) {
  const auto x = cell_world_point(map, i);
  if (!x) return std::nullopt;
  const raumlage::CameraTransform t = raumlage::pose_transform(other);
  const double z = vec::dot(t.rotation[2], *x) + t.translation[2];
  if (!(z > 1e-8) || !std::isfinite(z)) return std::nullopt;
  const Vec2 n = {(vec::dot(t.rotation[0], *x) + t.translation[0]) / z,
                  (vec::dot(t.rotation[1], *x) + t.translation[1]) / z};
  const Vec2 p = optik::normalized_to_pixel(map.lens, n);
  if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return std::nullopt;
  return p;
}

std::uint64_t count_valid_cells(const DepthMap& map) {
  return static_cast<std::uint64_t>(std::count_if(map.cells.begin(), map.cells.end(), has_depth));
}

// `a` and `b` are byte offsets of the first channel, not pixel numbers, and the caller must keep
// both triples within `rgb`.
std::uint64_t colour_distance(const std::vector<std::uint8_t>& rgb, std::size_t a, std::size_t b) {
  std::uint64_t sum = 0;
  for (int k = 0; k < 3; ++k) {
    const int d = int{rgb[a + k]} - int{rgb[b + k]};
    sum += static_cast<std::uint64_t>(d * d);
  }
  return sum;
}

bool cell_is_smooth(const DepthMap& map, std::uint64_t i, const std::vector<std::uint8_t>& rgb) {
  if (i >= map.cells.size() || !has_depth(map.cells[i]) || map.columns < 3 || map.rows < 3) return false;
  const std::uint64_t c = i % map.columns, r = i / map.columns;
  if (c < 1 || c + 2 > map.columns || r < 1 || r + 2 > map.rows) return false;
  const std::uint64_t width = map.lens.size[0], height = map.lens.size[1];
  if (rgb.size() != width * height * 3) return false;
  const double d = depth_of(map.cells[i]);
  const std::uint64_t s = map.cell_size == 0 ? 1 : map.cell_size;
  // Rounded up so that the rings span at least 4 pixels: 4 rings at spacing 1, 2 at spacing 3, 1
  // from spacing 4 on.
  const std::uint64_t rings = (4 + s - 1) / s;
  // N, NE, E, SE, S, SW, W, NW
  constexpr int dirs[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  for (std::uint64_t ring = 1; ring <= rings; ++ring) {
    if (ring > std::min(c, r) || c + ring >= map.columns || r + ring >= map.rows) return false;
    bool agree[8];
    for (int k = 0; k < 8; ++k) {
      const std::uint64_t cc = c + static_cast<std::uint64_t>(dirs[k][0] * static_cast<std::int64_t>(ring));
      const std::uint64_t rr = r + static_cast<std::uint64_t>(dirs[k][1] * static_cast<std::int64_t>(ring));
      const DepthCell& n = map.cells[rr * map.columns + cc];
      agree[k] = has_depth(n) && std::abs(depth_of(n) / d - 1) <= (ring == 1 ? 0.01 : 0.015);
    }
    // Three disagreeing directions in a row, counted around the circle, rule the cell out. Gaps of
    // one or two are tolerated, so three well-spread agreeing directions can be enough.
    for (int k = 0; k < 8; ++k)
      if (!agree[k] && !agree[(k + 1) % 8] && !agree[(k + 2) % 8]) return false;
  }
  const Vec2 centre = cell_center(map, i);
  const auto px = static_cast<std::uint64_t>(centre[0]), py = static_cast<std::uint64_t>(centre[1]);
  if (px < 1 || py < 1 || px + 1 >= width || py + 1 >= height) return false;
  const std::size_t at = (py * width + px) * 3;
  for (std::uint64_t y = py - 1; y <= py + 1; ++y)
    for (std::uint64_t x = px - 1; x <= px + 1; ++x)
      if (colour_distance(rgb, (y * width + x) * 3, at) > 2303) return false;
  return true;
}

}  // namespace duzurazoruz::dichte
