// Corner detection: quality figures, spacing, order and limits, descriptors and determinism.
#include <gtest/gtest.h>

#include <random>

#include "Duzurazoruz/src/bildfolge/ecken/corners.hpp"
#include "Duzurazoruz/tests/support/render.hpp"

namespace {
using namespace duzurazoruz::bildfolge;

// Runs synthetic images, one uniform and one made of seeded random blocks, through size checks,
// smoothing, sampling and corner detection. The expected values are either worked out by hand or
// properties tested over the whole corner list, and the textured image is detected twice to show
// that the result repeats. Detection takes a cancel flag, and a flag set beforehand must turn the
// result into an error.
GrayImage flat(std::uint64_t w, std::uint64_t h, std::uint8_t v) {
  return make_grey_image(w, h, std::vector<std::uint8_t>(w * h, v)).value();
}

GrayImage noise(std::uint64_t w, std::uint64_t h, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::uint8_t> px(w * h);
  // blocks of 3 px so that the smoothing leaves strong corners
  std::vector<std::uint8_t> cells((w / 3 + 1) * (h / 3 + 1));
  // The raw engine output is fixed by the C++ standard, while the results of its distributions are
  // not, so a seed gives the same blocks with each standard library.
  for (auto& c : cells) c = static_cast<std::uint8_t>(rng() % 256);
  // Column 1023 of a 1024 px row reads cell 1023 / 3 = 341, so the row needs 342 cells. The + 1
  // provides the cut-off last block.
  for (std::uint64_t y = 0; y < h; ++y)
    for (std::uint64_t x = 0; x < w; ++x) px[y * w + x] = cells[(y / 3) * (w / 3 + 1) + x / 3];
  return make_grey_image(w, h, std::move(px)).value();
}

TEST(Image, SizesSmoothingAndSampling) {
  // The buffer holds exactly 71 × 100 samples, so only the side of 71 px can cause the refusal.
  EXPECT_EQ(make_grey_image(71, 100, std::vector<std::uint8_t>(7100)).error().text,
            "Ungültige Bildgröße für den lokalen Abgleich.");
  EXPECT_FALSE(make_grey_image(4096, 1025, std::vector<std::uint8_t>(4096 * 1025)));
  EXPECT_TRUE(make_grey_image(4096, 1024, std::vector<std::uint8_t>(4096 * 1024)));
  EXPECT_FALSE(make_grey_image(100, 100, std::vector<std::uint8_t>(9999)));
  const GrayImage g = flat(80, 80, 77);
  EXPECT_EQ(*smooth_grey_image(g).samples, *g.samples);
  std::vector<std::uint8_t> spot(80 * 80, 0);
  spot[40 * 80 + 40] = 160;
  const GrayImage b = smooth_grey_image(make_grey_image(80, 80, spot).value());
  // The spot shows the kernel weights, 4/16 at the centre and 1/16 on the diagonal. The 8 rounds
  // before the shift: 648 >> 4 = 40 and 168 >> 4 = 10.
  EXPECT_EQ(b.at(40, 40), (160 * 4 + 8) >> 4);
  EXPECT_EQ(b.at(41, 41), (160 + 8) >> 4);
  // Pixel centres lie at + 0.5, so this reads pixel (40, 40) unmixed. At x = 79.5 the right
  // neighbour would be column 80, outside the image.
  EXPECT_EQ(sample_grey_bilinear(b, 40.5, 40.5), 40.0);
  EXPECT_FALSE(sample_grey_bilinear(b, 0.49, 10));
  EXPECT_FALSE(sample_grey_bilinear(b, 79.5, 10));
  EXPECT_TRUE(sample_grey_bilinear(b, 79.49, 10));

  const Similarity t{2.5, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {1, -2, 3}};
  const std::array<double, 3> p{0.25, 4, -7};
  // Rotation, then scale, then shift: (−4, 0.25, −7) · 2.5 + (1, −2, 3). Each step is exact in
  // binary, which permits EXPECT_EQ.
  EXPECT_EQ(apply_similarity(t, p), (std::array<double, 3>{-9, -1.375, -14.5}));
  const auto back = unapply_similarity(t, apply_similarity(t, p));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], p[k], 1e-15);
}

TEST(Corners, FlatImagesGiveFiguresButNoCorners) {
  const auto cancel = grundlage::new_cancel_flag();
  const CornerSet set = detect_corners(flat(100, 90, 120), cancel).value();
  EXPECT_EQ(set.focus, 0);
  EXPECT_EQ(set.contrast, 0);
  EXPECT_EQ(set.count, 0u);
  EXPECT_EQ(set.coverage, 0);
  EXPECT_EQ(set.size, (std::array<std::uint32_t, 2>{100, 90}));
  const Corner c = describe_corner(flat(100, 90, 120), 50, 50, 1.0);
  EXPECT_EQ(c.upright, Descriptor{});
  EXPECT_EQ(c.steered, Descriptor{});
  EXPECT_EQ(c.angle, 0);
}

TEST(Corners, TexturedImageKeepsSpacingOrderAndLimit) {
  const auto cancel = grundlage::new_cancel_flag();
  const GrayImage img = noise(1024, 768, 3);
  const CornerSet a = detect_corners(img, cancel).value();
  ASSERT_EQ(a.count, 1200u);
  ASSERT_EQ(a.corners.size(), 1200u);
  EXPECT_GT(a.focus, 0);
  EXPECT_GT(a.contrast, 0);
  EXPECT_EQ(a.coverage, 1.0);
  for (std::size_t i = 0; i < a.corners.size(); ++i) {
    const Corner& c = a.corners[i];
    EXPECT_EQ(c.x - std::floor(c.x), 0.5);
    // 13.5 is the centre of column 13 and 1010.5 that of column 1010, so 13 columns stay free on
    // either side.
    EXPECT_GE(c.x, 13.5);
    EXPECT_LE(c.x, 1024 - 14 + 0.5);
    EXPECT_GE(c.y, 13.5);
    if (i > 0) {  // strongest first, equal responses by row, then column
      const Corner& p = a.corners[i - 1];
      EXPECT_TRUE(c.score < p.score || (c.score == p.score && (c.y > p.y || (c.y == p.y && c.x > p.x))));
    }
    for (std::size_t j = 0; j < i; ++j) {
      const Corner& d = a.corners[j];
      // The spacing is a square: two corners may share a column if their rows lie 6 px apart.
      EXPECT_TRUE(std::abs(c.x - d.x) >= 6 || std::abs(c.y - d.y) >= 6);
    }
  }
  const CornerSet b = detect_corners(img, cancel).value();
  for (std::size_t i = 0; i < a.corners.size(); ++i) {
    EXPECT_EQ(a.corners[i].upright, b.corners[i].upright);
    EXPECT_EQ(a.corners[i].x, b.corners[i].x);
  }
  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  EXPECT_EQ(detect_corners(img, stopped).error().text, grundlage::kCancelledText);
}

TEST(Corners, PatternAndQualityRanges) {
  const auto p = build_descriptor_pattern();
  EXPECT_EQ(p, build_descriptor_pattern());
  for (const auto& [x1, y1, x2, y2] : p) {
    EXPECT_LE(x1 * x1 + y1 * y1, 90);
    EXPECT_LE(x2 * x2 + y2 * y2, 90);
    // Squared bounds: both ends lie within √90 ≈ 9.49 px of the corner and at least 3 px from each
    // other.
    EXPECT_GE((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2), 9);
  }
  const Quality good{{72, 4096}, 1200, 255, 1200, 1};
  EXPECT_TRUE(quality_is_plausible(good));
  // The unary plus turns each lambda into a plain function pointer. Without it the list would hold
  // five different types and not compile.
  for (auto edit : {+[](Quality& q) { q.size[0] = 71; },
                    +[](Quality& q) { q.focus = 1200.5; },
                    +[](Quality& q) { q.contrast = std::nan(""); },
                    +[](Quality& q) { q.features = 1201; },
                    +[](Quality& q) { q.coverage = -0.01; }}) {
    Quality q = good;
    edit(q);
    EXPECT_FALSE(quality_is_plausible(q));
  }
}

}  // namespace
