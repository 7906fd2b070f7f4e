// Scan registration: nearest-point index against brute force, the control-mark fit and its refusals, sweeps
// that recover a known rigid motion, report proof and verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace {
using namespace duzurazoruz::passung;

TEST(PointIndex, NearestMatchesBruteForce) {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<Point3> target;
  for (int i = 0; i < 2000; ++i) target.push_back({u(rng), u(rng), std::round(u(rng) * 20) / 20});
  target.push_back(target[10]);  // a duplicate: only the first position may be found
  const PointIndex index = build_point_index(target);
  for (int q = 0; q < 3000; ++q) {
    const Point3 p = q == 0 ? target[10] : Point3{u(rng), u(rng), u(rng)};
    std::optional<Nearest> brute;
    for (std::size_t j = 0; j < target.size(); ++j) {
      const double dx = p[0] - target[j][0], dy = p[1] - target[j][1], dz = p[2] - target[j][2];
      const double d2 = dx * dx + dy * dy + dz * dz;
      if (d2 <= 0.1 * 0.1 && (!brute || d2 < brute->d2)) brute = Nearest{j, d2};
    }
    const auto found = nearest_point(index, p);
    ASSERT_EQ(found.has_value(), brute.has_value()) << q;
    if (found) {
      EXPECT_EQ(found->index, brute->index) << q;
      EXPECT_EQ(found->d2, brute->d2);
    }
  }
  // 0.1 m exactly (to the last bit of 0.1 × 0.1) is found; a hair more is not.
  const PointIndex one = build_point_index({{0, 0, 0}});
  EXPECT_TRUE(nearest_point(one, {0.1, 0, 0}));
  EXPECT_FALSE(nearest_point(one, {std::nextafter(0.1, 1.0), 0, 0}));
}

// The parallel, spatially ordered and hinted matching gives the pairs of one plain pass through the source
// points, over sweeps that reuse their memory: moves small enough for the last finds to stand, larger ones,
// exact hits, and another index under the same memory. A lattice of 2 cm makes many equal distances.
TEST(PointMatching, SameAsOnePlainPassAcrossSweeps) {
  auto& rng = grundlage::testing::rng();
  std::uniform_int_distribution<int> cell(0, 60);
  std::vector<Point3> target, source;
  for (int i = 0; i < 6000; ++i) target.push_back({cell(rng) * 0.02, cell(rng) * 0.02, cell(rng) * 0.02});
  for (int i = 0; i < 9000; ++i)
    source.push_back({cell(rng) * 0.02 + 0.01, cell(rng) * 0.02, cell(rng) * 0.02});
  const std::vector<Point3> other_target(target.begin() + 3000, target.end());
  const PointIndex index = build_point_index(target), other = build_point_index(other_target);
  MatchMemory memory;
  const struct {
    double shift;
    bool other;
  } steps[] = {{0.0, false},
               {0.0001, false},
               {0.0003, false},
               {0.004, false},
               {-0.01, false},
               {0.0, false},
               {0.05, false},
               {0.0001, true},
               {0.0002, false}};
  for (const auto& [shift, use_other] : steps) {
    const PointIndex& idx = use_other ? other : index;
    const std::vector<Point3>& tgt = use_other ? other_target : target;
    const Rigid pose{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {shift, -shift, 0}};
    std::vector<std::pair<std::uint64_t, double>> slot(tgt.size(), {source.size(), 1e9});
    for (std::size_t i = 0; i < source.size(); ++i)
      if (const auto hit = nearest_point(idx, transform_point(pose, source[i]));
          hit && hit->d2 < slot[hit->index].second)
        slot[hit->index] = {i, hit->d2};
    std::vector<FitPair> plain;
    for (std::size_t j = 0; j < slot.size(); ++j)
      if (slot[j].first < source.size()) plain.push_back({source[slot[j].first], tgt[j], slot[j].second});
    std::stable_sort(
        plain.begin(), plain.end(), [](const FitPair& a, const FitPair& b) { return a.weight < b.weight; });
    auto got = match_points(idx, source, pose, nullptr, &memory);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, plain) << shift;
  }
}

TEST(PointMatching, OneSourcePerTargetNearestFirst) {
  const PointIndex index = build_point_index({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  const Rigid id{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}};
  const std::vector<Point3> source = {{0.05, 0, 0}, {0.01, 0, 0}, {-0.01, 0, 0}, {1.02, 0, 0}, {5, 5, 5}};
  int calls = 0;
  auto pairs = match_points(index, source, id, [&]() -> grundlage::Result<void> {
    ++calls;
    return {};
  });
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->size(), 2u);
  EXPECT_EQ((*pairs)[0].source, (Point3{0.01, 0, 0}));  // equal distance: the earlier source point stays
  EXPECT_EQ((*pairs)[1].target, (Point3{1, 0, 0}));
  EXPECT_EQ(calls, 1);
}

Mark mark(const char* id, Role role, Point3 s, Point3 t) {
  return Mark{id, role, s, t};
}

// Target = R·source + t with a turn of 0.3 rad about z and a small tilt.
Rigid truth() {
  const double a = 0.3, b = 0.05;
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  // Rz(a)·Rx(b)
  return Rigid{{{{ca, -sa * cb, sa * sb}, {sa, ca * cb, -ca * sb}, {0, sb, cb}}}, {1.2, -0.5, 0.3}};
}

std::vector<Mark> marks_for(const Rigid& pose, double error_m) {
  const Point3 s[] = {{0, 0, 0}, {4, 0, 0.5}, {0, 3, 1}, {4, 3, 2}, {2, 1, 2.5}, {1, 2, 0.2}};
  const char* ids[] = {"P1", "P2", "P3", "P4", "K1", "K2"};
  std::vector<Mark> out;
  for (int i = 0; i < 6; ++i) {
    Point3 t = transform_point(pose, s[i]);
    t[i % 3] += (i % 2 ? error_m : -error_m);
    out.push_back(mark(ids[i], i < 4 ? Role::anchor : Role::check, s[i], t));
  }
  return out;
}

TEST(ControlMarks, FitAndRefusals) {
  const Rigid pose = truth();
  auto fit = check_control_marks(marks_for(pose, 0));
  ASSERT_TRUE(fit) << fit.error().text;
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(fit->offset[r], pose.offset[r], 1e-12);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(fit->rotation[r][c], pose.rotation[r][c], 1e-12);
  }
  const std::string no_placement =
      "Keine eindeutige Lage. Drei gut verteilte Passpunkte abseits einer Geraden wählen.";
  const std::string names = "Eindeutige Namen für die Einpasspunkte verwenden.";
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    std::string error;
  };
  const Rigid id{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}};
  auto same = [](std::vector<Point3> pts) {
    std::vector<Mark> out;
    for (std::size_t i = 0; i < pts.size(); ++i)
      out.push_back(Mark{"M" + std::to_string(i), Role::anchor, pts[i], pts[i]});
    return out;
  };
  auto renamed = [&](int i, const char* id_text) {
    auto m = marks_for(id, 0);
    m[static_cast<std::size_t>(i)].id = id_text;
    return m;
  };
  // Mirrored in z: the proper fit leaves residuals; 50 mm exactly is accepted, 63.4 mm not.
  auto mirrored = [](double h) {
    return std::vector<Mark>{Mark{"A", Role::anchor, {0, 0, h}, {0, 0, -h}},
                             Mark{"B", Role::anchor, {10, 0, -h}, {10, 0, h}},
                             Mark{"C", Role::anchor, {0, 10, -h}, {0, 10, h}},
                             Mark{"D", Role::anchor, {10, 10, h}, {10, 10, -h}}};
  };
  const Case cases[] = {
      {"collinear", same({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), no_placement},
      {"planar", same({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), ""},
      {"two_anchors", same({{0, 0, 0}, {1, 0, 0}}), no_placement},
      {"case_duplicate", renamed(1, "p1"), names},
      {"trailing_blank", renamed(1, "P2 "), names},
      {"semicolon", renamed(1, "P;2"), names},
      {"empty_name", renamed(1, ""), names},
      {"same_point",
       same({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.0005, 0, 0}}),
       "M3 und M0 belegen denselben Punkt. Kontrollpunkte separat messen."},
      {"out_of_range",
       same({{0, 0, 0}, {1, 0, 0}, {0, 1, 2e8}}),
       "Punkt liegt außerhalb des Koordinatenbereichs."},
      {"mirrored_large",
       mirrored(0.0634),
       "Die Passpunkte widersprechen sich um bis zu 126,8 mm. Reihenfolge und Einheiten prüfen."},
      {"mirrored_small", mirrored(0.02), ""},
  };
  for (const Case& c : cases) {
    auto r = check_control_marks(c.marks);
    EXPECT_EQ(r ? std::string() : r.error().text, c.error) << c.name;
  }
}

// Three walls and a floor of a room, sampled on a lattice (metres), in target coordinates.
std::vector<Point3> room() {
  std::vector<Point3> pts;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 30; ++j) {
      const double a = i * 0.1, b = j * 0.1;
      pts.push_back({a, b, 0});
      pts.push_back({a, 0, b});
      pts.push_back({0, a * 0.75, b});
    }
  return pts;
}

TEST(RegisterScan, SweepsRecoverAKnownMotion) {
  const Rigid pose = truth();
  // The source scan: the room moved back by the inverse motion.
  std::vector<Point3> target = room(), source;
  for (const Point3& t : target) {
    const Point3 d = {t[0] - pose.offset[0], t[1] - pose.offset[1], t[2] - pose.offset[2]};
    Point3 s{};
    for (int c = 0; c < 3; ++c)
      s[c] = pose.rotation[0][c] * d[0] + pose.rotation[1][c] * d[1] + pose.rotation[2][c] * d[2];
    source.push_back(s);
  }
  // Marks off by 4 mm: the control fit alone is a few millimetres wrong, the sweeps fix it.
  const auto marks = marks_for(pose, 0.004);
  RegistrationProgress progress{0, grundlage::new_cancel_flag()};
  auto report = register_scan(source, target, marks, true, progress);
  ASSERT_TRUE(report) << report.error().text;
  ASSERT_GE(report->sweeps.size(), 2u);
  const Rigid& last = report->sweeps.back().pose;
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(last.offset[r], pose.offset[r], 1e-6);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(last.rotation[r][c], pose.rotation[r][c], 1e-7);
  }
  EXPECT_LT(report->sweeps.back().rms_mm, report->sweeps.front().rms_mm);
  // The walls share their edge points: of identical target points only one can be matched.
  EXPECT_LE(report->sweeps.back().matched, build_point_index(target).entries.size());
  EXPECT_GT(report->sweeps.back().matched, 3500u);
  EXPECT_EQ(report->sweeps.front().kept, 4 * report->sweeps.front().matched / 5);
  EXPECT_EQ(progress.flag->done.load(), report->sweeps.size() - 1);
  EXPECT_TRUE(assess_registration(*report));
  // The fingerprint is the same for the same report and refuses a doctored one.
  auto again = register_scan(source, target, marks, true, progress);
  ASSERT_TRUE(again);
  EXPECT_EQ(*report, *again);
  EXPECT_EQ(*report_fingerprint(*report), *report_fingerprint(*again));
  Report doctored = *report;
  doctored.refine = false;
  EXPECT_EQ(report_fingerprint(doctored).error().text,
            "Der Einpassungsnachweis ist unvollständig oder widersprüchlich.");
  doctored = *report;
  doctored.sweeps[0].kept += 1;
  EXPECT_FALSE(validate_registration_report(doctored));

  // Without refinement: one sweep, the control-mark fit.
  auto single = register_scan(source, target, marks, false, progress);
  ASSERT_TRUE(single);
  ASSERT_EQ(single->sweeps.size(), 1u);
  EXPECT_EQ(single->sweeps[0].pose, *check_control_marks(marks));

  // Scans that do not overlap: one sweep with nothing matched, and the verdict says so.
  std::vector<Point3> far = source;
  for (Point3& p : far) p[2] += 50;
  auto apart = register_scan(far, target, marks, true, progress);
  ASSERT_TRUE(apart);
  ASSERT_EQ(apart->sweeps.size(), 1u);
  EXPECT_EQ(apart->sweeps[0].matched, 0u);
  EXPECT_EQ(assess_registration(*apart).error().text, "Zu wenig gemeinsame Scanfläche. Übergang nachmessen.");

  RegistrationProgress cancelled{0, grundlage::new_cancel_flag()};
  cancelled.flag->cancel();
  EXPECT_EQ(register_scan(source, target, marks, true, cancelled).error().text,
            "Vorgang abgebrochen. Das Modell ist unverändert.");
  EXPECT_EQ(register_scan({}, target, marks, true, progress).error().text,
            "Eine gültige Auswahl beider Stationen ist erforderlich.");
}

TEST(AssessRegistration, Verdicts) {
  const Rigid id{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}};
  auto report_with = [&](std::vector<Mark> marks) {
    return Report{1, std::move(marks), 100, 100, {Sweep{id, 100, 50, 40, 1, 2}}, false};
  };
  auto base = marks_for(id, 0);
  EXPECT_TRUE(assess_registration(report_with(base)));
  auto m = base;
  m[0].target[0] += 0.021;
  EXPECT_EQ(assess_registration(report_with(m)).error().text, "Passpunkt über 20 mm. Lage erneut prüfen.");
  m = base;
  m[5].role = Role::anchor;
  EXPECT_EQ(assess_registration(report_with(m)).error().text,
            "Für die Lageprüfung zwei unabhängige Kontrollpunkte ergänzen.");
  m = base;
  m[4].target[1] += 0.0205;
  EXPECT_EQ(assess_registration(report_with(m)).error().text, "1 von 2 Kontrollen über 20 mm. Nachmessen.");
  auto few = report_with(base);
  few.sweeps[0].matched = 23;
  EXPECT_EQ(assess_registration(few).error().text, "Zu wenig gemeinsame Scanfläche. Übergang nachmessen.");
}

TEST(FormatFromExtension, Spellings) {
  using duzurazoruz::wolke::PointFormat;
  EXPECT_EQ(*format_from_extension(".LAZ"), PointFormat::laz);
  EXPECT_EQ(*format_from_extension("..e57"), PointFormat::e57);
  EXPECT_EQ(*format_from_extension("Xyz"), PointFormat::xyz);
  for (const char* bad : {"las ", "txt", ""})
    EXPECT_EQ(format_from_extension(bad).error().text,
              "Bitte eine E57-, LAS-, LAZ-, PLY- oder XYZ-Datei auswählen.");
}

}  // namespace
