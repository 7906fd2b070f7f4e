#pragma once
// A solved camera path of any size with known truth and the image pairs it reconciles with: a row of
// cameras one unit apart, tracks seen by a few consecutive cameras, noisy observations, and poses and
// points moved a little off the truth so that an adjustment has work to do. The noise (clamped at 2.5 σ)
// and the moves keep every sight within 2.2 px for noise_px up to 0.4.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Duzurazoruz/src/raumlage/paar/paar.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_abgleich/abgleich.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"

namespace duzurazoruz::testing {

struct SolvedScene {
  raumlage::Solution solution;  // perturbed start
  std::vector<raumlage::InputPair> pairs;
  std::vector<raumlage::CameraTransform> truth;
};

inline SolvedScene make_solved_scene(std::size_t cameras, std::size_t tracks, std::size_t views,
                                     double noise_px, std::uint64_t seed = 5) {
  using namespace raumlage;
  constexpr double f = 1000, c = 1000;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uni(-1, 1);
  std::normal_distribution<double> gauss(0, 1);
  const auto noise = [&] { return std::clamp(gauss(rng), -2.5, 2.5) * noise_px / f; };
  SolvedScene s;
  for (std::size_t i = 0; i < cameras; ++i) {
    const Mat3 R =
        i == 0 ? vec::identity() : rotation_from_vector({0.02 * uni(rng), 0.05 * uni(rng), 0.02 * uni(rng)});
    const Vec3 centre{static_cast<double>(i), 0.1 * uni(rng) * (i > 0), 0.1 * uni(rng) * (i > 0)};
    s.truth.push_back({R, vec::scale(vec::mul(R, centre), -1)});
  }
  // Camera 1 sits at distance 1 exactly, as in every solved path.
  {
    const Vec3 c1 = vec::normalized(camera_center(s.truth[1]));
    s.truth[1].translation = vec::scale(vec::mul(s.truth[1].rotation, c1), -1);
  }
  std::vector<std::uint32_t> next_feature(cameras, 0);
  s.solution.steps.resize(cameras - 1);
  s.pairs.resize(cameras - 1);
  for (std::size_t k = 0; k + 1 < cameras; ++k) {
    s.pairs[k].a = Frame{{f, f}, static_cast<std::uint32_t>(k + 1)};
    s.pairs[k].b = Frame{{f, f}, static_cast<std::uint32_t>(k + 2)};
  }
  for (std::size_t t = 0; t < tracks; ++t) {
    const std::size_t first = t % (cameras - 1);
    const std::size_t last = std::min(cameras - 1, first + views - 1);
    const std::size_t mid = (first + last) / 2;
    const double depth = 6 + 8 * (uni(rng) + 1) / 2;
    const Vec3 in_mid{0.5 * depth * uni(rng), 0.5 * depth * uni(rng), depth};
    const Vec3 X = vec::tmul(s.truth[mid].rotation, vec::sub(in_mid, s.truth[mid].translation));
    Track track;
    track.xyz = X;
    for (std::size_t cam = first; cam <= last; ++cam) {
      const Vec3 q = vec::add(vec::mul(s.truth[cam].rotation, X), s.truth[cam].translation);
      const Vec2 ray{q[0] / q[2] + noise(), q[1] / q[2] + noise()};
      track.views.push_back(
          Sight{cam, Observation{next_feature[cam]++, ray, {f * ray[0] + c, f * ray[1] + c}}, 0});
    }
    for (std::size_t j = 1; j < track.views.size(); ++j) {
      const std::size_t k = track.views[j - 1].camera;
      InputPair& p = s.pairs[k];
      p.ties.push_back(
          Tie{track.views[j - 1].image, track.views[j].image, static_cast<std::uint32_t>(p.ties.size())});
      Step& st = s.solution.steps[k];
      if (j == 1)
        ++st.inserted;
      else
        ++st.extended;
    }
    s.solution.points.push_back(std::move(track));
  }
  for (std::size_t k = 0; k + 1 < cameras; ++k) {
    Step& st = s.solution.steps[k];
    st.first = s.pairs[k].a.number;
    st.last = s.pairs[k].b.number;
    st.links = s.pairs[k].ties.size();
    st.initial_positive = st.links;
    st.median_angle = 3;
  }
  for (std::size_t i = 0; i < cameras; ++i) {
    CameraTransform T = s.truth[i];
    if (i >= 1) {
      T = raumlage::apply_pose_update(T,
                                      {3e-4 * uni(rng),
                                       3e-4 * uni(rng),
                                       3e-4 * uni(rng),
                                       3e-3 * uni(rng),
                                       3e-3 * uni(rng),
                                       3e-3 * uni(rng)});
      if (i == 1) T.translation = vec::normalized(T.translation);
    }
    s.solution.poses.push_back(make_pose(T, i == 0 ? s.pairs[0].a : s.pairs[i - 1].b));
  }
  for (Track& t : s.solution.points)
    for (double& x : t.xyz) x += 1e-3 * uni(rng);
  if (!refresh_solution(s.solution)) s.solution = {};  // the caller's reconciliation reports it
  return s;
}

}  // namespace duzurazoruz::testing
