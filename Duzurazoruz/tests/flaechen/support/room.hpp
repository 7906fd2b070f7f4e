#pragma once
// A synthetic room for the surface tests: its points with the face each was drawn on.
#include <map>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::flaechen::testing {

using wolke::CloudPoint;

struct Room {
  std::vector<CloudPoint> points;
  std::map<std::uint64_t, int> face_of;  // record → face, outliers absent
};

// A room 4 × 3 × 2.5 m: floor, ceiling and four walls on a lattice, 5 cm clear of the edges, with ±3.4 mm of
// even noise (σ 2 mm) across each face, and 5 % outliers anywhere in the box.
inline Room room() {
  Room r;
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  auto uniform = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  const double size[3] = {4, 3, 2.5};
  std::uint64_t record = 0;
  auto noise = [&] { return (uniform() * 2 - 1) * 0.0034; };
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;  // the face's normal axis
    const double at = face % 2 ? size[axis] : 0;
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    // About 6 cm apart, from 5 cm to 5 cm short of each edge.
    const int na = static_cast<int>((size[a] - 0.1) / 0.06) + 1,
              nb = static_cast<int>((size[b] - 0.1) / 0.06) + 1;
    for (int i = 0; i < na; ++i)
      for (int j = 0; j < nb; ++j) {
        double p[3];
        p[axis] = at + noise();
        p[a] = 0.05 + i * (size[a] - 0.1) / (na - 1);
        p[b] = 0.05 + j * (size[b] - 0.1) / (nb - 1);
        r.points.push_back(CloudPoint{p[0], p[1], p[2], ++record, 0, 0});
        r.face_of[record] = face;
      }
  }
  const std::size_t outliers = r.points.size() / 19;  // 5 % of all points
  for (std::size_t i = 0; i < outliers; ++i)
    r.points.push_back(CloudPoint{uniform() * 4, uniform() * 3, uniform() * 2.5, ++record, 0, 0});
  return r;
}

}  // namespace duzurazoruz::flaechen::testing
