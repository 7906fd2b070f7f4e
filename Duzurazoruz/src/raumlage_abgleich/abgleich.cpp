/*
 * Checks image pairs and stored camera paths, and holds the pose and projection helpers these
 * checks are built on. reconcile_path_observations first proves the poses, then the steps against
 * their pairs, and last the tracks, each of which uses up the ties it was built from. A path
 * passes only when no kept tie is left over. Limits are mostly written as negated comparisons, so
 * that a NaN fails them instead of slipping through.
 */
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace duzurazoruz::raumlage {
namespace {

using grundlage::fail;

// Both ends belong to the band; a NaN fails both comparisons and is therefore outside.
bool in_band(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

// Frobenius norm of RᵀR − I, zero for perfectly orthonormal columns. A reflection passes as well,
// which is why the caller also tests the determinant.
double orthonormality_error(const Mat3& R) {
  // columns c_k of R
  double s = 0;
  Vec3 c[3];
  for (int k = 0; k < 3; ++k) c[k] = {R[0][k], R[1][k], R[2][k]};
  for (int k = 0; k < 3; ++k) {
    const double e = vec::dot(c[k], c[k]) - 1;
    s += e * e;
  }
  const double d01 = vec::dot(c[0], c[1]), d02 = vec::dot(c[0], c[2]), d12 = vec::dot(c[1], c[2]);
  // RᵀR is symmetric, so each of the three products stands for two entries.
  s += 2 * (d01 * d01 + d02 * d02 + d12 * d12);
  return std::sqrt(s);
}

using TieKey = std::pair<std::uint32_t, std::uint32_t>;

}  // namespace

bool observation_in_range(const Observation& o) {
  return o.feature <= 99'999 && std::abs(o.ray[0]) < 16 && std::abs(o.ray[1]) < 16 &&
         in_band(o.pixel[0], -0.01, 200'000) && in_band(o.pixel[1], -0.01, 200'000);
}

// The first image must have the smaller, nonzero number. Beyond the ranges, a feature may occur in
// only one tie per image and a tie index only once; reconcile_path_observations relies on this
// when it looks ties up by their feature pair.
grundlage::Result<void> check_input_pair(const InputPair& pair) {
  if (pair.a.number == 0 || pair.a.number >= pair.b.number) return fail(kPairText);
  if (pair.ties.size() < 12 || pair.ties.size() > 5000) return fail(kPairText);
  for (double f : {pair.a.focal[0], pair.a.focal[1], pair.b.focal[0], pair.b.focal[1]})
    if (!in_band(f, 10, 200'000)) return fail(kPairText);
  std::set<std::uint32_t> fa, fb, ids;
  for (const Tie& t : pair.ties) {
    if (!observation_in_range(t.a) || !observation_in_range(t.b)) return fail(kPairText);
    // insert reports false in second for a value already present, so the first duplicate ends the
    // check.
    if (!fa.insert(t.a.feature).second || !fb.insert(t.b.feature).second || !ids.insert(t.index).second)
      return fail(kPairText);
  }
  return {};
}

// A pose stores the camera's centre c, a transform the translation t = −R·c, so that R·x + t takes
// world points to camera coordinates and c itself to zero.
CameraTransform pose_transform(const Pose& pose) {
  return CameraTransform{pose.rotation, vec::scale(vec::mul(pose.rotation, pose.center), -1.0)};
}

std::vector<CameraTransform> pose_transforms(const std::vector<Pose>& poses) {
  std::vector<CameraTransform> out;
  out.reserve(poses.size());
  for (const Pose& p : poses) out.push_back(pose_transform(p));
  return out;
}

std::optional<double> reprojection_error(const CameraTransform& t, const Vec3& point, const Vec2& ray,
                                         const Vec2& focal) {
  const Vec3 q = vec::add(vec::mul(t.rotation, point), t.translation);
  if (!(q[2] > 1e-8)) return std::nullopt;
  return std::hypot((q[0] / q[2] - ray[0]) * focal[0], (q[1] / q[2] - ray[1]) * focal[1]);
}

// The transposed rotation turns camera axes back into world axes; the translation plays no part in
// a direction.
Vec3 ray_direction(const CameraTransform& t, const Vec2& ray) {
  return vec::tmul(t.rotation, vec::ray_unit(ray));
}

grundlage::Result<void> reconcile_path_observations(const Solution& s, const std::vector<InputPair>& pairs) {
  const auto mismatch = [] { return fail(kMismatchText); };
  const std::size_t K = pairs.size(), N = s.poses.size();
  // K pairs chain K + 1 cameras: 3 pairs need 4 poses and 3 steps.
  if (K < 1 || K > 59 || N != K + 1 || s.steps.size() != K || s.points.size() < 12 ||
      s.points.size() > 75'000)
    return mismatch();
  const std::vector<CameraTransform> T = pose_transforms(s.poses);
  for (std::size_t i = 0; i < N; ++i) {
    const Pose& p = s.poses[i];
    // Camera 0 is the first pair's earlier image, camera i the later image of pair i − 1.
    if (p.frame != (i == 0 ? pairs[0].a : pairs[i - 1].b)) return mismatch();
    for (double c : p.center)
      if (!std::isfinite(c) || std::abs(c) > 20'000) return mismatch();
    for (const Vec3& row : p.rotation)
      for (double r : row)
        if (!std::isfinite(r)) return mismatch();
    if (!(orthonormality_error(p.rotation) <= 1e-8) || !(std::abs(vec::det(p.rotation) - 1) <= 1e-8))
      return mismatch();
    const double centre = vec::norm(camera_center(T[i]));
    // Image pairs alone fix neither position, orientation nor scale, so the path pins them: camera
    // 0 sits at the origin with identity rotation, and camera 1 at distance 1 from it.
    if (i == 0) {
      double f = 0;
      const Mat3 I = vec::identity();
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) f += (p.rotation[a][b] - I[a][b]) * (p.rotation[a][b] - I[a][b]);
      if (!(std::sqrt(f) <= 1e-8) || !(centre <= 1e-8)) return mismatch();
    } else if (i == 1 && !(std::abs(centre - 1) <= 1e-7)) {
      return mismatch();
    }
  }
  std::vector<std::map<TieKey, const Tie*>> kept(K);
  for (std::size_t k = 0; k < K; ++k) {
    const InputPair& pair = pairs[k];
    if (auto ok = check_input_pair(pair); !ok) return ok;
    if (pair.planar || pair.a != s.poses[k].frame) return mismatch();
    const Step& st = s.steps[k];
    const std::uint64_t m = pair.ties.size();
    // Every tie is either inserted, extended or rejected. With m = 40, 28 inserted and 7 extended
    // leave exactly 5 rejected.
    if (st.first != pair.a.number || st.last != pair.b.number || st.links != m || st.common > m ||
        st.initial_positive > m || st.inserted > m || st.extended > m || st.inserted + st.extended < 12 ||
        st.inserted + st.extended + st.rejected.size() != m)
      return mismatch();
    const double dist = vec::norm(vec::sub(s.poses[k].center, s.poses[k + 1].center));
    if (!in_band(st.scale, 0.004, 200) || !(std::abs(st.scale - dist) <= 1e-6)) return mismatch();
    if (!in_band(st.median_angle, 0.65, 180)) return mismatch();
    std::set<std::uint32_t> rejected;
    for (const auto& r : st.rejected) rejected.insert(r.first);
    // A tie index listed twice shrinks the set and is refused.
    if (rejected.size() != st.rejected.size()) return mismatch();
    for (const Tie& t : pair.ties)
      if (!rejected.contains(t.index)) kept[k].emplace(TieKey{t.a.feature, t.b.feature}, &t);
    // Catches a rejected index that belongs to no tie. With 20 ties and rejected indices 3 and 99,
    // where 99 does not exist, 19 are kept and 19 + 2 is not 20.
    if (kept[k].size() + rejected.size() != m) return mismatch();
  }
  std::vector<std::uint64_t> starts(K, 0);
  std::set<std::pair<std::uint64_t, std::uint32_t>> claimed;
  for (const Track& track : s.points) {
    if (track.views.size() < 2 || track.views.size() > N || !std::isfinite(track.peak) ||
        !in_band(track.angle, 0.5, 180))
      return mismatch();
    for (double x : track.xyz)
      if (!std::isfinite(x) || std::abs(x) > 1e6) return mismatch();
    double smallest = 1, largest = 0;
    std::vector<Vec3> dirs;
    for (std::size_t j = 0; j < track.views.size(); ++j) {
      const Sight& v = track.views[j];
      if (v.camera >= N) return mismatch();
      // One feature of one camera may belong to a single track only.
      if (!claimed.insert({v.camera, v.image.feature}).second) return mismatch();
      if (!observation_in_range(v.image) || !std::isfinite(v.error)) return mismatch();
      const Vec2& focal = s.poses[v.camera].frame.focal;
      const auto e = reprojection_error(T[v.camera], track.xyz, v.image.ray, focal);
      // The limit lies a hair above the 2.2 of refresh_solution, so an error accepted there does
      // not fail here through rounding. The stored error must also match the recomputed one.
      if (!e || !std::isfinite(*e) || !(*e <= 2.2000001) || !(std::abs(*e - v.error) <= 1e-6))
        return mismatch();
      const Vec3 d = ray_direction(T[v.camera], v.image.ray);
      // The smallest cosine over all pairs of sights gives the widest angle between them.
      for (const Vec3& o : dirs) {
        const double c = vec::dot(d, o);
        if (c < smallest) smallest = c;
      }
      dirs.push_back(d);
      if (j >= 1) {
        const Sight& prev = track.views[j - 1];
        // A track runs through consecutive cameras without a gap, since each link between two
        // sights has to be a tie of the pair that joins them.
        if (prev.camera + 1 != v.camera) return mismatch();
        const std::size_t p = prev.camera;
        const auto it = kept[p].find(TieKey{prev.image.feature, v.image.feature});
        if (it == kept[p].end()) return mismatch();
        const Tie& tie = *it->second;
        // Erasing the tie means that no second track can use it.
        kept[p].erase(it);
        // The first link starts the track, so both of its sights must equal the tie's observations
        // exactly. For a later link the earlier sight came from the preceding pair, whose ray for
        // the same feature may differ by up to 2.6 pixels.
        if (j == 1) {
          ++starts[p];
          if (!(prev.image == tie.a) || !(v.image == tie.b)) return mismatch();
        } else {
          if (!(ray_gap_px(prev.image.ray, tie.a.ray, pairs[p].a.focal) <= 2.6) || !(v.image == tie.b))
            return mismatch();
        }
      }
      if (*e > largest) largest = *e;
    }
    const double angle = std::acos(std::clamp(smallest, -1.0, 1.0)) * vec::kDegrees;
    if (!(std::abs(largest - track.peak) <= 1e-6) || !(std::abs(angle - track.angle) <= 1e-6))
      return mismatch();
  }
  // Every kept tie must have been used. As kept ties are the inserted plus the extended ones, a
  // matching number of starts confirms the extended count too.
  for (std::size_t k = 0; k < K; ++k)
    if (!kept[k].empty() || s.steps[k].inserted != starts[k]) return mismatch();
  return {};
}

// Focal lengths and principal point scale with the width and height separately, and the lens's
// other values are copied as they are. From 4000×3000 to 1000×750 both factors are 0.25, so fx =
// 3000 becomes 750.
grundlage::Result<Lens> rescale_lens(const Lens& lens, std::uint32_t width, std::uint32_t height) {
  if (auto ok = optik::check_image_size(lens); !ok) return std::unexpected(ok.error());
  Lens out = lens;
  const double sx = static_cast<double>(width) / lens.size[0],
               sy = static_cast<double>(height) / lens.size[1];
  out.fx *= sx;
  out.cx *= sx;
  out.fy *= sy;
  out.cy *= sy;
  out.size = {width, height};
  if (auto ok = optik::check_image_size(out); !ok) return std::unexpected(ok.error());
  return out;
}

}  // namespace duzurazoruz::raumlage
