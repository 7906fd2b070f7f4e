// Side faces of the merged wall pieces that touch a neighbour's solid all over are left out of the mesh;
// faces that a neighbour covers only in part, or not quite, stay.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ortval-plan/src/modell/raum/gpu/scene_gpu.hpp"

namespace {

using namespace ortval::raum::gpu;
using ortval::raum::ClusterBounds;

struct Quad {
  std::array<float, 2> c[4];  // plan corners 0 … 3, side face k from corner k to corner k + 1
  float z0, z1;
};

// An axis-aligned piece along x: corners 0 and 3 at x0.
Quad along_x(float x0, float x1, float y0, float y1, float z0, float z1) {
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, z0, z1};
}

// The quad turned about the origin by `angle`.
Quad turned(Quad q, double angle) {
  for (auto& p : q.c) {
    const double x = p[0], y = p[1];
    p = {float(x * std::cos(angle) - y * std::sin(angle)), float(x * std::sin(angle) + y * std::cos(angle))};
  }
  return q;
}

std::vector<std::uint8_t> hidden_faces(const std::vector<Quad>& pieces) {
  std::vector<std::array<float, 3>> corners;
  for (const Quad& q : pieces)
    for (float z : {q.z0, q.z1})
      for (const auto& p : q.c) corners.push_back({p[0], p[1], z});
  return touching_side_faces(corners);
}

TEST(TouchingSideFaces, OnlyFacesWithinANeighboursOppositeFaceAreHidden) {
  const Quad wall = along_x(0, 1, 0, 0.24f, 0, 2.75f);
  struct Case {
    const char* what;
    std::vector<Quad> pieces;
    std::vector<std::uint8_t> hidden;
  } cases[] = {
      {"equal ends abut", {wall, along_x(1, 2, 0, 0.24f, 0, 2.75f)}, {0b0010, 0b1000}},
      {"a sill piece beside a full one: the full end stays for the reveal",
       {wall, along_x(1, 2, 0, 0.24f, 0, 0.9f)},
       {0, 0b1000}},
      {"a wider neighbour covers the end", {wall, along_x(1, 2, -0.1f, 0.3f, 0, 3)}, {0b0010, 0}},
      {"a 5 mm gap", {wall, along_x(1.005f, 2, 0, 0.24f, 0, 2.75f)}, {0, 0}},
      {"a neighbour 2 mm higher up", {wall, along_x(1, 2, 0, 0.24f, 0.002f, 2.752f)}, {0, 0}},
      {"a wall's end against another wall's side",
       {along_x(0, 5, 0, 0.24f, 0, 2.75f),
        turned(along_x(0.24f, 3, -2.24f, -2, 0, 2.75f), std::acos(-1.0) / 2)},
       {0, 0b1000}},
      {"two layers covering an end only together, touching each other",
       {wall, along_x(1, 2, 0, 0.12f, 0, 2.75f), along_x(1, 2, 0.12f, 0.24f, 0, 2.75f)},
       {0, 0b1100, 0b1001}},
      {"turned by 30 degrees",
       {turned(wall, 0.5236), turned(along_x(1, 2, 0, 0.24f, 0, 2.75f), 0.5236)},
       {0b0010, 0b1000}},
      {"a piece far away", {wall, along_x(40, 41, 0, 0.24f, 0, 2.75f)}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(hidden_faces(c.pieces), c.hidden) << c.what;
}

TEST(TouchingSideFaces, SlopedAndSlantedFacesStay) {
  // Two equal pieces end to end, the first one's far top corners then raised or moved.
  const std::vector<Quad> pieces{along_x(0, 1, 0, 0.24f, 0, 2.75f), along_x(1, 2, 0, 0.24f, 0, 2.75f)};
  std::vector<std::array<float, 3>> base;
  for (const Quad& q : pieces)
    for (float z : {q.z0, q.z1})
      for (const auto& p : q.c) base.push_back({p[0], p[1], z});
  ASSERT_EQ(touching_side_faces(base), (std::vector<std::uint8_t>{0b0010, 0b1000}));
  auto sloped = base;
  sloped[5][2] += 0.2f,
      sloped[6][2] += 0.2f;  // the top rises to the far end: the long faces are no rectangles
  EXPECT_EQ(touching_side_faces(sloped), (std::vector<std::uint8_t>{0, 0b1000}));  // the higher end stays
  auto slanted = base;
  slanted[5][0] += 0.01f;  // a top corner not above its bottom corner
  EXPECT_EQ(touching_side_faces(slanted), (std::vector<std::uint8_t>{0, 0}));
}

// Runs of flat tops of one kind in one cluster, each far end edge the next near end edge and in line, draw as
// one top; a bend, a step, another kind or cluster ends the run.
TEST(MergedTops, OnlyInLineTopsOfOneKindAndClusterJoin) {
  constexpr std::uint32_t none = no_top;
  struct Piece {
    Quad quad;
    std::uint64_t kind;
  };
  auto piece = [](float x0, float x1, float top, std::uint64_t kind = 7) {
    return Piece{along_x(x0, x1, 0, 0.24f, 0, top), kind};
  };
  const std::vector<ClusterBounds> one_cluster;
  Piece bent = piece(1.5f, 2.5f, 2.75f);  // on from the first one's far end, turned at its far end
  bent.quad.c[1] = {2.5f, 0.5f};
  bent.quad.c[2] = {2.4f, 0.7f};
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    std::vector<ClusterBounds> clusters;
    std::vector<std::uint32_t> ends;
  } cases[] = {
      {"a segment, a lintel and a segment",
       {piece(0, 1.5f, 2.75f), piece(1.5f, 2.7f, 2.75f), piece(2.7f, 4, 2.75f)},
       one_cluster,
       {2, none, none}},
      {"listed from the far end", {piece(1.5f, 2.7f, 2.75f), piece(0, 1.5f, 2.75f)}, one_cluster, {none, 0}},
      {"a sill piece lower down between them",
       {piece(0, 1.5f, 2.75f), piece(1.5f, 2.7f, 0.9f), piece(2.7f, 4, 2.75f)},
       one_cluster,
       {0, 1, 2}},
      {"another kind", {piece(0, 1.5f, 2.75f), piece(1.5f, 2.7f, 2.75f, 8)}, one_cluster, {0, 1}},
      {"kind 0 never joins", {piece(0, 1.5f, 2.75f, 0), piece(1.5f, 2.7f, 2.75f, 0)}, one_cluster, {0, 1}},
      {"another cluster", {piece(0, 1.5f, 2.75f), piece(1.5f, 2.7f, 2.75f)}, {ClusterBounds{{}, 1}}, {0, 1}},
      {"a 1 mm gap", {piece(0, 1.5f, 2.75f), piece(1.501f, 2.7f, 2.75f)}, one_cluster, {0, 1}},
      {"a bend", {piece(0, 1.5f, 2.75f), bent}, one_cluster, {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<std::array<float, 3>> corners;
    std::vector<std::uint64_t> kinds;
    for (const Piece& p : c.pieces) {
      for (float z : {p.quad.z0, p.quad.z1})
        for (const auto& xy : p.quad.c) corners.push_back({xy[0], xy[1], z});
      kinds.push_back(p.kind);
    }
    EXPECT_EQ(merged_tops(corners, kinds, c.clusters), c.ends) << c.what;
  }
}

}  // namespace
