// A link's point pairs as camera rays: the frame lookup with its two refusals, removed matches left out
// while the kept ones keep their place among all inliers.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"

namespace {
using namespace ortval::bildserie;

Selection series() {
  Selection s;
  s.lens = duzurazoruz::raumlage::Lens{{4000, 3000}, 3200, 3100, 2000, 1500, 0, 0, 0, 0};
  for (int i = 0; i < 2; ++i) {
    Observation o;
    o.original = {4000, 3000};
    o.quality.size = {1000, 750};
    s.frames.push_back(o);
  }
  return s;
}

TEST(SeriesFrameLookup, ScalesTheLensToTheAnalysedImageOrRefuses) {
  Selection s = series();
  const auto f = lookup_series_frame(s, {4000, 3000}, 3200, 3100, 1);
  ASSERT_TRUE(f) << f.error().text;
  EXPECT_DOUBLE_EQ(f->focal[0], 800);
  EXPECT_DOUBLE_EQ(f->focal[1], 775);
  EXPECT_EQ(f->number, 2u);

  EXPECT_EQ(lookup_series_frame(s, {4000, 3000}, 3200, 3100, 2).error().text, "Bild fehlt.");
  s.frames[0].original = {3000, 4000};
  EXPECT_EQ(lookup_series_frame(s, {4000, 3000}, 3200, 3100, 0).error().text,
            "Die Auflösung stimmt nicht mit dem Kameraprofil überein.");
}

TEST(LinkConversion, SkipsRemovedMatchesAndKeepsTheirNumbers) {
  Selection s = series();
  Link l;
  l.left = 0, l.right = 1;
  l.pair.planar = true;
  for (std::uint32_t i = 0; i < 3; ++i)
    l.pair.inliers.push_back({{500.0 + i, 375.0}, {510.0 + i, 380.0}, i, 10 + i});
  l.removed.positions = {0, 1};
  const auto obs = convert_link_matches(s, l);
  ASSERT_TRUE(obs) << obs.error().text;
  EXPECT_TRUE(obs->planar);
  ASSERT_EQ(obs->ties.size(), 1u);
  EXPECT_EQ(obs->ties[0].index, 3u) << "numbered by the place among all inliers";
  EXPECT_EQ(obs->ties[0].a.feature, 2u);
  EXPECT_EQ(obs->ties[0].b.feature, 12u);
  EXPECT_NEAR(obs->ties[0].a.ray[0], (502.0 - 500) / 800, 1e-12) << "centre and focal scaled to 1000 px";

  l.removed.positions = {0, 1, 2};
  const auto none = convert_link_matches(s, l);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->ties.empty());
  EXPECT_EQ(none->a.number, 1u);
  EXPECT_EQ(none->b.number, 2u);

  l.right = 5;
  EXPECT_EQ(convert_link_matches(s, l).error().text, "Bild fehlt.");
}

}  // namespace
