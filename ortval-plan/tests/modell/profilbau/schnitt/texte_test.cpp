// Link texts: face sources, edge keys, points, summaries, the order block and the result table against an
// earlier state.
#include "ortval-plan/src/modell/profilbau/schnitt/texte.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using namespace ortval;
using namespace ortval::profilbau;
using geometriekern::Extrude;
using geometriekern::Line;
using geometriekern::Source;
using geometriekern::SurfaceKind;
using Row = TextRow;

profil::Drawing rect(double x, double y, double w, double h) {
  profil::Drawing d{.title = "R", .floor = "0"};
  d.shape.outside = {{x, y}, {Line{{x + w, y}}, Line{{x + w, y + h}}, Line{{x, y + h}}, Line{{x, y}}}};
  return d;
}

// The slab fills z 0 to 0.3 and measures 2.4 m³; the tool runs from z -1 to 2 and always passes
// right through it. The outline handed in therefore decides alone what is cut.
projekt::Book slab_and(const profil::Drawing& tool) {
  projekt::Book m;
  m.sketches["s-decke"] = rect(0, 0, 4, 2);
  m.sketches["s-wzg"] = tool;
  m.solids["decke"] = profil::Body{.name = "Decke", .sketch = "s-decke", .form = {0, Extrude{0.3, {}}}};
  m.solids["wzg"] = profil::Body{.name = "Schacht", .sketch = "s-wzg", .form = {-1, Extrude{3, {}}}};
  return m;
}

const profil::Link kLink{.name = "Schacht", .tool = "wzg", .targets = {"decke"}};

// Compares the whole label and ignores value and tone.
bool has(const std::vector<Row>& rows, const std::string& label) {
  return std::ranges::any_of(rows, [&](const Row& r) { return r.label == label; });
}

TEST(LinkTexts, OneLineForms) {
  // The flag tells target (false) from tool (true). Edge numbers count from 0 and are shown from
  // 1; ring 0 is the outer outline and goes unmentioned, while ring 1 is the first hole.
  EXPECT_EQ(format_edge_source({false, {SurfaceKind::Edge, 0, 0}}), "Ziel · Rand 1");
  EXPECT_EQ(format_edge_source({true, {SurfaceKind::Edge, 1, 2}}), "Werkzeug · Loch 1 · Rand 3");
  EXPECT_EQ(format_edge_source({true, {SurfaceKind::Bottom, 0, 0}}), "Werkzeug · Unterseite");
  // An edge is named by the two faces that meet in it, plus a piece number for when they meet more
  // than once. Piece 0 stays out of the text and piece 1 reads as part 2.
  const geometriekern::EdgeKey key{
      {Source{false, {SurfaceKind::Top, 0, 0}}, Source{true, {SurfaceKind::Edge, 0, 3}}}, 0};
  EXPECT_EQ(format_edge_key(key), "Ziel · Oberseite × Werkzeug · Rand 4");
  auto second = key;
  second.piece = 1;
  EXPECT_EQ(format_edge_key(second), "Ziel · Oberseite × Werkzeug · Rand 4 · Teil 2");
  EXPECT_EQ(format_point_m({0.24, -0.08, 0}), "0,24 / -0,08 / 0 m");
  EXPECT_EQ(format_point_m({0, 0, 0}), "0 / 0 / 0 m");
  // At most five decimals are kept and trailing zeros dropped: 1.234564 becomes 1,23456 and -2.5
  // stays -2,5.
  EXPECT_EQ(format_point_m({1.234564, 0.0001, -2.5}), "1,23456 / 0,0001 / -2,5 m");
  profil::Link two = kLink;
  two.targets.push_back("zwei");
  EXPECT_EQ(format_link_summary(two), "Schacht · Abziehen · 2 Zielkörper · Δ 0 / 0 / 0 m");

  // The last three groups are the starting offset, the resulting offset in metres and the measure
  // used for each axis. In {1, 0, 2} the X axis takes the first measure, Z the second, and 0 means
  // Y keeps its value.
  const profil::Order order{"Schacht abziehen, X 100 mm, Z 50 mm",
                            std::nullopt,
                            profil::Operation::difference,
                            {0, 0, 0},
                            {0.1, 0, 0.05},
                            {1, 0, 2}};
  const auto rows = link_order_rows(order);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].label, "Maßauftrag");
  EXPECT_EQ(rows[2].label, "Abziehen · Δ 0,1 / 0 / 0,05 m");
  EXPECT_EQ(rows[3].label, "X · Angabe 1 · 100 mm");
  EXPECT_EQ(rows[4].label, "Y · bisheriger Wert");
  EXPECT_EQ(rows[5].label, "Z · Angabe 2 · 50 mm");
}

TEST(LinkTexts, ResultTable) {
  // A shaft inside the slab: the table without an earlier state compares with the untouched body.
  const projekt::Book m = slab_and(rect(1, 0.5, 1, 1));
  const auto first = evaluate_body_link(kLink, m);
  ASSERT_TRUE(first) << first.error().text;
  const auto rows = link_result_rows(*first, std::nullopt);
  // The shaft removes 1 · 1 · 0.3 = 0.3 m³, so the first three rows read 2,4 before, 2,1 after and
  // -0,3 as the difference.
  EXPECT_EQ(rows[0], (Row{Row::Kind::value, Row::Tone::brown, "Ziele vorher", "2,4 m³"}));
  EXPECT_EQ(rows[1].value, "2,1 m³");
  EXPECT_EQ(rows[2].value, "-0,3 m³");
  EXPECT_TRUE(has(rows, first->targets[0].storey + " · Decke"));
  EXPECT_TRUE(has(rows, "Werkzeug · Schacht"));
  EXPECT_FALSE(has(rows, "Getrennte Hüllen"));
  EXPECT_FALSE(has(rows, "Geometrie geändert · gleiche Menge"));

  // Against itself nothing changed, also when a face is split into its triangles the other way round;
  // moved within the slab the shape changes but not the amount.
  EXPECT_FALSE(has(link_result_rows(*first, *first), "Geometrie geändert · gleiche Menge"));
  auto turned = *first;
  auto& nodes = turned.targets[0].solid.faces.front().nodes;
  // Starts the same polygon at its next corner. The comparison has to see through the changed node
  // order, or an unchanged body would be reported as altered.
  std::rotate(nodes.begin(), nodes.begin() + 1, nodes.end());
  EXPECT_FALSE(has(link_result_rows(turned, *first), "Geometrie geändert · gleiche Menge"));
  profil::Link moved = kLink;
  // The shaft moves to x 1.5 to 2.5, still well inside the slab, and again removes 0.3 m³.
  moved.offset = {0.5, 0, 0};
  const auto later = evaluate_body_link(moved, m);
  ASSERT_TRUE(later);
  const auto compared = link_result_rows(*later, *first);
  EXPECT_TRUE(has(compared, "Geometrie geändert · gleiche Menge"));
  // With an earlier state given, the difference is taken against that state and no longer against
  // the untouched slab, so it is 0 instead of -0,3.
  EXPECT_EQ(compared[2].value, "0 m³");

  // A cut right across the slab leaves two shells.
  const auto split = evaluate_body_link(kLink, slab_and(rect(1.75, -1, 0.5, 4)));
  ASSERT_TRUE(split) << split.error().text;
  const auto split_rows = link_result_rows(*split, std::nullopt);
  const auto shells = std::ranges::find(split_rows, std::string("Getrennte Hüllen"), &Row::label);
  ASSERT_NE(shells, split_rows.end());
  EXPECT_EQ(shells->value, "2");
  EXPECT_EQ(shells->tone, Row::Tone::red);
}

}  // namespace
