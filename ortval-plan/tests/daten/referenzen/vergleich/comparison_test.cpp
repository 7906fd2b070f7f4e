// Reference comparison: rows, flags and notes of two small models built directly, the tolerance edge, the
// placement of source B, rotation, reshaping, properties, row order and the selection repair.
#include "ortval-plan/src/daten/referenzen/vergleich/comparison.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
using namespace ortval::referenzen;

// An axis-aligned box at centre c with extents s, meshed into 12 triangles; placed at c with unit axes.
ReferenceElement box(Vec3 c, Vec3 s, const char* cls = "IFCWALL", bool reversed = false) {
  ReferenceElement e;
  e.ifc_class = cls;
  e.name = "Wand";
  Vec3 h{s[0] / 2, s[1] / 2, s[2] / 2};
  auto corner = [&](int i) {
    return Vec3{c[0] + (i & 1 ? h[0] : -h[0]), c[1] + (i & 2 ? h[1] : -h[1]), c[2] + (i & 4 ? h[2] : -h[2])};
  };
  const int quads[6][4] = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) {
    Triangle t1{corner(q[0]), corner(q[1]), corner(q[2])}, t2{corner(q[0]), corner(q[2]), corner(q[3])};
    if (reversed) std::swap(t1[1], t1[2]), std::swap(t2[1], t2[2]);
    e.triangles.push_back(t1);
    e.triangles.push_back(t2);
  }
  e.placement = ElementFrame{c, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  e.centre = c;
  e.size = s;
  e.area = 2 * (s[0] * s[1] + s[0] * s[2] + s[1] * s[2]);
  e.volume = s[0] * s[1] * s[2];
  for (int i = 0; i < 8; ++i) {
    Vec3 p = corner(i);
    e.vertices.push_back({p[0] - c[0], p[1] - c[1], p[2] - c[2]});
  }
  std::sort(e.vertices.begin(), e.vertices.end());
  return e;
}

References refs(double tolerance_mm = 1) {
  References r;
  r.tolerance_mm = tolerance_mm;
  return r;
}

const ComparisonRow& row(const std::vector<ComparisonRow>& rows, const std::string& key) {
  for (const auto& r : rows)
    if (r.key == key) return r;
  static ComparisonRow none;
  ADD_FAILURE() << "no row " << key;
  return none;
}

TEST(ReferenceComparison, IdenticalAndShiftedModels) {
  ReferenceModel a;
  a.elements["w1"] = box({5, 0, 1.25}, {10, 0.24, 2.5});
  a.elements["s1"].ifc_class = "IFCBUILDINGSTOREY";
  auto same = compare_reference_models(a, a, refs());
  ASSERT_EQ(same.size(), 2u);
  for (const auto& r : same) {
    EXPECT_EQ(r.changes, 0) << r.key;
    EXPECT_TRUE(r.notes.empty()) << r.key;
    EXPECT_EQ(r.offset, (Vec3{0, 0, 0}));
    EXPECT_EQ(difference_label(r.changes), "Gleich");
  }
  EXPECT_EQ(row(same, "s1").label, "IFCBUILDINGSTOREY");

  // B's origin moved by 12.5 mm in x: moved; by exactly the tolerance: still equal.
  for (double shift : {0.0125, 0.001}) {
    References r = refs();
    r.sources[1] = Source{};
    r.sources[1]->alignment.origin = {shift, -0.003 * (shift > 0.002), 0};
    auto rows = compare_reference_models(a, a, r);
    const auto& w = row(rows, "w1");
    if (shift > 0.002) {
      EXPECT_EQ(w.changes, change::Moved);
      ASSERT_EQ(w.notes.size(), 1u);
      EXPECT_EQ(w.notes[0], "Δ XYZ   +12,50 / -3,00 / +0,00 mm");
      EXPECT_NEAR(w.offset[0], 0.0125, 1e-12);
      EXPECT_EQ(rows.front().key, "w1");  // moved rows first
    } else {
      EXPECT_EQ(w.changes, 0);
    }
  }

  // B's own file turned by 90° and shifted back into place by its alignment: neither moved nor turned.
  ReferenceModel b;
  ReferenceElement w = box({0, -5, 1.25}, {10, 0.24, 2.5});
  // Same box seen from a frame turned by -90°: x along file -y.
  w.placement->x_axis = {0, -1, 0};
  w.placement->y_axis = {1, 0, 0};
  b.elements["w1"] = w;
  b.elements["w1"].vertices = a.elements["w1"].vertices;
  b.elements["w1"].size = a.elements["w1"].size;
  b.elements["s1"] = a.elements["s1"];
  References r = refs();
  r.sources[1] = Source{};
  r.sources[1]->alignment.north_deg = 90;
  auto rows = compare_reference_models(a, b, r);
  EXPECT_EQ(row(rows, "w1").changes, 0) << testing::PrintToString(row(rows, "w1").notes);
}

TEST(ReferenceComparison, RotationShapeTypeAndProperties) {
  ReferenceModel a, b;
  a.elements["turn"] = box({0, 0, 1}, {4, 0.2, 2});
  b.elements["turn"] = a.elements["turn"];
  double ang = 0.01;  // rad: diagonal 4.5 m × 0.01 well above 1 mm
  b.elements["turn"].placement->x_axis = {std::cos(ang), std::sin(ang), 0};
  b.elements["turn"].placement->y_axis = {-std::sin(ang), std::cos(ang), 0};
  b.elements["turn"].placement->origin = {0.002, 0, 1};
  // 1 mm longer, tolerance 0.5 mm: reshaped, the centre's 0.5 mm shift is not a move.
  a.elements["long"] = box({10, 0, 1}, {1.2, 0.24, 2.75});
  b.elements["long"] = box({10.0005, 0, 1}, {1.201, 0.24, 2.75});
  b.elements["long"].placement = a.elements["long"].placement;
  // The same box meshed the other way round and with one corner listed twice.
  a.elements["remesh"] = box({20, 0, 1}, {1, 1, 1});
  b.elements["remesh"] = box({20, 0, 1}, {1, 1, 1}, "IFCWALL", true);
  b.elements["remesh"].vertices.push_back(b.elements["remesh"].vertices.front());
  a.elements["typed"] = box({30, 0, 1}, {1, 1, 1});
  b.elements["typed"] = a.elements["typed"];
  b.elements["typed"].ifc_class = "IFCSLAB";
  b.elements["typed"].predefined_type = "FLOOR";
  a.elements["bare"].ifc_class = "IFCWALL";
  b.elements["bare"].ifc_class = "IFCWALL";
  b.elements["new"].ifc_class = "IFCDOOR";
  a.elements["gone"] = box({40, 0, 1}, {1, 1, 1});
  auto& pa = a.elements["remesh"].properties;
  auto& pb = b.elements["remesh"].properties;
  pa["P.L"] = {PropertyValue::Kind::length, 2.4, ""};
  pb["P.L"] = {PropertyValue::Kind::length, 2.4004, ""};
  pa["P.N"] = {PropertyValue::Kind::number, 1.0, ""};
  pb["P.N"] = {PropertyValue::Kind::number, 1.000001, ""};
  pb["P.T"] = {PropertyValue::Kind::text, 0, "neu"};
  References r = refs(1);
  r.properties = {"P.L", "P.N", "P.T", "P.X"};
  auto rows = compare_reference_models(a, b, r);

  const auto& turn = row(rows, "turn");
  EXPECT_EQ(turn.changes, change::Moved);
  ASSERT_EQ(turn.notes.size(), 1u);
  EXPECT_EQ(turn.notes[0], "Δ XYZ   +2,00 / +0,00 / +0,00 mm · gedreht");

  References half = refs(0.5);
  auto rl = compare_reference_models(a, b, half);
  const auto& lng = row(rl, "long");
  EXPECT_EQ(lng.changes, change::Reshaped);
  ASSERT_EQ(lng.notes.size(), 1u);
  EXPECT_EQ(lng.notes[0], "Form    1200,0 × 240,0 × 2750,0 mm → 1201,0 × 240,0 × 2750,0 mm");

  const auto& remesh = row(rows, "remesh");
  EXPECT_EQ(remesh.changes, change::Revalued) << testing::PrintToString(remesh.notes);
  EXPECT_EQ(remesh.notes, (std::vector<std::string>{"P.N   1,00000 → 1,00000", "P.T   – → neu"}));

  const auto& typed = row(rows, "typed");
  EXPECT_EQ(typed.changes, change::Retyped);
  EXPECT_EQ(typed.notes, std::vector<std::string>{"Typ   IFCWALL  → IFCSLAB FLOOR"});

  const auto& bare = row(rows, "bare");
  EXPECT_EQ(bare.changes, change::NoMesh);
  EXPECT_EQ(bare.notes,
            std::vector<std::string>{"Formvergleich unvollständig. Mindestens ein Körper fehlt."});
  EXPECT_EQ(difference_label(row(rows, "new").changes), "Neu · Ohne Netz");
  const std::pair<DifferenceFlags, const char*> labels[] = {
      {0x01, "Neu"},
      {0x34, "Lage · Typ · Werte"},
      {0x80, "Gleich"},
      {0xFF, "Neu · Entfallen · Lage · Form · Typ · Werte · Ohne Netz"}};
  for (auto [flags, text] : labels) EXPECT_EQ(difference_label(flags), text) << int(flags);
  EXPECT_EQ(row(rows, "gone").changes, change::Removed);

  // Order: moved, then changed, then new/removed, then other flags, then equal.
  std::vector<std::string> order;
  for (const auto& x : rows) order.push_back(x.key);
  EXPECT_EQ(order, (std::vector<std::string>{"turn", "remesh", "typed", "gone", "new", "bare", "long"}));
}

TEST(ReferenceComparison, SurfaceTestAndPointCover) {
  // Same box, one mesh with an extra vertex in the middle of a face: clouds differ, surfaces agree.
  ReferenceModel a, b;
  a.elements["k"] = box({0, 0, 0}, {2, 2, 2});
  b.elements["k"] = a.elements["k"];
  b.elements["k"].vertices.push_back({0, 0, 1});
  std::sort(b.elements["k"].vertices.begin(), b.elements["k"].vertices.end());
  EXPECT_EQ(compare_reference_models(a, b, refs()).front().changes, 0);
  EXPECT_FALSE(points_covered({{0, 0, 1}}, a.elements["k"].vertices, 0.001));
  EXPECT_TRUE(points_covered({}, {}, 0.001));
  EXPECT_FALSE(points_covered({{0, 0, 0}}, {}, 0.001));
  EXPECT_TRUE(points_covered({{0.0005, 0, 0}}, {{0, 0, 0}}, 0.001));
  EXPECT_FALSE(points_covered({{NAN, 0, 0}}, {{NAN, 0, 0}}, 0.001));  // never within reach
}

TEST(ReferenceComparison, SelectionRepair) {
  std::array<std::optional<ReferenceModel>, 2> models;
  models[0].emplace();
  models[0]->elements["a"] = box({0, 0, 0}, {1, 1, 1});
  std::vector<ComparisonRow> rows;
  std::string selected = "a";
  bool isolate = true;
  refresh_comparison(refs(), models, rows, selected, isolate);
  EXPECT_TRUE(rows.empty());  // B not loaded
  EXPECT_EQ(selected, "a");
  EXPECT_TRUE(isolate);
  models[1].emplace();
  models[1]->elements["b"] = box({0, 0, 0}, {1, 1, 1});
  selected = "weg";
  refresh_comparison(refs(), models, rows, selected, isolate);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(selected, rows.front().key);
  EXPECT_FALSE(isolate);
}

}  // namespace
