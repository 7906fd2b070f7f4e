#include "Geometriekern/src/schnitt/schnitt.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "Geometriekern/tests/koerper/body_fixtures.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace geometriekern::schnitt {
namespace {

using testing_support::rectangle;
using B = BodyErrorCode;
constexpr double kPi = std::numbers::pi;

koerper::CheckedForm checked(const Profile& p, const Form& f, const Path* guide = nullptr) {
  auto c = koerper::check_form(p, f, guide);
  EXPECT_TRUE(c);
  return c ? *c : koerper::CheckedForm{};
}

std::size_t arcs_of(const Path& p) {
  return std::size_t(
      std::count_if(p.edges.begin(), p.edges.end(), [](const Edge& e) { return e.index() == 1; }));
}

TEST(CutProfileAtY, IntervalsAndVertexRules) {
  const Profile holed{rectangle(0, 0, 4, 3), {rectangle(1, 1, 2, 1)}};
  auto through = cut_profile_at_y(holed, 1.5);
  ASSERT_TRUE(through);
  EXPECT_EQ(*through, (std::vector<Interval>{{0, 1}, {3, 4}}));
  auto above = cut_profile_at_y(holed, 2.5);
  ASSERT_TRUE(above);
  EXPECT_EQ(*above, (std::vector<Interval>{{0, 4}}));
  auto top = cut_profile_at_y(holed, 3);
  ASSERT_TRUE(top);
  EXPECT_EQ(*top, (std::vector<Interval>{{0, 4}})) << "the top edge is still cut";
  EXPECT_TRUE(cut_profile_at_y(holed, 3.5)->empty());
  EXPECT_EQ(cut_profile_at_y(holed, 2e6).error().code, B::Ambiguous);
  // A vertex whose edges both go up gives a dropped zero-length pair; one whose edges both go down, none.
  const Profile notch{testing_support::polygon({{0, 0}, {2, 1}, {4, 0}, {4, 3}, {2, 2}, {0, 3}}), {}};
  EXPECT_EQ(*cut_profile_at_y(notch, 1), (std::vector<Interval>{{0, 4}}));
  EXPECT_EQ(*cut_profile_at_y(notch, 2), (std::vector<Interval>{{0, 4}}));
  const Profile crossed{testing_support::polygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), {}};
  EXPECT_EQ(cut_profile_at_y(crossed, 0.5).error().code, B::Profile);
}

TEST(SectionProfilesAt, RevolvedRectangle) {
  // 2 x 1 profile at inner radius 3: the section between radii 3 and 5.
  const Profile p{rectangle(0, 0, 2, 1), {}};
  auto quarter = section_profiles_at(checked(p, {0, Revolve{{1, 1}, 3, 0, kPi / 2}}), 0.5);
  ASSERT_TRUE(quarter);
  ASSERT_EQ(quarter->size(), 1u);
  EXPECT_EQ(arcs_of((*quarter)[0].outside), 2u);
  EXPECT_TRUE(testing_support::near_point((*quarter)[0].outside.start, {4, 1}, 1e-15));
  auto area = section_area_at(checked(p, {0, Revolve{{1, 1}, 3, 0, kPi / 2}}), 0.5);
  ASSERT_TRUE(area);
  EXPECT_NEAR(*area, (25 - 9) * kPi / 4, 1e-12);

  auto wide = section_profiles_at(checked(p, {0, Revolve{{0, 0}, 3, 1, -1.5 * kPi}}), 0.5);
  ASSERT_TRUE(wide);
  EXPECT_EQ(arcs_of((*wide)[0].outside), 4u) << "two arcs on each radius past half a turn";

  const koerper::CheckedForm full = checked(p, {2, Revolve{{0, 0}, 3, 0, kurve::kTwoPi}});
  auto ring = section_profiles_at(full, 2.5);
  ASSERT_TRUE(ring);
  ASSERT_EQ(ring->size(), 1u);
  EXPECT_EQ((*ring)[0].outside, *profil::make_circle_path(0, 0, 5));
  EXPECT_EQ((*ring)[0].holes.at(0), *profil::make_circle_path(0, 0, 3));
  for (double z : {2.0, 3.0}) EXPECT_EQ(section_profiles_at(full, z)->size(), 1u) << z;
  EXPECT_TRUE(section_profiles_at(full, 2 - 1e-12)->empty());
  EXPECT_TRUE(section_profiles_at(full, 3 + 1e-12)->empty());
  EXPECT_EQ(section_profiles_at(full, std::nan("")).error().code, B::Ambiguous);
}

TEST(SectionProfilesAt, HoleSplitsTheSectionOfAVerticalBody) {
  // Standing profile: its y runs downwards, so height z cuts at y = max y - (z - z0).
  const Profile holed{rectangle(0, 0, 4, 3), {rectangle(1, 1, 2, 1)}};
  const koerper::CheckedForm c = checked(holed, {0, Revolve{{0, 0}, 1, 0, kPi}});
  EXPECT_EQ(section_profiles_at(c, 1.5)->size(), 2u);
  EXPECT_EQ(section_profiles_at(c, 0.5)->size(), 1u);
  const Path guide = koerper::line_and_arc_guide();
  const koerper::CheckedForm s = checked(holed, {0, Sweep{0}}, &guide);
  auto band = section_area_at(s, 0.5);
  ASSERT_TRUE(band);
  EXPECT_NEAR(*band, 4 * s.guide->length, 1e-9);
  auto split = section_area_at(s, 1.5);
  ASSERT_TRUE(split);
  // Bands [-2, -1] and [1, 2] about the guide: (L - 1.5 T) + (L + 1.5 T).
  EXPECT_NEAR(*split, 2 * s.guide->length, 1e-9);
}

TEST(SectionProfilesAt, IntervalLimit) {
  // A comb standing on its back: teeth hang down, so a cut through them gives one interval per tooth.
  const auto comb = [](int teeth) {
    std::vector<Point> pts{{0, 0}};
    for (int i = 0; i < teeth; ++i)
      pts.insert(pts.end(), {{2.0 * i, 2}, {2.0 * i + 1, 2}, {2.0 * i + 1, 0.5}, {2.0 * i + 2, 0.5}});
    pts.back() = {2.0 * teeth - 1, 0};
    return Profile{testing_support::polygon(pts), {}};
  };
  const Profile fits = comb(384), past = comb(385);
  const Form form{0, Revolve{{0, 0}, 1, 0, 1}};
  auto ok = section_profiles_at(checked(fits, form), 0.5);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), 384u);
  EXPECT_EQ(section_profiles_at(checked(past, form), 0.5).error().code, B::TooManyPieces);
}

TEST(SectionProfilesAt, ObliqueExtrusionMovesTheProfile) {
  const Profile p{rectangle(0, 0, 2, 1), {}};
  auto mid = section_profiles_at(checked(p, {1, Extrude{2, {1, 0}}}), 2);
  ASSERT_TRUE(mid);
  ASSERT_EQ(mid->size(), 1u);
  EXPECT_EQ((*mid)[0].outside.start, (Point{0.5, 0}));
  auto area = section_area_at(checked(p, {1, Extrude{2, {1, 0}}}), 2);
  ASSERT_TRUE(area);
  EXPECT_DOUBLE_EQ(*area, 2);
}

}  // namespace
}  // namespace geometriekern::schnitt
