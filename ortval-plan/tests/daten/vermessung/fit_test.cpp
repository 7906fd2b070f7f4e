// The survey reference: text, placement and code rules, both transforms, the pass-point fit on the
// synthetic example and against an independent least-squares solution, and the check of a whole system.
#include "ortval-plan/src/daten/vermessung/fit.hpp"
#include "Grundlage/tests/support/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {
using namespace ortval::vermessung;

// Stands for a missing or failed number. It compares false with everything, so a range check has
// to be phrased so that NaN falls outside.
const double nan = std::numeric_limits<double>::quiet_NaN();
constexpr const char* origin_text = "Lokalen Ursprung und Landeskoordinaten in Metern prüfen.";
constexpr const char* factor_text =
    "Winkel in Grad und horizontalen Faktor zwischen 0,9 und 1,1 prüfen. Ausschließlich Meter verwenden.";
constexpr const char* crs_text =
    "Projiziertes, metrisches Koordinatensystem angeben. Breiten- und Längengrade sind keine "
    "Gitterkoordinaten.";

std::string error_of(const grundlage::Result<void>& r) {
  return r ? "" : r.error().text;
}

// The pass points fit exactly with factor 1. From P1 to P2 the local step (8, 6) and the grid step
// (10, 0) are both 10 m long, from P1 to P3 (6, -8) becomes (0, 10), and height is always local
// height + 261. K1 is set off by 3, 4 and 2 mm, K2 by nothing, so the expected residuals are known
// by hand.
std::vector<Pair> example_pairs() {
  return {{"P1", PairRole::tie, {5, 3, 1}, {670000, 5160000, 262}},
          {"P2", PairRole::tie, {13, 9, 1.4}, {670010, 5160000, 262.4}},
          {"P3", PairRole::tie, {11, -5, 2}, {670000, 5160010, 263}},
          {"K1", PairRole::control, {19, 1, 1}, {670010.003, 5160010.004, 262.002}},
          {"K2", PairRole::control, {-3, -3, 0}, {669990, 5160000, 261}}};
}

// Starts with an empty placement and source manual; the fit fills in the placement and changes the
// source to ties.
System example_system() {
  System s{"EPSG:25832",
           "DHHN2016",
           "Vermessungsbüro Nord, Lageplan 2024",
           0.5,
           {},
           example_pairs(),
           SystemSource::manual};
  // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
  // one.
  EXPECT_TRUE(apply_fitted_placement(s));
  return s;
}

TEST(SurveyRules, Texts) {
  // 32 times two letters gives 64 characters but 128 bytes in UTF-8. The text passes a limit of
  // 64, so characters are counted, not bytes, and one more letter fails.
  std::string umlauts64;
  for (int i = 0; i < 32; ++i) umlauts64 += "äö";
  struct Row {
    std::string text;
    bool ok;
  } rows[] = {{"P1", true},
              {"", false},
              {" P1", false},
              {"P1\t", false},
              {"P\x01", false},
              {"a\"b", false},
              {"a;b", false},
              {"=1", false},
              {"-1", false},
              {"@a", false},
              {"+a", false},
              {"a-1", true},
              {umlauts64, true},
              {umlauts64 + "ü", false},
              {"a\u202Eb", false},
              {"a\u0085b", false}};
  // The signs =, +, - and @ are refused only at the start, so "-1" fails and "a-1" passes.
  // Quotation marks, semicolons, control characters and the direction override U+202E are refused
  // wherever they stand.
  for (const auto& r : rows) EXPECT_EQ(check_survey_text(r.text, 64), r.ok) << r.text;
}

// The limits themselves are allowed: 1e7 for local east and north, 1e5 for height, 360 degrees
// either way, and factors 0.9 and 1.1. The row with height 100000.5 also has factor 5, and the
// origin message wins.
TEST(SurveyRules, PlacementRangesOriginFirst) {
  struct Row {
    Placement p;
    const char* message;
  } rows[] = {
      {{{1e7, -1e7, 1e5}, {1e8, -1e8, -1e5}, 360, 0.9}, ""},
      {{{0, 0, 0}, {0, 0, 0}, -360, 1.1}, ""},
      {{{0, 0, 100000.5}, {0, 0, 0}, 0, 5}, origin_text},
      {{{nan, 0, 0}, {0, 0, 0}, 0, 1}, origin_text},
      {{{0, 0, 0}, {0, 0, 0}, 0, 1.1000001}, factor_text},
      {{{0, 0, 0}, {0, 0, 0}, 360.1, 1}, factor_text},
      {{{0, 0, 0}, {0, 0, 0}, 0, nan}, factor_text},
  };
  for (const auto& r : rows) EXPECT_EQ(error_of(check_survey_placement(r.p)), r.message);
}

// A text starting with EPSG in either case must be a full code: 4 and 8 digits pass, 3 and 9 do
// not, nor does a letter among them. Known geographic and geocentric codes such as 4326 and 4978
// are refused. Other text passes as a free description, even "EPS".
TEST(SurveyRules, EpsgCodesMustBeProjected) {
  struct Row {
    const char* crs;
    bool ok;
  } rows[] = {{"EPSG:25832", true},
              {"epsg:4326", false},
              {"EPSG:4258", false},
              {"EPSG:4978", false},
              {"EPSG:4979", false},
              {"EPSG:2056", true},
              {"EPSG:12345678", true},
              {"EPSG:123456789", false},
              {"EPSG:123", false},
              {"EPSG", false},
              {"EPSG:25A32", false},
              {"ETRS89 / UTM Zone 32N", true},
              {"EPS", true}};
  for (const auto& r : rows) EXPECT_EQ(error_of(check_survey_crs(r.crs)), r.ok ? "" : crs_text) << r.crs;
}

TEST(SurveyTransforms, MirroredTurnAndRoundTrip) {
  // The angle has cosine 0.8 and sine 0.6. For (8, 6) east is 8·0.8 + 6·0.6 = 10 and north 8·0.6 -
  // 6·0.8 = 0; for (6, -8) they are 0 and 3.6 + 6.4 = 10. Local y enters north with a minus sign,
  // so the turn is mirrored: a clockwise quarter turn in the plan becomes a counter-clockwise one
  // in the grid.
  Placement p{{0, 0, 0}, {0, 0, 0}, 36.869897645844, 1};
  Triple a = grid_from_local(p, {8, 6, 0}), b = grid_from_local(p, {6, -8, 0});
  EXPECT_NEAR(a[0], 10, 1e-9);
  EXPECT_NEAR(a[1], 0, 1e-9);
  EXPECT_NEAR(b[0], 0, 1e-9);
  EXPECT_NEAR(b[1], 10, 1e-9);

  auto& gen = grundlage::testing::rng();
  // Angle and factor cover their whole permitted range, so the inverse is tried for every quadrant
  // and for both enlarging and reducing factors.
  std::uniform_real_distribution<double> angle(-360, 360), factor(0.9, 1.1), coord(-500, 500);
  for (int i = 0; i < 200; ++i) {
    Placement q{{coord(gen), coord(gen), coord(gen)},
                {670000 + coord(gen), 5160000 + coord(gen), 260},
                angle(gen),
                factor(gen)};
    Triple local{coord(gen), coord(gen), coord(gen)};
    // There and back through the same placement must give the starting point again, including the
    // division by the factor.
    Triple back = local_from_grid(q, grid_from_local(q, local));
    // Near 5,160,000 neighbouring doubles lie about 1e-9 m apart, so a tolerance much below 1e-8
    // would fail on rounding alone.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], local[k], 1e-8);
    Triple up = grid_from_local(q, {local[0], local[1], local[2] + 1});
    EXPECT_EQ(up[2] - grid_from_local(q, local)[2], (local[2] + 1 - q.local[2]) - (local[2] - q.local[2]));
  }
}

TEST(SurveyFit, SyntheticExampleAndResiduals) {
  System s = example_system();
  // The helper passed in manual; fitting is what turned the source to ties.
  EXPECT_EQ(s.source, SystemSource::ties);
  EXPECT_DOUBLE_EQ(s.placement.angle, 36.86989764584402);
  EXPECT_DOUBLE_EQ(s.placement.scale, 1.0);
  // Index 3 is K1. The residual is computed minus measured: 670010 - 670010.003 m gives -3 mm.
  Triple k1 = pair_residual_mm(s.placement, s.pairs[3]);
  EXPECT_NEAR(k1[0], -3, 1e-6);
  EXPECT_NEAR(k1[1], -4, 1e-6);
  EXPECT_NEAR(k1[2], -2, 1e-6);
  // Uses east and north only: the root of 9 + 16 is 5, and the height residual of -2 is left out.
  EXPECT_NEAR(horizontal_residual_mm(k1), 5, 1e-6);
  // Leaves out index 3, K1, the one point with a deliberate offset.
  for (int i : {0, 1, 2, 4})
    for (double d : pair_residual_mm(s.placement, s.pairs[i])) EXPECT_NEAR(d, 0, 1e-6) << s.pairs[i].name;
  EXPECT_TRUE(normalize_survey_system(s));

  // Typed over after the fit: refused while the source says fitted, accepted as manual.
  s.placement.angle += 0.001;
  // With source ties the check computes the fit again and compares, so a change of a thousandth of
  // a degree is enough to refuse the system.
  EXPECT_EQ(
      error_of(normalize_survey_system(s)),
      "Passpunkte oder Transformation geändert. Bezug neu berechnen oder auf manuelle Eingabe wechseln.");
  // Manual input is not compared with the pass points, so the same placement is accepted.
  s.source = SystemSource::manual;
  EXPECT_TRUE(normalize_survey_system(s));
}

// Least squares of E, N = t + [[a, b], [b, -a]]·(x, y) solved by numpy on centred coordinates (the solution
// for a and b is the same, the conditioning better): the oracle of the fit.
Placement numpy_fit(const std::vector<Pair>& ties) {
  // One line per point with local x, y and grid east, north. 17 significant digits identify a
  // double exactly, so both solutions start from the same numbers.
  std::string points;
  for (const Pair& p : ties) {
    // Four numbers of at most 24 characters plus separators stay well below 200.
    char line[200];
    std::snprintf(
        line, sizeof line, "%.17g %.17g %.17g %.17g\n", p.local[0], p.local[1], p.grid[0], p.grid[1]);
    points += line;
  }
  // Each point gives two equations in a, b and the two shifts: e = a·x + b·y + te and n = b·x -
  // a·y + tn. Angle and factor follow as atan2(b, a) and hypot(a, b). The points arrive on
  // standard input through a quoted here-document, which the shell passes on unexpanded.
  std::string cmd =
      "/usr/bin/python3 -c \"import sys, numpy as np, math\n"
      "d = np.loadtxt(sys.stdin, ndmin=2)\n"
      "x, y, e, n = (d - d.mean(axis=0)).T\n"
      "A = np.zeros((2 * len(d), 4)); r = np.concatenate([e, n])\n"
      "A[:len(d), 0] = x; A[:len(d), 1] = y; A[:len(d), 2] = 1\n"
      "A[len(d):, 0] = -y; A[len(d):, 1] = x; A[len(d):, 3] = 1\n"
      "a, b, te, tn = np.linalg.lstsq(A, r, rcond=None)[0]\n"
      "print(repr(math.degrees(math.atan2(b, a))), repr(math.hypot(a, b)))\" <<'EOF'\n" +
      points + "EOF\n";
  FILE* out = ::popen(cmd.c_str(), "r");
  // Starts at zero, so a script that prints nothing leaves angle and factor at 0 and the
  // comparison fails visibly. Local and grid origin are never filled in; only angle and scale may
  // be compared.
  Placement p{};
  EXPECT_TRUE(out);
  if (out) {
    // Both numbers have to be read; a Python error leaves fewer than two.
    EXPECT_EQ(std::fscanf(out, "%lf %lf", &p.angle, &p.scale), 2);
    ::pclose(out);
  }
  return p;
}

TEST(SurveyFit, AgreesWithAnIndependentLeastSquaresSolution) {
  Placement truth{{12, -4, 1}, {671234.5, 5161234.5, 260}, -23.5, 1.0004};
  auto& gen = grundlage::testing::rng();
  // Four millimetres of scatter per axis, so that no placement fits all points exactly and the
  // least-squares solution really matters.
  std::normal_distribution<double> noise(0, 0.004);
  std::uniform_real_distribution<double> coord(-30, 30);
  std::vector<Pair> pairs;
  for (int i = 0; i < 12; ++i) {
    // Heights vary ten times less than the horizontal position, as in a building.
    Triple local{coord(gen), coord(gen), coord(gen) / 10};
    Triple grid = grid_from_local(truth, local);
    pairs.push_back({"P" + std::to_string(i),
                     PairRole::tie,
                     local,
                     {grid[0] + noise(gen), grid[1] + noise(gen), grid[2] + noise(gen)}});
  }
  auto fitted = fit_survey_placement(pairs);
  ASSERT_TRUE(fitted) << fitted.error().text;
  Placement oracle = numpy_fit(pairs);
  // Both sides solve the same problem on the same data, so only rounding separates them.
  EXPECT_NEAR(fitted->angle, oracle.angle, 1e-9);
  EXPECT_NEAR(fitted->scale, oracle.scale, 1e-11);
  // The true values are met only roughly, because the noise shifts the best fit itself.
  EXPECT_NEAR(fitted->angle, truth.angle, 0.01);
  EXPECT_NEAR(fitted->scale, truth.scale, 1e-4);
  // 20 mm is five times the scatter of one axis, enough for random points and still tight enough
  // to expose a wrong origin.
  for (const Pair& p : pairs) EXPECT_LT(horizontal_residual_mm(pair_residual_mm(*fitted, p)), 20);
}

TEST(SurveyFit, PointListRules) {
  auto tie = [](std::string name, Triple local, Triple grid) {
    return Pair{std::move(name), PairRole::tie, local, grid};
  };
  const char* close = "Die Passpunkte liegen zu eng beieinander. Eine längere Basis verwenden.";
  const char* two =
      "Mindestens zwei getrennte Passpunkte eintragen. Kontrollpunkte bleiben außerhalb der Anpassung.";
  auto fit_error = [](const std::vector<Pair>& pairs) {
    auto r = fit_survey_placement(pairs);
    return r ? std::string() : r.error().text;
  };
  // A base of 0.4 m is too short and the next line's 0.6 m is enough, so the limit lies between
  // them.
  EXPECT_EQ(fit_error({tie("A", {0, 0, 0}, {100, 100, 0}), tie("B", {0.4, 0, 0}, {100.4, 100, 0})}), close);
  EXPECT_EQ(fit_error({tie("A", {0, 0, 0}, {100, 100, 0}), tie("B", {0.6, 0, 0}, {100.6, 100, 0})}), "");
  // K lies 5 m away and would give a long base, but control points do not count towards the two
  // that are needed.
  EXPECT_EQ(
      fit_error({tie("A", {0, 0, 0}, {100, 100, 0}), {"K", PairRole::control, {5, 0, 0}, {105, 100, 0}}}),
      two);

  // Positions are compared after rounding to millimetres: 1.0001 and 1.0004 both become 1.000 and
  // collide, although the grid positions differ.
  EXPECT_EQ(error_of(check_survey_pairs(
                {tie("A", {1.0001, 0, 0}, {1, 0, 0}), tie("B", {1.0004, 0, 0}, {2, 0, 0})})),
            "„B“ verwendet eine bereits belegte Koordinate. Für die Kontrolle einen eigenen Punkt wählen.");
  // Only 0.2 mm apart, but rounded to 1.000 and 1.001, so they pass. Rounding decides, not
  // distance.
  EXPECT_EQ(error_of(check_survey_pairs(
                {tie("A", {1.0004, 0, 0}, {1, 0, 0}), tie("B", {1.0006, 0, 0}, {2, 0, 0})})),
            "");
  // The grid side is tested as well, and across roles: a control point on a pass point's position
  // would only confirm the fit with itself.
  EXPECT_EQ(error_of(check_survey_pairs(
                {tie("A", {0, 0, 0}, {1, 0, 0}), {"K", PairRole::control, {5, 0, 0}, {1, 0, 0.0004}}})),
            "„K“ verwendet eine bereits belegte Koordinate. Für die Kontrolle einen eigenen Punkt wählen.");
  EXPECT_EQ(error_of(check_survey_pairs({tie("A", {0, 0, 0}, {1, 0, 0}), tie("A", {1, 0, 0}, {2, 0, 0})})),
            "Für jeden Punkt eine eigene Nummer oder Bezeichnung verwenden.");
  // Each pair is tested completely before the next: the first pair's coordinates are reported.
  EXPECT_EQ(error_of(check_survey_pairs({tie("A", {nan, 0, 0}, {1, 0, 0}), tie("A", {1, 0, 0}, {2, 0, 0})})),
            "Koordinaten von „A“ in Metern prüfen.");
  // The 2,049 pairs are identical, so name and position rules are broken too; the count is
  // reported first.
  EXPECT_EQ(error_of(check_survey_pairs(std::vector<Pair>(2049, tie("A", {0, 0, 0}, {0, 0, 0})))),
            "Höchstens 2.048 Vermessungspunkte je Gebäude verwenden.");
}

// Each row breaks a valid system and expects the message of the first rule that fails: texts, then
// coordinate system, convergence, placement and pairs.
TEST(SurveySystem, FirstFailingRuleWins) {
  struct Row {
    const char* name;
    std::function<void(System&)> change;
    const char* message;
  } rows[] = {
      {"valid", [](System&) {}, ""},
      {"height_empty",
       [](System& s) { s.height.clear(); },
       "Koordinatensystem, Höhenbezug und Quelle der Vermessung angeben."},
      {"crs_leading_blank",
       [](System& s) { s.crs = " EPSG:4326"; },
       "Koordinatensystem, Höhenbezug und Quelle der Vermessung angeben."},
      {"crs_geographic", [](System& s) { s.crs = "EPSG:4326"; }, crs_text},
      {"convergence_181",
       [](System& s) { s.convergence = 181; },
       "Nordabweichung als Winkel zwischen −180° und +180° angeben."},
      {"convergence_nan",
       [](System& s) { s.convergence = nan; },
       "Nordabweichung als Winkel zwischen −180° und +180° angeben."},
      {"placement", [](System& s) { s.placement.scale = 2; }, factor_text},
      {"pairs",
       [](System& s) { s.pairs[1].name = "P1"; },
       "Für jeden Punkt eine eigene Nummer oder Bezeichnung verwenden."},
  };
  for (const auto& r : rows) {
    // Built anew for each row and already fitted, with source ties. Factor 2 would also contradict
    // the pass points, but the range message comes first. Likewise " EPSG:4326" is both padded and
    // geographic, and the text rule answers.
    System s = example_system();
    r.change(s);
    EXPECT_EQ(error_of(normalize_survey_system(s)), r.message) << r.name;
  }
}

}  // namespace
