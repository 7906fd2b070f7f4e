// Wall candidates: upright boxes of twelve triangles become plan walls; every other mesh is refused.
#include "ortval-plan/src/daten/ifc/modell/candidate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace {
using namespace ortval;
using ifc::Corner;
using ifc::IfcBody;
using ifc::Triangle;

// Measures are in metres, with cx and cy the centre of the footprint and z0 the underside, so the
// default box reaches from z = 1 to z = 3.5. The wedge case below relies on that centre and top,
// so changing these defaults changes which corners it lifts.
struct Box {
  double length = 5.0, thick = 0.24, height = 2.5, angle_deg = 30, cx = 3, cy = -2, z0 = 1;
};

// Outward quads of the corners coded bit 0 along, bit 1 across, bit 2 up; two triangles each.
IfcBody box_body(const Box& b, const char* cls = "IFCWALL") {
  double t = b.angle_deg * std::numbers::pi / 180;
  // Turns the box about its own centre. With the defaults, k = 3 gives a = 2.5, c = 0.12 and the
  // lower level, so x = 3 + 2.165 - 0.06 = 5.105, y = -2 + 1.25 + 0.104 = -0.646 and z = 1.
  auto corner = [&](int k) {
    double a = (k & 1 ? 0.5 : -0.5) * b.length, c = (k & 2 ? 0.5 : -0.5) * b.thick;
    return Corner{b.cx + a * std::cos(t) - c * std::sin(t),
                  b.cy + a * std::sin(t) + c * std::cos(t),
                  b.z0 + (k & 4 ? b.height : 0)};
  };
  const int quads[6][4] = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  IfcBody body;
  body.class_ = cls;
  // The quad at index q becomes triangles 2q and 2q + 1, and the refusal cases address them by
  // number: 2 and 3 form the top, 10 and 11 the end face at positive a.
  for (const auto& q : quads) {
    body.triangles.push_back({corner(q[0]), corner(q[1]), corner(q[2])});
    body.triangles.push_back({corner(q[0]), corner(q[2]), corner(q[3])});
  }
  // Inverted infinities let the first corner set both bounds.
  body.min = {INFINITY, INFINITY, INFINITY};
  body.max = {-INFINITY, -INFINITY, -INFINITY};
  for (const auto& tri : body.triangles)
    for (const auto& c : tri)
      for (int d = 0; d < 3; ++d) {
        body.min[d] = std::min(body.min[d], c[d]);
        body.max[d] = std::max(body.max[d], c[d]);
      }
  return body;
}

TEST(WallCandidate, RotatedBox) {
  auto item = ifc::find_wall_candidate(box_body(Box{}));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, gebaeude::Kind::wall);
  EXPECT_NEAR(*item->thick, 0.24, 1e-9);
  EXPECT_NEAR(*item->height, 2.5, 1e-9);
  EXPECT_NEAR(std::hypot(item->b.x - item->a.x, item->b.y - item->a.y), 5.0, 1e-9);
  // On the rotated centre line through (3, -2), Y negated.
  double t = 30 * std::numbers::pi / 180;
  // Takes back the Y negation and measures from the box centre. fabs leaves open which end is a,
  // while the length of 5 checked above rules out that both points are the same end.
  for (const auto& p : {item->a, item->b}) {
    double along = (p.x - 3) * std::cos(t) + (-p.y + 2) * std::sin(t);
    double across = -(p.x - 3) * std::sin(t) + (-p.y + 2) * std::cos(t);
    EXPECT_NEAR(std::fabs(along), 2.5, 1e-9);
    EXPECT_NEAR(across, 0, 1e-9);
  }
  EXPECT_EQ(item->id, 0u);
  // The box stands at z = 1, yet that base level does not turn into a sill.
  EXPECT_EQ(*item->sill, 0.0);
}

TEST(WallCandidate, Refusals) {
  struct Case {
    const char* name;
    IfcBody body;
    bool accepted;
  };
  // Edits a copy, so plain stays intact for the next row. The bounds are not recomputed here; an
  // edit that changes the outline noticeably has to adjust them itself.
  auto edited = [](IfcBody b, void (*edit)(IfcBody&)) {
    edit(b);
    return b;
  };
  const IfcBody plain = box_body(Box{});
  // The two offset rows move one triangle's copy of a shared corner, which puts the joining
  // tolerance between 0.04 and 0.06 mm. The duplicate row still has twelve triangles but leaves
  // half an end face open, so a count alone would not refuse it.
  const Case cases[] = {
      {"standard case", box_body(Box{}, "IFCWALLSTANDARDCASE"), true},
      {"elemented case", box_body(Box{}, "IFCWALLELEMENTEDCASE"), true},
      {"slab", box_body(Box{}, "IFCSLAB"), false},
      {"column", box_body(Box{}, "IFCCOLUMN"), false},
      {"one opening", edited(plain, [](IfcBody& b) { b.opening_count = 1; }), false},
      {"corners 0.04 mm apart", edited(plain, [](IfcBody& b) { b.triangles[5][1][0] += 0.00004; }), true},
      {"corners 0.06 mm apart", edited(plain, [](IfcBody& b) { b.triangles[5][1][0] += 0.00006; }), false},
      {"wedge top",
       edited(plain,
              [](IfcBody& b) {
                // Lifts just the two top corners at the positive end, from 3.5 to 3.8; the bound
                // follows, so it still fits the triangles.
                for (auto& t : b.triangles)
                  for (auto& c : t)
                    if (c[2] > 3.4 && c[0] > 3) c[2] += 0.3;
                b.max[2] += 0.3;
              }),
       false},
      {"pillar", box_body(Box{.length = 1.0, .thick = 0.95}), false},
      {"square", box_body(Box{.length = 1.0, .thick = 1.0}), false},
      {"too thick", box_body(Box{.length = 5.0, .thick = 2.2}), false},
      {"thin skin", box_body(Box{.thick = 0.008}), false},
      {"too low", box_body(Box{.height = 0.09}), false},
      {"one triangle flipped",
       edited(plain, [](IfcBody& b) { std::swap(b.triangles[3][1], b.triangles[3][2]); }),
       false},
      {"all flipped",
       edited(plain,
              [](IfcBody& b) {
                // Reversing the whole box keeps neighbouring triangles consistent with each other,
                // unlike the single flip above.
                for (auto& t : b.triangles) std::swap(t[1], t[2]);
              }),
       true},
      {"duplicate for a missing one",
       edited(plain, [](IfcBody& b) { b.triangles[11] = b.triangles[10]; }),
       false},
      {"eleven triangles", edited(plain, [](IfcBody& b) { b.triangles.pop_back(); }), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ifc::find_wall_candidate(c.body).has_value(), c.accepted) << c.name;
}

// An upright box wall written by the export and evaluated by IFC++ is recognised as the wall it was.
TEST(WallCandidate, ExportedWallEvaluatedByIfcpp) {
  gebaeude::Items items{gebaeude::Item{
      .a = {1, 2}, .b = {5, 5}, .thick = 0.3, .height = 2.75, .id = 7, .kind = gebaeude::Kind::wall}};
  auto text = ifc::export_ifc4_step(items, projekt::Book{}, ausgabe::Meta{}, 0);
  ASSERT_TRUE(text);
  auto model = ifc::build_ifc_reference_bodies(*text, grundlage::new_cancel_flag());
  ASSERT_TRUE(model) << model.error().text;
  ASSERT_EQ(model->bodies.size(), 1u);
  // The plan Y comes back with its own sign, so the export's negation and the one made here cancel
  // out.
  auto item = ifc::find_wall_candidate(model->bodies[0]);
  ASSERT_TRUE(item);
  EXPECT_NEAR(*item->thick, 0.3, 1e-6);
  EXPECT_NEAR(*item->height, 2.75, 1e-6);
  bool same =
      std::hypot(item->a.x - 1, item->a.y - 2) < 1e-6 && std::hypot(item->b.x - 5, item->b.y - 5) < 1e-6;
  // The solid does not tell which end was a, so either order counts as the same wall.
  bool reversed =
      std::hypot(item->a.x - 5, item->a.y - 5) < 1e-6 && std::hypot(item->b.x - 1, item->b.y - 2) < 1e-6;
  EXPECT_TRUE(same || reversed) << item->a.x << "," << item->a.y << " " << item->b.x << "," << item->b.y;
}

}  // namespace
