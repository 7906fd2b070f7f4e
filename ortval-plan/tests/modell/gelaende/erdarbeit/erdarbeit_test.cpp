// Cut and fill on a site: the formation level and its equal-volume height, contours, the stored record
// re-evaluated, the site check, and the kernel's errors in words.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"
#include "ortval-plan/tests/modell/gelaende/terrain/hofwiese.hpp"

namespace {
using namespace ortval::gelaende;
namespace ea = geometriekern::erdarbeit;

// Compares a terrain with a target, either a plane or a second terrain, and checks the cut, fill,
// contours and stored records that follow from it. flat gives a level 20 by 10 rectangle whose
// volumes can be worked out by hand, and the courtyard text gives an uneven one.
// compute_site_earthworks produces the totals, which are copied into a Work together with the
// terrain's fingerprint. validate_site and check_earthwork_record later compute them again, so a
// record is accepted only with the terrain it was made from. Orders written as sentences supply
// the plane and are replayed in the same way.
Terrain flat(double z) {
  auto t =
      parse_terrain_csv("P;A;0;0;" + std::to_string(z) + "\nP;B;20;0;" + std::to_string(z) + "\nP;C;20;10;" +
                            std::to_string(z) + "\nP;D;0;10;" + std::to_string(z) + "\nG;A;B;C;D\n",
                        "flach.csv");
  EXPECT_TRUE(t);
  return *t;
}

TEST(SiteEarthworks, FormationLevelAndItsBalance) {
  const Terrain ten = flat(10);
  auto r = compute_site_earthworks(ten, Target{Grade{0, 0, 9, 0, 0}});
  ASSERT_TRUE(r) << r.error().text;
  // The plane lies 1 m below the ground over 20 * 10 = 200 m², so 200 m³ are cut and nothing is
  // filled.
  EXPECT_NEAR(r->earthwork.totals.cut, 200, 1e-9);
  EXPECT_EQ(r->earthwork.totals.fill, 0);
  EXPECT_EQ(r->design.source, "Planum");
  // With the flag set, the height 9 of the request is replaced by the one at which cut equals
  // fill; on level ground that is the ground itself, 10.
  auto level = solve_formation_level(ten, Grade{0, 0, 9, 0, 0}, true);
  ASSERT_TRUE(level) << level.error().text;
  EXPECT_NEAR(level->z, 10, 1e-12);
  // Without the flag the request comes back unchanged.
  EXPECT_EQ(*solve_formation_level(ten, Grade{0, 0, 9, 0, 0}, false), (Grade{0, 0, 9, 0, 0}));

  // The sloped courtyard: a 2 %/−1 % plane balanced gives equal cut and fill on recomputation.
  auto yard = parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  ASSERT_TRUE(yard);
  // The reference point and both slopes are kept; only z is solved for.
  auto balanced = solve_formation_level(*yard, Grade{6, 6, 0, 2, -1}, true);
  ASSERT_TRUE(balanced) << balanced.error().text;
  auto again = compute_site_earthworks(*yard, Target{*balanced});
  ASSERT_TRUE(again);
  // Rules out a trivial balance in which both volumes are 0.
  EXPECT_GT(again->earthwork.totals.cut, 1);
  // The tolerance is an absolute 4.8e-6 m³.
  EXPECT_NEAR(again->earthwork.totals.cut, again->earthwork.totals.fill, 1e-8 * 480);
  EXPECT_EQ(again->earthwork.totals.outside_before, 0);

  // A design terrain elsewhere shares no area with the existing one.
  Terrain away = ten;
  for (auto& p : away.points) p.p.x += 1000;
  EXPECT_EQ(compute_site_earthworks(ten, Target{away}).error().text,
            "Die Gelände haben keine sicher vergleichbare Fläche. Lage und Einheit prüfen.");
  // A slope of exactly 500 percent is still accepted, as the last line of this test shows.
  EXPECT_EQ(compute_site_earthworks(ten, Target{Grade{0, 0, 9, 500.001, 0}}).error().text,
            "Bezugspunkt, Bezugshöhe und Neigung in Prozent prüfen.");
  EXPECT_TRUE(compute_site_earthworks(ten, Target{Grade{0, 0, 9, 500, 0}}));
}

TEST(SiteEarthworks, HeightsContoursAndTexts) {
  auto yard = parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  ASSERT_TRUE(yard);
  auto r = compute_site_earthworks(*yard, Target{Grade{0, 0, 0, 0, 0}});
  ASSERT_TRUE(r);
  // This position yields the height of the first terrain point; the target is level at 0, so the
  // height afterwards is 0.
  const auto inside = heights_at_point(*r, -6, -4);
  EXPECT_DOUBLE_EQ(*inside.before, yard->points[0].z);
  EXPECT_DOUBLE_EQ(*inside.after, 0);
  // Off the terrain both heights are empty optionals, not 0, and they have to be tested before
  // they are read.
  const auto outside = heights_at_point(*r, 100, 100);
  EXPECT_FALSE(outside.before || outside.after);
  // NaN fails every ordered comparison, so a test for too small or too large would let it through;
  // the range has to be checked so that NaN is refused as well.
  for (double bad : {0.004, 251.0, std::nan("")})
    EXPECT_EQ(compute_contour_lines(*r, false, bad).error().text, "Abstand zwischen 5 mm und 250 m wählen.");
  EXPECT_TRUE(compute_contour_lines(*r, false, 250));
  // The lines come back ordered by level, which the sort check below confirms.
  auto lines = compute_contour_lines(*r, false, 0.1);
  ASSERT_TRUE(lines);
  EXPECT_FALSE(lines->empty());
  EXPECT_TRUE(
      std::is_sorted(lines->begin(), lines->end(), [](auto& a, auto& b) { return a.level < b.level; }));
  Terrain steep = *yard;
  // At 0.01 m, 2048 levels cover about 20.5 m. Raising one point to 21 stretches the terrain
  // beyond that.
  steep.points[15].z = 21;
  auto s = compute_site_earthworks(steep, Target{Grade{}});
  ASSERT_TRUE(s);
  EXPECT_EQ(compute_contour_lines(*s, false, 0.01).error().text,
            "Mehr als 2.048 Höhenstufen. Größeren Abstand wählen.");

  // The kernel counts triangles from 0 and the text from 1, so 4 and 9 become 5 and 10.
  EXPECT_EQ(earthwork_error_text({ea::EarthworkErrorCode::Overlap, 4, 9}),
            "Dreiecke 5 und 10 überdecken sich.");
  EXPECT_EQ(earthwork_error_text({ea::EarthworkErrorCode::Sliver, 0, {}}), "Geländedreieck 1 ist zu schmal.");
  // The value rounds to zero and must then lose its minus sign, unlike in format_value_text, which
  // keeps it for -0.0.
  EXPECT_EQ(format_decimal_comma(-0.0004, 3), "0,000");
  EXPECT_EQ(format_decimal_comma(12.5, 2), "12,50");
}

TEST(SiteCheck, StoredEarthworksAndVariants) {
  auto yard = parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  ASSERT_TRUE(yard);
  Site site;
  // A site with neither terrain, work nor variants is valid.
  EXPECT_TRUE(validate_site(site));
  site.land = *yard;
  const Grade plane{0, 0, 0.1, 1, 0};
  auto r = compute_site_earthworks(*yard, Target{plane});
  ASSERT_TRUE(r);
  site.work = Work{1,
                   terrain_fingerprint(*yard),
                   Target{plane},
                   {},
                   0.5,
                   true,
                   WorkDisplay::earth,
                   false,
                   r->earthwork.totals};
  // The unchanged site has to pass first; only then does a message in the table below result from
  // that case's own change.
  EXPECT_TRUE(validate_site(site)) << validate_site(site).error().text;

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(Site&);
    std::string text;
  } cases[] = {
      {"datum", [](Site& s) { s.datum = 10000.5; }, "Bezugshöhe und Variantenauswahl prüfen."},
      {"selection", [](Site& s) { s.selected = 1; }, "Bezugshöhe und Variantenauswahl prüfen."},
      {"stale",
       [](Site& s) { s.land->points[5].z += 0.01; },
       "Der Höhenbezug der Erdarbeiten passt nicht zum Bestand."},
      {"totals",
       [](Site& s) { s.work->totals.cut += 1; },
       "Die gespeicherte Massenbilanz weicht von der Neuberechnung ab."},
      {"interval", [](Site& s) { s.work->interval = 300; }, "Abstand der Höhenlinien ungültig."},
      // The balance is judged before the interval.
      {"totals before interval",
       [](Site& s) {
         s.work->totals.cut += 1;
         s.work->interval = 300;
       },
       "Die gespeicherte Massenbilanz weicht von der Neuberechnung ab."},
      {"no land", [](Site& s) { s.land.reset(); }, "Das Ausgangsgelände fehlt."},
      {"broken land",
       [](Site& s) {
         // The indices 0 and 15 appear as P01 and P16 in the message.
         s.land->breaks.push_back({0, 15});
         // Without the work, the break line is the only thing left to object to.
         s.work.reset();
       },
       "Bruchlinie P01–P16 kreuzt eine Kante ohne gemeinsamen Höhenpunkt."},
      // The terrain's triangulation belongs to its limits: it comes before the plan and the variants.
      {"broken land first",
       [](Site& s) {
         // Here the work stays and variants are added, yet the terrain's message must be the one
         // returned.
         s.land->breaks.push_back({0, 15});
         s.variants = {Variant{"A", {0, 0}, 5, 5, 1, 3, 0}, Variant{"a", {0, 0}, 5, 5, 1, 3, 0}};
       },
       "Bruchlinie P01–P16 kreuzt eine Kante ohne gemeinsamen Höhenpunkt."},
      {"names",
       [](Site& s) {
         // Blanks around a name are ignored in the comparison, so these two names are the same.
         s.variants = {Variant{"A", {0, 0}, 5, 5, 1, 3, 0}, Variant{" A ", {0, 0}, 5, 5, 1, 3, 0}};
       },
       "Varianten eindeutig benennen."},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    Site changed = site;
    c.change(changed);
    auto ok = validate_site(changed);
    EXPECT_EQ(ok ? std::string("ok") : ok.error().text, c.text) << c.what;
  }
  // Names that differ only in case are two names.
  Site cased = site;
  cased.variants = {Variant{"Haus", {0, 0}, 5, 5, 1, 3, 0}, Variant{"haus", {0, 0}, 5, 5, 1, 3, 0}};
  EXPECT_TRUE(validate_site(cased));
}

}  // namespace

namespace {
using namespace ortval::gelaende;

TEST(EarthworksOrders, EvaluatedAndReplayedOnTheTerrain) {
  auto yard = parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  ASSERT_TRUE(yard);
  // Supplies the reference point (6, 6), which the sentences do not mention; the request keeps it.
  const Grade start{6, 6, 0, 0, 0};
  // The stored task is the sentence without its outer blanks, and the decimal commas are read as
  // 129.15 and 1.5.
  auto height = evaluate_earthworks_order(*yard, start, "  Planum auf 129,15 m mit X 1,5 % und Y 0 %. ");
  ASSERT_TRUE(height) << height.error().text;
  EXPECT_EQ(height->task, "Planum auf 129,15 m mit X 1,5 % und Y 0 %.");
  EXPECT_EQ(height->request, (Grade{6, 6, 129.15, 1.5, 0}));
  EXPECT_FALSE(height->balance);
  // An Italian order that names no height but asks for balance, so z is solved on the terrain. Its
  // minus is the typographic sign, not the hyphen, and must be read as negative too.
  auto even = evaluate_earthworks_order(*yard, start, "Pianifica terreno in pareggio, X 2 %, Y −1 %");
  ASSERT_TRUE(even) << even.error().text;
  EXPECT_TRUE(even->balance);
  auto check = compute_site_earthworks(*yard, Target{even->request});
  ASSERT_TRUE(check);
  // Computing the volumes afresh from the request confirms that the solved height really balances
  // them.
  EXPECT_NEAR(check->earthwork.totals.cut, check->earthwork.totals.fill, 1e-8 * 480);
  EXPECT_TRUE(verify_order_proposal(*even, *yard));
  Trace moved = *even;
  // The order is replayed and its height compared closely enough for a shift of a thousandth of a
  // millimetre to be noticed.
  moved.request.z += 1e-6;
  EXPECT_EQ(verify_order_proposal(moved, *yard).error().text,
            "Die Auftragshöhe lässt sich nicht nachvollziehen.");
  // The sentence is understood, but 600 percent is beyond the slope limit of 500.
  EXPECT_EQ(evaluate_earthworks_order(*yard, start, "Planum auf 129,15 m mit X 600 % und Y 0 %").error().text,
            "Bezugspunkt, Bezugshöhe und Neigung in Prozent prüfen.");

  // A stored work whose order no longer replays is refused by the site check.
  auto r = compute_site_earthworks(*yard, Target{even->request});
  Site site;
  site.land = *yard;
  site.work = Work{1,
                   terrain_fingerprint(*yard),
                   Target{even->request},
                   *even,
                   0.5,
                   false,
                   WorkDisplay::earth,
                   false,
                   r->earthwork.totals};
  EXPECT_TRUE(validate_site(site));
  // The new sentence names a height of 1 m, while the stored request still holds the balanced one,
  // so the replay no longer leads to it.
  site.work->origin->task = "Planum auf 1 m mit X 2 % und Y -1 %";
  EXPECT_EQ(validate_site(site).error().text, "Die Auftragshöhe lässt sich nicht nachvollziehen.");

  EXPECT_EQ(*parse_decimal_value(" -0,5 "), -0.5);
  EXPECT_EQ(*parse_decimal_value("+2,5"), 2.5);
  // Grouped digits, doubled signs and an amount that is too large share one message; a blank
  // inside the number and empty input get the other.
  for (const char* bad : {"1.234,5", "+-5", "--5", "-+5", "100000,01"})
    EXPECT_EQ(parse_decimal_value(bad).error().text, "Wert und Einheit prüfen.") << bad;
  EXPECT_EQ(parse_decimal_value("12 5").error().text, "Dezimalzahl ohne Tausendertrennzeichen eingeben.");
  EXPECT_EQ(parse_decimal_value("").error().text, "Dezimalzahl ohne Tausendertrennzeichen eingeben.");
  // Case and leading blanks do not matter for the key phrase.
  for (const char* yes :
       {"Planum", " PLANUM auf 3 m", "gleiche Erdmengen x 1 % y 1 %", "compensa sterri e riporti"})
    EXPECT_TRUE(is_earthworks_order(yes)) << yes;
  // Planumauf shows that the word must end where the key word does, and pianifica alone is not
  // enough without its object.
  for (const char* no : {"Planumauf", "Wand verschieben", "pianifica"})
    EXPECT_FALSE(is_earthworks_order(no)) << no;
}

}  // namespace

namespace {
using namespace ortval;
using namespace ortval::gelaende;

// A stored earthworks record is recomputed before use: version, fingerprint, each total within its
// tolerance, the contour interval's bounds, and an order only on a plane.
TEST(EarthworkRecord, RecomputedBeforeUse) {
  auto yard = parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  ASSERT_TRUE(yard);
  const Grade plane{0, 0, 0.1, 1, 0};
  auto r = compute_site_earthworks(*yard, Target{plane});
  ASSERT_TRUE(r);
  // Left untouched as the reference; the cases below change copies of it.
  const Work base{1,
                  terrain_fingerprint(*yard),
                  Target{plane},
                  {},
                  0.5,
                  true,
                  WorkDisplay::earth,
                  false,
                  r->earthwork.totals};
  // The base record must pass, or the refusals below would prove nothing.
  ASSERT_TRUE(check_earthwork_record(base, *yard));
  struct Case {
    const char* what;
    void (*change)(Work&);
    const char* text;  // empty: passes
  } cases[] = {
      {"version 0",
       [](Work& w) { w.version = 0; },
       "Der Höhenbezug der Erdarbeiten passt nicht zum Bestand."},
      {"5e-10", [](Work& w) { w.totals.max_rise += 5e-10; }, ""},
      {"2e-9 on a small value",
       [](Work& w) { w.totals.max_rise += 2e-9; },
       "Die gespeicherte Massenbilanz weicht von der Neuberechnung ab."},
      {"NaN",
       [](Work& w) { w.totals.max_rise = std::nan(""); },
       "Die gespeicherte Massenbilanz weicht von der Neuberechnung ab."},
      {"0.005",
       [](Work& w) {
         // The smallest accepted interval. Switching the lines off keeps this case to the bound
         // itself, since 2048 levels of 5 mm cover only about 10 m.
         w.interval = 0.005;
         w.lines = false;
       },
       ""},
      {"250", [](Work& w) { w.interval = 250; }, ""},
      {"0.004", [](Work& w) { w.interval = 0.004; }, "Abstand der Höhenlinien ungültig."},
      {"250.1", [](Work& w) { w.interval = 250.1; }, "Abstand der Höhenlinien ungültig."},
  };
  for (const Case& c : cases) {
    Work w = base;
    c.change(w);
    // The totals are compared with a tolerance: a deviation of 5e-10 in a small value passes, 2e-9
    // does not, and NaN must not slip through the comparison.
    auto got = check_earthwork_record(w, *yard);
    EXPECT_EQ(got ? std::string() : got.error().text, c.text) << c.what;
  }

  // An order belongs to a plane: on a design from points it is refused, without it never.
  auto order = evaluate_earthworks_order(*yard, Grade{}, "Planum auf 0,1 m mit X 1 % und Y 0 %");
  // The order itself is valid, so the refusal at the end can only come from the kind of target it
  // is attached to.
  ASSERT_TRUE(order) << order.error().text;
  // The design here is a terrain, the courtyard itself, so there is no plane whose height an order
  // could explain.
  auto points = compute_site_earthworks(*yard, Target{*yard});
  ASSERT_TRUE(points);
  Work on_points{1,
                 terrain_fingerprint(*yard),
                 Target{*yard},
                 {},
                 0.5,
                 false,
                 WorkDisplay::earth,
                 false,
                 points->earthwork.totals};
  EXPECT_TRUE(check_earthwork_record(on_points, *yard));
  // The order is the only thing added to a record that has just passed.
  on_points.origin = *order;
  EXPECT_EQ(check_earthwork_record(on_points, *yard).error().text, "Auftrag gehört zu einem Planum.");
}

}  // namespace
