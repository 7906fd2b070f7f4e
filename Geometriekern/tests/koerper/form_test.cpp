/*
 * Checks how a profile and a motion (extrusion, revolution or sweep) become a checked form, and
 * how that form places its section in space. check_form either refuses with a BodyError or returns
 * the form with its quantities; place_section then takes that result and a station from 0 to 1.
 * The expected values are worked out by hand from areas, centroids and path lengths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "Geometriekern/src/koerper/koerper.hpp"
#include "Geometriekern/src/profil/bearbeiten.hpp"
#include "Geometriekern/tests/koerper/body_fixtures.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace geometriekern::koerper {
namespace {

using testing_support::rectangle;
using testing_support::rectangle_cw;
using B = BodyErrorCode;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

TEST(BodyError, ComparesCodeEdgeAndProfileFault) {
  const ProfileError crossing{EdgeRef{0, 3}, EdgeRef{0, 5}, ProfileErrorCode::Crossing};
  // Both helpers return a failed result, so the BodyError itself is read through error(). An edge
  // error carries no profile fault.
  const BodyError kink = body_fail_at_edge(B::GuideKink, 1).error();
  EXPECT_EQ(kink, (BodyError{B::GuideKink, 1u, std::nullopt}));
  EXPECT_NE(kink, body_fail_at_edge(B::GuideKink, 2).error());
  EXPECT_NE(body_fail(B::Profile, crossing).error(), body_fail(B::GuideOverlap, crossing).error());
}

struct RefusalRow {
  const char* name;
  Profile profile;
  Form form;
  // False passes a null guide pointer to check_form.
  bool with_guide;
  B code;
};

TEST(CheckForm, RefusesInTheCheckOrder) {
  const Profile square{rectangle(0, 0, 1, 1), {}};
  // The sides (0, 0)-(1, 1) and (1, 0)-(0, 1) cross at (0.5, 0.5).
  const Profile crossed{testing_support::polygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), {}};
  // Some rows hold two faults to pin the order: a base of 2e6 with an unwanted guide gives
  // Dimensions, so the base comes first; an extrusion of 1e-7 with a guide gives GuideUnused, so
  // the guide comes before the height. The range ends at 1,000,000: an axis at 999,999 with inner
  // radius 1 and a section 1 wide reaches 1,000,001. Ten thousand turns are about 62,831.85 rad,
  // just under 62,832.
  const RefusalRow rows[] = {
      {"revolve just short of a full turn",
       square,
       {0, Revolve{{0, 0}, 1, 0, 2 * kPi - 5e-7}},
       false,
       B::Dimensions},
      {"revolve by zero", square, {0, Revolve{{0, 0}, 1, 0, 0}}, false, B::Dimensions},
      {"revolve past a full turn", square, {0, Revolve{{0, 0}, 1, 0, 2 * kPi + 1e-9}}, false, B::Dimensions},
      {"revolve start beyond ten thousand turns",
       square,
       {0, Revolve{{0, 0}, 1, 62'832, 1}},
       false,
       B::Dimensions},
      {"revolve inner zero", square, {0, Revolve{{0, 0}, 0, 0, 1}}, false, B::Axis},
      {"revolve inner negative", square, {0, Revolve{{0, 0}, -1, 0, 1}}, false, B::Axis},
      {"revolve leaves the range", square, {0, Revolve{{999'999, 0}, 1, 0, 1}}, false, B::Axis},
      {"revolve NaN axis", square, {0, Revolve{{kNaN, 0}, 1, 0, 1}}, false, B::Axis},
      {"extrude too low", square, {0, Extrude{1e-7, {}}}, false, B::Dimensions},
      {"extrude top shifted out of range", square, {0, Extrude{1, {999'999.5, 0}}}, false, B::Dimensions},
      {"extrude top above the range", square, {999'999.5, Extrude{1, {}}}, false, B::Dimensions},
      {"guide given to an extrusion", square, {0, Extrude{1e-7, {}}}, true, B::GuideUnused},
      {"guide given to a revolution", square, {0, Revolve{{0, 0}, 1, 0, 1}}, true, B::GuideUnused},
      {"base not finite", square, {kNaN, Extrude{1, {}}}, false, B::Dimensions},
      {"base beyond the range", square, {2e6, Extrude{1, {}}}, true, B::Dimensions},
      {"sweep without guide", square, {0, Sweep{0}}, false, B::GuideMissing},
      {"sweep offset out of range", square, {0, Sweep{2e6}}, true, B::Dimensions},
      {"sweep with a broken profile", crossed, {0, Sweep{0}}, true, B::Profile},
  };
  // Valid in itself, so a refusal in a row that uses it comes from the form or the profile.
  const Path guide{{0, 0}, {Line{{10, 0}}}};
  for (const RefusalRow& row : rows) {
    auto r = check_form(row.profile, row.form, row.with_guide ? &guide : nullptr);
    ASSERT_FALSE(r) << row.name;
    EXPECT_EQ(r.error().code, row.code) << row.name;
  }
  // Exactly a full turn is accepted.
  EXPECT_TRUE(check_form(square, {0, Revolve{{0, 0}, 1, 0, kurve::kTwoPi}}, nullptr));
}

TEST(CheckForm, QuantitiesOfEachMotion) {
  // 4 x 2 outside with a 1 x 1 hole, stored in both senses: the measures do not depend on it.
  const Profile holed{rectangle(0, 0, 4, 2), {rectangle_cw(2.5, 0.5, 1, 1)}};
  auto ex = check_form(holed, {1.5, Extrude{2, {3, 4}}}, nullptr);
  ASSERT_TRUE(ex);
  // Area 8 - 1 = 7 and perimeter 12 + 4 = 16, as the hole's rim counts too. Travel is the slanted
  // way, sqrt(3² + 4² + 2²), while volume uses only the height: 7 * 2 = 14.
  const Quantities& e = ex->quantities;
  EXPECT_DOUBLE_EQ(e.section_area, 7);
  EXPECT_DOUBLE_EQ(e.full_area, 8);
  EXPECT_DOUBLE_EQ(e.section_perimeter, 16);
  EXPECT_DOUBLE_EQ(e.travel, std::sqrt(29.0));
  EXPECT_DOUBLE_EQ(e.effective_length, 2);
  EXPECT_DOUBLE_EQ(e.volume, 14);
  EXPECT_DOUBLE_EQ(e.gross, 16);
  EXPECT_DOUBLE_EQ(e.deduction, 2);
  EXPECT_DOUBLE_EQ(e.z0, 1.5);
  EXPECT_DOUBLE_EQ(e.z1, 3.5);

  // Pappus: every ring travels with its centroid's radius.
  auto rv = check_form(holed, {0, Revolve{{5, 5}, 1, 0.3, -kPi}}, nullptr);
  ASSERT_TRUE(rv);
  const Quantities& r = rv->quantities;
  // The centroid is 13/7 from the section's left side, which stands at the inner radius 1. Over
  // half a turn that gives 7 * 20/7 * pi = 20 pi, equal to gross 24 pi less deduction 4 pi. The
  // negative angle leaves all of them positive.
  const double cx = (8 * 2 - 1 * 3) / 7.0;
  EXPECT_NEAR(r.effective_length, (cx + 1) * kPi, 1e-12);
  EXPECT_NEAR(r.volume, 7 * (cx + 1) * kPi, 1e-12);
  EXPECT_NEAR(r.gross, 8 * 3 * kPi, 1e-12);
  EXPECT_NEAR(r.deduction, 1 * 4 * kPi, 1e-12);
  EXPECT_DOUBLE_EQ(r.travel, kPi);
  EXPECT_DOUBLE_EQ(r.height, 2);

  // Sweep along a line and a quarter arc of radius 10 turning left: the section 4 wide, centred.
  const Path guide = line_and_arc_guide();
  auto sw = check_form(holed, {0, Sweep{0}}, &guide);
  ASSERT_TRUE(sw);
  const double L = 5 + 10 * kPi / 2, T = kPi / 2;
  const Quantities& s = sw->quantities;
  EXPECT_NEAR(s.travel, L, 1e-12);
  // Offset 0 puts the section's middle, x = 2, on the guide. The centroid lies 1/7 to its left, on
  // the inside of the left turn, so its way is shorter than L by T / 7.
  EXPECT_NEAR(s.effective_length, L + (cx - 2) * T, 1e-12);
  EXPECT_NEAR(s.volume, 7 * (L + (cx - 2) * T), 1e-11);
  EXPECT_NEAR(s.gross - s.deduction, s.volume, 1e-11);
}

TEST(CheckForm, ExtrusionVolumeIgnoresTheSlantAndTheShift) {
  const Profile square{rectangle(0, 0, 2, 3), {}};
  for (const Point shift : {Point{0, 0}, Point{250'000, -120'000}}) {
    const Profile moved{profil::translate_path(square.outside, shift, 1), {}};
    for (const Point offset : {Point{0, 0}, Point{5, -7}}) {
      auto c = check_form(moved, {0, Extrude{2.5, offset}}, nullptr);
      ASSERT_TRUE(c);
      // Far from the origin, an area summed from coordinate products loses digits by cancellation;
      // the relative bound of 1e-9 limits that loss.
      EXPECT_NEAR(c->quantities.volume, 15, 15e-9);
    }
  }
}

TEST(PlaceSection, StationsOfEachMotion) {
  const Profile square{rectangle(2, 1, 1, 1), {}};
  auto ex = check_form(square, {1, Extrude{2, {4, 6}}}, nullptr);
  ASSERT_TRUE(ex);
  auto mid = place_section(*ex, 0.5);
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->ox, 2);
  EXPECT_EQ(mid->oy, 3);
  EXPECT_EQ(mid->oz, 2);
  // NaN compares false with both 0 and 1, so a plain test for too small or too large would let it
  // through.
  for (double bad : {-1e-12, 1.0000001, kNaN}) EXPECT_EQ(place_section(*ex, bad).error().code, B::Ambiguous);

  // A full turn ends on the very coordinates of its start.
  auto full = check_form(square, {0, Revolve{{0, 0}, 1, 0.7, -kurve::kTwoPi}}, nullptr);
  ASSERT_TRUE(full);
  auto s0 = place_section(*full, 0), s1 = place_section(*full, 1);
  ASSERT_TRUE(s0 && s1);
  // Compared exactly: the sine and cosine of 0.7 and of 0.7 - 2 pi can differ in their last bits,
  // which would leave a gap between the two ends.
  EXPECT_EQ(s1->ux, s0->ux);
  EXPECT_EQ(s1->uy, s0->uy);
  // Left side 2 less inner radius 1, and the largest y. Section y runs downwards in space (vz =
  // -1), so y = 2 stands on the base.
  EXPECT_EQ(s0->shift, (Point{1, 2}));
  EXPECT_EQ(s0->vz, -1);

  // The sweep at the end of the quarter arc: normal points away from the arc centre.
  const Path guide = line_and_arc_guide();
  auto sw = check_form(square, {0, Sweep{0.5}}, &guide);
  ASSERT_TRUE(sw);
  auto end = place_section(*sw, 1);
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->ox, 15, 1e-12);
  EXPECT_NEAR(end->oy, 10, 1e-12);
  EXPECT_NEAR(end->ux, 1, 1e-12);
  EXPECT_NEAR(end->uy, 0, 1e-12);
  // The section's middle x = 2.5 less the sweep offset 0.5 lies on the guide.
  EXPECT_EQ(end->shift, (Point{2.5 - 0.5, 2}));
}

}  // namespace
}  // namespace geometriekern::koerper
