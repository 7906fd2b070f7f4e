// Image measures of a photo series: the scale from its scaling distances, the verdict of each reading, the
// sight rules and the refusals; the field book's image measures rebuilt from the project's series and
// checked against them.
#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/measured_series.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass;
using bildserie::Purpose;
using bildserie::Reading;

const std::string print(64, 'c');

// Points lie on the x axis, so the distance between points a and b is |b − a| · step. Four views
// each keep them above the minimum of three that a measured stretch needs.
std::vector<SpacePoint> line_points(int n, double step) {
  std::vector<SpacePoint> points;
  for (int k = 0; k < n; ++k) points.push_back({{k * step, 0, 0}, 4});
  return points;
}

// Point numbers a and b count from 1, while the point and sight lists are indexed from 0: point 3
// is points[2].
Reading reading(std::uint64_t a, std::uint64_t b, Purpose purpose, double mm, double sigma = 1) {
  return {{a, b}, purpose, true, false, mm, sigma, "Laser " + std::to_string(a) + "-" + std::to_string(b)};
}

// An empty text stands for success, so comparing with "" checks for acceptance as well as refusal.
std::string error_of(const grundlage::Result<ImageMeasureResult>& r) {
  return r ? "" : r.error().text;
}

TEST(ImageMeasures, ScaleAndVerdicts) {
  const auto points = line_points(4, 0.5);
  const std::vector<PointSight> clear(4);
  // Points 1 and 2 lie 0.5 units apart and measure 1000 mm, which gives 2 m per unit. Points 1 and
  // 3 are 1 unit apart, so the model says 2000 mm against the 2005 mm read: 5 mm off and still in
  // target.
  auto r = solve_image_scale(
      print, points, clear, {reading(1, 2, Purpose::scale, 1000), reading(1, 3, Purpose::building, 2005)});
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_TRUE(r->has_factor);
  EXPECT_DOUBLE_EQ(r->factor, 2);
  ASSERT_EQ(r->observations.size(), 2u);
  const SurveyObservation& o = r->observations[1];
  EXPECT_EQ(o.id, "bildmass-" + print + "-1-3");
  EXPECT_EQ(o.location, "Raumpunkt 1 \u2013 3");
  EXPECT_EQ(o.frame, "Bildraum · " + print.substr(0, 28));
  EXPECT_EQ(o.source, Source::laser);
  EXPECT_EQ(r->lines[0].status, "Nur Skalierung");
  EXPECT_EQ(r->lines[1].status, "Im Zielbereich");
  // The scaling distance fixes the factor and is not counted as a control of it.
  EXPECT_EQ(r->controls, 1u);
  EXPECT_EQ(r->in_target, 1u);
  EXPECT_EQ(r->scalings, 1u);

  // Without a scaling distance nothing is scaled.
  auto unscaled = solve_image_scale(print, points, clear, {reading(1, 3, Purpose::building, 2000)});
  ASSERT_TRUE(unscaled);
  // A missing scale is no error: the call succeeds and the line itself carries the warning.
  EXPECT_FALSE(unscaled->has_factor);
  EXPECT_EQ(unscaled->lines[0].status, "Maßstab fehlt");
  EXPECT_TRUE(unscaled->lines[0].attention);

  // Two scaling distances: one 3.1 sigma off its fit is flagged, exactly 3 sigma is not.
  for (const auto& [offset, status] : {std::pair{3.1, "Passmaß prüfen"}, std::pair{3.0, "Nur Skalierung"}}) {
    // Equal weights: factor (1000·1 + (1000 + 2d)·1) / 2 leaves each reading d off.
    const double d = offset;
    // Both stretches are 0.5 units long, so the readings 996.9 and 1003.1 mm average to 1000 mm
    // and the factor stays 2. Each is then 3.1 mm off, which at a sigma of 1 mm is 3.1 sigma.
    auto two =
        solve_image_scale(print,
                          line_points(4, 0.5),
                          clear,
                          {reading(1, 2, Purpose::scale, 1000 - d), reading(3, 4, Purpose::scale, 1000 + d)});
    ASSERT_TRUE(two) << two.error().text;
    EXPECT_EQ(two->lines[0].status, status) << offset;
  }
}

TEST(ImageMeasures, SightAndRefusals) {
  auto points = line_points(4, 0.5);
  std::vector<PointSight> sights(4);
  sights[2].conflict = true;
  sights[2].two_views = true;
  // The refusal follows the point's own view count: with 3 views the same reading passes below,
  // although the two_views flag is still set.
  points[2].views = 2;
  EXPECT_EQ(error_of(solve_image_scale(print, points, sights, {reading(1, 3, Purpose::building, 2000)})),
            "Strecke 1\u20133 · Die Endpunkte benötigen mindestens drei Ansichten ohne Sichtwarnung. Messung "
            "prüfen.");
  points[2].views = 3;
  auto seen = solve_image_scale(
      print, points, sights, {reading(1, 2, Purpose::scale, 1000), reading(1, 3, Purpose::building, 2000)});
  ASSERT_TRUE(seen) << seen.error().text;
  // The conflict is the one warning named here. It does not refuse a building distance, but its
  // status becomes a call to check the sight instead of a verdict on the difference.
  EXPECT_EQ(seen->observations[1].sight, "Punkt 3 · Sichtkonflikt");
  EXPECT_EQ(seen->lines[1].status, "Sicht prüfen");
  EXPECT_EQ(seen->lines[1].sight, (std::vector<std::string>{"Punkt 3 · Sichtkonflikt"}));
  // A scaling distance may not rest on a point with a warning.
  EXPECT_NE(error_of(solve_image_scale(print, points, sights, {reading(3, 1, Purpose::scale, 1000)})), "");

  const std::vector<PointSight> clear(4);
  struct Case {
    const char* name;
    std::string fingerprint;
    std::vector<SpacePoint> points;
    std::vector<PointSight> sights;
    std::vector<Reading> readings;
    std::string message;
  };
  // All 513 readings name the same stretch, yet the message expected is the one about the amount,
  // so the size is checked before repeated stretches.
  std::vector<Reading> many(513, reading(1, 2, Purpose::building, 500));
  // Each case departs from a valid call in one respect. In the last, 1000 mm over 1e6 units would
  // give a factor of 1e-6 m per unit.
  const Case cases[] = {
      {"too_many",
       print,
       line_points(4, 0.5),
       clear,
       many,
       "Raumpunkte und Maßbelege sind unvollständig oder zu umfangreich."},
      {"short_print",
       "abc",
       line_points(4, 0.5),
       clear,
       {reading(1, 2, Purpose::building, 500)},
       "Raumpunkte und Maßbelege sind unvollständig oder zu umfangreich."},
      {"sights_missing",
       print,
       line_points(4, 0.5),
       std::vector<PointSight>(3),
       {reading(1, 2, Purpose::building, 500)},
       "Raumpunkte und Maßbelege sind unvollständig oder zu umfangreich."},
      {"same_point",
       print,
       line_points(4, 0.5),
       clear,
       {reading(2, 2, Purpose::building, 500)},
       "Zwei verschiedene Raumpunkte als A und B markieren."},
      {"past_the_points",
       print,
       line_points(4, 0.5),
       clear,
       {reading(1, 5, Purpose::building, 500)},
       "Zwei verschiedene Raumpunkte als A und B markieren."},
      {"implausible",
       print,
       line_points(4, 1e6),
       clear,
       {reading(1, 2, Purpose::scale, 1000)},
       "Maßstab unplausibel. Einheiten und Punktwahl prüfen."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of(solve_image_scale(c.fingerprint, c.points, c.sights, c.readings)), c.message)
        << c.name;
  // A–B and B–A are one stretch: the field book refuses the second.
  EXPECT_NE(error_of(solve_image_scale(
                print,
                line_points(4, 0.5),
                clear,
                {reading(1, 2, Purpose::building, 500), reading(2, 1, Purpose::building, 500)})),
            "");
  // No readings at all is valid input and gives an empty result.
  EXPECT_TRUE(solve_image_scale(print, line_points(4, 0.5), clear, {})->lines.empty());
}

using fixtures::measured_series;

SurveyObservation hand_measure(const std::string& id) {
  SurveyObservation o;
  o.id = id;
  o.evidence = "Handmaß " + id;
  o.measured_mm = 1200;
  return o;
}

std::string error_of(const grundlage::Result<void>& r) {
  return r ? "" : r.error().text;
}

TEST(ImageMeasures, FieldBookRebuiltFromTheSeries) {
  // The first selection is empty and has no reconstruction; it must add nothing and must not stop
  // the rebuild.
  const bildserie::Images series{std::make_shared<const bildserie::Selection>(),
                                 measured_series(std::string(64, 'a')),
                                 measured_series(std::string(64, 'b'))};
  std::vector<SurveyObservation> book{hand_measure("h1"), hand_measure("h2")};
  // The message after << is evaluated on failure alone, so a successful rebuild runs once.
  ASSERT_TRUE(rebuild_image_measures(series, book)) << error_of(rebuild_image_measures(series, book));
  // Two hand measures plus two image measures from each of the two measured series, in the order
  // of the series.
  ASSERT_EQ(book.size(), 6u);
  EXPECT_EQ(book[0].id, "h1");
  EXPECT_EQ(book[2].id, "bildmass-" + std::string(64, 'a') + "-1-2");
  EXPECT_EQ(book[5].id, "bildmass-" + std::string(64, 'b') + "-1-4");
  EXPECT_TRUE(check_image_measures(series, book));

  // Rebuilt again, the image measures stay where the first of them stood.
  std::vector<SurveyObservation> moved{
      book[2], book[3], hand_measure("h1"), book[4], book[5], hand_measure("h2")};
  ASSERT_TRUE(rebuild_image_measures(series, moved));
  // The first image measure stood at index 0, so the four fill 0 to 3 and h1 moves from 2 to 4.
  EXPECT_EQ(moved[0].id, book[2].id);
  EXPECT_EQ(moved[4].id, "h1");

  // A failing scale check leaves the list as it was.
  auto broken = std::make_shared<bildserie::Selection>(*measured_series(std::string(64, 'c')));
  // Both ends on point 2 make the scale solver refuse, and its message is passed on unchanged.
  broken->depth->measures[1].ends = {2, 2};
  std::vector<SurveyObservation> untouched = book;
  EXPECT_EQ(error_of(rebuild_image_measures({broken}, untouched)),
            "Zwei verschiedene Raumpunkte als A und B markieren.");
  EXPECT_EQ(untouched, book);
}

TEST(ImageMeasures, FieldBookChecksAgainstTheSeries) {
  const bildserie::Images series{measured_series(std::string(64, 'a'))};
  std::vector<SurveyObservation> book{hand_measure("h1")};
  ASSERT_TRUE(rebuild_image_measures(series, book));
  const std::string differs = "Bildstrecken im Feldbuch und in der Rekonstruktion stimmen nicht überein.";
  auto edited = book;
  // A difference of 0.1 mm already counts as a mismatch; there is no tolerance of that size.
  edited[2].measured_mm += 0.1;
  auto extra = book;
  extra.push_back(book[1]);
  // The changed id still begins like an image measure but matches no reading, so the extra entry
  // is not just a repeated id.
  extra.back().id += "-9";
  auto missing = book;
  missing.pop_back();
  auto reordered = book;
  std::swap(reordered[1], reordered[2]);
  auto others_moved = book;
  // h1 moves behind the image measures and h2 follows it. The image measures keep their order
  // among themselves, which is what the check compares.
  std::rotate(others_moved.begin(), others_moved.begin() + 1, others_moved.end());
  others_moved.push_back(hand_measure("h2"));
  struct Case {
    const char* name;
    bildserie::Images series;
    std::vector<SurveyObservation> book;
    std::string message;
  };
  // With no series, a book holding image measures is refused, while one with hand measures alone
  // passes. In the changed reading the book stays as it was and the series moves to 2005.1, so the
  // check catches a change on either side.
  const Case cases[] = {
      {"as_rebuilt", series, book, ""},
      {"edited_by_hand", series, edited, differs},
      {"one_too_many", series, extra, differs},
      {"one_missing", series, missing, differs},
      {"out_of_order", series, reordered, differs},
      {"other_observations_anywhere", series, others_moved, ""},
      {"reading_changed_in_the_series", {measured_series(std::string(64, 'a'), 2005.1)}, book, differs},
      {"series_gone", {}, book, differs},
      {"no_image_measures_at_all", {}, {hand_measure("h1")}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of(check_image_measures(c.series, c.book)), c.message) << c.name;
}

}  // namespace
